#include "engine/input/touch_dispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/display/group.h"

namespace engine {

void TouchEvent::setFocus(DisplayObject* obj) const {
    if (dispatcher) dispatcher->setFocus(obj);
}

TouchDispatcher::TouchDispatcher() { scratch_.reserve(32); }

void TouchDispatcher::collect(DisplayObject& obj, const Affine& parentToContent, PointF p, Want want,
                              Candidates& out) {
    if ((!obj.isVisible || obj.alpha <= 0) && !obj.isHitTestable) return;
    if (inMargins_ && want != Want::Wheel && obj.onlyContentAreaTouches) return;
    const Affine m = parentToContent * obj.localTransform();
    const auto inv = m.inverse();
    if (!inv) return;
    const PointF local = inv->apply(p);
    if (Group* g = obj.asGroup()) {
        const auto clip = g->clipRect();
        if (clip && !contains(*clip, local)) return;
        for (size_t i = g->numChildren(); i-- > 0;) collect(g->child(i), m, p, want, out);
    }
    const bool listens = want == Want::Tap     ? obj.hasTapListener()
                         : want == Want::Wheel ? obj.hasWheelListener()
                                               : obj.hasTouchListener();
    if (listens && obj.hitLocal(local)) out.emplace_back(obj);
}

void TouchDispatcher::dispatch(DisplayObject& root, TouchPhase phase, float x, float y, int64_t time, bool inMargins) {
    if (phase == TouchPhase::Began) {
        active_ = true;
        inMargins_ = inMargins;
        xStart_ = x, yStart_ = y, maxMove_ = 0;
        focus_.reset();
    } else if (!active_) {
        return;  // pointer motion with no touch down
    }
    maxMove_ = std::max(maxMove_, std::hypot(x - xStart_, y - yStart_));
    lastX_ = x, lastY_ = y;
    // A nested dispatch (a listener injecting a touch) must not reuse the outer list.
    Candidates local;
    Candidates& scratch = depth_ > 0 ? local : scratch_;
    ++depth_;
    DispatchScope scope;
    TouchEvent e{phase, x, y, xStart_, yStart_, 1, time, nullptr, this};
    if (!deliver(root, e, scratch)) {
        e.target = nullptr;
        listeners_.dispatch(e);
    }
    const bool ended = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (ended) {
        active_ = false;
        focus_.reset();
        if (phase == TouchPhase::Ended && maxMove_ <= kTapTolerance) deliverTap(root, x, y, scratch);
    }
    --depth_;
}

bool TouchDispatcher::deliver(DisplayObject& root, TouchEvent& e, Candidates& scratch) {
    // The focused object's return value is ignored: the event counts as handled and goes no
    // further, not even to the runtime listeners.
    if (DisplayObject* f = focus_.get(); f && f->isInside(root)) {
        e.target = f;
        f->dispatchTouch(e);
        return true;
    }
    focus_.reset();
    scratch.clear();
    collect(root, Affine{}, {e.x, e.y}, Want::Touch, scratch);
    for (const auto& h : scratch) {
        DisplayObject* obj = h.get();
        if (!obj || !obj->isInside(root)) continue;  // removed by an earlier listener
        e.target = obj;
        if (obj->dispatchTouch(e)) return true;
    }
    return false;
}

void TouchDispatcher::deliverTap(DisplayObject& root, float x, float y, Candidates& scratch) {
    scratch.clear();
    collect(root, Affine{}, {x, y}, Want::Tap, scratch);
    TapEvent t{x, y, 1, nullptr};
    for (const auto& h : scratch) {
        DisplayObject* obj = h.get();
        // The start point must lie on the object too: a touch that begins 6 points beside a button
        // and ends on it is within tolerance but gives no tap.
        if (!obj || !obj->isInside(root) || !obj->containsContentPoint(xStart_, yStart_)) continue;
        t.target = obj;
        if (obj->dispatchTap(t)) return;
    }
}

void TouchDispatcher::dispatchWheel(DisplayObject& root, float x, float y, float notches) {
    DispatchScope scope;
    Candidates found;  // a wheel listener may dispatch a touch, which uses scratch_
    collect(root, Affine{}, {x, y}, Want::Wheel, found);
    WheelEvent w{x, y, notches, nullptr};
    for (const auto& h : found) {
        DisplayObject* obj = h.get();
        if (!obj || !obj->isInside(root)) continue;
        w.target = obj;
        if (obj->dispatchWheel(w)) return;
    }
}

void TouchDispatcher::cancel(int64_t time) {
    if (!active_) return;
    active_ = false;
    DisplayObject* f = focus_.get();
    if (!f) {
        focus_.reset();
        return;
    }
    // The focused object hears the cancel while it still holds the focus: a listener
    // that finishes only a touch focused on it (a pager) must see that this one is its.
    {
        DispatchScope scope;
        TouchEvent e{TouchPhase::Cancelled, lastX_, lastY_, xStart_, yStart_, 1, time, f, this};
        f->dispatchTouch(e);
    }
    // A listener may have begun a new touch meanwhile; that one keeps its own focus.
    if (!active_) focus_.reset();
}

}  // namespace engine
