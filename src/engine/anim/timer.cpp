#include "engine/anim/timer.h"

#include <algorithm>

#include "engine/id_list.h"

namespace engine {

TimerId TimerManager::performWithDelay(int64_t ms, TimerFn fn, int iterations, Handle<Trackable> owner) {
    ms = std::max<int64_t>(0, ms);
    timers_.push_back({++nextId_, clock_.now() + ms, ms, std::max(0, iterations), 0, std::move(owner), std::move(fn)});
    return nextId_;
}

bool TimerManager::cancel(TimerId id) {
    return killById(timers_, id);
}

void TimerManager::cancelAll() {
    for (auto& t : timers_) t.id = 0;
}

size_t TimerManager::active() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(),
                                             [](const Timer& t) { return t.id != 0 && !t.owner.expired(); }));
}

void TimerManager::postpone(int64_t ms) {
    for (auto& t : timers_) t.due += ms;
}

void TimerManager::update(int64_t now) {
    IdListWalk walk(timers_, depth_);
    // Timers made by a callback join the list and are first checked by the next update.
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer& t = timers_[i];
        if (t.id == 0 || now < t.due) continue;
        if (t.owner.expired() || !t.fn) {
            t.id = 0;
            continue;
        }
        const TimerId id = t.id;
        const int count = ++t.count;
        const bool last = t.iterations > 0 && count >= t.iterations;
        if (last) t.id = 0;
        t.due += t.period;
        // The callback runs from a local: it may add timers (moving the list) or cancel this one.
        TimerFn fn = std::move(t.fn);
        fn(count);
        if (!last && timers_[i].id == id) timers_[i].fn = std::move(fn);
    }
}

}  // namespace engine
