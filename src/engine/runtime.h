#pragma once
// The app's frame loop and its services: the stage (the root group everything shown
// hangs from), scenes, tweens, timers, touch and key input, lifecycle events, alerts,
// screenshots and the queries the script driver uses.
//
// One frame() does, in this order: read the clock; take the backend's events (touches
// → display objects, keys → key listeners, F11 toggles full screen, suspend/resume/quit →
// lifecycle listeners, the mouse wheel → wheel listeners); run the frame services (audio, HTTP); timers; tweens; sprites and
// scroll views; enter-frame listeners; the pending scene change; then render (stage,
// then alerts on top, then requested screenshots) and show the frame.
//
// Touches: a touch reaches what is drawn where it lands, in the content area
// (0..contentWidth × 0..contentHeight) or in the letterbox margins around it, except
// that one that begins in the margins reaches, for its whole length, no object that
// takes only content-area touches (the play field); one that begins inside is followed
// out to its end. (The keyboard's and the demo's presses of an object are no finger:
// see injectTap.)
//
// Suspension: from a suspend event to the next resume the app stands still, as it does
// on a phone. Frames only take the backend's events: lifecycle events and quitting are
// handled, touches and keys are dropped (a touch that was down is cancelled when the
// app goes away), and nothing else of the frame runs: no frame service, timer, tween,
// sprite, scroll view, enter-frame listener or scene change. Nothing is drawn either:
// the window keeps its last picture, drawn again only when the system has lost it
// (exposed, resized). The app clock runs on; on resume the time away is added to every
// timer's and tween's schedule, each sprite's and scroll view's, and a running scene
// fade's, so that each keeps the time it had left. A second suspend while suspended,
// or a resume while not, is ignored.
//
// Covers: a cover is a view drawn over everything (the stage and its alerts) while the
// app under it stands still exactly as under a suspend, touches and keys dropped, except
// that frames go on being drawn: the cover alone moves (its animate function runs each
// frame). The device held upright (PlatformEvent::Orientation) puts up the cover made by
// the upright maker, and turning it back takes it down. Standing still lasts from the
// first of a suspend and a cover to the end of the last of them; stand-still listeners
// hear of its start and its end (the audio channels and the game's own tweens follow it).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/timer.h"
#include "engine/anim/tween.h"
#include "engine/display/graphics.h"
#include "engine/display/group.h"
#include "engine/input/key_event.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/listener_list.h"
#include "engine/platform/backend.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/alert_dialog.h"

namespace engine {

enum class LifecycleType { Start, Exit, Suspend, Resume };
const char* lifecycleName(LifecycleType t);

struct LifecycleEvent {
    LifecycleType type;
};

// What an input filter sees of a touch or a key before anything else does.
struct InputNotice {
    bool key = false;          // a key event, else a touch
    TouchPhase phase{};        // touches
    std::string keyName;       // keys
    bool down = false;         // keys
};

// A view over everything, and what moves it: animate(ms since it went up) each frame.
struct Cover {
    std::unique_ptr<Group> view;
    std::function<void(int64_t shownMs)> animate;
};

struct AlertInfo {
    std::string title, message;
    std::vector<std::string> buttons;
};

class Runtime {
public:
    using FrameFn = std::function<void(int64_t now)>;
    using KeyFn = std::function<bool(const KeyEvent&)>;  // true = consumed
    using LifecycleFn = std::function<void(const LifecycleEvent&)>;
    using InputFilterFn = std::function<bool(const InputNotice&)>;  // true = swallowed
    // Text for the focused text field: typed text to insert, or (replace) the whole text.
    using TextFn = std::function<bool(const std::string& text, bool replace)>;  // true = consumed
    using StandStillFn = std::function<void(bool still)>;

    explicit Runtime(Backend& backend, float contentWidth = 480, float contentHeight = 320);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Backend& backend() { return backend_; }
    Graphics& graphics() { return gfx_; }
    Group& stage() { return *stage_; }
    SceneManager& scenes() { return *scenes_; }
    TweenManager& tweens() { return tweens_; }
    TimerManager& timers() { return timers_; }
    TouchDispatcher& touches() { return touches_; }
    int64_t now() const { return gfx_.clock().now(); }

