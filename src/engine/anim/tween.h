#pragma once
// Tweens of display-object properties on the app clock. A tween takes its start values
// when it starts (after its delay), reaches the targets exactly at the end, then calls
// onComplete once. A tween whose object is gone does nothing and drops itself.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/anim/easing.h"
#include "engine/anim/frame_clock.h"
#include "engine/display/display_object.h"

namespace engine {

using TweenId = uint64_t;  // 0 is never given out

struct TweenParams {
    std::optional<float> x, y, alpha, xScale, yScale, rotation;
    int64_t time = 500;  // ms
    int64_t delay = 0;   // ms
    Easing easing = easing::linear;
    bool delta = false;  // targets are offsets from the start values
    std::function<void()> onComplete;
};

class TweenManager {
public:
    explicit TweenManager(const FrameClock& clock) : clock_(clock) {}

    TweenId to(DisplayObject& obj, TweenParams params);
    // Sets the given values now and tweens back to the object's present ones.
    TweenId from(DisplayObject& obj, TweenParams params);
    bool cancel(TweenId id);
    void cancelAll(const DisplayObject& obj);
    void cancelAll();
    size_t active() const;
    // Moves every tween's schedule `ms` later: one that has not started yet keeps the
    // delay it had left, a running one goes on from where it stands.
    void postpone(int64_t ms);

    void update(int64_t now);

private:
    static constexpr int kProps = 6;
    struct Tween {
        TweenId id = 0;
        Handle<DisplayObject> target;
        int64_t begin = 0, time = 0;
        Easing easing = easing::linear;
        bool delta = false, started = false;
        std::optional<float> goal[kProps];
        float start[kProps] = {}, end[kProps] = {};
        std::function<void()> onComplete;
    };

    const FrameClock& clock_;
    std::vector<Tween> tweens_;
    TweenId nextId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
