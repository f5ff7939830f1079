#pragma once
// The level chooser: the ten levels of the current category as bubbles in three rows
// (four, four, two), a padlock on each locked level, up to three stars under each won
// level (progress_marks.h) with a small tortoise beside them when its best was set at the
// relaxed pace, the back button (to the category chooser) and the glossary
// button. Choosing a level sets level_no and speed_bubble;
// an unlocked one slides the view up off the screen and starts the play screen. The
// screen is made once per run and only shown and hidden afterwards, so its bubbles are
// built once; it follows the category chosen last (levelTable) on every showing.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/display/image.h"
#include "engine/scene/scene.h"
#include "engine/ui/push_button.h"
#include "game/screens/key_focus.h"

namespace game {

// levelTable taken again from CurrentCategory: entry n-1 is true when level n is open.
void takeLevelTable();

// The bubbles' rise time (ms) for a level: max_speed on levels 1 to 6, half of it on
// levels 7 to 10.
double speedForLevel(int level);

class LevelScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    // {"levelTable": [ten booleans]}
    void dumpState(nlohmann::json& out) const override;
    std::vector<engine::DisplayObject*> focusTargets() override;

private:
    void choose(int level);
    void leaveFor(const char* scene, int64_t fadeMs);
    void addPadlock(int level);
    void refreshPadlocks();
    // The stars (and tortoises) of the current category's best scores, made again on
    // every showing.
    void refreshMarks();
    void showButtons(bool shown);

    std::array<engine::Handle<engine::PushButton>, 11> bubbles_;  // by level, 1 to 10
    std::array<engine::Handle<engine::Image>, 11> locks_;
    std::vector<engine::Handle<engine::Image>> marks_;
    engine::Handle<engine::Image> back_, glossary_;
    bool leaving_ = false;  // sliding away: nothing more is chosen until the next showing
};

}  // namespace game
