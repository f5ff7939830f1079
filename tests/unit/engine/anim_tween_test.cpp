// Easing curves and tweens of display-object properties.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/rect.h"
#include "runtime_fakes.h"

namespace {

using namespace engine;
using fakes::Harness;

TEST(Easing, CurvesStartAndEndExactlyAndShapeTheMiddle) {
    struct Case {
        const char* what;
        Easing f;
        float quarter, half;  // value of a change 10 → 20 at d/4 and d/2
    };
    // At u = 1 this formula gives about 19.99, because 2^-10 of the change is left over. The exact
    // comparison at the full duration therefore needs a curve that returns the end value itself
    // there.
    const auto outExpoAt = [](float u) { return 10 + 10 * (1 - std::pow(2.f, -10 * u)); };
    const Case cases[] = {
        {"linear", easing::linear, 12.5f, 15},
        {"inQuad", easing::inQuad, 10.625f, 12.5f},
        {"outQuad", easing::outQuad, 14.375f, 17.5f},
        {"inOutQuad", easing::inOutQuad, 11.25f, 15},
        {"outExpo", easing::outExpo, outExpoAt(0.25f), outExpoAt(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The arguments are elapsed time, duration, start value and change. At a quarter of the
        // duration inQuad gives 10 + 10 × 1/16 = 10.625 and outQuad 10 + 10 × (1 − 9/16) = 14.375.
        EXPECT_EQ(c.f(0, 400, 10, 10), 10);
        EXPECT_EQ(c.f(400, 400, 10, 10), 20);  // exactly the end value
        EXPECT_EQ(c.f(900, 400, 10, 10), 20);
        EXPECT_NEAR(c.f(100, 400, 10, 10), c.quarter, 1e-4);
        EXPECT_NEAR(c.f(200, 400, 10, 10), c.half, 1e-4);
    }
    EXPECT_NEAR(easing::outExpo(200, 400, 10, 10), 19.6875f, 1e-3);  // most of the way by half time
    for (Easing f : {easing::inExpo, easing::inOutExpo}) {
        EXPECT_EQ(f(0, 400, 10, 10), 10);
        EXPECT_EQ(f(400, 400, 10, 10), 20);
    }
}

class TweenTest : public ::testing::Test {
protected:
    static TweenParams lasting(int64_t ms) {
        TweenParams p;
        p.time = ms;
        return p;
    }
    // Has to be declared before r, whose initializer creates the rectangle on this harness's
    // stage.
    Harness h;
    Rect& r = h.rt.stage().create<Rect>(10, 10);
};

TEST_F(TweenTest, PropertiesMoveOnTheClockAndCompletionIsToldOnce) {
    r.x = 100, r.alpha = 1;
    int done = 0;
    TweenParams p = lasting(400);
    p.x = 200;
    p.alpha = 0;
    p.onComplete = [&] { ++done; };
    h.rt.tweens().to(r, p);
    // A quarter of 400 ms: x is 100 + 100 × 1/4 and alpha is 1 − 1/4. The next step brings the
    // total to 390, still short of the end, and the one after it to 420.
    h.step(100);
    EXPECT_FLOAT_EQ(r.x, 125);
    EXPECT_FLOAT_EQ(r.alpha, 0.75f);
    EXPECT_FLOAT_EQ(r.y, 0);  // not asked for
    h.step(290);
    EXPECT_EQ(done, 0);
    h.step(30);  // past the end: the end values exactly
    EXPECT_FLOAT_EQ(r.x, 200);
    EXPECT_FLOAT_EQ(r.alpha, 0);
    EXPECT_EQ(done, 1);
    h.run(500);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(h.rt.tweens().active(), 0u);
}

TEST_F(TweenTest, DefaultsToHalfASecondLinear) {
    TweenParams p;
    p.rotation = 90;
    h.rt.tweens().to(r, p);
    // Neither time nor easing was set, so 45 degrees after 250 ms and 90 after 500 pin both
    // defaults.
    h.step(250);
    EXPECT_FLOAT_EQ(r.rotation, 45);
    h.step(250);
    EXPECT_FLOAT_EQ(r.rotation, 90);
}

TEST_F(TweenTest, ADelayedTweenTakesItsStartWhenItStarts) {
    r.y = 0;
    TweenParams p = lasting(100);
    p.y = 100;
    p.delay = 200;
    h.rt.tweens().to(r, p);
    h.step(100);
    r.y = 50;  // moved meanwhile
    // The clock now reads 250, so 50 of the tween's 100 ms have run, and halfway from 50 to 100 is
    // 75. A start taken when to() was called would give 50.
    h.step(150);
    EXPECT_FLOAT_EQ(r.y, 75);  // from 50 at t = 200
    h.run(100);
    EXPECT_FLOAT_EQ(r.y, 100);
    p.delay = 0;
    // With delta set, y is an amount added to the start value, 100 + 10, and not a target.
    p.delta = true;
    p.y = 10;
    h.rt.tweens().to(r, p);
    h.run(200);
    EXPECT_FLOAT_EQ(r.y, 110);
}

TEST_F(TweenTest, FromJumpsToTheGivenValuesAndReturns) {
    r.xScale = 1;
    TweenParams p = lasting(100);
    p.xScale = 3;
    p.easing = easing::outExpo;
    h.rt.tweens().from(r, p);
    EXPECT_FLOAT_EQ(r.xScale, 3);
    h.run(120);
    EXPECT_FLOAT_EQ(r.xScale, 1);
}

TEST_F(TweenTest, CancelledTweensStopWhereTheyAre) {
    TweenParams p = lasting(100);
    p.x = 100;
    bool done = false;
    p.onComplete = [&] { done = true; };
    const TweenId id = h.rt.tweens().to(r, p);
    TweenParams q = lasting(100);
    q.y = 100;
    h.rt.tweens().to(r, q);
    auto& other = h.rt.stage().create<Rect>(1, 1);
    h.rt.tweens().to(other, q);
    h.step(50);
    EXPECT_TRUE(h.rt.tweens().cancel(id));
    EXPECT_FALSE(h.rt.tweens().cancel(id));
    // y moves for 10 ms longer than x, so they stop at 60 and 50. The tween of the other object
    // has to survive cancelAll(r) and reach 100.
    h.step(10);
    h.rt.tweens().cancelAll(r);
    h.run(200);
    EXPECT_FLOAT_EQ(r.x, 50);
    EXPECT_FLOAT_EQ(r.y, 60);
    EXPECT_FLOAT_EQ(other.y, 100);
    EXPECT_FALSE(done);
}

TEST_F(TweenTest, ATweenOfAGoneObjectDropsWithoutItsCallback) {
    TweenParams p = lasting(100);
    p.x = 100;
    bool done = false;
    p.onComplete = [&] { done = true; };
    h.rt.tweens().to(r, p);
    h.step(50);
    r.removeSelf();
    h.run(200);
    EXPECT_FALSE(done);
    EXPECT_EQ(h.rt.tweens().active(), 0u);
}

TEST_F(TweenTest, ACompletionMayChainTheNextTweenAndRemoveTheObject) {
    Handle<Rect> handle(r);
    TweenParams second = lasting(100);
    second.y = 50;
    second.onComplete = [&] { r.removeSelf(); };
    TweenParams first = lasting(100);
    first.x = 50;
    // Runs while the first tween is being completed, so to() has to accept a new tween from inside
    // a callback. The lambda holds a reference to second, which is why second is declared first.
    first.onComplete = [&] { h.rt.tweens().to(r, second); };
    h.rt.tweens().to(r, first);
    h.run(100);
    EXPECT_FLOAT_EQ(r.x, 50);
    h.step(50);
    EXPECT_FLOAT_EQ(r.y, 25);
    h.run(100);
    EXPECT_EQ(handle.get(), nullptr);
}

}  // namespace
