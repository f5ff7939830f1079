/*
 * Moves up to six float properties of a display object through an easing function. to() and from()
 * both queue a Tween, and update() reads the start values at its first step, writes eased values
 * each frame and finishes with the callback. An id of 0 marks an entry as finished, cancelled or
 * orphaned, so a tween can be ended in the middle of a walk without shifting the others.
 */
#include "engine/anim/tween.h"

#include <algorithm>

#include "engine/id_list.h"

namespace engine {

namespace {
constexpr float DisplayObject::*kMembers[] = {&DisplayObject::x,      &DisplayObject::y,
                                              &DisplayObject::alpha,  &DisplayObject::xScale,
                                              &DisplayObject::yScale, &DisplayObject::rotation};

// Entry i here and in kMembers must name the same property, because goal, start and end share that
// index, and both lists need kProps entries.
std::optional<float> TweenParams::*const kParams[] = {&TweenParams::x,      &TweenParams::y,
                                                      &TweenParams::alpha,  &TweenParams::xScale,
                                                      &TweenParams::yScale, &TweenParams::rotation};
}  // namespace

TweenId TweenManager::to(DisplayObject& obj, TweenParams params) {
    Tween tw;
    tw.id = ++nextId_;
    tw.target = obj;
    tw.begin = clock_.now() + std::max<int64_t>(0, params.delay);
    tw.time = std::max<int64_t>(0, params.time);
    tw.easing = params.easing ? params.easing : easing::linear;
    tw.delta = params.delta;
    for (int i = 0; i < kProps; ++i) tw.goal[i] = params.*kParams[i];
    tw.onComplete = std::move(params.onComplete);
    tweens_.push_back(std::move(tw));
    return nextId_;
}

TweenId TweenManager::from(DisplayObject& obj, TweenParams params) {
    for (int i = 0; i < kProps; ++i) {
        auto& value = params.*kParams[i];
        if (!value) continue;
        // With x at 10, a value of 100 puts the object at 100 and makes 10 the goal; a delta of 5
        // puts it at 15, again with goal 10.
        const float present = obj.*kMembers[i];
        obj.*kMembers[i] = params.delta ? present + *value : *value;
        value = present;
    }
    // The goals are now absolute, so leaving delta set would add them to the start values.
    params.delta = false;
    return to(obj, std::move(params));
}

bool TweenManager::cancel(TweenId id) {
    return killById(tweens_, id);
}

void TweenManager::cancelAll(const DisplayObject& obj) {
    for (auto& tw : tweens_) {
        if (tw.target.address() == &obj) tw.id = 0;
    }
}

void TweenManager::cancelAll() {
    for (auto& tw : tweens_) tw.id = 0;
}

size_t TweenManager::active() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const Tween& tw) { return tw.id != 0 && tw.target; }));
}

void TweenManager::postpone(int64_t ms) {
    for (auto& tw : tweens_) tw.begin += ms;
}

void TweenManager::update(int64_t now) {
    IdListWalk walk(tweens_, depth_);
    // Tweens made by a completion callback join the list and start with the next update.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& tw = tweens_[i];
        DisplayObject* obj = tw.id ? tw.target.get() : nullptr;
        if (!obj) {
            tw.id = 0;
            continue;
        }
        if (now < tw.begin) continue;
        if (!tw.started) {
            tw.started = true;
            for (int p = 0; p < kProps; ++p) {
                if (!tw.goal[p]) continue;
                tw.start[p] = obj->*kMembers[p];
                tw.end[p] = tw.delta ? tw.start[p] + *tw.goal[p] : *tw.goal[p];
            }
        }
        // Capped at the duration, so a late frame, say 520 ms into 500, still evaluates the easing
        // at its end point.
        const auto t = static_cast<float>(std::min(now - tw.begin, tw.time));
        for (int p = 0; p < kProps; ++p) {
            if (tw.goal[p]) obj->*kMembers[p] = tw.easing(t, static_cast<float>(tw.time), tw.start[p], tw.end[p] - tw.start[p]);
        }
        if (now - tw.begin >= tw.time) {
            // Cleared before the callback, so active() no longer counts this tween while it runs.
            tw.id = 0;
            if (auto done = std::move(tw.onComplete)) done();  // `tw` may move meanwhile
        }
    }
}

}  // namespace engine
