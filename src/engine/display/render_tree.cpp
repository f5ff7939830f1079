/*
 * Walks the tree depth first, parents before children and children in list order, so later ones
 * cover earlier ones. Transform, opacity and clip are passed down as arguments; the canvas's clip
 * is the one shared state, and each clipping group puts it back when done.
 */
#include "engine/display/render_tree.h"

#include <algorithm>
#include <cmath>

#include "engine/display/group.h"
#include "engine/render/pixel_rect.h"

namespace engine {

namespace {
// Rounds outwards so that partly covered pixels stay in: x 1.2 with width 2.5 becomes 1 to 4.
RectI pixelRect(const RectF& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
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
    // Back to the caller's clip, or the siblings drawn next would be cut too.
    if (local) canvas.setClip(clip);
}

}  // namespace engine
