/*
 * Walks the tree depth first, drawing each object before its children. Transform, opacity and clip
 * travel down as arguments; the clip is also state of the canvas, so a clipping group sets it
 * before its children and puts it back after them.
 */
#include "engine/display/render_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/display/group.h"

namespace engine {

namespace {
RectI pixelRect(const RectF& r) {
    // Rounds outwards, so that partly covered pixels stay inside: x = 10.4 with width 5.2 spans
    // pixels 10 to 16.
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

RectI intersect(const RectI& a, const RectI& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet give size 0, not a negative one.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void drawTree(Canvas& canvas, DisplayObject& obj, const Affine& parentToPixels, float parentAlpha,
              std::optional<RectI> clip) {
    if (!obj.isVisible || obj.alpha <= 0) return;
    const Affine m = parentToPixels * obj.localTransform();
    const float a = parentAlpha * obj.alpha;
    obj.draw(canvas, m, a);
    Group* g = obj.asGroup();
    if (!g || g->numChildren() == 0) return;
    const auto local = g->clipRect();
    std::optional<RectI> inner = clip;
    if (local) {
        const RectI r = pixelRect(boundsOf(m, *local));
        inner = clip ? intersect(*clip, r) : r;
        canvas.setClip(inner);
    }
    for (size_t i = 0; i < g->numChildren(); ++i) drawTree(canvas, g->child(i), m, a, inner);
    // Siblings drawn after this group must see the clip it was given, or none.
    if (local) canvas.setClip(clip);
}

}  // namespace engine
