// A suspension on the app's real runtime (headless backend, the audio and HTTP layers
// hooked in as the app does, the game's pausable tweens attached): while the app is away
// nothing moves, and afterwards everything goes on with the time it had left. A cover
// (the card of a device held upright) stands the app still the same way, alone or
// overlapping a suspension.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app_runner.h"
#include "backends/headless/headless_backend.h"
#include "core/console.h"
#include "engine/audio/audio.h"
#include "engine/display/rect.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/play/ctrans.h"

namespace {

using engine::LifecycleType;
using engine::PlatformEvent;

class Suspension : public ::testing::Test {
protected:
    void SetUp() override {
        core::setConsoleEcho(false);
        app::connectServices(rt, audio, http);
        game::attachCtrans(rt);
    }
    void TearDown() override {
        game::ctrans.cancelAll();
        game::detachCtrans();
        game::ctrans.lastSuspendTime = 0;
        core::setConsoleEcho(true);
    }
    // Runs 60 Hz frames up to `t`.
    void runTo(int64_t t) {
        while (backend.nowMs() + 16 <= t) {
            backend.waitUntil(backend.nowMs() + 16);
            rt.frame();
        }
        backend.waitUntil(t);
        rt.frame();
    }
    void push(PlatformEvent::Type type) {
        PlatformEvent e;
        e.type = type;
        backend.push(e);
    }
    // When the sound on `channel` was reported finished, if it was.
    std::optional<int64_t> completedAt(int channel) const {
        for (const auto& op : audio.log())
            if (op.op == "complete" && op.channel == channel) return op.time;
        return std::nullopt;
    }

