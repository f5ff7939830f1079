#pragma once
// ctrans: the game's own tween engine, kept beside the engine's tweens. It moves named
// numeric properties of an object from their current values to given ones over a given
// time, and adds what the play screen needs: every tween can be paused and resumed
// without losing its progress, tweens carry a group name and are paused, resumed or
// cancelled by group, and the timing of all live tweens is carried across a suspension
// of the app.
//
// One process-wide instance, game::ctrans, holds the live tweens. It reads no clock of
// its own: a host (attachCtrans for the app's runtime, a fake one in tests) gives it
// "now", calls onEnterFrame with each frame's time stamp on the same millisecond clock
// while tweens are live, and passes on the app's suspend and resume events.
//
// Only the caller's contract is checked, by throwing CtransError with a short message:
// "No obj?", "No params?", "Group cannot be nil", "diff", "of" and "t".
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/handle.h"

namespace engine {
class Runtime;
enum class LifecycleType;
}  // namespace engine

namespace game {

struct Tween;
using TweenPtr = std::shared_ptr<Tween>;  // what `to` and `timer` hand back

class CtransError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A plain object of named numbers; a valid target (the empty object of a timer, tests).
using PropertyMap = std::map<std::string, double, std::less<>>;

// What a tween moves: a display object, held weakly (the target reads as gone once the
// object is destroyed), or a property map, shared with whoever else holds it.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(engine::DisplayObject& obj) : obj_(obj) {}
    TweenTarget(engine::DisplayObject* obj) : obj_(obj) {}
    template <class T>
        requires std::derived_from<T, engine::DisplayObject>
    TweenTarget(const engine::Handle<T>& obj) : obj_(obj) {}
    TweenTarget(std::shared_ptr<PropertyMap> map) : map_(std::move(map)) {}

    // No object was given at all.
    bool empty() const { return obj_.empty() && !map_; }
    // False once its display object has been destroyed.
    bool alive() const { return map_ || obj_.get(); }

    std::optional<double> get(std::string_view name) const;
    // False when the target has no such property (a map entry is never created here).
    bool set(std::string_view name, double value) const;

    engine::DisplayObject* displayObject() const { return obj_.get(); }
    PropertyMap* map() const { return map_.get(); }

private:
    engine::Handle<engine::DisplayObject> obj_;
    std::shared_ptr<PropertyMap> map_;
};

// An easing: (elapsed, duration, a, b) → a value from a to b. Giving no value is a fault
// of the easing ("diff").
using TweenEasing = std::function<std::optional<double>(double elapsed, double duration, double a, double b)>;

// The events a callback is called for; a listener object's method of the same name is
// the one called.
enum class TweenEvent { onStart, onPause, onResume, onCancel, onRepeat, onComplete, transitionObject };

// A listener object: for each event the module calls the method named like the event, on
// the object itself, with the tween's target and the tween. Methods left alone do nothing.
class TweenListener {
public:
    virtual ~TweenListener() = default;
    virtual void onStart(const TweenTarget&, const TweenPtr&) {}
    virtual void onPause(const TweenTarget&, const TweenPtr&) {}
    virtual void onResume(const TweenTarget&, const TweenPtr&) {}
    virtual void onCancel(const TweenTarget&, const TweenPtr&) {}
    virtual void onRepeat(const TweenTarget&, const TweenPtr&) {}
    virtual void onComplete(const TweenTarget&, const TweenPtr&) {}
    // The stepper: called on every active frame with the tween's `pg` set to the elapsed
    // time of the run, in place of the property interpolation.
    virtual void transitionObject(const TweenTarget&, const TweenPtr&) {}
};

using TweenFn = std::function<void(const TweenTarget& target, const TweenPtr& tween)>;

