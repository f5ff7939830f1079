#pragma once
// Delayed and repeating calls on the app clock. A timer fires on the first frame whose
// time has reached its due time; a repeating one is then due one period later than it
// was due (so it keeps a steady rhythm). A timer given an owner is dropped without
// firing once the owner is gone. Cancelling, even from inside the timer's own
// callback, is safe.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/frame_clock.h"
#include "engine/handle.h"

namespace engine {

using TimerId = uint64_t;                       // 0 is never given out
using TimerFn = std::function<void(int count)>;  // count: 1 on the first firing

class TimerManager {
public:
    explicit TimerManager(const FrameClock& clock) : clock_(clock) {}

    // Calls `fn` after `ms`, `iterations` times (0 = for ever), every `ms`.
    TimerId performWithDelay(int64_t ms, TimerFn fn, int iterations = 1, Handle<Trackable> owner = {});
    bool cancel(TimerId id);
    void cancelAll();
    size_t active() const;
    // Moves every timer's due time `ms` later, so that each keeps the time it had left
    // (the app was away for `ms`).
    void postpone(int64_t ms);

    void update(int64_t now);

private:
    struct Timer {
        TimerId id;
        int64_t due, period;
        int iterations, count;
        Handle<Trackable> owner;
        TimerFn fn;
    };

    const FrameClock& clock_;
    std::vector<Timer> timers_;
    TimerId nextId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