    // Content area and its place on the canvas.
    float contentWidth() const { return gfx_.viewport().contentWidth; }
    float contentHeight() const { return gfx_.viewport().contentHeight; }
    float screenOriginX() const { return gfx_.viewport().screenOriginX(); }
    float screenOriginY() const { return gfx_.viewport().screenOriginY(); }
    float pixelScale() const { return gfx_.pixelScale(); }
    PointF pixelToContent(float px, float py) const { return gfx_.viewport().toContent(px, py); }

    // Listeners. An enter-frame listener with an owner is dropped once the owner is gone.
    ListenerId addEnterFrame(FrameFn fn, Handle<Trackable> owner = {}) { return enterFrame_.add(std::move(fn), std::move(owner)); }
    bool removeEnterFrame(ListenerId id) { return enterFrame_.remove(id); }
    ListenerId addKeyListener(KeyFn fn) { return keys_.add(std::move(fn)); }
    bool removeKeyListener(ListenerId id) { return keys_.remove(id); }
    // Text listeners get typed text (not while suspended or while an alert shows).
    ListenerId addTextListener(TextFn fn) { return texts_.add(std::move(fn)); }
    bool removeTextListener(ListenerId id) { return texts_.remove(id); }
    ListenerId addLifecycleListener(LifecycleFn fn) { return lifecycle_.add(std::move(fn)); }
    bool removeLifecycleListener(ListenerId id) { return lifecycle_.remove(id); }
    // Runtime-level touch listeners get the touches no display object handled.
    ListenerId addTouchListener(DisplayObject::TouchFn fn) { return touches_.addListener(std::move(fn)); }
    bool removeTouchListener(ListenerId id) { return touches_.removeListener(id); }
    // Input filters see every touch and every key (F11 aside) before
    // alerts, display objects and key listeners; one that returns true swallows the event.
    ListenerId addInputFilter(InputFilterFn fn) { return filters_.add(std::move(fn)); }
    bool removeInputFilter(ListenerId id) { return filters_.remove(id); }
    // Told true when the app begins to stand still (a suspend or a cover), false when it
    // goes on; called before the lifecycle listeners of the suspend and resume events.
    ListenerId addStandStillListener(StandStillFn fn) { return standStill_.add(std::move(fn)); }
    bool removeStandStillListener(ListenerId id) { return standStill_.remove(id); }
    // Work done every frame before timers (the audio and HTTP layers hook in here).
    ListenerId addFrameService(FrameFn fn) { return services_.add(std::move(fn)); }
    bool removeFrameService(ListenerId id) { return services_.remove(id); }

    void setFocus(DisplayObject* obj) { touches_.setFocus(obj); }

    // Emits the start event (once).
    void start();
    void frame();
    // Between a suspend event and the next resume.
    bool suspended() const { return suspended_; }
    // Suspended, or under a cover.
    bool standingStill() const { return suspended_ || coverView_ != nullptr; }

    // Puts `cover` over everything (in place of one that is up) and stands the app still
    // under it, until hideCover.
    void showCover(Cover cover);
    void hideCover();
    bool coverShown() const { return coverView_ != nullptr; }
    // What the device held upright puts up; without a maker, its orientation changes
    // nothing.
    void setUprightCover(std::function<Cover()> make) { uprightCover_ = std::move(make); }
    // Emits the exit event (once) and ends the app loop.
    void exitApp();
    bool exited() const { return exited_; }

    void openUrl(const std::string& url);
    // Hands a file to the backend to offer as a download, and keeps its name.
    void offerDownload(const std::string& name, const std::string& mimeType, const std::string& data);
    const std::vector<std::string>& offeredDownloads() const { return offeredDownloads_; }

    // Device services. The idle timer lets the display sleep (true) or keeps it awake.
    void setIdleTimer(bool enabled) {
        idleTimer_ = enabled;
        backend_.setIdleTimer(enabled);
    }
    bool idleTimerEnabled() const { return idleTimer_; }
    // Phones can let other apps' music go on under the game's sounds; on the desktop
    // every app's audio mixes anyway, so this changes nothing there.
    void setAudioMixesWithOthers(bool) {}
    // The desktop has no status bar to hide.
    void setStatusBarHidden(bool) {}
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // Saves the next rendered frame (PNG, or JPEG for a .jpg/.jpeg path).
    void requestScreenshot(const std::string& path);
    // Renders the display as it is now (the clock does not move) and saves it; false when
    // the file could not be written.
    bool screenshotNow(const std::string& path);
    // Renders all of the group's content bounds (also what lies off screen) to a file.
    bool saveGroupImage(Group& group, const std::string& path, ImageFormat format);

