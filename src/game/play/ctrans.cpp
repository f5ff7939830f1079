/*
 * Advances tweens from one shared list: `to` adds a record, and each frame's pass reads start
 * values when a tween first becomes active, writes interpolated values to its target and retires
 * it when its runs are done. Frame events are requested while the list holds tweens and dropped
 * when it empties. Callbacks run inside the pass and may cancel or create tweens, so the pass
 * walks a snapshot, and flags on each tween decide whether it is visited or removed. Resuming,
 * repeating and returning from a suspension shift beginTime rather than store progress. The last
 * part binds the module to the app's runtime.
 */
#include "game/play/ctrans.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/console.h"
#include "engine/runtime.h"

namespace game {

Ctrans ctrans;

// --- Targets and callbacks ---

std::optional<double> TweenTarget::get(std::string_view name) const {
    if (map_) {
        const auto it = map_->find(name);
        if (it == map_->end()) return std::nullopt;
        return it->second;
    }
    if (engine::DisplayObject* obj = obj_.get()) return obj->getProperty(name);
    return std::nullopt;
}

bool TweenTarget::set(std::string_view name, double value) const {
    if (map_) {
        // find rather than operator[], so an unknown name stays absent and the false return lets
        // visit raise "t".
        const auto it = map_->find(name);
        if (it == map_->end()) return false;
        it->second = value;
        return true;
    }
    if (engine::DisplayObject* obj = obj_.get()) return obj->setProperty(name, value);
    return false;
}

void TweenCallback::operator()(TweenEvent event, const TweenTarget& target, const TweenPtr& tween) const {
    // The variant's index selects the form: 1 is a function, which ignores the event, 2 a
    // listener, 0 nothing.
    if (const auto* fn = std::get_if<1>(&v_)) {
        const std::shared_ptr<const TweenFn> keep = *fn;  // the call may replace this callback
        (*keep)(target, tween);
        return;
    }
    const auto* held = std::get_if<2>(&v_);
    if (!held) return;
    // A second owner for the length of the call, since the listener may clear the field that holds
    // it.
    const std::shared_ptr<TweenListener> l = *held;
    switch (event) {
        case TweenEvent::onStart: l->onStart(target, tween); break;
        case TweenEvent::onPause: l->onPause(target, tween); break;
        case TweenEvent::onResume: l->onResume(target, tween); break;
        case TweenEvent::onCancel: l->onCancel(target, tween); break;
        case TweenEvent::onRepeat: l->onRepeat(target, tween); break;
        case TweenEvent::onComplete: l->onComplete(target, tween); break;
        case TweenEvent::transitionObject: l->transitionObject(target, tween); break;
    }
}

// --- Easing ---

namespace {

// Needs a nonzero duration; visit skips the easing when a run has no length.
std::optional<double> linear(double elapsed, double duration, double a, double b) {
    return a + (b - a) * (elapsed / duration);
}

// With a = 0, b = 10 and duration 100, elapsed 25 gives 5, 50 gives 10, 75 gives 5 and 100 gives
// 0, so a tween using it ends on its start values.
std::optional<double> backnforth(double elapsed, double duration, double a, double b) {
    const double f = elapsed / duration;
    if (f < 0.5) return a + (b - a) * 2 * f;
    return b + (a - b) * (2 * f - 1);
}

// The reserved parameters: each copies its entry into the tween when the value has the
// field's kind.
template <class T>
const T* as(const TweenParam& p) {
    // Null when the parameter holds another kind, which is how a reserved entry of the wrong kind
    // leaves its field untouched.
    return std::get_if<T>(&p.value());
}

void setCallback(TweenCallback& field, const TweenParam& p) {
    if (const auto* cb = as<TweenCallback>(p)) field = *cb;
}

struct Reserved {
    std::string_view name;
    void (*copy)(Tween& t, const TweenParam& p);
};

constexpr Reserved kReserved[] = {
    {"time", [](Tween& t, const TweenParam& p) { if (const auto* v = as<double>(p)) t.time = *v; }},
    {"delay", [](Tween& t, const TweenParam& p) { if (const auto* v = as<double>(p)) t.delay = *v; }},
    {"onComplete", [](Tween& t, const TweenParam& p) { setCallback(t.onComplete, p); }},
    {"onPause", [](Tween& t, const TweenParam& p) { setCallback(t.onPause, p); }},
    {"onResume", [](Tween& t, const TweenParam& p) { setCallback(t.onResume, p); }},
    {"onCancel", [](Tween& t, const TweenParam& p) { setCallback(t.onCancel, p); }},
    {"onRepeat", [](Tween& t, const TweenParam& p) { setCallback(t.onRepeat, p); }},
    {"onStart", [](Tween& t, const TweenParam& p) { setCallback(t.onStart, p); }},
    {"transition",
     [](Tween& t, const TweenParam& p) {
         // An empty easing is passed over too, keeping the linear one that `to` set beforehand.
         if (const auto* e = as<TweenEasing>(p); e && *e) t.transition = *e;
     }},
    {"delta", [](Tween& t, const TweenParam& p) { if (const auto* v = as<bool>(p)) t.delta = *v; }},
    {"loops",
     [](Tween& t, const TweenParam& p) {
         // Clamped before the cast because converting a double beyond int's range is undefined.
         // 2.9 becomes 2 runs; 0.5 becomes 0, which repeats for ever.
         if (const auto* v = as<double>(p)) t.loops = static_cast<int>(std::clamp(std::trunc(*v), -1e9, 1e9));
     }},
    {"group", [](Tween& t, const TweenParam& p) { if (const auto* v = as<std::string>(p)) t.group = *v; }},
    {"transitionObject", [](Tween& t, const TweenParam& p) { setCallback(t.transitionObject, p); }},
};

// Null tells `to` that the name is a property to animate.
const Reserved* reserved(std::string_view name) {
    for (const Reserved& r : kReserved) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

}  // namespace

// --- The module ---

Ctrans::Ctrans() : easing{&linear, &backnforth} {}

Ctrans::~Ctrans() = default;

// The old host must be deregistered before the pointer changes. frameHandler_ itself stays as it
// was, so live tweens continue on the new host.
void Ctrans::attach(CtransHost* host) {
    if (host_ && frameHandler_) host_->removeEnterFrame();
    host_ = host;
    if (host_ && frameHandler_) host_->addEnterFrame(*this);
}

double Ctrans::now() const { return host_ ? static_cast<double>(host_->now()) : 0.0; }

void Ctrans::setFrameHandler(bool on) {
    if (frameHandler_ == on) return;
    // Recorded even without a host, so that a later attach knows to register.
    frameHandler_ = on;
    if (!host_) return;
    if (on) {
        host_->addEnterFrame(*this);
    } else {
        host_->removeEnterFrame();
    }
}

TweenPtr Ctrans::to(const TweenTarget& target, std::optional<TweenParams> params) {
    if (target.empty()) throw CtransError("No obj?");
    if (!params) throw CtransError("No params?");
    auto t = std::make_shared<Tween>();
    t->target = target;
    t->transition = easing.linear;
    for (const auto& [name, param] : *params) {
        if (const Reserved* r = reserved(name)) {
            r->copy(*t, param);
        } else if (const auto* v = as<double>(param)) {
            t->to.emplace(name, *v);
        } else {
            core::print("ctrans: the value of '" + name + "' is not a number; it does not move");
        }
    }
    t->beginTime = now();
    t->listed_ = true;
    // Safe during a pass, which walks its own pointer list and not this vector.
    transtable.push_back(t);
    if (transtable.size() == 1) setFrameHandler(true);
    return t;
}

// With no properties and a time of 0, the first active frame completes the only run. Created at
// 1000 with delay 500, it does not fire on a frame at 1500, where elapsed is 0, but does on one at
// 1516.
TweenPtr Ctrans::timer(double delay, TweenCallback onComplete) {
    return to(TweenTarget(std::make_shared<PropertyMap>()),
              TweenParams{{"delay", delay}, {"onComplete", std::move(onComplete)}});
}

// shared_from_this relies on the tween being owned by a shared_ptr, as `to` arranges, and keeps it
// alive through the callback.
void Ctrans::call(const TweenCallback& cb, TweenEvent event, Tween& t) {
    if (cb) cb(event, t.target, t.shared_from_this());
}

void Ctrans::pause(TweenPtr tween) {
    if (!tween) throw CtransError("No obj?");
    if (tween->completed || tween->pauseTime) return;
    tween->pauseTime = now();
    call(tween->onPause, TweenEvent::onPause, *tween);
}

void Ctrans::resume(TweenPtr tween) {
    if (!tween) throw CtransError("No obj?");
    if (tween->completed || !tween->pauseTime) return;
    // Begun at 1000, paused at 1300 and resumed at 1800, it now begins at 1500, so elapsed is
    // still 300.
    tween->beginTime += now() - *tween->pauseTime;
    tween->pauseTime.reset();
    call(tween->onResume, TweenEvent::onResume, *tween);
}

void Ctrans::cancel(TweenPtr tween) {
    if (!tween) throw CtransError("No obj?");
    // Also true inside its own onComplete, so cancelling from there does nothing.
    if (tween->completed) return;
    tween->completed = true;
    const auto it = std::find(transtable.begin(), transtable.end(), tween);
    if (it != transtable.end()) {
        tween->listed_ = false;
        // The running pass still holds a plain pointer to it.
        if (inPass_) cancelled_.push_back(*it);
        transtable.erase(it);
    }
    // Ahead of the callback, so an onCancel that throws cannot leave frame events running for an
    // empty list.
    if (transtable.empty()) setFrameHandler(false);
    call(tween->onCancel, TweenEvent::onCancel, *tween);
}

// Returns an owned copy because the view may point into text that a callback changes or frees
// during the walk.
std::string Ctrans::requireGroup(std::optional<std::string_view> name) {
    if (!name) throw CtransError("Group cannot be nil");
    return std::string(*name);
}

void Ctrans::pauseGroup(std::optional<std::string_view> name) {
    const std::string g = requireGroup(name);
    // group is optional, so a tween without one matches no name.
    performActionOnAll([this](const TweenPtr& t) { pause(t); }, [&g](const Tween& t) { return t.group == g; });
}

void Ctrans::resumeGroup(std::optional<std::string_view> name) {
    const std::string g = requireGroup(name);
    performActionOnAll([this](const TweenPtr& t) { resume(t); }, [&g](const Tween& t) { return t.group == g; });
}

void Ctrans::cancelGroup(std::optional<std::string_view> name) {
    const std::string g = requireGroup(name);
    performActionOnAll([this](const TweenPtr& t) { cancel(t); }, [&g](const Tween& t) { return t.group == g; },
                       true);
}

void Ctrans::pauseAll() {
    performActionOnAll([this](const TweenPtr& t) { pause(t); });
}

void Ctrans::resumeAll() {
    performActionOnAll([this](const TweenPtr& t) { resume(t); });
}

void Ctrans::cancelAll() {
    performActionOnAll([this](const TweenPtr& t) { cancel(t); }, {}, true);
}

// An exception from the action ends the walk, leaving the remaining tweens as they were.
void Ctrans::performActionOnAll(const Action& action, const Filter& filter, bool reverse) {
    // A copy, so that the action may take tweens out and add new ones.
    const std::vector<TweenPtr> walk = transtable;
    const size_t n = walk.size();
    for (size_t i = 0; i < n; ++i) {
        const TweenPtr& t = walk[reverse ? n - 1 - i : i];
        if (!t->listed_) continue;
        if (filter && !filter(*t)) continue;
        action(t);
    }
}

void Ctrans::onEnterFrame(int64_t timestamp) {
    if (inPass_) return;  // called again from a callback: the pass under way covers this frame
    const double now = static_cast<double>(timestamp);
    inPass_ = true;
    pass_.clear();
    // Plain pointers are enough: transtable keeps its owners until the sweep below, and cancel
    // moves an owner into cancelled_.
    for (const TweenPtr& t : transtable) pass_.push_back(t.get());
    std::exception_ptr fault;
    for (Tween* t : pass_) {
        if (!t->listed_) continue;  // cancelled by a callback of this pass
        try {
            visit(*t, now);
        } catch (...) {
            if (!fault) fault = std::current_exception();
        }
    }
    inPass_ = false;
    pass_.clear();

    // Finished tweens are only flagged during the pass and leave here together; remove_if keeps
    // the others in creation order.
    const auto kept = std::remove_if(transtable.begin(), transtable.end(), [](const TweenPtr& t) {
        if (!t->removing_) return false;
        t->listed_ = false;
        return true;
    });
    transtable.erase(kept, transtable.end());
    cancelled_.clear();
    if (transtable.empty()) setFrameHandler(false);
    // Last, so the list, flags and frame registration are settled before the exception leaves.
    if (fault) std::rethrow_exception(fault);
}

// Never returns, so callers may dereference the value they tested right after. No callback tells
// the tween's owner; the exception does.
void Ctrans::fail(Tween& t, const char* message) {
    // The cause stays with the tween, so it ends here rather than fail on every frame.
    t.completed = true;
    t.removing_ = true;
    throw CtransError(message);
}

void Ctrans::visit(Tween& t, double timestamp) {
    // Reached, for example, when the stepper threw on the final frame: the run was already marked
    // completed, but the tween was not yet flagged for removal.
    if (t.completed) {
        t.removing_ = true;
        return;
    }
    if (!t.target.alive()) {  // its display object is gone: the tween ends quietly
        t.completed = true;
        t.removing_ = true;
        return;
    }
    // Tested after the target, so a paused tween whose object is gone still leaves the list.
    if (t.pauseTime) return;
    double elapsed = timestamp - (t.beginTime + t.delay);
    if (elapsed <= 0) return;

    // Read after the delay, so changes made to the target while waiting count. With delta, a start
    // of 100 and an offset of 50 become a destination of 150, once only, since `from` is kept
    // across repeats.
    if (!t.from) {
        PropertyMap from;
        for (auto& [name, dest] : t.to) {
            const std::optional<double> v = t.target.get(name);
            if (!v) fail(t, "of");
            from.emplace_hint(from.end(), name, *v);
            if (t.delta) dest += *v;
        }
        // Stored before onStart is called, so that callback runs once per tween, not once per run.
        t.from = std::move(from);
        call(t.onStart, TweenEvent::onStart, t);
        if (!t.listed_) return;  // its onStart cancelled it
    }

    // Clamped so the last frame lands exactly on the end: with time 300, an elapsed of 310 becomes
    // 300.
    if (elapsed >= t.time) {
        elapsed = t.time;
        t.completed = true;
    }

    if (t.transitionObject) {
        t.pg = elapsed;
        call(t.transitionObject, TweenEvent::transitionObject, t);
        t.pg.reset();
        if (!t.listed_) return;  // the stepper cancelled it
    } else {
        // A run of zero length keeps p at 1 and jumps to the destination, avoiding 0 divided by 0.
        double p = 1;
        if (t.time != 0) {
            // Eased once over 0 to 1, and the fraction is shared by all properties: from 20 to 60
            // with p = 0.25 gives 30.
            const std::optional<double> r = t.transition ? t.transition(elapsed, t.time, 0, 1)
                                                         : linear(elapsed, t.time, 0, 1);
            if (!r) fail(t, "diff");
            p = *r;
        }
        // `from` has the keys of `to`, in the same order.
        auto f = t.from->begin();
        for (const auto& [name, dest] : t.to) {
            // Falls back to a lookup if the two maps have drifted apart; a name without a start
            // value is set straight to its destination.
            if (f == t.from->end() || f->first != name) f = t.from->find(name);
            const double a = f != t.from->end() ? f->second : dest;
            if (!t.target.set(name, a + (dest - a) * p)) fail(t, "t");
            if (f != t.from->end()) ++f;
        }
    }

    if (!t.completed) return;
    if (t.loops == 1) {
        // Set before the callback, so the tween is removed even if onComplete throws.
        t.removing_ = true;
        call(t.onComplete, TweenEvent::onComplete, t);
        return;
    }
    // Another run from the same start values, after the delay again. The run's schedule
    // moves by exactly one run, so the time this frame overshot it is not carried over.
    t.completed = false;
    // A count of 3 drops to 2, then 1, and the run that finds 1 is the last. Zero and negative
    // counts never reach 1.
    if (t.loops > 0) --t.loops;
    // Begun at 1000 with delay 100 and time 300, a run ends at 1400; that becomes the new
    // beginTime, and movement restarts after 1500.
    t.beginTime += t.time + t.delay;
    call(t.onRepeat, TweenEvent::onRepeat, t);
}

void Ctrans::onLifecycle(engine::LifecycleType type) {
    if (type == engine::LifecycleType::Suspend) {
        lastSuspendTime = now();
    } else if (type == engine::LifecycleType::Resume) {
        // Every live tween, paused ones included, is carried across the time away. A
        // paused tween's pause moves with it, or its own resume would count the time
        // away a second time and set it back by that much.
        const double away = now() - lastSuspendTime;
        // Away from 5000 to 9000, a tween begun at 1000 and paused at 3000 becomes 5000 and 7000.
        // Resumed at 9500 it begins at 7500, keeping its 2000 ms of progress.
        for (const TweenPtr& t : transtable) {
            if (t->completed) continue;
            t->beginTime += away;
            if (t->pauseTime) *t->pauseTime += away;
        }
    }
}

// --- The app's runtime as the host ---

namespace {

class RuntimeHost final : public CtransHost {
public:
    RuntimeHost(engine::Runtime& runtime, Ctrans& module) : runtime_(runtime) {
        // The tweens stand still whenever the app does: suspended, or under a cover.
        lifecycle_ = runtime_.addStandStillListener([&module](bool still) {
            module.onLifecycle(still ? engine::LifecycleType::Suspend : engine::LifecycleType::Resume);
        });
    }
    // Not in the destructor: at exit the runtime may be gone before this.
    void detach() {
        runtime_.removeStandStillListener(lifecycle_);
        removeEnterFrame();
    }

    int64_t now() override { return runtime_.now(); }
    void addEnterFrame(Ctrans& module) override {
        // Holds the host to a single frame registration; an id of 0 means there is none.
        removeEnterFrame();
        frame_ = runtime_.addEnterFrame([&module](int64_t t) { module.onEnterFrame(t); });
    }
    void removeEnterFrame() override {
        if (frame_) runtime_.removeEnterFrame(frame_);
        frame_ = 0;
    }

private:
    engine::Runtime& runtime_;
    engine::ListenerId lifecycle_ = 0, frame_ = 0;
};

std::unique_ptr<RuntimeHost> runtimeHost;

}  // namespace

void attachCtrans(engine::Runtime& runtime) {
    // Drops an earlier host first, so attaching again replaces its listeners instead of doubling
    // them.
    detachCtrans();
    runtimeHost = std::make_unique<RuntimeHost>(runtime, ctrans);
    ctrans.attach(runtimeHost.get());
}

void detachCtrans() {
    if (!runtimeHost) return;
    // The module lets go first, while the host can still remove its frame listener. Live tweens
    // stay listed and continue if a host is attached later.
    ctrans.attach(nullptr);
    runtimeHost->detach();
    runtimeHost.reset();
}

}  // namespace game
