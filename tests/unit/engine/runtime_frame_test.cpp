// The frame loop: order of the frame's parts, keys, lifecycle, screenshots, the script
// driver's queries, and a steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/console.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/ui/push_button.h"
#include "engine/ui/scroll_view.h"
#include "runtime_fakes.h"

// Counts heap allocations while `countingAllocations` is set. The replacement pair is
// malloc/free underneath, which the compiler flags once it inlines them into callers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Set only around the measured frames, so that setup and the test framework's own allocations stay
// out of the count.
bool countingAllocations = false;
size_t allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (countingAllocations) ++allocations;
    // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
    // asks for one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;
using fakes::Harness;
using Log = std::vector<std::string>;

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { core::setConsoleEcho(false); }
    // Only queues the event; the runtime sees it at the next step, unlike the inject calls, which
    // act at once.
    void push(PlatformEvent::Type type, std::string key = "", bool down = true) {
        PlatformEvent ev;
        ev.type = type;
        ev.key = std::move(key);
        ev.down = down;
        h.backend.events.push_back(ev);
    }
    Harness h;
    Log log;
};

class LogScene : public Scene {
public:
    explicit LogScene(Log& log) : log_(log) {}
    void create() override { log_.push_back("scene"); }

private:
    Log& log_;
};

// Each part of the frame has one callback that logs its name, all of them due in the same first
// frame, so the log is the order of the parts.
TEST_F(RuntimeTest, AFrameRunsItsPartsInOrderThenRenders) {
    h.canvas().files["sheet.png"] = {20, 10};
    // Two sheet frames in 20 ms. The animation begins in the first frame, which is when the Began
    // phase is logged.
    auto& sprite = h.rt.stage().create<Sprite>(h.gfx(), "sheet.png", 10, 10,
                                                std::vector<SpriteSequence>{{"s", 1, 2, {}, 20, 0}});
    sprite.addSpriteListener([this](const SpriteEvent& e) {
        if (e.phase == SpritePhase::Began) log.push_back("sprite");
    });
    sprite.play();
    h.rt.scenes().registerScene("only", [this] { return std::make_unique<LogScene>(log); });
    h.rt.addEnterFrame([this](int64_t) {
        // The cap keeps the log from growing without end if the test steps further.
        if (log.size() < 8) log.push_back("enterFrame");
    });
    h.rt.addFrameService([this](int64_t now) {
        if (now == 16) log.push_back("service");
    });
    // With no delay, the timer is due in the very next frame; the tween below, with a time of 0,
    // also completes there.
    h.rt.timers().performWithDelay(0, [this](int) { log.push_back("timer"); });
    TweenParams p;
    p.time = 0;
    p.onComplete = [this] { log.push_back("tween"); };
    h.rt.tweens().to(sprite, p);
    auto& r = h.rt.stage().create<Rect>(10, 10);
    r.addTouchListener([this](TouchEvent&) {
        log.push_back("touch");
        // Asked for at the very start of the frame, yet "scene" comes last in the log: a scene
        // change waits for its own point after the enterFrame listeners.
        h.rt.scenes().gotoScene("only");
        return true;
    });
    PlatformEvent ev;
    ev.type = PlatformEvent::Type::Touch;
    // The event keeps its default position and reaches the rect, which was also left at its
    // default position.
    h.backend.events.push_back(ev);
    h.step(16);
    EXPECT_EQ(log, (Log{"touch", "service", "timer", "tween", "sprite", "enterFrame", "scene"}));
    EXPECT_EQ(h.canvas().draws.size(), 2u);  // this frame's render
}

