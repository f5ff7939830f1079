#pragma once
// A vertically scrolling view of a fixed size: put the items into content() (positions
// from the view's top left). Dragging scrolls; a released drag keeps sliding and slows
// down; dragged past an end the content follows at half the distance and springs back.
// Children are clipped to the view (or to the mask image's rectangle, centred on it).
// A touch that moves less than the tap tolerance still taps the content under it.
// The mouse wheel over the view glides the content kWheelStep points per notch, within
// the scroll range.
#include <string>

#include "engine/anim/frame_clock.h"
#include "engine/display/graphics.h"
#include "engine/display/group.h"

namespace engine {

struct ScrollViewOptions {
    float width = 0, height = 0;
    std::string maskFile;      // optional: clip to this image's size instead of the view's
    float scrollHeight = 0;    // extra room below the content
    Color background{0, 0, 0, 0};
};

class ScrollView : public Group, private FrameClient {
public:
    static constexpr float kWheelStep = 40;  // points per notch of the wheel

    ScrollView(Graphics& gfx, ScrollViewOptions options);
    ~ScrollView() override;

    Group& content() { return *content_; }
    // The content's offset: 0 at the top, negative when scrolled down.
    float scrollY() const;
    void scrollTo(float offset);  // clamped to the scroll range, stops any motion
    float minScrollY() const;
    bool isMoving() const { return dragging_ || moving_ || wheeling_; }

    // Continues a touch that began on one of the items as a drag of the view.
    void takeFocus(const TouchEvent& e);

    RectF localBounds() const override { return {0, 0, w_, h_}; }
    std::optional<RectF> clipRect() const override { return clip_; }

private:
    bool onTouch(TouchEvent& e);
    bool onWheel(const WheelEvent& e);
    void beginDrag(const TouchEvent& e);
    void advance(int64_t now) override;
    void postpone(int64_t ms) override {
        lastAdvance_ += ms;
        lastTime_ += ms;
    }

    Graphics& gfx_;
    float w_, h_, extra_;
    RectF clip_;
    Group* content_ = nullptr;
    bool dragging_ = false, moving_ = false, wheeling_ = false;
    float wheelTarget_ = 0;  // where a wheel glide ends
    float grabY_ = 0, lastY_ = 0, velocity_ = 0;  // velocity in points per ms
    int64_t lastTime_ = 0, lastAdvance_ = 0;
};

}  // namespace engine
