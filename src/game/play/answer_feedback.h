#pragma once
// What a wrong answer shows: the tapped slot flashes red and shakes for 300 ms
// (`slotN_wrong`), and the slot that would have answered the selected bubble glows for
// 800 ms (`slotN_right`), so that the player sees the right answer. Both only draw; the
// lives and the score are the play screen's as before. They run on the frame clock, as
// sprites do: a suspension of the app stands them still, and they go on afterwards with
// the time they had left.
#include <cstdint>
#include <vector>

#include "engine/anim/frame_clock.h"
#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/ui/push_button.h"

namespace game {

class AnswerFeedback : private engine::FrameClient {
public:
    static constexpr int64_t kWrongMs = 300, kRightMs = 800;

    AnswerFeedback() = default;
    ~AnswerFeedback() override;
    AnswerFeedback(const AnswerFeedback&) = delete;
    AnswerFeedback& operator=(const AnswerFeedback&) = delete;

    // Builds the flash and the glow of one slot (hidden) beside the slot in its panel;
    // called for slots 1, 2, ... in order.
    void addSlot(engine::Group& panel, engine::PushButton& slot, engine::Text& label);
    // A wrong answer on slot `wrong`; `right` answers the selected bubble (0: none).
    void wrongAnswer(int wrong, int right);

private:
    struct Slot {
        engine::Handle<engine::PushButton> button;
        engine::Handle<engine::Text> label;
        engine::Handle<engine::Rect> flash, glow;
        float restX = 0;
        int64_t wrongUntil = 0, rightUntil = 0;
    };
    void advance(int64_t now) override;
    void postpone(int64_t ms) override;

    std::vector<Slot> slots_;
    engine::FrameClock* clock_ = nullptr;  // while registered with it
    bool busy_ = false;       // an effect is showing, or its end still has to be drawn
    int64_t busyUntil_ = 0;   // when the last effect showing ends
};

}  // namespace game