TEST_F(RuntimeTest, KeysGoToListenersInOrderUntilOneConsumesIt) {
    h.rt.addKeyListener([this](const KeyEvent& e) {
        log.push_back("first " + e.keyName + " " + e.phase);
        // Consumes only "back", so the second listener never hears that key but does get "a".
        return e.keyName == "back";
    });
    const ListenerId second = h.rt.addKeyListener([this](const KeyEvent& e) {
        log.push_back("second " + e.keyName);
        return true;
    });
    push(PlatformEvent::Type::Key, "back");
    push(PlatformEvent::Type::Key, "a", false);
    push(PlatformEvent::Type::Key, "f11");  // the runtime's own
    push(PlatformEvent::Type::Key, "f11", false);
    h.step();
    h.rt.removeKeyListener(second);
    // Injected keys are delivered inside the call, so no step is needed before the check.
    h.rt.injectKey("b", true);
    EXPECT_EQ(log, (Log{"first back down", "first a up", "second a", "first b down"}));
    // One toggle for the press and release together, and neither shows up in the listeners' log.
    EXPECT_EQ(h.backend.fullscreenToggles, 1);
}

TEST_F(RuntimeTest, InputFiltersSeeTouchesAndKeysBeforeAnythingAndMaySwallowThem) {
    auto& target = h.rt.stage().create<Rect>(100, 100);
    target.x = target.y = 50;
    target.addTouchListener([this](TouchEvent& e) {
        log.push_back(std::string("object ") + (e.phase == TouchPhase::Began ? "began" : "other"));
        return true;
    });
    h.rt.addKeyListener([this](const KeyEvent& e) {
        log.push_back("listener " + e.keyName);
        return true;
    });
    // Captured by reference, so changing it later switches the filter from swallowing to letting
    // through.
    bool swallow = true;
    h.rt.addInputFilter([&](const InputNotice& n) {
        // One filter serves both kinds of input; `key` tells a key from a touch.
        log.push_back(n.key ? "filter " + n.keyName : std::string("filter touch"));
        return swallow;
    });
    h.rt.injectTouch(TouchPhase::Began, 50, 50);
    h.rt.injectKey("x", true);
    h.rt.injectKey("f11", true);  // the window's own key passes no filter
    swallow = false;
    h.rt.injectTouch(TouchPhase::Began, 50, 50);
    h.rt.injectKey("y", true);
    // While the filter swallows, only its own entries appear. Afterwards each input is logged by
    // the filter first and then by its target.
    EXPECT_EQ(log, (Log{"filter touch", "filter x", "filter touch", "object began", "filter y", "listener y"}));
    EXPECT_EQ(h.backend.fullscreenToggles, 1);
}

TEST_F(RuntimeTest, LifecycleEventsComeFromTheBackendStartAndExit) {
    h.rt.addLifecycleListener([this](const LifecycleEvent& e) { log.push_back(lifecycleName(e.type)); });
    h.rt.start();
    // A second start is not told to the listeners, so the log holds a single "start".
    h.rt.start();
    push(PlatformEvent::Type::Suspend);
    push(PlatformEvent::Type::Resume);
    push(PlatformEvent::Type::Quit);
    h.step();
    EXPECT_TRUE(h.rt.exited());
    // The queued Quit has already ended the app, so this adds no second "exit". An injected
    // lifecycle event still gets through after that.
    h.rt.exitApp();
    h.rt.injectLifecycle(LifecycleType::Suspend);
    EXPECT_EQ(log, (Log{"start", "suspend", "resume", "exit", "suspend"}));
}