    headless::HeadlessBackend backend{headless::HeadlessOptions{}};
    engine::Runtime rt{backend};
    engine::Audio audio{backend.audio(), [this] { return backend.nowMs(); }};
    engine::HttpClient http;
};

// How the app is made to stand still from 3000 to 23000: by a suspension or a cover,
// or by one of them that hands over, half-way, to the other.
struct Still {
    const char* name;
    bool cover;    // the first reason is a cover, else a suspension
    bool handover; // at 13000 the other reason comes and the first goes
};

class StandingStill : public Suspension, public ::testing::WithParamInterface<Still> {
protected:
    void reason(bool cover, bool on) {
        PlatformEvent e;
        e.type = cover ? PlatformEvent::Type::Orientation : on ? PlatformEvent::Type::Suspend : PlatformEvent::Type::Resume;
        e.down = on;
        backend.push(e);
    }
    void begin() { reason(GetParam().cover, true); }
    void overlap() {
        if (!GetParam().handover) return;
        reason(!GetParam().cover, true);
        reason(GetParam().cover, false);
    }
    bool coveredAtEnd() const { return GetParam().cover != GetParam().handover; }
    void end() { reason(coveredAtEnd(), false); }
};

TEST_P(StandingStill, NothingMovesMeanwhileAndEverythingKeepsTheTimeItHadLeft) {
    int coverFrames = 0;
    rt.setUprightCover([&] {
        auto view = std::make_unique<engine::Group>();
        view->name = "card";
        return engine::Cover{std::move(view), [&](int64_t) { ++coverFrames; }};
    });
    // From t = 1000 on: a 10 s tween of each engine, a 5 s timer, an enter-frame
    // counter, and the 24 s nature sound played once on channel 1 and once on channel 3,
    // which the game pauses itself.
    runTo(1000);
    auto& bubble = rt.stage().create<engine::Rect>(10.f, 10.f);
    auto& panel = rt.stage().create<engine::Rect>(10.f, 10.f);
    std::optional<int64_t> bubbleDone, panelDone, timerFired;
    game::ctrans.to(bubble, {{{"time", 10000},
                              {"y", 100},
                              {"onComplete", [&](const game::TweenTarget&, const game::TweenPtr&) {
                                   bubbleDone = rt.now();
                               }}}});
    engine::TweenParams fade;
    fade.x = 100;
    fade.time = 10000;
    fade.onComplete = [&] { panelDone = rt.now(); };
    rt.tweens().to(panel, fade);
    rt.timers().performWithDelay(5000, [&](int) { timerFired = rt.now(); });
    int frames = 0;
    rt.addEnterFrame([&frames](int64_t) { ++frames; });
    const engine::Sound nature = audio.loadSound(std::string(FROTHWELL_SOURCE_RES) + "/Music/Nature_stream_birds.ogg");
    ASSERT_FALSE(nature.empty());
    ASSERT_EQ(audio.play(nature, {.channel = 1}), 1);
    ASSERT_EQ(audio.play(nature, {.channel = 3}), 3);
    audio.pause(3);

    // Away from 3000 to 23000.
    runTo(3000);
    ASSERT_FLOAT_EQ(bubble.y, 20);
    begin();
    runTo(3016);
    const float bubbleY = bubble.y, panelX = panel.x;
    const int framesBefore = frames;
    runTo(13000);
    overlap();
    runTo(23000);
    EXPECT_EQ(rt.findByName("card") != nullptr, coveredAtEnd());
    EXPECT_EQ(coverFrames > 0, GetParam().cover || GetParam().handover) << "the cover alone moves";
    EXPECT_FLOAT_EQ(bubble.y, bubbleY);
    EXPECT_FLOAT_EQ(panel.x, panelX);
    EXPECT_EQ(frames, framesBefore);
    EXPECT_FALSE(timerFired);
    EXPECT_TRUE(audio.suspended());
    EXPECT_TRUE(rt.standingStill());
    end();
    runTo(23016);
    EXPECT_FALSE(rt.standingStill());
    EXPECT_EQ(rt.findByName("card"), nullptr);
    EXPECT_NEAR(bubble.y, 20, 0.2) << "the bubble goes on from where it stood";
    EXPECT_NEAR(panel.x, 20, 0.2);

    // Each is due 20 s later than without the suspension.
    runTo(50000);
    ASSERT_TRUE(timerFired && bubbleDone && panelDone);
    EXPECT_NEAR(*timerFired, 26000, 16);
    EXPECT_NEAR(*bubbleDone, 31000, 16);
    EXPECT_NEAR(*panelDone, 31000, 16);
    ASSERT_TRUE(completedAt(1));
    EXPECT_NEAR(*completedAt(1), 45000, 40) << "the sound was paused while the app was away";
    EXPECT_FALSE(completedAt(3)) << "a channel the game paused stays paused";
    EXPECT_TRUE(audio.isChannelPaused(3));
    EXPECT_GT(frames, framesBefore + 1000);
}

INSTANTIATE_TEST_SUITE_P(Ways, StandingStill,
                         ::testing::Values(Still{"Suspended", false, false}, Still{"Covered", true, false},
                                           Still{"CoveredThenSuspended", true, true},
                                           Still{"SuspendedThenCovered", false, true}),
                         [](const ::testing::TestParamInfo<Still>& p) { return std::string(p.param.name); });

TEST_F(Suspension, TheGamesOwnPausesAndSoundsWhileAwayTakeEffectOnComingBack) {
    const engine::Sound nature = audio.loadSound(std::string(FROTHWELL_SOURCE_RES) + "/Music/Nature_stream_birds.ogg");
    audio.play(nature, {.channel = 1});
    audio.play(nature, {.channel = 2});
    audio.pause(2);
    // What the game does from its own suspend handler.
    rt.addLifecycleListener([&](const engine::LifecycleEvent& e) {
        if (e.type != LifecycleType::Suspend) return;
        audio.pause(1);
        audio.resume(2);
        audio.play(nature, {.channel = 4});
    });
    runTo(1000);
    rt.injectLifecycle(LifecycleType::Suspend);
    runTo(30000);
    rt.injectLifecycle(LifecycleType::Resume);
    runTo(60000);
    // Channel 1 stays paused (the game said so); 2 and 4 play their 24 s from 30000.
    EXPECT_TRUE(audio.isChannelPaused(1));
    EXPECT_FALSE(completedAt(1));
    ASSERT_TRUE(completedAt(2) && completedAt(4));
    EXPECT_NEAR(*completedAt(2), 54000, 40);
    EXPECT_NEAR(*completedAt(4), 54000, 40);
    std::vector<std::string> ops;
    for (const auto& op : audio.log())
        if (op.op == "suspend" || op.op == "wake") ops.push_back(op.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"suspend", "wake"}));
}

}  // namespace
