// The pausable tween engine on a hand-stepped clock: timing of runs, delays, pauses,
// repeats and suspensions; what a frame's pass visits when callbacks change the list;
// the per-frame registration; callbacks as functions and as listener objects; the
// caller-contract errors; and targets that are destroyed under a live tween.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/runtime.h"
#include "game/play/ctrans.h"

namespace {

using namespace game;
using engine::LifecycleType;

// The app as the module sees it: a clock moved by hand, and a per-frame registration the
// test honours by calling onEnterFrame only while it stands.
struct FakeHost : CtransHost {
    // The time the module reads through now(). Tests may set it without running a frame.
    int64_t clock = 0;
    // The registered module, null while none is. It also serves as the flag by which double adds
    // and stray removes are caught.
    Ctrans* frames = nullptr;
    // Totals since the fixture was made, so a test can tell a handler that stayed on from one that
    // was removed and added again.
    int adds = 0, removes = 0;

    int64_t now() override { return clock; }
    void addEnterFrame(Ctrans& module) override {
        EXPECT_EQ(frames, nullptr) << "registered twice";
        frames = &module;
        ++adds;
    }
    void removeEnterFrame() override {
        EXPECT_NE(frames, nullptr) << "unregistered while not registered";
        frames = nullptr;
        ++removes;
    }
};

// A target made of named numbers. The test keeps the shared pointer and reads the values that the
// tween writes into the same map.
std::shared_ptr<PropertyMap> object(PropertyMap values = {{"x", 0}}) {
    return std::make_shared<PropertyMap>(std::move(values));
}

class CtransTest : public ::testing::Test {
public:
    CtransTest() { c.attach(&host); }

    // One frame at time stamp t (when the handler is registered, as the app would).
    void frameAt(int64_t t) {
        // The clock and the frame's stamp agree here. Without a registered handler the clock still
        // moves, but nothing is called.
        host.clock = t;
        if (host.frames) host.frames->onEnterFrame(t);
    }
    // 16 ms frames after the current time, up to and including `end`.
    void framesUntil(int64_t end, int64_t step = 16) {
        // The first frame is one step after the current clock. A frame falls on `end` itself just
        // when the distance is a multiple of the step: 10000 is 625 steps of 16.
        for (int64_t t = host.clock + step; t <= end; t += step) frameAt(t);
    }
    // A callback that logs "<what>@<time>" (and the value of x on a map target).
    TweenCallback logger(const std::string& what) {
        return [this, what](const TweenTarget& target, const TweenPtr&) {
            std::string line = what + "@" + std::to_string(host.clock);
            // A target without an x, such as an empty map, logs the name and time alone. The value
            // is cut to a whole number, so 12.8 would show as 12.
            if (auto x = target.get("x")) line += " x=" + std::to_string(static_cast<int>(*x));
            events.push_back(line);
        };
    }
    // Adds a logger under each of the six event names, so events shows the complete order of a
    // tween's callbacks.
    TweenParams logged(TweenParams p) {
        for (const char* name : {"onStart", "onPause", "onResume", "onCancel", "onRepeat", "onComplete"}) {
            p.emplace(name, logger(name));
        }
        return p;
    }