TEST_F(RuntimeTest, WhileSuspendedOnlyLifecycleEventsAreHandledAndThePictureStands) {
    h.rt.addLifecycleListener([this](const LifecycleEvent& e) { log.push_back(lifecycleName(e.type)); });
    h.rt.addKeyListener([this](const KeyEvent& e) {
        log.push_back("key " + e.keyName);
        return true;
    });
    int services = 0;
    h.rt.addFrameService([&services](int64_t) { ++services; });
    auto& r = h.rt.stage().create<Rect>(480, 320);
    r.addTouchListener([this, &r](TouchEvent& e) {
        const char* phase[] = {"began", "moved", "ended", "cancelled"};
        // The names are indexed by the phase's value, so they must stand in the order of the
        // TouchPhase enum.
        log.push_back(std::string("touch ") + phase[static_cast<int>(e.phase)]);
        if (e.phase == TouchPhase::Began) h.rt.setFocus(&r);  // as a button holds its touch
        return true;
    });
    // Reads and resets in one go. A suspended frame doesn't begin a new picture, so draws left
    // from an earlier frame would otherwise be taken for new ones.
    const auto drew = [this] {
        const bool any = !h.canvas().draws.empty();
        h.canvas().draws.clear();
        return any;
    };
    h.rt.injectTouch(TouchPhase::Began, 10, 10);
    push(PlatformEvent::Type::Suspend);
    // This touch and the key after it are queued behind the suspend, so they are dropped although
    // they arrive in the same frame.
    push(PlatformEvent::Type::Touch);
    push(PlatformEvent::Type::Key, "a");
    push(PlatformEvent::Type::Suspend);  // already away: not told again
    h.canvas().draws.clear();
    h.step();
    h.rt.injectTouch(TouchPhase::Began, 10, 10);
    h.rt.injectKey("b", true);
    h.step();
    EXPECT_TRUE(h.rt.suspended());
    // Not even the frame that took in the suspend ran its services.
    EXPECT_EQ(services, 0);
    EXPECT_FALSE(drew()) << "the window keeps its last picture";
    push(PlatformEvent::Type::Exposed);
    h.step();
    EXPECT_TRUE(drew()) << "drawn again when the window lost it";
    // One Exposed event gives one redraw, not drawing on every frame.
    h.step();
    EXPECT_FALSE(drew());

    push(PlatformEvent::Type::Resume);
    // Queued behind the resume, so it is handled in the same frame. The keys from the time away
    // are lost, not delivered late.
    push(PlatformEvent::Type::Key, "c");
    push(PlatformEvent::Type::Resume);  // not away: ignored
    h.step();
    EXPECT_FALSE(h.rt.suspended());
    EXPECT_EQ(services, 1);
    EXPECT_TRUE(drew());
    // The held touch is cancelled before the listeners hear of the suspension, so nothing stays
    // pressed while the app is away.
    EXPECT_EQ(log, (Log{"touch began", "touch cancelled", "suspend", "resume", "key c"}));
}

TEST_F(RuntimeTest, SpritesAndASceneFadeGoOnFromWhereTheyStoodAfterASuspension) {
    h.canvas().files["sheet.png"] = {40, 10};
    // Four sheet frames in 400 ms, so each one shows for 100 ms.
    auto& sprite = h.rt.stage().create<Sprite>(h.gfx(), "sheet.png", 10, 10,
                                                std::vector<SpriteSequence>{{"s", 1, 4, {}, 400, 0}});
    sprite.play();
    h.rt.scenes().registerScene("only", [this] { return std::make_unique<LogScene>(log); });
    h.rt.scenes().gotoScene("only", Effect::Fade, 1000);
    h.step(10);  // the fade and the sprite start at 10
    h.step(240);
    const Group& view = h.rt.scenes().getScene("only")->view();
    // 240 ms after the start falls within the third frame, from 200 to 299 ms. With no old scene
    // to fade out, the view's alpha is simply 240 / 1000.
    ASSERT_EQ(sprite.sheetFrame(), 3);
    ASSERT_FLOAT_EQ(view.alpha, 0.24f);

    h.rt.injectLifecycle(LifecycleType::Suspend);
    // Twenty seconds pass on the clock, far longer than both the fade and the sprite's loop; none
    // of it may count.
    h.run(20000, 100);
    h.rt.injectLifecycle(LifecycleType::Resume);
    h.step(1);
    EXPECT_EQ(sprite.sheetFrame(), 3);
    // Only the 1 ms since the resume is added: 241 / 1000.
    EXPECT_FLOAT_EQ(view.alpha, 0.241f);
    // Brings the running time to 300 ms, exactly where the fourth sheet frame begins.
    h.step(59);
    EXPECT_EQ(sprite.sheetFrame(), 4);
    EXPECT_TRUE(h.rt.scenes().isFading());
    // 300 + 700 reaches the full 1000 ms, which ends the fade.
    h.step(700);
    EXPECT_FALSE(h.rt.scenes().isFading());
    EXPECT_FLOAT_EQ(view.alpha, 1);
}

