#pragma once
// A group that behaves as a button of a fixed size: a touch that begins on it takes the
// focus and shows it pressed while the touch is over it; releasing on it activates it,
// releasing elsewhere does nothing. Disabled, it ignores touches. Inside a scroll view, a
// touch that moves on past the tap tolerance is handed to the view (the list scrolls).
#include "engine/display/group.h"

namespace engine {

class Pressable : public Group {
public:
    Pressable(float width, float height);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return over_; }

    RectF localBounds() const override { return {0, 0, w_, h_}; }

protected:
    // The pressed look turns on or off.
    virtual void showPressed(bool pressed) = 0;
    virtual void began() {}
    virtual void activated() = 0;

private:
    bool onTouch(TouchEvent& e);
    void setOver(bool over);

    float w_, h_;
    bool enabled_ = true, tracking_ = false, over_ = false;
};

}  // namespace engine
