#pragma once
// A filled rectangle, optionally with rounded corners and an outline.
#include "engine/display/display_object.h"

namespace engine {

class Rect : public DisplayObject {
public:
    Rect(float width, float height, Color fill = {});

    Color fill;
    Color stroke{0, 0, 0, 0};
    float strokeWidth = 0;   // points; 0 = no outline
    float cornerRadius = 0;  // points

    void setSize(float w, float h) { w_ = w, h_ = h; }
    RectF localBounds() const override { return {0, 0, w_, h_}; }
    void draw(Canvas& canvas, const Affine& toPixels, float opacity) override;

private:
    float w_, h_;
};

}  // namespace engine
