#pragma once
// The play screen by keyboard. While a wave is played:
//   Tab, Shift+Tab   select the next or previous bubble in play, the lowest first (the
//                    same selection as a touch on the bubble)
//   1, 2, 3          select bubble 1, 2 or 3 while no bubble is selected
//   0-9, -, .        with a bubble selected: type an answer into the entry beside it
//   Backspace        takes the last character back
//   Enter            answers with the slot that shows the typed number, as a tap on that
//                    slot would; a number no slot shows costs nothing: the entry shakes
//                    and clears. With nothing typed, Enter taps the slot in focus (the
//                    arrows move the focus; that is the way on levels 6 and 9, whose
//                    slots show equations)
//   P                pauses, and on the pause popup resumes
// The screen keeps every digit and P while it is shown, so that the simulator's
// developer keys (1 to 9 switch the language, P writes store files) do not act mid-level.
#include <cstdint>
#include <string>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/input/key_event.h"

namespace game {

class GameScreen;

class KeyboardPlay {
public:
    static constexpr size_t kMaxEntry = 6;  // "-12.25" and the like
    static constexpr int64_t kShakeMs = 360;

    explicit KeyboardPlay(GameScreen& screen) : screen_(screen) {}

    // Builds the entry (hidden) on top of `view` and follows the selected bubble.
    void build(engine::Group& view);
    bool onKey(const engine::KeyEvent& e);
    const std::string& entry() const { return entry_; }

private:
    void cycle(int direction);
    void type(char c);
    void submit();
    void frame(int64_t now);

    GameScreen& screen_;
    std::string entry_;
    int64_t shakeUntil_ = 0;  // the entry shakes (and then clears) until this time
    bool shaking_ = false;
    engine::Handle<engine::Group> group_;
    engine::Handle<engine::Rect> box_;
    engine::Handle<engine::Text> text_;
};

}  // namespace game
