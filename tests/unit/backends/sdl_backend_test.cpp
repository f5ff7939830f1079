// The SDL window backend on SDL's dummy video driver (no display needed): its canvas,
// device information, event queue and clock.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_factory.h"
#include "core/console.h"

namespace {

namespace fs = std::filesystem;

// The tests open a backend through createSdlBackend and check it from two sides: what the engine's
// Backend interface reports, and what SDL's own calls see or inject. The suite setup picks the
// drivers once, before any test opens a window, and open() gives each test its own backend with
// the start-up events already polled away. SDL keeps one event queue for the whole process, so a
// test can push raw SDL events and read them back translated from pollEvent. The remaining tests
// compare the canvas, clock and window services with known sizes, times or SDL state.
class SdlBackendTest : public ::testing::Test {
protected:
    // SDL reads these variables when its subsystems start, so they must be set before the first
    // backend is created. The last argument, 1, replaces a value already in the environment.
    static void SetUpTestSuite() {
        // Never a real window from a unit test, display or not.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        core::setConsoleEcho(false);  // the renderer line of every window
    }
    static void TearDownTestSuite() { core::setConsoleEcho(true); }
    // Gives back null when creation fails, so callers assert on the result before using it.
    // Opening a window can queue events of its own, and left there they would reach a test ahead
    // of the ones it pushes.
    std::unique_ptr<engine::Backend> open(backends::sdl::SdlBackendOptions options = {}) {
        auto b = backends::sdl::createSdlBackend(options);
        if (b) drain(*b);
        return b;
    }
    // Stops at the first false from pollEvent. After a flood that means the frame's share is used
    // up, not that the queue is empty.
    static void drain(engine::Backend& b) {
        engine::PlatformEvent e;
        while (b.pollEvent(e)) {
        }
    }
};

TEST_F(SdlBackendTest, ReportsTheDeviceAsConfigured) {
    backends::sdl::SdlBackendOptions o;
    o.windowWidth = 320;
    o.windowHeight = 200;
    o.platform = "iPhone OS";
    o.language = "de-DE";
    o.model = "iPad";
    auto b = open(o);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->headless());
    const engine::DeviceInfo info = b->deviceInfo();
    EXPECT_EQ(info.platform, "iPhone OS");
    EXPECT_EQ(info.language, "de-DE");
    EXPECT_EQ(info.model, "iPad");
    EXPECT_EQ(info.screenPixelWidth, 320);
    EXPECT_EQ(info.screenPixelHeight, 200);
    EXPECT_EQ(b->canvas().pixelWidth(), 320);
    EXPECT_EQ(b->canvas().pixelHeight(), 200);
    EXPECT_EQ(b->audio().channelCount(), 32);
    // Echo is off for the suite, yet the lines must still be recorded for this search to find one.
    const auto& lines = core::consoleLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("software renderer") != std::string::npos; }))
        << "the dummy video driver has no GPU, so drawing goes to the window surface";
}

TEST_F(SdlBackendTest, DefaultsComeFromTheSystem) {
    auto b = open();
    ASSERT_NE(b, nullptr);
    const engine::DeviceInfo info = b->deviceInfo();
    EXPECT_EQ(info.platform, SDL_GetPlatform());
    EXPECT_EQ(info.model, "Desktop");
    // The language depends on the machine running the test, so only its presence is checked.
    EXPECT_FALSE(info.language.empty());
    EXPECT_EQ(info.screenPixelWidth, 960);
    EXPECT_EQ(info.screenPixelHeight, 640);
}

