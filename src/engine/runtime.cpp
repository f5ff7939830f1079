/*
 * Drives the engine from frame to frame, handing time, input and drawing to the parts that use
 * them. frame() sets the clock once, handles waiting events, then, unless the app is standing
 * still, runs services, timers, tweens, animations, frame listeners and scenes in that order, and
 * draws last. A suspension and a cover both make the app stand still; when the last of them goes,
 * the time away is added to the schedules. Stage, alerts and covers are separate trees drawn in
 * that order, and findByName() searches them in reverse.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/display/image.h"
#include "engine/display/render_tree.h"
#include "engine/display/text.h"

namespace engine {

namespace {
// Runs one part of the frame; an exception is reported on the console and goes no further.
template <class F>
void guarded(const char* part, F&& f) {
    // What the part did before the throw stays done; only its remainder is skipped, and the caller
    // carries on with the next part.
    try {
        f();
    } catch (const std::exception& e) {
        core::print(std::string("ERROR: ") + part + ": " + e.what());
    } catch (...) {
        core::print(std::string("ERROR: ") + part + ": unknown exception");
    }
}

// The extension is what follows the last dot, in any case: "a.JPG" gives Jpeg. Anything else, no
// dot included, gives Png.
ImageFormat formatFor(const std::string& path) {
    const auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    // tolower() is undefined for negative values, which a plain char may hold for bytes outside
    // ASCII, hence the unsigned cast.
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == "jpg" || ext == "jpeg" ? ImageFormat::Jpeg : ImageFormat::Png;
}

// Rounded in double, so that a float such as 0.1f is dumped as 0.1 and not with the float's stray
// digits.
double round2(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

// Visits the tree top-most first (reverse drawing order), skipping invisible subtrees,
// until `f` returns true.
template <class F>
DisplayObject* findTopmost(DisplayObject& obj, const F& f) {
    if (!obj.isVisible) return nullptr;
    if (const Group* g = obj.asGroup()) {
        // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would
        // never fail.
        for (size_t i = g->numChildren(); i-- > 0;) {
            if (DisplayObject* hit = findTopmost(g->child(i), f)) return hit;
        }
    }
    // The object itself comes after its children, since they are drawn over it.
    return f(obj) ? &obj : nullptr;
}

// Visits the tree in drawing order with each object's effective alpha and visibility.
template <class F>
void visit(const DisplayObject& obj, float parentAlpha, bool parentVisible, const F& f) {
    // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. Hidden subtrees are visited as
    // well, with `shown` false, so it is for `f` to leave them out.
    const float a = parentAlpha * obj.alpha;
    const bool shown = parentVisible && obj.isVisible;
    f(obj, a, shown);
    if (const Group* g = obj.asGroup()) {
        for (size_t i = 0; i < g->numChildren(); ++i) visit(g->child(i), a, shown, f);
    }
}
}  // namespace

const char* lifecycleName(LifecycleType t) {
    switch (t) {
        case LifecycleType::Start: return "start";
        case LifecycleType::Exit: return "exit";
        case LifecycleType::Suspend: return "suspend";
        case LifecycleType::Resume: return "resume";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

Runtime::Runtime(Backend& backend, float contentWidth, float contentHeight)
    : backend_(backend),
      gfx_(backend.canvas(), contentWidth, contentHeight),
      stage_(std::make_unique<Group>()),
      alerts_(std::make_unique<Group>()),
      covers_(std::make_unique<Group>()),
      tweens_(gfx_.clock()),
      timers_(gfx_.clock()),
      scenes_(std::make_unique<SceneManager>()) {
    stage_->name = "stage";
    screenshots_.reserve(4);
    // Set here as well as in frame(), so that what is scheduled before the first frame already
    // counts from the backend's time.
    gfx_.clock().setNow(backend_.nowMs());
}

Runtime::~Runtime() {
    // Scenes take their views out of the stage before the stage goes.
    scenes_.reset();
}

void Runtime::start() {
    if (started_) return;
    // Set before the event goes out, so that a listener calling start() again does not send it
    // twice; exitApp() does the same.
    started_ = true;
    emitLifecycle(LifecycleType::Start);
}

void Runtime::exitApp() {
    if (exited_) return;
    exited_ = true;
    emitLifecycle(LifecycleType::Exit);
}

void Runtime::frame() {
    // Read once: the services, timers, tweens, frame listeners and scenes of one frame all get the
    // same time.
    const int64_t now = backend_.nowMs();
    gfx_.clock().setNow(now);
    // Before the input, whose positions are turned into content coordinates through the viewport.
    gfx_.updateViewport();
    {
        DispatchScope scope;
        guarded("input", [&] {
            while (backend_.pollEvent(event_)) handle(event_);
        });
        // Asked after the input, because an event just handled may have suspended the app or
        // brought up a cover; the game's parts then already rest in this frame.
        if (!standingStill()) {
            guarded("frame service", [&] { services_.dispatch(now); });
            guarded("timer", [&] { timers_.update(now); });
            guarded("tween", [&] { tweens_.update(now); });
            guarded("animation", [&] { gfx_.clock().advance(); });
            guarded("enterFrame", [&] { enterFrame_.dispatch(now); });
            guarded("scene change", [&] { scenes_->update(now); });
        } else if (!suspended_ && coverAnimate_) {
            // The cover's own time starts at zero when it goes up, and its animation is not called
            // while suspended.
            guarded("cover", [&] { coverAnimate_(now - coverSince_); });
        }
    }
    // Frames nobody sees (headless) are drawn only for a screenshot. While suspended the
    // picture stands; it is drawn again, unchanged, only when the window has lost it.
    // Under a cover the frames go on (the game's part of them unchanged).
    if (!screenshots_.empty() || (backend_.framesAreSeen() && (!suspended_ || redraw_)))
        guarded("render", [&] { render(); });
    // A request lasts for one frame. Resized and Exposed events and hideCover() set it, which gets
    // a picture drawn even while suspended.
    redraw_ = false;
}

void Runtime::handle(const PlatformEvent& ev) {
    switch (ev.type) {
        case PlatformEvent::Type::Touch: {
            gfx_.updateViewport();
            const PointF p = gfx_.viewport().toContent(ev.x, ev.y);
            dispatchTouch(ev.phase, p.x, p.y);
            break;
        }
        case PlatformEvent::Type::Key: dispatchKey(ev.key, ev.down); break;
        case PlatformEvent::Type::Suspend: suspend(); break;
        case PlatformEvent::Type::Resume: resume(); break;
        case PlatformEvent::Type::Quit: exitApp(); break;
        case PlatformEvent::Type::Wheel: {
            gfx_.updateViewport();
            const PointF p = gfx_.viewport().toContent(ev.x, ev.y);
            dispatchWheel(p.x, p.y, ev.wheel);
            break;
        }
        case PlatformEvent::Type::Resized:
            gfx_.updateViewport();
            // The viewport has changed, so the standing picture no longer fits, suspended or not.
            redraw_ = true;
            break;
        case PlatformEvent::Type::Exposed: redraw_ = true; break;
        // For a Text event `down` tells added text from replacing text: false means replace.
        case PlatformEvent::Type::Text: dispatchText(ev.key, !ev.down); break;
        // For an Orientation event `down` carries whether the device is upright.
        case PlatformEvent::Type::Orientation: orient(ev.down); break;
    }
}

// To be called before the new reason is recorded (suspended_ or coverView_): once it is,
// standingStill() holds and this returns without noting the time. A second reason finds the app
// already still and keeps the first start.
void Runtime::beginStandingStill() {
    if (standingStill()) return;
    stillSince_ = now();
    touches_.cancel(now());  // a finger that was down does not come back with the app
    standStill_.dispatch(true);
}

// After the last reason to stand still has gone.
void Runtime::endStandingStill() {
    if (standingStill()) return;
    // Suspended at 1000, covered at 2000, uncovered at 3000 and resumed at 5000, the app was away
    // 4000, counted once at the end. A clock that went backwards counts as no time away.
    const int64_t away = std::max<int64_t>(0, now() - stillSince_);
    timers_.postpone(away);
    tweens_.postpone(away);
    gfx_.clock().postpone(away);
    scenes_->postpone(away);
    // Told last, so that listeners find the timers, tweens, clock and scenes already moved on.
    standStill_.dispatch(false);
}

void Runtime::suspend() {
    if (suspended_) return;
    beginStandingStill();
    suspended_ = true;
    emitLifecycle(LifecycleType::Suspend);
}

void Runtime::resume() {
    if (!suspended_) return;
    // Cleared before endStandingStill(), which does nothing while a reason remains. With a cover
    // still up the schedules go on resting, but the Resume event is sent all the same.
    suspended_ = false;
    endStandingStill();
    emitLifecycle(LifecycleType::Resume);
}

void Runtime::showCover(Cover cover) {
    if (!cover.view) return;
    // A cover replacing another keeps the first one's start, so the time away stays whole and the
    // new animation is given the time since the first cover went up.
    if (coverView_) {
        covers_->remove(*coverView_);
    } else {
        beginStandingStill();
        coverSince_ = now();
    }
    coverAnimate_ = std::move(cover.animate);
    // covers_ owns the view; this pointer only marks it, and has to be reset when the view is
    // removed.
    coverView_ = &static_cast<Group&>(covers_->insert(std::move(cover.view)));
    // Run once at once, so that the cover is in its starting pose even if it is drawn before the
    // next call.
    if (coverAnimate_) guarded("cover", [&] { coverAnimate_(now() - coverSince_); });
}

void Runtime::hideCover() {
    if (!coverView_) return;
    covers_->remove(*coverView_);
    // Has to be null before endStandingStill() below, or the app would still count as covered and
    // its time away would not be made up.
    coverView_ = nullptr;
    coverAnimate_ = nullptr;
    redraw_ = true;  // the picture under it, even while suspended
    endStandingStill();
}

// Turning away from upright hides whichever cover is up. Turning upright shows one only if a maker
// is set and none is up, so a repeated event does not replace it.
void Runtime::orient(bool upright) {
    if (!upright) hideCover();
    else if (uprightCover_ && !coverView_) showCover(uprightCover_());
}

void Runtime::dispatchTouch(TouchPhase phase, float x, float y) {
    if (standingStill()) return;
    // The play field is in play in the content area only: a touch that begins in the
    // letterbox margins reaches, to its end, everything drawn there but what takes only
    // content-area touches (a bubble risen past the top), while one that began inside is
    // followed out to its end.
    if (phase == TouchPhase::Began)
        outsideTouch_ = !tapAnywhere_ && (x < 0 || y < 0 || x > contentWidth() || y > contentHeight());
    DispatchScope scope;
    // One notice is reused for touches and keys, so the key fields are reset here lest a filter
    // see the name of the last key.
    notice_.key = false;
    notice_.phase = phase;
    notice_.keyName.clear();
    // Filters come before alerts and stage alike; one that returns true keeps the touch from both.
    if (filters_.dispatch(notice_)) return;
    if (topAlert()) {
        touches_.dispatch(*alerts_, phase, x, y, now(), outsideTouch_);
        return;
    }
    // No new touch while scenes cross-fade; one already down carries on.
    if (phase == TouchPhase::Began && scenes_->isFading()) return;
    touches_.dispatch(*stage_, phase, x, y, now(), outsideTouch_);
}

void Runtime::dispatchKey(const std::string& name, bool down) {
    if (standingStill()) return;
    // Kept from filters, alerts and listeners; the release is swallowed too, so none of them sees
    // half a key stroke.
    if (name == "f11") {
        if (down) backend_.toggleFullscreen();
        return;
    }
    notice_.key = true;
    notice_.keyName = name;
    notice_.down = down;
    if (filters_.dispatch(notice_)) return;
    // An alert takes whatever key the filters let through, and keys other than Enter do nothing.
    // Its buttons count from one: with two of them, Enter answers 2.
    if (AlertDialog* alert = topAlert()) {
        // Enter chooses the last button (the one a phone shows as the default).
        if (down && (name == "enter" || name == "return")) alert->answer(static_cast<int>(alert->buttons().size()));
        return;
    }
    key_.keyName = name;
    key_.phase = down ? "down" : "up";
    keys_.dispatch(key_);
}

void Runtime::dispatchWheel(float x, float y, float notches) {
    // An open alert is modal: nothing below it scrolls; an app standing still takes no input.
    if (standingStill() || topAlert()) return;
    touches_.dispatchWheel(*stage_, x, y, notches);
}

void Runtime::emitLifecycle(LifecycleType type) { lifecycle_.dispatch(LifecycleEvent{type}); }

bool Runtime::render() {
    Canvas& c = gfx_.canvas();
    bool saved = true;
    c.beginFrame({0, 0, 0, 1});
    const Affine toPixels = gfx_.viewport().contentToPixels();
    // Back to front: alerts cover the stage, and a cover lies over both.
    drawTree(c, *stage_, toPixels, 1);
    drawTree(c, *alerts_, toPixels, 1);
    drawTree(c, *covers_, toPixels, 1);
    // Saved after the three trees are drawn and before the frame is ended. One that fails is
    // reported and the rest are still tried.
    for (const auto& [path, format] : screenshots_) {
        if (!c.saveFrame(path, format)) {
            core::print("WARNING: could not save screenshot " + path);
            saved = false;
        }
    }
    // Failed ones go too, so a path that cannot be written is not tried again each frame.
    screenshots_.clear();
    c.endFrame();
    return saved;
}

void Runtime::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    backend_.openUrl(url);
}

void Runtime::offerDownload(const std::string& name, const std::string& mimeType, const std::string& data) {
    offeredDownloads_.push_back(name);
    backend_.offerDownload(name, mimeType, data);
}

// Only queued: the next render() saves it, and frame() draws for a waiting screenshot even when
// headless or suspended.
void Runtime::requestScreenshot(const std::string& path) { screenshots_.emplace_back(path, formatFor(path)); }

// Draws at once, outside frame(), and also saves those queued earlier. True only when all of them
// were saved; an exception while drawing leaves it false.
bool Runtime::screenshotNow(const std::string& path) {
    requestScreenshot(path);
    bool saved = false;
    guarded("render", [&] { saved = render(); });
    return saved;
}

bool Runtime::saveGroupImage(Group& group, const std::string& path, ImageFormat format) {
    const RectF b = group.contentBounds();
    const float s = gfx_.pixelScale();
    // Rounded up so that a part pixel at the edge is kept: 33.4 units at a scale of 1.5 are 50.1
    // pixels, so 51.
    const int w = static_cast<int>(std::ceil(b.w * s)), h = static_cast<int>(std::ceil(b.h * s));
    if (w <= 0 || h <= 0) return false;
    const Affine parent = group.parent() ? group.parent()->worldTransform() : Affine{};
    // Read from the right: the parent's transform places the group in content coordinates, the
    // move brings the corner of its bounds to 0,0, and the scale turns units into pixels. The
    // group's own transform is left to drawTree().
    const Affine toPixels = Affine::scale(s, s) * Affine::translate(-b.x, -b.y) * parent;
    Canvas& c = gfx_.canvas();
    return c.renderToFile(w, h, {0, 0, 0, 0}, [&] { drawTree(c, group, toPixels, 1); }, path, format);
}

// The newest alert is the last child, which is drawn on top. The cast relies on nothing but
// AlertDialogs being inserted into alerts_.
AlertDialog* Runtime::topAlert() const {
    const size_t n = alerts_->numChildren();
    return n ? static_cast<AlertDialog*>(&alerts_->child(n - 1)) : nullptr;
}

void Runtime::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                        AlertDialog::Callback callback) {
    // From here on touches go to the alert, so an object on the stage holding one would not get
    // its end; it is cancelled instead.
    touches_.cancel(now());
    alerts_->insert(std::make_unique<AlertDialog>(gfx_, std::move(title), std::move(message), std::move(buttons),
                                                  std::move(callback), alertStyle_));
}

std::optional<AlertInfo> Runtime::currentAlert() const {
    const AlertDialog* a = topAlert();
    if (!a) return std::nullopt;
    return AlertInfo{a->title(), a->message(), a->buttons()};
}

bool Runtime::answerAlert(int button) {
    bool answered = false;
    guarded("alert", [&] {
        DispatchScope scope;
        AlertDialog* a = standingStill() ? nullptr : topAlert();
        // Assigned only once answer() has returned, so a throw reports false, as do a missing
        // alert and an app standing still.
        answered = a && a->answer(button);
    });
    return answered;
}

// Among several objects of one name the topmost is found. Hidden objects, and those in hidden
// groups, are passed over; null when nothing matches.
DisplayObject* Runtime::findByName(std::string_view name) {
    const auto named = [name](const DisplayObject& o) { return o.name == name; };
    if (DisplayObject* hit = findTopmost(*covers_, named)) return hit;
    if (DisplayObject* hit = findTopmost(*alerts_, named)) return hit;
    return findTopmost(*stage_, named);
}

void Runtime::dumpObjects(nlohmann::json& out) {
    // Objects are appended to an array passed in; any other value is replaced by a new array.
    if (!out.is_array()) out = nlohmann::json::array();
    const auto add = [&out](const DisplayObject& o, float alpha, bool shown) {
        // Leaves out only this object: visit() still goes on to its children.
        if (o.name.empty()) return;
        const RectF b = o.contentBounds();
        // The position is the middle of the bounds: a left edge of 10 and a width of 20 give x 20.
        // "alpha" is the object's own, "effectiveAlpha" includes its parents'.
        nlohmann::json j = {{"name", o.name},
                            {"x", round2(b.x + b.w / 2)},
                            {"y", round2(b.y + b.h / 2)},
                            {"width", round2(b.w)},
                            {"height", round2(b.h)},
                            {"alpha", round2(o.alpha)},
                            {"effectiveAlpha", round2(alpha)},
                            {"visible", shown && alpha > 0},
                            {"rotation", round2(o.rotation)}};
        if (const std::string* t = o.shownText()) j["text"] = *t;
        if (const auto* text = dynamic_cast<const Text*>(&o)) {
            j["fontSize"] = round2(text->size());
            j["drawnSize"] = round2(text->size() * o.worldTransform().lengthScale());  // as fitted and scaled
            const Color& c = text->fillColor;
            j["color"] = {round2(c.r), round2(c.g), round2(c.b)};
        }
        if (const auto* img = dynamic_cast<const Image*>(&o)) j["file"] = img->path();
        out.push_back(std::move(j));
    };
    visit(*stage_, 1, true, add);
    visit(*alerts_, 1, true, add);
    visit(*covers_, 1, true, add);
}

// Lists texts in drawing order whether or not they have a name, leaving out empty, hidden and
// fully transparent ones.
std::vector<std::string> Runtime::dumpTexts() {
    std::vector<std::string> texts;
    const auto add = [&texts](const DisplayObject& o, float alpha, bool shown) {
        const auto* t = dynamic_cast<const Text*>(&o);
        if (t && shown && alpha > 0 && !t->text().empty()) texts.push_back(t->text());
    };
    visit(*stage_, 1, true, add);
    visit(*alerts_, 1, true, add);
    visit(*covers_, 1, true, add);
    return texts;
}

void Runtime::injectTouch(TouchPhase phase, float contentX, float contentY) {
    guarded("touch", [&] { dispatchTouch(phase, contentX, contentY); });
}

void Runtime::injectKey(const std::string& name, bool down) {
    guarded("key", [&] {
        // dispatchKey() opens no scope of its own, unlike dispatchTouch(); in frame() the scope
        // around the input serves it.
        DispatchScope scope;
        dispatchKey(name, down);
    });
}

void Runtime::dispatchText(const std::string& text, bool replace) {
    if (suspended_ || topAlert()) return;
    texts_.dispatch(text, replace);
}

void Runtime::injectText(const std::string& text, bool replace) {
    guarded("text", [&] {
        DispatchScope scope;
        dispatchText(text, replace);
    });
}

void Runtime::injectTap(const DisplayObject& obj, TapReach reach) {
    const RectF b = obj.contentBounds();
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    if (reach == TapReach::ContentArea) {
        // A finger reaches only the content area: it taps the middle of the object's part
        // there (a bubble still coming up from below, a corner button in a margin).
        const float left = std::max(b.x, 0.f), right = std::min(b.x + b.w, contentWidth());
        // In a content area 480 high, an object from 460 to 500 has its middle at 480; the part
        // inside ends at 480, so the tap lands at 470. With no part inside, the object's own
        // middle is kept.
        const float top = std::max(b.y, 0.f), bottom = std::min(b.y + b.h, contentHeight());
        if (left < right && top < bottom) cx = (left + right) / 2, cy = (top + bottom) / 2;
    }
    // Makes dispatchTouch() treat a start in the margins as one inside. injectTouch() catches what
    // handlers throw, so the reset below is still reached.
    tapAnywhere_ = reach == TapReach::Anywhere;
    injectTouch(TouchPhase::Began, cx, cy);
    injectTouch(TouchPhase::Ended, cx, cy);
    tapAnywhere_ = false;
}

void Runtime::injectWheel(float contentX, float contentY, float notches) {
    guarded("wheel", [&] { dispatchWheel(contentX, contentY, notches); });
}

// Goes through the same methods as platform events, so their guards hold: a second Suspend, or a
// Resume without one, does nothing.
void Runtime::injectLifecycle(LifecycleType type) {
    guarded("lifecycle", [&] {
        DispatchScope scope;
        switch (type) {
            case LifecycleType::Start: start(); break;
            case LifecycleType::Exit: exitApp(); break;
            case LifecycleType::Suspend: suspend(); break;
            case LifecycleType::Resume: resume(); break;
        }
    });
}

void Runtime::injectOrientation(bool upright) {
    guarded("orientation", [&] {
        DispatchScope scope;
        orient(upright);
    });
}

}  // namespace engine
