// Delayed and repeating calls on the frame clock.
#include <gtest/gtest.h>

#include <vector>

#include "core/console.h"
#include "engine/display/rect.h"
#include "runtime_fakes.h"

namespace {

using namespace engine;
using fakes::Harness;

// Fixture whose clock moves only as the tests step the harness, so firing times can be compared
// exactly. Callbacks from record() append to fired through this fixture.
class TimerTest : public ::testing::Test {
protected:
    Harness h;
    std::vector<int64_t> fired;  // clock at each call
    TimerFn record() {
        return [this](int) { fired.push_back(h.rt.now()); };
    }
};

TEST_F(TimerTest, AOneShotFiresOnTheFirstFrameAtOrPastItsTime) {
    h.rt.timers().performWithDelay(100, record());
    h.run(96, 16);  // up to 96
    EXPECT_TRUE(fired.empty());
    h.step(16);
    // Half a second more shows that the timer does not fire again.
    h.run(500);
    EXPECT_EQ(fired, (std::vector<int64_t>{112}));
    EXPECT_EQ(h.rt.timers().active(), 0u);
}

TEST_F(TimerTest, RepeatsKeepTheirRhythmAndCountIterations) {
    std::vector<int> counts;
    h.rt.timers().performWithDelay(
        100,
        [&](int count) {
            counts.push_back(count);
            fired.push_back(h.rt.now());
        },
        3);
    h.run(1000, 30);  // frames at 30, 60, ... : late each time, but the period stays 100
    // Calls are due at 100, 200 and 300, each moved to the next 30 ms frame. Counting from the
    // actual call instead would give 120, 240 and 360.
    EXPECT_EQ(fired, (std::vector<int64_t>{120, 210, 300}));
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerTest, ZeroIterationsRepeatForEverUntilCancelled) {
    const TimerId id = h.rt.timers().performWithDelay(50, record(), 0);
    h.run(500, 10);
    // 500 ms at one call per 50 ms.
    EXPECT_EQ(fired.size(), 10u);
    EXPECT_TRUE(h.rt.timers().cancel(id));
    h.run(500, 10);
    EXPECT_EQ(fired.size(), 10u);
}

TEST_F(TimerTest, ATimerMayCancelItselfOrStartOthersFromItsCallback) {
    TimerId self = 0;
    int calls = 0;
    // The callback captures self by reference, so it sees the id assigned here once frames start
    // to run.
    self = h.rt.timers().performWithDelay(
        10,
        [&](int count) {
            ++calls;
            // Many new timers: the list grows while this callback runs.
            for (int i = 0; i < 50; ++i) h.rt.timers().performWithDelay(5, record());
            if (count == 2) h.rt.timers().cancel(self);
        },
        0);
    h.run(200, 10);
    EXPECT_EQ(calls, 2);
    // Two calls start 50 one-shot timers each, and cancelling their creator leaves them running.
    EXPECT_EQ(fired.size(), 100u);
}

TEST_F(TimerTest, ATimerWhoseOwnerIsGoneDropsWithoutFiring) {
    auto& r = h.rt.stage().create<Rect>(1, 1);
    h.rt.timers().performWithDelay(100, record(), 1, r);
    h.rt.timers().performWithDelay(100, record(), 1);  // no owner: fires
    h.step(50);
    // Removed at 50 ms, before the timer is due at 100, so only the ownerless one may fire.
    r.removeSelf();
    h.run(200);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, AThrowingCallbackStaysInsideTheFrame) {
    core::setConsoleEcho(false);
    // Zero iterations would repeat for ever, so an empty timer list afterwards shows that the
    // throw ended it.
    h.rt.timers().performWithDelay(10, [](int) { throw std::runtime_error("boom"); }, 0);
    EXPECT_NO_THROW(h.run(100, 10));
    EXPECT_EQ(core::consoleLines().back(), "ERROR: timer: boom");
    EXPECT_EQ(h.rt.timers().active(), 0u);  // dropped after throwing
    // A timer added after the failure must still fire, so one bad callback does not stop the
    // others.
    h.rt.timers().performWithDelay(10, record());
    h.run(20, 10);
    EXPECT_EQ(fired.size(), 1u);
}

}  // namespace