TEST_F(SdlBackendTest, TheWindowCanvasDrawsAndSavesFrames) {
    backends::sdl::SdlBackendOptions o;
    o.windowWidth = 64;
    o.windowHeight = 48;
    auto b = open(o);
    ASSERT_NE(b, nullptr);
    engine::Canvas& c = b->canvas();
    c.beginFrame({0, 0, 1, 1});
    // Red covers x from 0 to 32, the left half of the 64 pixel canvas. The probe at x = 10 is
    // therefore red, and the one at x = 50 still shows the blue clear colour.
    c.fillQuad(engine::Quad{{{0, 0}, {32, 0}, {32, 48}, {0, 48}}}, {1, 0, 0, 1});
    // The process id keeps test processes running at the same time from sharing a file.
    const std::string path = (fs::temp_directory_path() / ("fw_sdl_window_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(c.saveFrame(path, engine::ImageFormat::Png));
    c.endFrame();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    fs::remove(path);
    ASSERT_NE(loaded, nullptr);
    // A fixed format lets px read the bytes in order; on a little-endian machine ABGR8888 lies in
    // memory as red, green, blue, alpha.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 48);
    auto px = [s](int x, int y) {
        // Rows are stepped by pitch, since a surface may pad them beyond four bytes a pixel.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
    };
    EXPECT_EQ(px(10, 10), "255,0,0,255");
    EXPECT_EQ(px(50, 10), "0,0,255,255");
    SDL_FreeSurface(s);
}

TEST_F(SdlBackendTest, QueuedEventsArriveTranslatedThenTheQueueIsEmpty) {
    auto b = open();
    ASSERT_NE(b, nullptr);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&quit), 1);

    engine::PlatformEvent e;
    ASSERT_TRUE(b->pollEvent(e));
    EXPECT_EQ(e.type, engine::PlatformEvent::Type::Touch);
    EXPECT_EQ(e.phase, engine::TouchPhase::Began);
    EXPECT_FLOAT_EQ(e.x, 100);  // the dummy driver has one pixel per point
    EXPECT_FLOAT_EQ(e.y, 50);
    ASSERT_TRUE(b->pollEvent(e));
    EXPECT_EQ(e.type, engine::PlatformEvent::Type::Quit);
    EXPECT_FALSE(b->pollEvent(e));
}

// A flood of input is spread over frames: one frame's polling takes a bounded number of
// SDL's events (those the engine has no use for count too), the rest come in the next.
TEST_F(SdlBackendTest, OneFrameTakesABoundedNumberOfEvents) {
    auto b = open();
    ASSERT_NE(b, nullptr);
    const int bound = backends::sdl::kEventsPerFrame;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;  // no button down: nothing for the engine
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(SDL_PushEvent(&motion), 1);
    for (int i = 0; i < 2 * bound; ++i) ASSERT_EQ(SDL_PushEvent(&key), 1);
    // One call stands for one frame: it polls until the first false and counts only the key
    // events.
    const auto frame = [&b] {
        int keys = 0;
        engine::PlatformEvent e;
        while (b->pollEvent(e)) keys += e.type == engine::PlatformEvent::Type::Key;
        return keys;
    };
    // The ten motions were queued first and use up ten places without being returned. With a bound
    // of 100, say, the 200 keys would arrive as 90, 100, 10 and then 0.
    EXPECT_EQ(frame(), bound - 10);
    EXPECT_EQ(frame(), bound);
    EXPECT_EQ(frame(), 10);
    EXPECT_EQ(frame(), 0);
}

TEST_F(SdlBackendTest, TheClockStartsAtTheBackendAndWaitUntilReachesItsTime) {
    auto b = open();
    ASSERT_NE(b, nullptr);
    const int64_t start = b->nowMs();
    EXPECT_GE(start, 0);
    // Only lower bounds are checked after the wait, because a busy machine may wake the test late.
    b->waitUntil(start + 15);
    EXPECT_GE(b->nowMs(), start + 15);
    b->waitUntil(0);  // a time already past returns at once
    EXPECT_GE(b->nowMs(), start + 15);
}

TEST_F(SdlBackendTest, WindowServicesCanBeCalled) {
    auto b = open();
    ASSERT_NE(b, nullptr);
    // False turns the idle timer off, which must keep the screen awake, so SDL's screen saver has
    // to be disabled.
    b->setIdleTimer(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    b->setIdleTimer(true);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(SdlBackendTest, GoingFullscreenResizesTheCanvasBeforeTellingTheEngine) {
    auto b = open();
    ASSERT_NE(b, nullptr);
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    ASSERT_NE(desktop.w, 960);  // else the test shows nothing
    b->toggleFullscreen();
    engine::PlatformEvent e;
    // The loop skips other window events and stops right at Resized, so the sizes below are those
    // the engine would find on receiving it.
    bool resized = false;
    while (!resized && b->pollEvent(e)) resized = e.type == engine::PlatformEvent::Type::Resized;
    ASSERT_TRUE(resized);
    EXPECT_EQ(b->canvas().pixelWidth(), desktop.w);
    EXPECT_EQ(b->canvas().pixelHeight(), desktop.h);
    EXPECT_EQ(b->deviceInfo().screenPixelWidth, desktop.w);
    b->canvas().beginFrame({0, 0, 0, 1});  // draws into the new, larger surface
    b->canvas().fillQuad(engine::Quad{{{0, 0}, {float(desktop.w), 0}, {float(desktop.w), float(desktop.h)}, {0, float(desktop.h)}}},
                         {1, 1, 1, 1});
    b->canvas().endFrame();
    b->toggleFullscreen();
}

}  // namespace
