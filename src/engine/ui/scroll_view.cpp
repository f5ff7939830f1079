/*
 * Scrolls by changing the content group's y, from minScrollY() at the bottom to 0 at the top. A
 * drag places the content directly and measures its speed; advance() then carries on frame by
 * frame with a slide, a spring back or a wheel glide. Starting a drag or glide clears the flags of
 * the other motions, so two of them do not move the content at once.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/display/image.h"
#include "engine/display/rect.h"

namespace engine {

namespace {
constexpr float kMaxVelocity = 5;        // points per ms
constexpr float kSlideTimeConstant = 325;  // ms for a released drag to lose ~2/3 of its speed
constexpr float kSpringTimeConstant = 90;  // ms for an overscroll to shrink to ~1/3
constexpr int64_t kStaleMove = 100;        // ms without motion before release: no slide
constexpr float kWheelTimeConstant = 45;   // ms for a wheel glide to cover ~2/3 of its way
}  // namespace

ScrollView::ScrollView(Graphics& gfx, ScrollViewOptions o)
    : gfx_(gfx), w_(o.width), h_(o.height), extra_(o.scrollHeight), clip_{0, 0, o.width, o.height} {
    anchorChildren = true;
    if (!o.maskFile.empty()) {
        const ImageRef mask = gfx.image(o.maskFile);
        if (mask.texture) {
            // Pixels divided by density give points: a 560 pixel mask at density 2 is 280 wide,
            // and in a 300 point view its clip starts at x = 10. If the mask fails to load, the
            // clip stays the full view.
            const float mw = mask.texture->width() / mask.density, mh = mask.texture->height() / mask.density;
            clip_ = {(w_ - mw) / 2, (h_ - mh) / 2, mw, mh};
        } else {
            warnMissingImage(o.maskFile);
        }
    }
    auto& bg = create<Rect>(w_, h_, o.background);
    bg.anchorX = bg.anchorY = 0;
    content_ = &create<Group>();
    addTouchListener([this](TouchEvent& e) { return onTouch(e); });
    addWheelListener([this](WheelEvent& e) { return onWheel(e); });
    lastAdvance_ = gfx_.clock().now();
    gfx_.clock().add(this);
}

// The clock was given this object's pointer, so it must be withdrawn before the view goes.
ScrollView::~ScrollView() { gfx_.clock().remove(this); }

float ScrollView::scrollY() const { return content_->y; }

float ScrollView::minScrollY() const {
    const RectF b = content_->localBounds();
    const float contentHeight = std::max(0.f, b.y + b.h) + extra_;
    // A 400 point view whose content ends at 900 with 50 extra gives -550. Content shorter than
    // the view gives 0, leaving no range.
    return std::min(0.f, h_ - contentHeight);
}

void ScrollView::scrollTo(float offset) {
    content_->y = std::clamp(offset, minScrollY(), 0.f);
    moving_ = wheeling_ = false;
    velocity_ = 0;
}

void ScrollView::beginDrag(const TouchEvent& e) {
    dragging_ = true;
    moving_ = wheeling_ = false;
    velocity_ = 0;
    // Subtracts the travel so far, so a touch taken over from an item does not make the content
    // jump. At -100 with 12 points travelled this is -112, and adding the 12 back gives -100.
    grabY_ = content_->y - (e.y - e.yStart);
    lastY_ = e.y;
    lastTime_ = e.time;
    e.setFocus(this);
}

void ScrollView::takeFocus(const TouchEvent& e) { beginDrag(e); }

bool ScrollView::onTouch(TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        beginDrag(e);
        return true;
    }
    if (!dragging_) return false;
    if (e.phase == TouchPhase::Moved) {
        float offset = grabY_ + (e.y - e.yStart);
        const float lo = minScrollY();
        // Past either end only half the excess is shown: 60 becomes 30, and with lo at -550, -600
        // becomes -575.
        if (offset > 0) offset /= 2;
        if (offset < lo) offset = lo + (offset - lo) / 2;
        content_->y = offset;
        // At least 1 ms, so two events with the same time do not divide by zero.
        const auto dt = static_cast<float>(std::max<int64_t>(1, e.time - lastTime_));
        const float v = std::clamp((e.y - lastY_) / dt, -kMaxVelocity, kMaxVelocity);
        velocity_ = 0.8f * v + 0.2f * velocity_;
        lastY_ = e.y;
        lastTime_ = e.time;
        return true;
    }
    dragging_ = false;
    e.setFocus(nullptr);
    if (e.time - lastTime_ > kStaleMove) velocity_ = 0;
    // Set even when the speed is 0, because an overscrolled content still has to spring back;
    // advance() clears it when there is nothing left to do.
    moving_ = true;
    lastAdvance_ = e.time;
    return true;
}

bool ScrollView::onWheel(const WheelEvent& e) {
    const float lo = minScrollY();
    if (dragging_ || lo >= 0) return false;  // nothing to scroll: let it pass on
    // Further notches during a glide add to where it is heading.
    const float from = wheeling_ ? wheelTarget_ : std::clamp(content_->y, lo, 0.f);
    wheelTarget_ = std::clamp(from + e.notches * kWheelStep, lo, 0.f);
    wheeling_ = true;
    moving_ = false;
    velocity_ = 0;
    return true;
}

void ScrollView::advance(int64_t now) {
    // Capped at 50 ms so a long frame does not throw the content far, and at least 0 in case
    // lastAdvance_ lies ahead of now.
    const auto dt = static_cast<float>(std::clamp<int64_t>(now - lastAdvance_, 0, 50));
    lastAdvance_ = now;
    if (wheeling_) {
        // The exponential makes the glide independent of frame rate: two 8 ms steps cover the same
        // distance as one of 16. It would not quite arrive, hence the snap within half a point.
        float offset = wheelTarget_ + (content_->y - wheelTarget_) * std::exp(-dt / kWheelTimeConstant);
        if (std::fabs(offset - wheelTarget_) < 0.5f) {
            offset = wheelTarget_;
            wheeling_ = false;
        }
        content_->y = offset;
        return;
    }
    if (dragging_ || !moving_) return;
    float offset = content_->y;
    const float lo = minScrollY();
    if (offset > 0 || offset < lo) {
        const float edge = offset > 0 ? 0 : lo;
        // A slide that crossed an end loses its speed here, and the spring takes over: 30 points
        // of overscroll shrink to about 25 after 16 ms.
        velocity_ = 0;
        offset = edge + (offset - edge) * std::exp(-dt / kSpringTimeConstant);
        if (std::fabs(offset - edge) < 0.5f) {
            offset = edge;
            moving_ = false;
        }
    } else {
        offset += velocity_ * dt;
        velocity_ *= std::exp(-dt / kSlideTimeConstant);
        // A slow slide that has just left the range keeps moving_ set, so the next call can spring
        // it back.
        if (std::fabs(velocity_) < 0.01f && offset <= 0 && offset >= lo) moving_ = false;
    }
    content_->y = offset;
}

}  // namespace engine
