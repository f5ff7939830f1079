#pragma once
// The comfort screen: read-aloud, the pace, large high-contrast text, a volume for each of
// music, effects and voice, and calm motion. Each choice is saved at once; the back
// button returns to the settings screen. Made once per run; only shown and hidden
// afterwards. Every control is also reached with the arrow keys and taken with Enter.
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/scene/scene.h"
#include "game/data/comfort_options.h"
#include "game/screens/key_focus.h"

namespace game {

class ComfortScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    // The choices as the record stores them under `comfort`; `focus` once a key has been
    // pressed.
    void dumpState(nlohmann::json& out) const override;
    std::vector<engine::DisplayObject*> focusTargets() override;

private:
    // One control: a small bubble with its text, and the ring that marks it as chosen; a
    // toggle (a control without a text) shows a tick while on.
    struct Choice {
        engine::Handle<engine::DisplayObject> button;
        engine::Handle<engine::Rect> mark;
        engine::Handle<engine::Text> tick;
        bool (*chosen)(const ComfortOptions&);
    };
    void addChoice(const std::string& name, const std::string& text, float x, float y, float w, float h,
                   bool (*chosen)(const ComfortOptions&), void (*choose)(ComfortOptions&));
    void addRowLabel(const std::string& name, const std::string& key, float x, float y, float maxWidth);
    void showChoices();

    std::vector<Choice> choices_;
    engine::Handle<engine::DisplayObject> back_;
    engine::Handle<engine::Text> speechNote_;  // "speech is not available", shown only then
    engine::Handle<engine::Text> voiceNote_;   // "no voice for this language", shown only then
    bool leaving_ = false;  // the back button was tapped in this showing
};

}  // namespace game