TEST_F(RuntimeTest, EnterFrameListenersCanBeRemovedOrDieWithTheirOwner) {
    auto& owner = h.rt.stage().create<Rect>(1, 1);
    int owned = 0, loose = 0;
    // Tied to `owner`, so it needs no id: it stops when the rect is removed.
    h.rt.addEnterFrame([&](int64_t) { ++owned; }, owner);
    const ListenerId id = h.rt.addEnterFrame([&](int64_t) { ++loose; });
    // Two frames of 16 ms, hence the counts of 2 below; the second run must add nothing.
    h.run(32);
    owner.removeSelf();
    EXPECT_TRUE(h.rt.removeEnterFrame(id));
    h.run(32);
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(loose, 2);
}

TEST_F(RuntimeTest, AThrowingListenerIsReportedAndTheFrameStillRenders) {
    h.rt.addEnterFrame([](int64_t) { throw std::runtime_error("bad frame"); });
    h.rt.stage().create<Rect>(10, 10);
    EXPECT_NO_THROW(h.step());
    // The report names the part of the frame that threw. The line is kept although echo is off.
    EXPECT_EQ(core::consoleLines().back(), "ERROR: enterFrame: bad frame");
    EXPECT_EQ(h.canvas().draws.size(), 1u);
}

TEST_F(RuntimeTest, UrlsAndScreenshotsAreKept) {
    h.rt.openUrl("https://example.org/help");
    EXPECT_EQ(h.rt.openedUrls(), (std::vector<std::string>{"https://example.org/help"}));
    EXPECT_EQ(h.backend.urls, h.rt.openedUrls());
    h.rt.stage().create<Rect>(10, 10);
    h.rt.requestScreenshot("shot.png");
    h.step();
    // A request holds for one frame only: the second step saves nothing more.
    h.step();
    EXPECT_EQ(h.canvas().savedFrames, (std::vector<std::string>{"shot.png"}));
    const int64_t before = h.rt.now();
    // Saves within the call, with no step. The frame time stays as it was, so nothing is animated
    // on the way.
    EXPECT_TRUE(h.rt.screenshotNow("now.jpg"));
    EXPECT_EQ(h.canvas().savedFrames.back(), "now.jpg");
    EXPECT_EQ(h.canvas().draws.size(), 1u);  // the display as it was
    EXPECT_EQ(h.rt.now(), before);
}

TEST_F(RuntimeTest, AGroupImageCoversAllOfTheGroupAlsoOffScreen) {
    h.canvas().width = 960, h.canvas().height = 640;
    h.step();
    auto& g = h.rt.stage().create<Group>();
    auto& wide = g.create<Rect>(700, 50);
    wide.anchorX = wide.anchorY = 0;
    wide.x = -100, wide.y = 300;  // reaches past both sides and the bottom
    ASSERT_TRUE(h.rt.saveGroupImage(g, "store.png", ImageFormat::Png));
    // The canvas is twice 480 x 320, so the 700 x 50 rect becomes 1400 x 100 pixels. The size
    // comes from the group's bounds, not from the screen.
    EXPECT_EQ(h.canvas().offscreenSizes.back(), (std::pair<int, int>{1400, 100}));
    ASSERT_EQ(h.canvas().draws.size(), 1u);
    // The group is shifted so that its left edge, at -100 on the stage, lands on 0 in the image.
    EXPECT_FLOAT_EQ(h.canvas().draws[0].quad.p[0].x, 0);
    EXPECT_FLOAT_EQ(h.canvas().draws[0].quad.p[2].y, 100);
}

