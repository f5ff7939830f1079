/*
 * Turns a quad's corners into the whole-pixel box that drawing it may touch, cut to a limit.
 */
#include "engine/render/pixel_rect.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<RectI> quadPixelBounds(const Quad& dst, const RectI& limit) {
    double x0 = dst.p[0].x, x1 = x0, y0 = dst.p[0].y, y1 = y0;
    for (const PointF& p : dst.p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        x0 = std::min<double>(x0, p.x), x1 = std::max<double>(x1, p.x);
        y0 = std::min<double>(y0, p.y), y1 = std::max<double>(y1, p.y);
    }
    // A pixel more on each side for the anti-aliased edge.
    const double left = std::max<double>(std::floor(x0) - 1, limit.x);
    // Cut to the limit while still double, so a corner far beyond the int range cannot overflow
    // the casts below. Corners from 10.2 to 20.5 give 9 to 22, a width of 13.
    const double top = std::max<double>(std::floor(y0) - 1, limit.y);
    const double right = std::min<double>(std::ceil(x1) + 1, static_cast<double>(limit.x) + limit.w);
    const double bottom = std::min<double>(std::ceil(y1) + 1, static_cast<double>(limit.y) + limit.h);
    if (!(right > left && bottom > top)) return std::nullopt;
    return RectI{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top)};
}

}  // namespace engine
