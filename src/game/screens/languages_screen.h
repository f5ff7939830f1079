#pragma once
// The language list, opened from the settings screen: "Device language" first (the
// default), then each language of the game in its own name and script. A golden ring
// (`NAME_on`) marks the choice in force. A tap saves the choice and switches every text
// at once (this list is built anew in the new language); the back button returns to the
// settings screen. Every button is also reached with the arrow keys and taken with Enter.
#include <vector>

#include "engine/display/rect.h"
#include "engine/handle.h"
#include "engine/scene/scene.h"
#include "game/screens/key_focus.h"

namespace game {

class LanguagesScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    // `language`: the record's choice, or null for the device's; `focus` once a key has
    // been pressed.
    void dumpState(nlohmann::json& out) const override;
    std::vector<engine::DisplayObject*> focusTargets() override;

private:
    std::vector<engine::Handle<engine::DisplayObject>> buttons_;  // lang_device first, then back
    bool leaving_ = false;  // the back button was tapped in this showing
};

}  // namespace game
