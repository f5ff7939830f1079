// The home screen on a large window, every frame drawn as in a window: its idle motion
// (the title's bob, the turning bubbles, the corner buttons' bob) draws each image from
// the forms already made, and decodes no file again frame after frame; the splash left
// behind under it holds no pixels of its texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_canvas.h"
#include "core/console.h"
#include "core/random.h"
#include "engine/audio/audio.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "game/globals.h"
#include "game/play/ctrans.h"
#include "game/play/level_choice.h"
#include "../engine/io_test_support.h"

namespace {

headless::HeadlessOptions drawnAt(int w, int h) {
    headless::HeadlessOptions o;
    o.pixelWidth = w, o.pixelHeight = h;
    o.drawEveryFrame = true;
    return o;
}

class HomeDecodes : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        core::setConsoleEcho(false);
        core::rng().seed(9);
        platform.reset(new game::Platform{backend, runtime, files, audio, http, backend.deviceInfo(), "test", false,
                                          "127.0.0.1:9", false});
        game::startGame(*platform);
        runtime.start();
    }
    void TearDown() override {
        game::detachCtrans();
        core::setConsoleEcho(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame_;
            backend.waitUntil(frame_ * 1000 / 60);
            runtime.frame();
        }
    }

    // Over the next `n` frames no image is decoded more than once; the number of
    // images drawn. `still`: images on show all along, which are not decoded at all.
    int framesDecodeEachImageAtMostOnce(int n, const std::vector<std::string>& still = {}) {
        auto* canvas = dynamic_cast<backends::sdl::SdlCanvas*>(&backend.canvas());
        EXPECT_NE(canvas, nullptr);
        if (!canvas) return 0;
        const std::unordered_map<std::string, int> before = canvas->imageDecodes();
        frames(n);
        int seen = 0;
        for (const auto& [file, count] : canvas->imageDecodes()) {
            const auto was = before.find(file);
            const int during = count - (was == before.end() ? 0 : was->second);
            EXPECT_LE(during, 1) << file << " " << during;
            for (const std::string& name : still)
                if (file.ends_with("/" + name)) {
                    EXPECT_EQ(during, 0) << file;
                }
            ++seen;
        }
        return seen;
    }

    // A folder of its own: the window sizes run as separate tests at the same time.
    engine::testing::TempDir tmp;
    std::string docs = tmp.path();
    headless::HeadlessBackend backend{drawnAt(GetParam().first, GetParam().second)};
    engine::Runtime runtime{backend};
    engine::Audio audio{backend.audio(), [this] { return backend.nowMs(); }};
    engine::HttpClient http;
    engine::Files files{FROTHWELL_SOURCE_RES, docs};
    std::unique_ptr<game::Platform> platform;
    int64_t frame_ = 0;
};


TEST_P(HomeDecodes, SixHundredFramesOfHomeDecodeEachImageAtMostOnce) {
    frames(60 * 4);  // the splash, then home with its idle motion going
    EXPECT_GT(framesDecodeEachImageAtMostOnce(600), 5);  // home's pictures were drawn
}

// In a wave most of the screen stands still while the bubbles rise: the clouds, the
// hearts and the pause button, drawn again only where the damage reaches them, keep the
// forms they draw from.
TEST_P(HomeDecodes, SixHundredFramesOfAWaveDecodeEachImageAtMostOnce) {
    frames(60 * 4);
    ASSERT_EQ(game::chooseLevel("add", 1), "");
    frames(60 * 2);
    EXPECT_GT(framesDecodeEachImageAtMostOnce(
                  600, {"cloud_left@2x.png", "cloud_right@2x.png", "heart@2x.png", "pause@2x.png"}),
              5);
}

TEST_P(HomeDecodes, TheSplashLeftBehindHoldsNoRenderingOfItsTexts) {
    frames(60 * 4);  // past the splash, which stays hidden under home
    auto* splash = game::splashGroup.get();
    ASSERT_NE(splash, nullptr);
    int texts = 0;
    for (size_t i = 0; i < splash->numChildren(); ++i)
        if (const auto* t = dynamic_cast<const engine::Text*>(&splash->child(i))) {
            EXPECT_FALSE(t->holdsRendering()) << t->name;
            ++texts;
        }
    EXPECT_GE(texts, 2);  // the message and the link
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HomeDecodes,
                         ::testing::Values(std::pair{960, 640}, std::pair{1920, 1080}));

}  // namespace
