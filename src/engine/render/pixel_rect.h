#pragma once
// Rectangles of whole pixels as the renderer works with them: where two meet, the
// smallest one holding both, whether one holds another, what of one lies outside
// another, whether two clips are the same, and the pixels a drawn quad may touch.
#include <algorithm>
#include <optional>

#include "engine/render/canvas.h"

namespace engine {

inline bool isEmpty(const RectI& r) { return r.w <= 0 || r.h <= 0; }

// Where both lie; empty (no width or no height) when they do not meet.
inline RectI intersect(const RectI& a, const RectI& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return RectI{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline RectI unite(const RectI& a, const RectI& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return RectI{x0, y0, x1 - x0, y1 - y0};
}

inline bool contains(const RectI& outer, const RectI& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The pixels of `a` outside `b`, as up to four rectangles written to `out` (the rows
// above and below `b` whole, then the parts beside it); gives how many.
inline int subtract(const RectI& a, const RectI& b, RectI out[4]) {
    const RectI i = intersect(a, b);
    if (isEmpty(i)) {
        out[0] = a;
        return isEmpty(a) ? 0 : 1;
    }
    const RectI parts[4] = {{a.x, a.y, a.w, i.y - a.y},
                            {a.x, i.y + i.h, a.w, a.y + a.h - (i.y + i.h)},
                            {a.x, i.y, i.x - a.x, i.h},
                            {i.x + i.w, i.y, a.x + a.w - (i.x + i.w), i.h}};
    int n = 0;
    for (const RectI& p : parts)
        if (!isEmpty(p)) out[n++] = p;
    return n;
}

// Both no clip, or the same rectangle.
inline bool sameClip(const std::optional<RectI>& a, const std::optional<RectI>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

// The pixels the quad may touch: its bounds grown to whole pixels, and a pixel more on
// each side for an anti-aliased edge, inside `limit`. Nothing when they miss `limit` or
// a corner is not a finite number.
std::optional<RectI> quadPixelBounds(const Quad& dst, const RectI& limit);

}  // namespace engine
