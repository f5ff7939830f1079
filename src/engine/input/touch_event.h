#pragma once
// Events delivered to display objects' touch and tap listeners. Coordinates are content
// points.
#include <cstdint>

#include "engine/platform/backend.h"

namespace engine {

class DisplayObject;
class TouchDispatcher;

// How far (in points) a touch may move from where it began and still count as a tap;
// buttons inside a scroll view hand the touch to the view past this distance.
inline constexpr float kTapTolerance = 10;

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;            // where the touch is now
    float xStart = 0, yStart = 0;  // where it began
    int id = 1;                    // which touch (one pointer: always 1)
    int64_t time = 0;              // app clock of the frame that delivered it
    DisplayObject* target = nullptr;  // the object whose listener is called (nullptr for runtime listeners)
    TouchDispatcher* dispatcher = nullptr;

    // Sends every further event of this touch to `obj` (nullptr: back to hit testing).
    void setFocus(DisplayObject* obj) const;
};

struct TapEvent {
    float x = 0, y = 0;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

// A turn of the mouse wheel over an object (see PlatformEvent::wheel for `notches`).
struct WheelEvent {
    float x = 0, y = 0;
    float notches = 0;
    DisplayObject* target = nullptr;
};

inline const char* phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "";
}

}  // namespace engine
