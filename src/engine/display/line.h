#pragma once
// A polyline through points of its own space; its origin (x, y) is the space's (0, 0)
// (anchors do not apply).
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

class Line : public DisplayObject {
public:
    explicit Line(std::vector<PointF> points, float strokeWidth = 1, Color color = {});

    float strokeWidth;  // points
    Color color;

    const std::vector<PointF>& points() const { return points_; }
    void append(PointF p) { points_.push_back(p); }

    RectF localBounds() const override;
    PointF pivot() const override { return {}; }
    void draw(Canvas& canvas, const Affine& toPixels, float opacity) override;

private:
    std::vector<PointF> points_;
};

}  // namespace engine