TEST_F(RuntimeTest, TheDriverFindsAndDumpsTheShownObjects) {
    h.canvas().files["b.png"] = {10, 10};
    auto& low = h.rt.stage().create<Rect>(20, 10);
    low.name = "box";
    low.x = 100, low.y = 100;
    auto& g = h.rt.stage().create<Group>();
    g.alpha = 0.5f;
    auto& high = g.create<Rect>(20, 10);
    high.name = "box";
    high.xScale = 2;
    auto& t = g.create<Text>(h.gfx(), "Score: 3", "marker", 10);
    t.name = "score";
    PushButtonOptions o;
    o.defaultFile = "b.png";
    o.width = 40, o.height = 20;
    o.label = "Play";
    h.rt.stage().create<PushButton>(h.gfx(), o).name = "play";
    auto& hidden = h.rt.stage().create<Text>(h.gfx(), "secret", "marker", 10);
    // The last one created and so the top-most "box", but it is hidden and the search must pass
    // over it.
    hidden.name = "box";
    hidden.isVisible = false;

    EXPECT_EQ(h.rt.findByName("box"), &high);  // top-most visible match
    high.isVisible = false;
    EXPECT_EQ(h.rt.findByName("box"), &low);
    EXPECT_EQ(h.rt.findByName("nothing"), nullptr);

    nlohmann::json dump;
    h.rt.dumpObjects(dump);
    // Hidden objects are listed too, while the unnamed group and the button's inner parts have no
    // entry of their own.
    ASSERT_EQ(dump.size(), 6u);  // stage, box, box, score, play, box
    EXPECT_EQ(dump[0]["name"], "stage");
    EXPECT_EQ(dump[1]["x"], 100);
    EXPECT_EQ(dump[1]["width"], 20);
    EXPECT_EQ(dump[2]["width"], 40);  // after scale
    EXPECT_EQ(dump[2]["visible"], false);
    EXPECT_EQ(dump[3]["text"], "Score: 3");
    // The text's own alpha of 1 times the group's 0.5.
    EXPECT_EQ(dump[3]["effectiveAlpha"], 0.5);
    EXPECT_EQ(dump[3]["visible"], true);
    EXPECT_EQ(dump[4]["text"], "Play");
    EXPECT_EQ(dump[5]["visible"], false);
    // Unlike the full dump, this leaves out hidden text, so "secret" is missing.
    EXPECT_EQ(h.rt.dumpTexts(), (std::vector<std::string>{"Score: 3", "Play"}));
}

TEST_F(RuntimeTest, ASteadyFrameAllocatesNothing) {
    h.canvas().files = {{"bg.png", {480, 320}}, {"sheet.png", {40, 10}}, {"b.png", {10, 10}}};
    Group& screen = h.rt.stage().create<Group>();
    screen.create<Image>(h.gfx(), "bg.png", 480, 320);
    screen.create<Text>(h.gfx(), "x = 3 + 4", "marker", 20).rotation = 10;
    // The sequence repeats without end, so sprite events keep coming during the measured run.
    auto& sprite = screen.create<Sprite>(h.gfx(), "sheet.png", 10, 10,
                                         std::vector<SpriteSequence>{{"spin", 1, 4, {}, 200, 0}});
    sprite.addSpriteListener([](const SpriteEvent&) {});
    sprite.play();
    auto& list = screen.create<ScrollView>(h.gfx(), ScrollViewOptions{200, 100, "", 0, {}});
    // The rows reach down to 400, well past the list's height, so the list has content to clip.
    for (int i = 0; i < 20; ++i) list.content().create<Rect>(100, 20, Color{0, 0, 1, 1}).y = 20.f * i;
    PushButtonOptions o;
    o.defaultFile = "b.png";
    o.width = o.height = 10;
    o.label = "OK";
    screen.create<PushButton>(h.gfx(), o);
    int ticks = 0;
    // The final 0 repeats the timer without end; its rescheduling must not allocate either.
    h.rt.timers().performWithDelay(50, [&ticks](int) { ++ticks; }, 0);
    TweenParams p;
    p.x = 100;
    // Far longer than the 2200 ms run here, so the whole screen is still moving in each measured
    // frame.
    p.time = 100000;
    h.rt.tweens().to(screen, p);
    h.rt.addEnterFrame([&ticks](int64_t) { ++ticks; });
    h.rt.addFrameService([&ticks](int64_t) { ++ticks; });
    h.run(200);  // settle: every list has its room now

    allocations = 0;
    countingAllocations = true;
    h.run(2000);
    // Switched off before the checks, which may allocate themselves.
    countingAllocations = false;
    EXPECT_EQ(allocations, 0u);
    // Shows that the callbacks did run: 2000 ms in steps of 16 is 125 frames, with two ticks each
    // besides the timer's.
    EXPECT_GT(ticks, 200);
}

}  // namespace
