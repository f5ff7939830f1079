#pragma once
// The guide of a player's very first level: a pointing hand (`guide_hand`) beside the
// lowest bubble of the wave that is wholly in view, and a line of help above the play
// area (`guide_text`: how to answer by touch, or by keys once a key has been pressed).
// When a bubble is selected the hand moves to the slot that answers it. The guide only
// draws on top of the level: it takes no touch and changes no timing, score or life.
// Only the first right answer ends it for good: the record's `guide` is marked done, and
// saved with the level's next save. A level lost or left without one keeps it for the
// next try.
#include <cstdint>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "engine/handle.h"

namespace game {

class GameScreen;

class FirstAnswerGuide {
public:
    explicit FirstAnswerGuide(GameScreen& screen) : screen_(screen) {}

    // Builds the hand and the line on top of `view` when the record has not seen the
    // guide through; otherwise builds nothing.
    void build(engine::Group& view);
    // The first right answer: the guide goes, for good.
    void end();
    // What the hand points at now: "bubble", "answer", or nullptr.
    const char* pointing() const { return pointing_; }

private:
    void frame(int64_t now);
    void place(float x, float y, float rotation, float dt);  // dt: ms since the last frame

    GameScreen& screen_;
    bool active_ = false;
    const char* pointing_ = nullptr;
    engine::Handle<engine::Group> group_;
    engine::Handle<engine::Image> hand_;
    engine::Handle<engine::Text> text_;
    engine::Handle<engine::Rect> plate_;  // behind the line, in large text
    bool placed_ = false;  // the hand has a place it moves on from
    float handX_ = 0, handY_ = 0, handRotation_ = 0;
    int64_t lastFrame_ = 0;
    bool keysShown_ = false;
    std::vector<int> inPlay_;  // the bubbles in play, asked for every frame into one buffer
};

}  // namespace game
