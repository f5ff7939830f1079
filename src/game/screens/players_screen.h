#pragma once
// The player chooser: each player of the device as their avatar and name (tap to play as
// them), a rename and a remove button under each, `add` while there are fewer than
// eight, and `back` to home. Add and rename open a form on the same screen: the twelve
// avatars, the name (a text field that takes typed keys, or the device's own input box),
// `ok` and `cancel`. Remove asks twice, the second time naming the player, and moves the
// player's files aside (never deleting them). Built anew on every visit.
#include <functional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/listener_list.h"
#include "engine/scene/scene.h"
#include "engine/ui/text_field.h"
#include "game/screens/key_focus.h"

namespace game {

// The image of avatar n (1..12), in the edition's image folder.
std::string avatarImage(int avatar);

class PlayersScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    void destroy() override;
    // `players` as players.json lists them, `current` (the id of the player playing),
    // `form` (null, or `mode` "add" or "rename", `player`, `avatar`, `name`); `focus`.
    void dumpState(nlohmann::json& out) const override;
    std::vector<engine::DisplayObject*> focusTargets() override;
    bool onKey(const engine::KeyEvent& e) override;

private:
    void buildList();
    void openForm(int player);  // 0: a new player
    void closeForm();
    void chooseAvatar(int avatar);
    void confirmForm();
    void askRemove(int player);
    void choose(int player);
    // Loads the player's record and lets go of the screens built from the last one.
    void playAs(int player);
    void leave();
    void later(std::function<void()> fn);

    engine::Handle<engine::Group> list_, form_;
    std::vector<engine::Handle<engine::DisplayObject>> listTargets_, formTargets_;
    engine::Handle<engine::TextField> field_;
    engine::Handle<engine::Rect> avatarMark_;
    std::vector<engine::Handle<engine::Image>> avatars_;
    bool formOpen_ = false;
    int formPlayer_ = 0;  // the player renamed, 0 when adding
    int formAvatar_ = 1;
    bool leaving_ = false;
    engine::ListenerId textListener_ = 0;
};

}  // namespace game