    // Alerts: drawn above everything; while one shows it takes every touch and key.
    // The callback gets the chosen button's 1-based index.
    void showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                   AlertDialog::Callback callback);
    std::optional<AlertInfo> currentAlert() const;
    bool answerAlert(int button);
    // Fonts, sizes and colours of the alerts shown from now on.
    void setAlertStyle(AlertStyle style) { alertStyle_ = std::move(style); }

    // Queries over the shown tree (the stage, and any alert above it).
    // The top-most object with the name in a visible subtree; nullptr if none.
    DisplayObject* findByName(std::string_view name);
    // Appends {name, x, y (centre), width, height, alpha, effectiveAlpha, visible, text?,
    // and for texts fontSize and color [r, g, b] (0..1)}
    // for every named object in drawing order; sizes and positions in content points.
    void dumpObjects(nlohmann::json& out);
    // The strings of every visible Text (and labelled button) that is not transparent.
    std::vector<std::string> dumpTexts();

    // Input for the script driver, handled at once like the backend's.
    void injectTouch(TouchPhase phase, float contentX, float contentY);
    void injectKey(const std::string& name, bool down);
    void injectText(const std::string& text, bool replace = false);
    void injectWheel(float contentX, float contentY, float notches);
    // A touch that begins and ends at the centre of `obj`. As a finger (ContentArea) it
    // taps the middle of the object's part inside the content area, or its centre in the
    // margins when none of it is inside, where the play field is out of reach; a press
    // that is no finger on the screen (the keyboard's, the demo's) reaches the object
    // Anywhere it stands, the play field in the margins too.
    enum class TapReach { ContentArea, Anywhere };
    void injectTap(const DisplayObject& obj, TapReach reach = TapReach::ContentArea);
    void injectLifecycle(LifecycleType type);
    // The device held upright (true) or turned back, as a backend reports it.
    void injectOrientation(bool upright);

private:
    void handle(const PlatformEvent& ev);
    void dispatchTouch(TouchPhase phase, float x, float y);
    void dispatchKey(const std::string& name, bool down);
    void dispatchText(const std::string& text, bool replace);
    void dispatchWheel(float x, float y, float notches);
    void emitLifecycle(LifecycleType type);
    void suspend();
    void resume();
    void orient(bool upright);
    void beginStandingStill();
    void endStandingStill();
    bool render();  // false when a screenshot could not be saved
    AlertDialog* topAlert() const;

    Backend& backend_;
    Graphics gfx_;
    std::unique_ptr<Group> stage_, alerts_, covers_;
    TouchDispatcher touches_;
    TweenManager tweens_;
    TimerManager timers_;
    std::unique_ptr<SceneManager> scenes_;
    ListenerList<FrameFn> enterFrame_, services_;
    ListenerList<KeyFn> keys_;
    ListenerList<TextFn> texts_;
    ListenerList<LifecycleFn> lifecycle_;
    ListenerList<InputFilterFn> filters_;
    ListenerList<StandStillFn> standStill_;
    InputNotice notice_;
    PlatformEvent event_;  // reused, so that polling allocates nothing
    KeyEvent key_;
    AlertStyle alertStyle_;
    bool started_ = false, exited_ = false;
    bool suspended_ = false;
    int64_t stillSince_ = 0;   // app clock when the app began to stand still
    Group* coverView_ = nullptr;  // in covers_ while a cover is up
    std::function<void(int64_t)> coverAnimate_;
    int64_t coverSince_ = 0;
    std::function<Cover()> uprightCover_;
    bool redraw_ = false;      // the window lost its picture while suspended
    bool outsideTouch_ = false;  // the current touch began outside the content area
    bool tapAnywhere_ = false;   // injectTap of a press that reaches the margins too
    bool idleTimer_ = true;  // the display may sleep until someone says otherwise
    std::vector<std::string> openedUrls_;
    std::vector<std::string> offeredDownloads_;
    std::vector<std::pair<std::string, ImageFormat>> screenshots_;
};

}  // namespace engine