// A callback field: a function (called with the target and the tween), a listener object,
// or nothing. Copies share the function, so a callback may replace its own field safely.
class TweenCallback {
public:
    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}
    template <class F>
        requires std::is_invocable_v<F&, const TweenTarget&, const TweenPtr&>
    TweenCallback(F fn) {
        TweenFn f(std::move(fn));
        if (f) v_ = std::make_shared<const TweenFn>(std::move(f));
    }
    template <class L>
        requires std::derived_from<L, TweenListener>
    TweenCallback(std::shared_ptr<L> listener) {
        if (listener) v_ = std::shared_ptr<TweenListener>(std::move(listener));
    }

    explicit operator bool() const { return v_.index() != 0; }
    bool isListener() const { return v_.index() == 2; }
    // A function is called with (target, tween); a listener's method named like the event
    // with the same arguments.
    void operator()(TweenEvent event, const TweenTarget& target, const TweenPtr& tween) const;

private:
    std::variant<std::monostate, std::shared_ptr<const TweenFn>, std::shared_ptr<TweenListener>> v_;
};

// One entry of the parameters of `to`: a number, a flag, a text, a callback (function or
// listener object) or an easing.
class TweenParam {
public:
    using Value = std::variant<double, bool, std::string, TweenCallback, TweenEasing>;

    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
    TweenParam(N number) : v_(static_cast<double>(number)) {}
    TweenParam(bool flag) : v_(flag) {}
    TweenParam(const char* text) : v_(std::string(text)) {}
    TweenParam(std::string text) : v_(std::move(text)) {}
    TweenParam(TweenCallback callback) : v_(std::move(callback)) {}
    TweenParam(std::nullptr_t) : v_(TweenCallback()) {}
    template <class F>
        requires std::is_invocable_v<F&, const TweenTarget&, const TweenPtr&>
    TweenParam(F fn) : v_(TweenCallback(std::move(fn))) {}
    template <class L>
        requires std::derived_from<L, TweenListener>
    TweenParam(std::shared_ptr<L> listener) : v_(TweenCallback(std::move(listener))) {}
    template <class F>
        requires(std::is_invocable_r_v<std::optional<double>, F&, double, double, double, double> &&
                 !std::is_invocable_v<F&, const TweenTarget&, const TweenPtr&>)
    TweenParam(F easing) : v_(TweenEasing(std::move(easing))) {}

    const Value& value() const { return v_; }

private:
    Value v_;
};

// The parameters of `to`. The thirteen reserved names ("time", "delay", "onComplete",
// "onPause", "onResume", "onCancel", "onRepeat", "onStart", "transition", "delta",
// "loops", "group", "transitionObject") are copied into the tween when their value has the
// field's kind (ignored otherwise) and are never animated; every other entry names a
// property to move to the entry's number (one that is not a number is left out, with a
// console line).
using TweenParams = std::map<std::string, TweenParam, std::less<>>;

// A tween: the record `to` creates. Read its fields freely; change it through the
// module's operations.
struct Tween : std::enable_shared_from_this<Tween> {
    TweenTarget target;
    PropertyMap to;                  // destination of each moving property
    std::optional<PropertyMap> from; // start values, read on the first active frame
    double time = 0;                 // ms, length of one run
    double delay = 0;                // ms, wait before each run
    TweenEasing transition;          // linear unless given
    bool delta = false;              // destinations are offsets from the start values
    int loops = 1;                   // runs; 0 or less runs for ever
    std::optional<std::string> group;
    TweenCallback onStart, onPause, onResume, onCancel, onRepeat, onComplete, transitionObject;
    double beginTime = 0;            // ms, reference point of the current run
    std::optional<double> pauseTime; // ms, while paused
    bool completed = false;          // cancelled, or finished a run (cleared on a repeat)
    std::optional<double> pg;        // ms elapsed, only while transitionObject is called

private:
    friend class Ctrans;
    bool listed_ = false;    // in transtable
    bool removing_ = false;  // leaves transtable at the end of the current pass
};

class Ctrans;

// What the module is attached to: the app's millisecond clock, its per-frame event and
// (by calling Ctrans::onLifecycle) the start and end of its standing still (a suspend,
// or a cover over the app), as suspend and resume.
class CtransHost {
public:
    virtual ~CtransHost() = default;
    virtual int64_t now() = 0;
    // From now on call module.onEnterFrame(frame time stamp) once a frame.
    virtual void addEnterFrame(Ctrans& module) = 0;
    virtual void removeEnterFrame() = 0;
};