    // Declared before c, which keeps a pointer to it, so the host is destroyed after the module.
    FakeHost host;
    Ctrans c;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(CtransTest, TimerFiresOnceOnTheFirstFrameMoreThanItsDelayAfterTheCall) {
    struct Case {
        const char* what;
        int64_t created, delay;
        std::vector<int64_t> frames;
        int64_t firesAt;
    };
    // A timer fires on the first frame strictly later than created + delay. In the third case that
    // is 500 + 250 = 750, so the frame at 750 does nothing and the one at 766 fires it.
    const Case cases[] = {
        {"16 ms frames", 0, 1000, {16, 992, 1008, 1024}, 1008},
        {"a frame exactly at the delay is not after it", 0, 1000, {1000, 1001, 1002}, 1001},
        {"created mid-run of the clock", 500, 250, {600, 750, 766}, 766},
        {"no delay: the next later frame", 40, 0, {40, 41}, 41},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        events.clear();
        // The clock may jump back between cases because the list is empty again by then.
        host.clock = k.created;
        c.timer(static_cast<double>(k.delay), logger("fired"));
        for (int64_t t : k.frames) frameAt(t);
        // Comparing the whole list also shows that the frames after the firing one do not fire it
        // again.
        EXPECT_EQ(events, Events{"fired@" + std::to_string(k.firesAt)});
        EXPECT_TRUE(c.transtable.empty());
        EXPECT_EQ(host.frames, nullptr);
    }
}

TEST_F(CtransTest, ARunShorterThanAFrameStartsReachesItsValuesAndCompletesInThatFrame) {
    auto m = object({{"x", 10}, {"y", 7}});
    c.to(m, logged({{"time", 5}, {"x", 100}, {"y", -3}}));
    EXPECT_EQ(m->at("x"), 10);  // nothing moves before the next frame
    frameAt(16);
    // All in one frame: onStart sees the old x of 10, then the values are written, then onComplete
    // sees 100. The run of 5 ended before the frame at 16, so the values are the destination and
    // not beyond it.
    EXPECT_EQ(events, (Events{"onStart@16 x=10", "onComplete@16 x=100"}));
    EXPECT_EQ(m->at("y"), -3);
    EXPECT_TRUE(c.transtable.empty());
}

TEST_F(CtransTest, PauseAndResumeKeepTheProgressAlsoDuringTheDelay) {
    struct Step {
        int64_t at;
        char op;  // 'f' frame, 'p' pause, 'r' resume
        // Compared after 'f' steps; in the 'p' and 'r' rows it just shows where x stands.
        double x; // expected after a frame
    };
    struct Case {
        const char* what;
        double delay;
        std::vector<Step> steps;
        Events events;
    };
    // Resuming moves the start by the time spent paused. In the first case 5500 - 500 = 5000, so
    // motion begins at 6000 instead of 1000 and x is 50 at 6500. In the second 3000 - 500 = 2500,
    // so the frame at 3250 counts as 750 of 1000 and gives 75. A run starts on a frame after its
    // delay but completes on one exactly at its end, as at 7000.
    const Case cases[] = {
        {"paused in the delay for 5 s starts moving 5 s later",
         1000,
         {{500, 'p', 0}, {1500, 'f', 0}, {5500, 'r', 0}, {6000, 'f', 0}, {6500, 'f', 50}, {7000, 'f', 100}},
         {"onPause@500 x=0", "onResume@5500 x=0", "onStart@6500 x=0", "onComplete@7000 x=100"}},
        {"paused halfway continues from halfway",
         0,
         {{500, 'f', 50}, {500, 'p', 50}, {2000, 'f', 50}, {3000, 'r', 50}, {3250, 'f', 75}, {3400, 'f', 90},
          {3500, 'f', 100}},
         {"onStart@500 x=0", "onPause@500 x=50", "onResume@3000 x=50", "onComplete@3500 x=100"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        events.clear();
        host.clock = 0;
        auto m = object();
        TweenPtr t = c.to(m, logged({{"time", 1000}, {"delay", k.delay}, {"x", 100}}));
        for (const Step& s : k.steps) {
            SCOPED_TRACE(s.at);
            // pause and resume take their time from the host, so the clock has to be set before
            // them.
            host.clock = s.at;
            if (s.op == 'p') c.pause(t);
            if (s.op == 'r') c.resume(t);
            if (s.op == 'f') {
                frameAt(s.at);
                EXPECT_DOUBLE_EQ(m->at("x"), s.x);
            }
        }
        EXPECT_EQ(events, k.events);
        EXPECT_TRUE(c.transtable.empty());
    }
}

TEST_F(CtransTest, OperationsOnTweensInTheWrongStateDoNothing) {
    struct Case {
        const char* what;
        std::function<void(CtransTest&, const TweenPtr&)> act;
        Events events;
    };
    const Case cases[] = {
        {"pausing a paused tween",
         [](CtransTest& f, const TweenPtr& t) {
             f.c.pause(t);
             f.host.clock = 200;
             f.c.pause(t);
             // The first pause's stamp must stand. Taking 200 instead would count the 100 already
             // spent paused as progress.
             EXPECT_EQ(t->pauseTime, 100);
         },
         {"onPause@100 x=10"}},
        {"resuming a running tween",
         [](CtransTest& f, const TweenPtr& t) {
             f.host.clock = 300;
             f.c.resume(t);
             // A running tween has no pause to make up for, so its start stays where it was.
             EXPECT_EQ(t->beginTime, 0);
         },
         {}},
        {"cancelling a cancelled tween",
         [](CtransTest& f, const TweenPtr& t) {
             f.c.cancel(t);
             f.c.cancel(t);
         },
         {"onCancel@100 x=10"}},
        {"pausing, resuming and cancelling a finished tween",
         [](CtransTest& f, const TweenPtr& t) {
             // 1000 is the end of the run, so the tween completes in this frame; the log is
             // cleared so that a later event would show.
             f.frameAt(1000);
             f.events.clear();
             f.c.pause(t);
             f.c.resume(t);
             f.c.cancel(t);
             EXPECT_FALSE(t->pauseTime);
         },
         {}},
        {"resuming a cancelled tween",
         [](CtransTest& f, const TweenPtr& t) {
             // The tween is cancelled while paused, so that resume meets one that had something to
             // resume.
             f.c.pause(t);
             f.c.cancel(t);
             f.events.clear();
             f.c.resume(t);
             f.c.pause(t);
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        host.clock = 0;
        auto m = object();
        TweenPtr t = c.to(m, logged({{"time", 1000}, {"x", 100}}));
        // Each case starts from a tween 100 into its run, with x at 10 and its onStart already
        // removed from the log.
        frameAt(100);
        events.clear();
        k.act(*this, t);
        EXPECT_EQ(events, k.events);
        // Some cases leave their tween alive. The onCancel this logs is cleared at the start of
        // the next case.
        c.cancelAll();
    }
}

TEST_F(CtransTest, LoopsRunFromTheSameStartAfterTheDelayWithoutDrift) {
    auto m = object();
    c.to(m, logged({{"time", 100}, {"delay", 100}, {"loops", 3}, {"x", 10}}));
    std::vector<std::pair<int64_t, double>> xs;
    // Records x after each frame, 50 of them, so that single moments can be checked below.
    for (int64_t t = 16; t <= 800; t += 16) {
        frameAt(t);
        xs.emplace_back(t, m->at("x"));
    }
    // Runs are scheduled at 100-200, 300-400 and 500-600 whatever the frames overshoot.
    EXPECT_EQ(events, (Events{"onStart@112 x=0", "onRepeat@208 x=10", "onRepeat@400 x=10", "onComplete@608 x=10"}));
    // Gives -1, a value x never has here, for a time at which no frame ran.
    const auto xAt = [&](int64_t t) {
        for (auto [when, x] : xs) {
            if (when == t) return x;
        }
        return -1.0;
    };
    // The second run begins at 200 + 100 = 300, not 100 after the frame at 208 that noticed the
    // first run's end. So 304 is 4 into the run and gives 0.4; counted from 208 it would still be
    // waiting.
    EXPECT_DOUBLE_EQ(xAt(288), 10);   // waiting out the delay before run 2
    EXPECT_DOUBLE_EQ(xAt(304), 0.4);  // run 2 starts again from 0
    // The third run begins at 500, so 512 is 12 of 100 into it and x is 1.2. onStart came once,
    // for the first run.
    EXPECT_DOUBLE_EQ(xAt(512), 1.2);
    EXPECT_TRUE(c.transtable.empty());
}

TEST_F(CtransTest, LoopsOfZeroOrLessRunUntilCancelled) {
    for (int loops : {0, -1}) {
        SCOPED_TRACE(loops);
        events.clear();
        host.clock = 0;
        auto m = object();
        TweenPtr t = c.to(m, {{{"time", 100}, {"loops", loops}, {"x", 10}, {"onRepeat", logger("repeat")}}});
        framesUntil(10000);
        // One run per 100 with no delay gives 100 ends up to 10000, and the last frame falls
        // exactly on the last of them.
        EXPECT_EQ(events.size(), 100u);
        EXPECT_EQ(events.back(), "repeat@10000 x=10");
        ASSERT_EQ(c.transtable.size(), 1u);
        // Nothing else ends such a tween, and as it is the last one the frame handler goes with
        // it.
        c.cancel(t);
        EXPECT_EQ(host.frames, nullptr);
    }
}

TEST_F(CtransTest, DeltaMovesByTheOffsetFromWhereTheTargetIsAtTheStart) {
    auto m = object({{"y", 200}});
    TweenPtr t = c.to(m, {{{"time", 100}, {"delay", 50}, {"delta", true}, {"loops", 2}, {"y", -70}}});
    m->at("y") = 250;  // moved before the tween starts: the offset applies from here
    frameAt(100);
    // The run lasts from 50 to 150, so 100 is halfway: 250 - 35 = 215.
    EXPECT_DOUBLE_EQ(m->at("y"), 215);
    frameAt(150);
    EXPECT_DOUBLE_EQ(m->at("y"), 180);
    // The repeat runs from the same start to the same destination, not 70 further.
    frameAt(250);
    // The delay applies again before the second run, which lasts from 200 to 300.
    EXPECT_DOUBLE_EQ(m->at("y"), 215);
    frameAt(300);
    EXPECT_DOUBLE_EQ(m->at("y"), 180);
    // At the start the offset of -70 is replaced by the destination 250 - 70 = 180, and the second
    // run reuses it.
    EXPECT_EQ(t->to.at("y"), 180);
    EXPECT_TRUE(c.transtable.empty());
}

TEST_F(CtransTest, GroupOperationsActOnTheirGroupOnlyAndCancelWalksBackwards) {
    // Makes a tween whose events are logged as "<name>.<event>". A null group leaves it outside of
    // any group, so just the operations on all tweens reach it. The target has no x, so the log
    // shows no value.
    const auto make = [&](const std::string& name, const char* group) {
        TweenParams p{{"time", 1000}};
        for (const char* e : {"onPause", "onResume", "onCancel"}) p.emplace(e, logger(name + "." + e));
        if (group) p.emplace("group", group);
        return c.to(object({}), std::move(p));
    };
    make("a", "main");
    TweenPtr b = make("b", "other");
    make("c", "main");
    TweenPtr d = make("d", nullptr);
    c.pauseGroup("main");
    c.resumeGroup(std::string("main"));
    c.cancelGroup("main");
    // Pausing and resuming go through the list from the front, a before c; cancelling goes from
    // the back, c before a.
    EXPECT_EQ(events, (Events{"a.onPause@0", "c.onPause@0", "a.onResume@0", "c.onResume@0", "c.onCancel@0",
                              "a.onCancel@0"}));
    // The tweens left keep their order in the list.
    EXPECT_EQ(c.transtable, (std::vector<TweenPtr>{b, d}));
    EXPECT_NE(host.frames, nullptr);

    events.clear();
    // A name no tween has is no error; it does nothing.
    c.pauseGroup("nobody");
    c.pauseAll();
    c.resumeAll();
    c.cancelAll();
    EXPECT_EQ(events, (Events{"b.onPause@0", "d.onPause@0", "b.onResume@0", "d.onResume@0", "d.onCancel@0",
                              "b.onCancel@0"}));
    EXPECT_TRUE(c.transtable.empty());
    EXPECT_EQ(host.frames, nullptr);
    // The handler stayed on while b and d were alive and was removed once, by cancelling the last
    // tween.
    EXPECT_EQ(host.removes, 1);
}

TEST_F(CtransTest, CancellingTheOnlyTweensOfAGroupUnregistersTheFrameHandler) {
    for (int i = 0; i < 3; ++i) c.to(object(), {{{"time", 1000}, {"x", 1}, {"group", "main"}}});
    // Three tweens share one registration.
    EXPECT_EQ(host.adds, 1);
    frameAt(16);
    c.cancelGroup("main");
    EXPECT_TRUE(c.transtable.empty());
    // Cancelling outside a frame removes the handler at once, without waiting for another frame.
    EXPECT_EQ(host.frames, nullptr);
    EXPECT_EQ(host.removes, 1);
}

TEST_F(CtransTest, PerformActionOnAllFiltersWalksEitherWayAndSkipsTweensTakenOutMeanwhile) {
    std::vector<TweenPtr> ts;
    for (const char* g : {"a", "b", "a", "a"}) ts.push_back(c.to(object(), {{{"time", 100}, {"group", g}}}));
    const auto onlyA = [](const Tween& t) { return t.group == "a"; };
    std::vector<size_t> seen;
    // Logs a tween as its index in ts. One that is not in ts would be logged as 4, which is how a
    // visit to a newly added tween would show.
    const auto record = [&](const TweenPtr& t) {
        seen.push_back(static_cast<size_t>(std::find(ts.begin(), ts.end(), t) - ts.begin()));
    };
    c.performActionOnAll(record);
    // With the filter and backwards the order is 3, 2, 0; tween 1 belongs to group "b".
    c.performActionOnAll(record, onlyA, true);
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 3, 2, 0}));

    // An action that takes out the next tween and adds one: neither is visited.
    seen.clear();
    c.performActionOnAll([&](const TweenPtr& t) {
        record(t);
        if (t == ts[0]) {
            c.cancel(ts[1]);
            c.to(object(), {{{"time", 100}}});
        }
    });
    EXPECT_EQ(seen, (std::vector<size_t>{0, 2, 3}));
    // Four at first, one cancelled and one added.
    EXPECT_EQ(c.transtable.size(), 4u);
}

TEST_F(CtransTest, FrameHandlerIsRegisteredExactlyWhileTweensAreLive) {
    TweenPtr a = c.to(object(), {{{"time", 100}}});
    TweenPtr b = c.to(object(), {{{"time", 100}}});
    EXPECT_EQ(host.adds, 1);
    c.cancel(a);
    EXPECT_EQ(host.removes, 0);
    c.cancel(b);
    EXPECT_EQ(host.removes, 1);

    // A timer that starts the next one from its completion keeps the handler on until the
    // last has fired; it goes at the end of the pass that empties the list.
    int fired = 0;
    // Declared as a std::function so that the lambda can call itself through the captured name.
    // Each timer's completion creates the next one in the middle of the frame's pass.
    std::function<void()> arm = [&] {
        c.timer(100, [&](const TweenTarget&, const TweenPtr&) {
            if (++fired < 3) arm();
        });
    };
    arm();
    // The first add was for a and b; this second one follows the removal that cancelling b caused.
    EXPECT_EQ(host.adds, 2);
    // The timers fire at 112, 224 and 336: each is created at the stamp of the frame that fired
    // the one before, and needs a frame more than 100 later.
    framesUntil(400);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(host.adds, 2);
    EXPECT_EQ(host.removes, 2);
    EXPECT_TRUE(c.transtable.empty());
}

TEST_F(CtransTest, AnOnStartThatCancelsItsTweenStopsItThereAndMayStartAnother) {
    auto m = object();
    TweenPtr next;
    c.to(m, {{{"time", 100},
              {"x", 50},
              {"onStart",
               [&](const TweenTarget&, const TweenPtr& self) {
                   c.cancel(self);  // empties the list: the handler goes...
                   next = c.to(m, {{{"time", 100}, {"x", 9}}});  // ...and comes back
               }},
              {"onComplete", logger("first completed")}}});
    frameAt(16);
    // Once onStart has cancelled the tween, the same frame must not write a value for it.
    EXPECT_EQ(m->at("x"), 0);
    EXPECT_EQ(c.transtable, std::vector<TweenPtr>{next});
    EXPECT_EQ(host.adds, 2);
    EXPECT_EQ(host.removes, 1);
    // The new tween was created at 16 with a time of 100, so this frame is its end.
    frameAt(116);
    frameAt(132);
    EXPECT_EQ(m->at("x"), 9);
    // The cancelled tween never reports a completion.
    EXPECT_TRUE(events.empty());
}

TEST_F(CtransTest, AnOnCompleteMayCancelItsGroupAndStartTheNextWaveInTheSameFrame) {
    // The play screen's wave: the bubble that escapes withdraws the rest and starts three.
    std::vector<std::shared_ptr<PropertyMap>> bubbles;
    for (int i = 0; i < 3; ++i) bubbles.push_back(object({{"y", 300}}));
    std::vector<std::shared_ptr<PropertyMap>> wave;
    std::vector<TweenPtr> waveTweens;
    // Runs inside the frame's pass, as the onComplete of quick. It takes out tweens on both sides
    // of the current one and adds three to the list being walked.
    const auto escaped = [&](const TweenTarget&, const TweenPtr&) {
        c.cancelGroup("main");
        for (int i = 0; i < 3; ++i) {
            wave.push_back(object({{"y", 300}}));
            waveTweens.push_back(c.to(wave.back(), {{{"time", 1000}, {"y", -70}, {"group", "main"}}}));
        }
    };
    TweenPtr first = c.to(bubbles[0], logged({{"time", 1000}, {"y", -70}, {"group", "main"}}));
    // With a time of 50 this one is finished in the frame below, while the runs of 1000 around it
    // are not. It sits between first and last, so one tween has had its turn and one has not.
    TweenPtr quick = c.to(bubbles[1], {{{"time", 50}, {"y", -70}, {"group", "main"}, {"onComplete", escaped}}});
    TweenPtr last = c.to(bubbles[2], logged({{"time", 1000}, {"delay", 20}, {"y", -70}, {"group", "main"}}));
    auto bystander = object();
    c.to(bystander, {{{"time", 5000}, {"x", 1000}, {"group", "other"}}});

    // "Now" reads a little behind the frame's stamp here, so that a new tween visited by
    // the pass that created it would already move.
    host.clock = 60;
    // Called directly because frameAt would set the clock to the frame's stamp, and this test
    // needs the two to differ.
    host.frames->onEnterFrame(64);
    host.clock = 64;
    EXPECT_EQ(c.transtable.size(), 4u);
    // The bystander was already in the list, so it stays in front and the new wave follows in the
    // order of creation.
    EXPECT_EQ(std::vector<TweenPtr>(c.transtable.begin() + 1, c.transtable.end()), waveTweens);
    EXPECT_EQ(c.transtable.front()->group, "other");
    for (const auto& b : wave) EXPECT_EQ(b->at("y"), 300);  // none of the new wave has moved
    // A tween gets its starting values when it starts, so an empty `from` shows that the pass did
    // not touch it.
    for (const TweenPtr& t : waveTweens) EXPECT_FALSE(t->from);
    // The first bubble moved before the escape; the last was withdrawn before its turn.
    EXPECT_LT(bubbles[0]->at("y"), 300);
    EXPECT_EQ(bubbles[2]->at("y"), 300);
    // 64 of 5000 on the way to 1000 is 12.8: progress follows the frame's stamp, not the clock at
    // 60.
    EXPECT_DOUBLE_EQ(bystander->at("x"), 12.8);  // taking tweens out did not skip it
    // The callbacks log the clock, hence 60. The onStart is first's; the two cancellations are
    // last's and then first's, as groups are cancelled from the back.
    EXPECT_EQ(events, (Events{"onStart@60", "onCancel@60", "onCancel@60"}));
    // The completed flag is set for a cancelled tween too.
    EXPECT_TRUE(first->completed && last->completed);

    // The wave was created at clock 60, so this frame finds it 20 into its run.
    frameAt(80);
    for (const auto& b : wave) EXPECT_LT(b->at("y"), 300);
}

TEST_F(CtransTest, ASuspensionMidRunCarriesEveryLiveTweenAcrossTheTimeAway) {
    auto m = object({{"y", 0}});
    TweenPtr running = c.to(m, logged({{"time", 10000}, {"y", 1000}}));
    auto p = object({{"x", 0}});
    TweenPtr paused = c.to(p, {{{"time", 10000}, {"x", 1000}}});
    frameAt(4000);
    c.pause(paused);
    frameAt(5000);
    EXPECT_DOUBLE_EQ(m->at("y"), 500);
    events.clear();

    c.onLifecycle(LifecycleType::Suspend);
    EXPECT_EQ(c.lastSuspendTime, 5000);
    host.clock = 25000;
    c.onLifecycle(LifecycleType::Resume);
    // Away from 5000 to 25000, so starts move by 20000. Without that the frame at 25000 would find
    // the run of 10000 long over.
    EXPECT_EQ(running->beginTime, 20000);
    EXPECT_EQ(paused->beginTime, 20000);  // paused ones move too

    frameAt(25000);
    EXPECT_DOUBLE_EQ(m->at("y"), 500);
    frameAt(27500);
    EXPECT_DOUBLE_EQ(m->at("y"), 750);
    // The run now ends at 20000 + 10000 = 30000, so one short of it nothing may be reported yet.
    frameAt(29999);
    EXPECT_TRUE(events.empty());
    frameAt(30000);
    EXPECT_EQ(events, Events{"onComplete@30000"});

    // The paused one, resumed after the time away, goes on from where it was paused.
    host.clock = 31000;
    // It was paused with 4000 of its 10000 done, which is x = 400 at the moment of resuming, and
    // 1000 later it is at 500. Neither the time paused nor the time away counts as progress.
    c.resume(paused);
    frameAt(31000);
    EXPECT_DOUBLE_EQ(p->at("x"), 400);
    frameAt(32000);
    EXPECT_DOUBLE_EQ(p->at("x"), 500);
}

TEST_F(CtransTest, CallerContractErrorsCarryTheirExactMessagesAndChangeNothing) {
    TweenPtr main = c.to(object(), {{{"time", 1000}, {"x", 1}, {"group", "main"}}});
    const auto params = TweenParams{{"time", 100}};
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"to without a target", [&] { c.to(TweenTarget(), params); }, "No obj?"},
        {"to with a null object", [&] { c.to(static_cast<engine::DisplayObject*>(nullptr), params); }, "No obj?"},
        {"to without parameters", [&] { c.to(object(), std::nullopt); }, "No params?"},
        {"pause without a tween", [&] { c.pause(nullptr); }, "No obj?"},
        {"resume without a tween", [&] { c.resume(nullptr); }, "No obj?"},
        {"cancel without a tween", [&] { c.cancel(nullptr); }, "No obj?"},
        {"pauseGroup without a name", [&] { c.pauseGroup(std::nullopt); }, "Group cannot be nil"},
        {"resumeGroup without a name", [&] { c.resumeGroup(std::nullopt); }, "Group cannot be nil"},
        {"cancelGroup without a name", [&] { c.cancelGroup(std::nullopt); }, "Group cannot be nil"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Caught by hand because the message is compared and not just the type.
        try {
            k.call();
            ADD_FAILURE() << "no error";
        } catch (const CtransError& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
        // The rejected call must leave the list and the one live tween as they were.
        EXPECT_EQ(c.transtable, std::vector<TweenPtr>{main});
        EXPECT_FALSE(main->pauseTime);
        EXPECT_FALSE(main->completed);
    }
}

TEST_F(CtransTest, AFaultyTweenFailsItsFrameWithItsMessageEndsAndLeavesTheOthersMoving) {
    struct Case {
        const char* what;
        TweenParams params;
        std::function<void(PropertyMap&)> betweenFrames;
        const char* message;
    };
    // An easing may return no value at all, which the module treats as an error of that tween.
    const TweenEasing noValue = [](double, double, double, double) -> std::optional<double> { return {}; };
    const Case cases[] = {
        {"the easing gives no value", {{"time", 100}, {"x", 5}, {"transition", noValue}}, nullptr, "diff"},
        {"a property the target lacks at the start", {{"time", 100}, {"z", 5}}, nullptr, "of"},
        {"a property gone from the target mid-run",
         {{"time", 100}, {"x", 5}},
         [](PropertyMap& m) { m.erase("x"); },
         "t"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        host.clock = 0;
        auto bad = object(), good = object();
        // Created first, so the faulty tween is visited before the good one. The error may leave
        // the pass no earlier than after the good one has had its turn.
        TweenPtr faulty = c.to(bad, k.params);
        c.to(good, {{{"time", 100}, {"x", 100}}});
        if (k.betweenFrames) {
            // The tween must have started while x still existed; without this frame the case would
            // be the same as a property missing at the start.
            frameAt(10);
            k.betweenFrames(*bad);
        }
        try {
            frameAt(20);
            ADD_FAILURE() << "no error";
        } catch (const CtransError& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
        EXPECT_DOUBLE_EQ(good->at("x"), 20);  // the tween after the faulty one still moved
        // The faulty tween is out of the list, so it cannot fail again in the next frame.
        EXPECT_TRUE(faulty->completed);
        EXPECT_EQ(c.transtable.size(), 1u);
        // Still driven through the registered handler: the error did not unregister it, and the
        // good tween ends normally.
        frameAt(100);
        EXPECT_TRUE(c.transtable.empty());
    }
}

TEST_F(CtransTest, ATweenOfADestroyedDisplayObjectEndsWithoutCallbacks) {
    struct Case {
        const char* what;
        std::function<void(CtransTest&, const TweenPtr&)> before;  // the tween's state when the object goes
    };
    const Case cases[] = {
        {"running", [](CtransTest& f, const TweenPtr&) { f.frameAt(300); }},
        {"in its delay", [](CtransTest&, const TweenPtr&) {}},
        {"paused", [](CtransTest& f, const TweenPtr& t) {
             f.frameAt(300);
             f.c.pause(t);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        host.clock = 0;
        engine::Group root;
        engine::Rect& r = root.create<engine::Rect>(10.f, 10.f);
        // The target is a handle, so the tween can tell that the object has gone instead of using
        // a dead pointer.
        TweenPtr t = c.to(engine::Handle<engine::Rect>(r), logged({{"time", 1000}, {"delay", 100}, {"y", 100}}));
        // In the delay case no frame runs, so the tween has not started when its object goes.
        k.before(*this, t);
        events.clear();
        r.removeSelf();
        // It takes a frame to notice the missing object. That ends a paused tween as well,
        // although a paused one does not move.
        frameAt(400);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(c.transtable.empty());
        EXPECT_EQ(host.frames, nullptr);
        EXPECT_TRUE(t->completed);
        // The test still holds the tween itself, so calls on it after its end are possible and
        // must do nothing.
        c.resume(t);
        c.cancel(t);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(CtransTest, ADisplayObjectMovesThroughItsNamedProperties) {
    engine::Group root;
    engine::Rect& r = root.create<engine::Rect>(10.f, 10.f);
    // rotation and xScale are left at their defaults of 0 and 1, so halfway to 90 and 3 is 45 and
    // 2.
    r.x = 10, r.alpha = 1;
    c.to(r, {{{"time", 100}, {"x", 20}, {"alpha", 0}, {"rotation", 90}, {"xScale", 3}}});
    frameAt(50);
    EXPECT_FLOAT_EQ(r.x, 15);
    EXPECT_FLOAT_EQ(r.alpha, 0.5f);
    EXPECT_FLOAT_EQ(r.rotation, 45);
    EXPECT_FLOAT_EQ(r.xScale, 2);
    frameAt(100);
    EXPECT_FLOAT_EQ(r.x, 20);
    EXPECT_TRUE(c.transtable.empty());
}

// A listener that overrides three of the event methods; the others keep the base class's
// behaviour. Its log is borrowed from the fixture.
struct Recorder : TweenListener {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void note(const char* event, const TweenTarget& target, const TweenPtr& tween) {
        // Marks the entry if the target handed over is the same map as the tween's own.
        log->push_back(std::string(event) + (target.map() == tween->target.map() ? " with its target" : ""));
    }
    void onStart(const TweenTarget& t, const TweenPtr& tw) override { note("onStart", t, tw); }
    void onComplete(const TweenTarget& t, const TweenPtr& tw) override { note("onComplete", t, tw); }
    void transitionObject(const TweenTarget&, const TweenPtr& tw) override {
        // Shows -1 if pg were not set during the call.
        log->push_back("step pg=" + std::to_string(static_cast<int>(tw->pg.value_or(-1))));
    }
};

TEST_F(CtransTest, AListenerObjectGetsTheMethodNamedLikeTheEvent) {
    auto listener = std::make_shared<Recorder>(&events);
    // The one object serves three events; it has no onRepeat of its own, so that does nothing.
    TweenPtr t = c.to(object(),
                      {{{"time", 100}, {"loops", 2}, {"x", 1}, {"onStart", listener}, {"onRepeat", listener},
                        {"onComplete", listener}, {"onCancel", 12.5}}});
    // Frames at 50, 100, 150 and 200. The first run ends at 100 and reaches the listener's
    // onRepeat, the second ends at 200 and completes.
    framesUntil(200, 50);
    EXPECT_EQ(events, (Events{"onStart with its target", "onComplete with its target"}));
    EXPECT_TRUE(t->onStart.isListener());
    EXPECT_FALSE(t->onCancel);  // a callback field given a number is ignored...
    EXPECT_FALSE(t->to.contains("onCancel"));  // ...and not animated

    events.clear();
    c.to(object(), {{{"time", 100}, {"transitionObject", listener}}});
    // The clock stands at 200, so the frames at 250 and 300 are 50 and 100 into the run.
    framesUntil(400, 50);
    EXPECT_EQ(events, (Events{"step pg=50", "step pg=100"}));
}

TEST_F(CtransTest, ATransitionObjectStepsInPlaceOfThePropertiesWithPgSetOnlyDuringTheCall) {
    auto m = object();
    std::vector<double> pgs;
    TweenPtr t = c.to(m, {{{"time", 100},
                           {"delay", 20},
                           {"x", 50},
                           {"transitionObject",
                            [&](const TweenTarget&, const TweenPtr& self) { pgs.push_back(self->pg.value_or(-1)); }},
                           {"onComplete", logger("done")}}});
    // Motion begins after 20, so the frame at 20 makes no call, 60 gives 40 and 90 gives 70. The
    // late frame at 200 is held to the run's length of 100 and completes it.
    for (int64_t at : {20, 60, 90, 200}) {
        frameAt(at);
        EXPECT_FALSE(t->pg);
    }
    EXPECT_EQ(pgs, (std::vector<double>{40, 70, 100}));
    // x was given a destination, but the step function takes the place of moving properties.
    EXPECT_EQ(m->at("x"), 0);
    EXPECT_EQ(events, Events{"done@200 x=0"});
}

TEST_F(CtransTest, EasingsMapElapsedTimeToProgress) {
    struct Case {
        double elapsed, linear, backnforth;
    };
    const Case cases[] = {{0, 0, 0}, {250, 0.25, 0.5}, {500, 0.5, 1}, {750, 0.75, 0.5}, {1000, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.elapsed);
        EXPECT_DOUBLE_EQ(*c.easing.linear(k.elapsed, 1000, 0, 1), k.linear);
        EXPECT_DOUBLE_EQ(*c.easing.backnforth(k.elapsed, 1000, 0, 1), k.backnforth);
        // The last two arguments are the start and the destination, not the start and a distance:
        // halfway between 10 and 20 gives 15.
        EXPECT_DOUBLE_EQ(*c.easing.linear(k.elapsed, 1000, 10, 20), 10 + 10 * k.linear);
    }

    // A tween with backnforth goes to its destination and back over one run.
    auto m = object();
    c.to(m, {{{"time", 1000}, {"x", 100}, {"transition", c.easing.backnforth}}});
    for (const Case& k : cases) {
        // One later than the elapsed time, because a frame at 0 is not after the tween's creation
        // and would not start it. That shifts x by up to 0.2, hence the tolerance.
        frameAt(static_cast<int64_t>(k.elapsed) + 1);
        EXPECT_NEAR(m->at("x"), 100 * k.backnforth, 0.25);
    }
    EXPECT_TRUE(c.transtable.empty());
    // A zero-length run is complete at once, whatever the easing.
    c.to(m, {{{"x", 7}, {"transition", c.easing.backnforth}}});
    frameAt(2000);
    EXPECT_EQ(m->at("x"), 7);
}

TEST_F(CtransTest, ReservedNamesAreCopiedIntoTheTweenAndNeverAnimated) {
    const char* reserved[] = {"time",     "delay", "onComplete", "onPause", "onResume", "onCancel",        "onRepeat",
                              "onStart", "transition", "delta",  "loops",  "group",    "transitionObject"};
    PropertyMap values;
    // The target has a property under each reserved name, so a reserved entry that was animated by
    // mistake would change a value compared below.
    for (const char* name : reserved) values[name] = 1;
    values["x"] = 0;
    auto m = object(values);
    const TweenFn noop = [](const TweenTarget&, const TweenPtr&) {};
    TweenPtr t = c.to(m, {{{"time", 100},     {"delay", 10},     {"onComplete", noop}, {"onPause", noop},
                           {"onResume", noop}, {"onCancel", noop}, {"onRepeat", noop},   {"onStart", noop},
                           {"transition", c.easing.linear}, {"delta", false}, {"loops", 2}, {"group", "g"},
                           {"x", 40}}});
    EXPECT_EQ(t->to, (PropertyMap{{"x", 40}}));
    EXPECT_EQ(t->time, 100);
    EXPECT_EQ(t->delay, 10);
    EXPECT_EQ(t->loops, 2);
    EXPECT_EQ(t->group, "g");
    EXPECT_TRUE(t->onComplete && t->onPause && t->onResume && t->onCancel && t->onRepeat && t->onStart);
    // Long enough for both runs: two times 10 of delay and 100 of motion end at 220.
    framesUntil(400);
    values["x"] = 40;
    EXPECT_EQ(*m, values);
    // Tested apart from the rest because a transitionObject would have stopped x from moving in
    // the tween above.
    EXPECT_FALSE(c.to(m, {{{"transitionObject", noop}}})->to.contains("transitionObject"));

    // A reserved entry of the wrong kind keeps the default and still does not move.
    TweenPtr u = c.to(m, {{{"time", "slow"}, {"loops", true}, {"x", 0}}});
    EXPECT_EQ(u->time, 0);
    EXPECT_EQ(u->loops, 1);
    EXPECT_EQ(u->to, (PropertyMap{{"x", 0}}));
    EXPECT_EQ(u->transition(1, 2, 0, 1), 0.5);  // linear by default
}

// Uses the global ctrans on a real Runtime instead of the fake host, so frames and suspend events
// take the app's own path.
TEST(CtransRuntime, AttachedToTheAppItMovesOnFramesAndCarriesTweensAcrossASuspension) {
    headless::HeadlessBackend backend(headless::HeadlessOptions{});
    engine::Runtime rt(backend);
    attachCtrans(rt);
    engine::Rect& r = rt.stage().create<engine::Rect>(10.f, 10.f);
    // Brings the headless clock to t and runs one frame there.
    const auto frameAt = [&](int64_t t) {
        backend.waitUntil(t);
        rt.frame();
    };
    frameAt(1000);
    bool done = false;
    ctrans.to(r, {{{"time", 1000}, {"y", 100}, {"onComplete", [&](const TweenTarget&, const TweenPtr&) { done = true; }}}});
    // The tween was created at 1000 with a time of 1000, so 1500 is halfway.
    frameAt(1500);
    EXPECT_FLOAT_EQ(r.y, 50);

    engine::PlatformEvent away;
    away.type = engine::PlatformEvent::Type::Suspend;
    backend.push(away);
    frameAt(1600);
    EXPECT_FLOAT_EQ(r.y, 50) << "the frame that takes the suspend event moves nothing";
    frameAt(6600);
    EXPECT_FLOAT_EQ(r.y, 50) << "nor does any frame while the app is away";
    away.type = engine::PlatformEvent::Type::Resume;
    backend.push(away);
    frameAt(11600);
    // The stamp of the frame that took the suspend event. The resume is taken at 11600, so the
    // start moves by 10000 to 11000.
    EXPECT_EQ(ctrans.lastSuspendTime, 1600);
    // 11600 is 600 into the moved run, hence 60; the run then ends at 12000.
    EXPECT_FLOAT_EQ(r.y, 60);  // where it would have been when the app went away
    frameAt(12000);
    EXPECT_TRUE(done);
    EXPECT_TRUE(ctrans.transtable.empty());

    // The per-frame handler is gone with the last tween: a later tween starts cleanly.
    ctrans.to(r, {{{"time", 100}, {"y", 0}}});
    frameAt(12050);
    EXPECT_FLOAT_EQ(r.y, 50);
    // ctrans is global and outlives this test. It is emptied and detached before rt is destroyed,
    // and its suspend stamp is put back so that later tests find it as it was.
    ctrans.cancelAll();
    detachCtrans();
    ctrans.lastSuspendTime = 0;
}

}  // namespace
