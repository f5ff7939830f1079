#pragma once
// The settings screen: the difficulty (the bubbles' rise time), and first the
// translation column when the category list names a second translation language. It
// has no back button: choosing a difficulty saves it and goes home. A golden ring
// (`difficulty_mark`) stands around the difficulty in force, so the screen tells it
// before a choice is made. A privacy-policy link stands at the bottom, and the way to the
// comfort options in the bottom-left corner, and to the language list in the top-right
// one. Made once per run (and again after a change of language); only shown and hidden
// afterwards.
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/handle.h"
#include "engine/scene/scene.h"
#include "engine/ui/push_button.h"
#include "game/screens/key_focus.h"

namespace game {

// The maker's privacy-policy page: "/mobile-apps-privacy-policy/" on the maker's site.
std::string privacyPolicyUrl();

class SettingsScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    void dumpState(nlohmann::json& out) const override;
    // The bubbles of the step shown, and the comfort and language buttons.
    std::vector<engine::DisplayObject*> focusTargets() override;

private:
    // `n` bubbles across the middle of `group` with a butterfly between neighbours.
    std::vector<engine::Handle<engine::PushButton>> addBubbles(engine::Group& group, const std::string* names,
                                                               const std::string* labels, int n,
                                                               void (SettingsScreen::*choose)(int));
    void chooseDifficulty(int index);   // 0 easy, 1 medium, 2 hard
    void chooseTranslation(int index);  // 0 to 2: column "1" to "3"
    static void slideIn(engine::Group& group);
    // Puts the ring around the bubble of the difficulty whose rise time is max_speed.
    void markDifficulty();

    engine::Handle<engine::Group> translation_, difficulty_;
    std::vector<engine::Handle<engine::PushButton>> difficultyBubbles_;  // easy, medium, hard
    engine::Handle<engine::Rect> mark_;
    engine::Handle<engine::DisplayObject> comfort_, language_;
    bool translationShown_ = false;  // the step being shown is the translation choice
    // A choice of this showing is under way; further taps while its group moves or the
    // view fades change nothing (no second save, no second scene change).
    bool translationChosen_ = false, difficultyChosen_ = false;
    bool leaving_ = false;  // for the comfort or the languages screen
};

}  // namespace game