class Ctrans {
public:
    using EasingFn = std::optional<double> (*)(double elapsed, double duration, double a, double b);
    struct Easings {
        EasingFn linear;      // a + (b − a) × f, with f = elapsed ÷ duration
        EasingFn backnforth;  // a → b over the first half, b → a over the second
    };
    using Action = std::function<void(const TweenPtr&)>;
    using Filter = std::function<bool(const Tween&)>;

    // The live tweens in order of creation.
    std::vector<TweenPtr> transtable;
    // When the app was last suspended (ms); 0 until then.
    double lastSuspendTime = 0;
    const Easings easing;

    Ctrans();
    // Leaves the host alone: it may be gone by the time the module goes.
    ~Ctrans();
    Ctrans(const Ctrans&) = delete;
    Ctrans& operator=(const Ctrans&) = delete;

    // Moves to another host (nullptr: none), taking the per-frame registration along.
    // Without a host "now" reads 0 and no frames come.
    void attach(CtransHost* host);
    CtransHost* host() const { return host_; }

    // Creates a tween of `target`'s properties; it first moves on the next frame.
    TweenPtr to(const TweenTarget& target, std::optional<TweenParams> params);
    // A tween of a fresh empty object that calls `onComplete` on the first frame more than
    // `delay` ms from now.
    TweenPtr timer(double delay, TweenCallback onComplete);

    // Pausing a paused or gone tween, resuming one that is not paused or is gone, and
    // cancelling a gone one do nothing and call no callback.
    void pause(TweenPtr tween);
    void resume(TweenPtr tween);
    // Takes the tween out at once; the target keeps the values it has now.
    void cancel(TweenPtr tween);

    // For every live tween whose group is `name` (which must be given).
    void pauseGroup(std::optional<std::string_view> name);
    void resumeGroup(std::optional<std::string_view> name);
    void cancelGroup(std::optional<std::string_view> name);
    void pauseAll();
    void resumeAll();
    void cancelAll();

    // Applies `action` to every live tween that passes `filter` (all without one), first
    // to last, or last to first with `reverse`. Tweens the action takes out before their
    // turn are skipped; tweens it creates are not visited.
    void performActionOnAll(const Action& action, const Filter& filter = {}, bool reverse = false);

    // The per-frame pass at the frame's time stamp. It visits the tweens present when it
    // begins, in order; one cancelled meanwhile is not visited; ones created meanwhile
    // first move next frame; finished ones leave the list after the pass. A tween whose
    // display object is gone leaves the list without callbacks. A fault of one tween
    // ("diff", "of", "t", or a throwing callback) does not stop the others: the first is
    // rethrown when the pass is over.
    void onEnterFrame(int64_t timestamp);
    // The app's suspend and resume events: the time away moves every live tween's run.
    void onLifecycle(engine::LifecycleType type);

private:
    double now() const;
    void setFrameHandler(bool on);
    void visit(Tween& t, double timestamp);
    [[noreturn]] static void fail(Tween& t, const char* message);
    void call(const TweenCallback& cb, TweenEvent event, Tween& t);
    static std::string requireGroup(std::optional<std::string_view> name);

    CtransHost* host_ = nullptr;
    bool frameHandler_ = false;  // registered (or due to be, once a host is attached)
    bool inPass_ = false;
    std::vector<Tween*> pass_;          // the tweens the current pass visits; reused
    std::vector<TweenPtr> cancelled_;   // taken out during the pass, kept until it ends
};

// The module, reachable everywhere.
extern Ctrans ctrans;

// Hooks game::ctrans to the app's clock, per-frame event and lifecycle events; start-up
// calls it once. detachCtrans undoes it (while the runtime is still alive).
void attachCtrans(engine::Runtime& runtime);
void detachCtrans();

}  // namespace game
