/*
 * Follows a touch with two flags: tracking_ says the button still handles it, over_ says it is on
 * the button now. setOver() passes on real changes only, so showPressed() is not repeated for
 * every move.
 */
#include "engine/ui/pressable.h"

#include <cmath>

#include "engine/ui/scroll_view.h"

namespace engine {

namespace {
ScrollView* enclosingScrollView(DisplayObject& obj) {
    for (DisplayObject* o = obj.parent(); o; o = o->parent()) {
        if (auto* sv = dynamic_cast<ScrollView*>(o)) return sv;
    }
    return nullptr;
}
}  // namespace

Pressable::Pressable(float width, float height) : w_(width), h_(height) {
    anchorChildren = true;
    addTouchListener([this](TouchEvent& e) { return onTouch(e); });
}

void Pressable::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        // Disabling in mid-press drops the touch, so its release cannot activate the button.
        tracking_ = false;
        setOver(false);
    }
}

void Pressable::setOver(bool over) {
    if (over == over_) return;
    over_ = over;
    showPressed(over);
}

bool Pressable::onTouch(TouchEvent& e) {
    if (!enabled_) return false;
    switch (e.phase) {
        case TouchPhase::Began:
            tracking_ = true;
            e.setFocus(this);
            setOver(true);
            began();
            return true;
        case TouchPhase::Moved:
            if (!tracking_) return false;
            // Only vertical travel counts; a sideways move just updates the pressed look. Tracking
            // ends before the handover, so the button ignores the rest of the touch.
            if (ScrollView* sv = enclosingScrollView(*this); sv && std::fabs(e.y - e.yStart) > kTapTolerance) {
                tracking_ = false;
                setOver(false);
                sv->takeFocus(e);
                return true;
            }
            setOver(containsContentPoint(e.x, e.y));
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (!tracking_) return false;
            const bool fire = e.phase == TouchPhase::Ended && containsContentPoint(e.x, e.y);
            tracking_ = false;
            setOver(false);
            e.setFocus(nullptr);
            // Runs after the state and focus are reset, since activated() may destroy this button,
            // as an alert's answer does. Nothing after it may use a member.
            if (fire) activated();
            return true;
        }
    }
    return false;
}

}  // namespace engine
