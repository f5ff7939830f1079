#pragma once
// Delivers touches to display objects. A touch goes to the front-most object under it
// that has a touch listener (children before their group, the last child first); a
// listener that returns false passes it to the next object below, and finally to the
// runtime-level listeners. Invisible or fully transparent objects (or ones under such an
// ancestor) take no touch unless hit-testable. An object given the focus gets every
// further event of the touch wherever it is, until the focus is released or the touch
// ends. A touch that ends within kTapTolerance of where it began, on an object it began
// on, also delivers a tap.
#include <cstdint>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

class TouchDispatcher {
public:
    TouchDispatcher();

    // One touch event at content coordinates, for the tree under `root`. A touch that
    // began in the letterbox margins (`inMargins`, read at its Began) reaches no object
    // that takes only content-area touches, nor anything in one.
    void dispatch(DisplayObject& root, TouchPhase phase, float x, float y, int64_t time, bool inMargins = false);

    // One turn of the mouse wheel at content coordinates: to the front-most object under
    // it with a wheel listener (then the next, while listeners return false). Touch
    // focus does not matter: the wheel goes where the pointer is.
    void dispatchWheel(DisplayObject& root, float x, float y, float notches);

    void setFocus(DisplayObject* obj) { focus_ = obj; }
    DisplayObject* focus() const { return focus_.get(); }
    // Ends the current touch: the focused object gets a cancelled event, as the holder
    // of the focus, which is released afterwards.
    void cancel(int64_t time);
    bool touching() const { return active_; }

    ListenerId addListener(DisplayObject::TouchFn fn) { return listeners_.add(std::move(fn)); }
    bool removeListener(ListenerId id) { return listeners_.remove(id); }

private:
    using Candidates = std::vector<Handle<DisplayObject>>;
    enum class Want { Touch, Tap, Wheel };
    void collect(DisplayObject& obj, const Affine& parentToContent, PointF p, Want want, Candidates& out);
    bool deliver(DisplayObject& root, TouchEvent& e, Candidates& scratch);
    void deliverTap(DisplayObject& root, float x, float y, Candidates& scratch);

    ListenerList<DisplayObject::TouchFn> listeners_;
    Handle<DisplayObject> focus_;
    bool active_ = false;
    bool inMargins_ = false;  // the current touch began in the letterbox margins
    float xStart_ = 0, yStart_ = 0, lastX_ = 0, lastY_ = 0, maxMove_ = 0;
    Candidates scratch_;
    int depth_ = 0;
};

}  // namespace engine
