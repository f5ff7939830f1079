#pragma once
// How to play: three small pictures composed from the game's own art (a bubble
// selected; its answer tapped and the bubble popping, with the points a pop gives by
// how low the bubble still was; the hearts and the level's end), a line of text under
// each, a line on the keys, and the back button to the home screen. Reached from the
// "?" button of home. Made once per run; only shown and hidden afterwards.
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/scene/scene.h"
#include "game/screens/key_focus.h"

namespace game {

class HelpScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    // null, or {"focus": ...} once a key has been pressed
    void dumpState(nlohmann::json& out) const override;
    std::vector<engine::DisplayObject*> focusTargets() override;

private:
    // Step n's pane (help_stepN) centred on x, and its line of text under it at textSize;
    // the picture goes into the pane.
    engine::Group& addStep(int n, float x, float textSize);
    static void pictureOfSelecting(engine::Group& panel);
    static void pictureOfPopping(engine::Group& panel);
    static void pictureOfHearts(engine::Group& panel);

    engine::Handle<engine::Image> back_;
    bool leaving_ = false;  // the back button was tapped in this showing
};

}  // namespace game
