#pragma once
// A review round on the play screen: the current player's missed equations that are due
// today (at most twelve, mixed across categories) come back as the game's own waves. The
// round keeps what is still to come, sends each first answer of a bubble through the box
// rules (saved at once, crash-safe), and brings an item answered wrongly or let escape
// back once more at the round's end. It plays at the level of its hardest item (that
// level's bubbles a wave and answer slots), at the relaxed rise of the difficulty.
#include <cstdint>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/data/review.h"

namespace engine {
class Files;
}

namespace game {

class ReviewRound {
public:
    struct Entry {
        review::Item item;
        bool retry = false;  // its second time in the round, after a wrong answer
    };

    // Takes the items due at `now` from the current player's list (what is pending is
    // saved first, so the list is whole).
    void start(engine::Files& files, int64_t now);
    // The level whose waves the round plays: its hardest item's (1 for an empty round).
    int level() const { return level_; }
    // The next wave: up to `bubbles` entries; once the round's own items are over, the
    // ones missed in it, mixed after the last one shown. Empty when the round is over.
    std::vector<Entry> nextWave(int bubbles);
    // The first answer to an entry's bubble (an escape is a wrong one): through the box
    // rules and saved; a wrong one brings it back at the end, once. A retry's answer
    // leaves the boxes as they are (the item is in box 1 already).
    void answered(engine::Files& files, const Entry& entry, bool right, int64_t now);
    // Bubbles still to come after the wave in play.
    int waiting() const { return static_cast<int>(queue_.size() + retries_.size()); }
    int learned() const { return learned_; }
    int again() const { return again_; }

private:
    std::vector<Entry> queue_, retries_;
    std::string lastCategory_;
    int level_ = 1;
    int learned_ = 0, again_ = 0;
};

// The answers the slots of a round's wave show: the wave's right answers, and then as
// many more as `slots` needs of what the items' own levels offer (equations where a
// level puts equations on the slots), none of them answering a bubble of the wave;
// shuffled.
std::vector<std::string> reviewSlotTexts(const std::vector<ReviewRound::Entry>& wave, int slots, core::Random& rng);

// Whether a slot showing `slot` answers the bubble of `item`: its right answer, or (as in
// a level) a number that solves the other's equation.
bool answers(const review::Item& item, const std::string& slot);

}  // namespace game
