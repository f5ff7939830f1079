/*
 * Measures and draws a polyline as separate segments, one for each pair of neighbouring points, so
 * fewer than two points draw nothing.
 */
#include "engine/display/line.h"

#include <cmath>

namespace engine {

Line::Line(std::vector<PointF> points, float width, Color c)
    : strokeWidth(width), color(c), points_(std::move(points)) {}

// The box spans the points alone, without the stroke width; a horizontal line has height 0.
RectF Line::localBounds() const {
    if (points_.empty()) return {};
    float x0 = points_[0].x, x1 = x0, y0 = points_[0].y, y1 = y0;
    for (const PointF& p : points_) {
        x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Line::draw(Canvas& canvas, const Affine& toPixels, float opacity) {
    // The end points reach the canvas already in pixels, so the width must be scaled too.
    const float px = strokeWidth * toPixels.lengthScale();
    for (size_t i = 1; i < points_.size(); ++i) {
        canvas.drawLine(toPixels.apply(points_[i - 1]), toPixels.apply(points_[i]), px,
                        {color.r, color.g, color.b, color.a * opacity});
    }
}

}  // namespace engine
