// Sprite sequences on the frame clock: frames, loops, bounce and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "engine/display/sprite.h"
#include "runtime_fakes.h"

namespace {

using namespace engine;
using fakes::Harness;

class SpriteTest : public ::testing::Test {
protected:
    // A 4 × 2 sheet of 10 × 10 frames.
    Sprite& make(std::vector<SpriteSequence> seqs) {
        // The sheet's size has to be set before the sprite is created from it. Frames are numbered
        // from 1 along the rows, 1 to 4 and then 5 to 8.
        core::setConsoleEcho(false);
        h.canvas().files["sheet.png"] = {40, 20};
        auto& s = h.rt.stage().create<Sprite>(h.gfx(), "sheet.png", 10, 10, std::move(seqs));
        s.addSpriteListener([this](const SpriteEvent& e) { events.push_back(phaseName(e.phase)); });
        return s;
    }
    // The sheet frames shown at each `ms` step for `steps` frames.
    std::vector<int> frames(Sprite& s, int steps, int64_t ms) {
        std::vector<int> out;
        for (int i = 0; i < steps; ++i) {
            // Steps first and reads afterwards, so the first entry is the frame after one step,
            // not the starting one.
            h.step(ms);
            out.push_back(s.sheetFrame());
        }
        return out;
    }

    Harness h;
    std::vector<std::string> events;
};

TEST_F(SpriteTest, AForwardSequenceStepsThroughItsFramesAndLoops) {
    auto& s = make({{"walk", 2, 3, {}, 300, 0, LoopDirection::Forward}});
    EXPECT_EQ(s.sheetFrame(), 2);
    h.step();
    EXPECT_EQ(s.sheetFrame(), 2);  // not playing yet
    s.play();
    // Three frames in 300 ms get 100 ms each. From sheet frame 2, 100 ms shows 3, 200 shows 4 and
    // 300 wraps to 2; a loop count of 0 repeats without end.
    EXPECT_EQ(frames(s, 7, 50), (std::vector<int>{2, 3, 3, 4, 4, 2, 2}));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "next", "next", "loop"}));
    EXPECT_TRUE(s.isPlaying());
    // The shown frame is cut from the sheet row by row.
    h.step(100);
    // At 450 ms the second frame of the sequence shows. That is sheet frame 3, the third column,
    // so it is cut at x = 20. frame() counts within the sequence and sheetFrame() within the
    // sheet.
    EXPECT_EQ(s.frame(), 2);
    const auto draws = h.canvas().texturesOf("sheet.png");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].src.x, 20);
    EXPECT_FLOAT_EQ(draws[0].src.y, 0);
}

TEST_F(SpriteTest, AFiniteSequenceEndsOnItsLastFrame) {
    auto& s = make({{"once", 1, 2, {}, 200, 2, LoopDirection::Forward}});
    s.play();
    // Two rounds of 200 ms end at 400 ms, and the last frame then stays up instead of going back
    // to the first.
    EXPECT_EQ(frames(s, 6, 100), (std::vector<int>{2, 1, 2, 2, 2, 2}));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "next", "loop", "next", "ended"}));
    EXPECT_FALSE(s.isPlaying());
    s.play();  // plays again from the start
    h.step(1);
    EXPECT_EQ(s.sheetFrame(), 1);
}

TEST_F(SpriteTest, ABouncingSequenceGoesThereAndBack) {
    auto& s = make({{"bob", 5, 3, {}, 300, 1, LoopDirection::Bounce}});
    s.play();
    // Sheet frames 5, 6 and 7 at 100 ms each: the turn goes from 7 straight back to 6, and one
    // loop covers both directions.
    EXPECT_EQ(frames(s, 5, 100), (std::vector<int>{6, 7, 6, 5, 5}));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "next", "bounce", "next", "ended"}));
}

TEST_F(SpriteTest, ExplicitFramesPauseAndSequenceChanges) {
    auto& s = make({{"idle", 1, 1, {}, 0, 0, LoopDirection::Forward},
                    {"pick", 1, 0, {8, 3, 5}, 300, 0, LoopDirection::Forward}});
    s.setSequence("pick");
    EXPECT_EQ(s.sequence(), "pick");
    s.play();
    // The listed frames 8, 3, 5 are used in their own order; 8 is already up when play starts, so
    // 100 ms shows 3.
    EXPECT_EQ(frames(s, 2, 100), (std::vector<int>{3, 5}));
    s.pause();
    EXPECT_EQ(frames(s, 3, 100), (std::vector<int>{5, 5, 5}));
    s.play();  // carries on from where it paused
    EXPECT_EQ(frames(s, 2, 100), (std::vector<int>{8, 3}));
    // Changing the sequence stops playback and returns to its first frame. An unknown name leaves
    // the current sequence in place.
    s.setSequence("idle");
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.frame(), 1);
    s.setSequence("no such");
    EXPECT_EQ(s.sequence(), "idle");
}

TEST_F(SpriteTest, AListenerMayRemoveTheSpriteWhenItEnds) {
    auto& s = make({{"once", 1, 2, {}, 100, 1, LoopDirection::Forward}});
    Handle<Sprite> handle(s);
    s.addSpriteListener([](const SpriteEvent& e) {
        // Removes the sprite from inside its own event, so playback must not touch it afterwards.
        // The run goes on well past the 100 ms end to cover later frames, and s is not used again.
        if (e.phase == SpritePhase::Ended) e.target->removeSelf();
    });
    s.play();
    h.run(300);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(events.back(), "ended");
}

}  // namespace
