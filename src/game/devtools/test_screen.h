#pragma once
// The screen "test" of the desktop simulator: plays the speech of every item of every
// category, one after another, showing the item's texts on a black panel while it
// plays, and lists missing speech files and categories without items on the console.
// The developer key "t" opens it; its back button returns home.
//
// Each showing builds the panel afresh and runs the test from the first item; an item
// moves on when its sound ends or the panel is tapped (which stops a sound still
// playing). An item without speech, or whose sound cannot be loaded, gets a console line
// and the next item follows at once, so one broken file does not stop the test. After
// the last item an alert says "all audio played". Leaving the screen stops the test
// and its sound.
#include <cstdint>
#include <vector>

#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "engine/io/json_store.h"
#include "engine/scene/scene.h"

namespace game::devtools {

// The channel the test plays the speech on.
inline constexpr int kTestChannel = 5;

class TestScreen : public engine::Scene {
public:
    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    void destroy() override;
    // {"position": the number of the item shown last (0 before the first), "items": how
    // many items the test has}.
    void dumpState(nlohmann::json& out) const override;

private:
    void runAudioTest();
    void buildPanel();
    void buildTestList();
    // Shows and plays the next item that can be played, or the closing alert.
    void playNext();
    void stopTest();

    std::vector<engine::Json> items_;  // copies, so that a changed gameData cannot pull them away
    size_t position_ = 0;
    uint64_t run_ = 0;  // counts showings and leavings; a sound's end from an older run is ignored
    engine::Handle<engine::Rect> panel_;
    engine::Handle<engine::Text> lines_[5];
};

}  // namespace game::devtools
