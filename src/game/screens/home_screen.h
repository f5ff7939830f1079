#pragma once
// The main menu: the edition's title over the shared background and the rising bubbles,
// the start, statistics and rate bubbles, the sound toggle, the settings and credits
// buttons, the "?" button of the how-to-play page in the top-left corner, and the
// current player's avatar near the top-right one, the way to the player chooser. It starts
// the menu music, and it lives for the whole run once made.
#include <functional>

#include "engine/anim/timer.h"
#include "engine/display/text.h"
#include "engine/display/image.h"
#include "engine/scene/scene.h"
#include "engine/ui/push_button.h"
#include "game/screens/key_focus.h"

namespace game {

class HomeScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    void destroy() override;
    // null, or {"focus": ...} once a key has been pressed
    void dumpState(nlohmann::json& out) const override;
    std::vector<engine::DisplayObject*> focusTargets() override;

private:
    engine::PushButton& bubbleButton(const char* name, const char* key, float x, std::function<void()> onRelease,
                                     engine::Handle<engine::Text>& label);
    void showSoundFace();
    void toggleSound();
    // Fades the view out over `ms`, then asks for `scene` with a 20 ms fade. From then on
    // until home shows again, no button of the screen does anything.
    void leaveFor(const char* scene, int64_t ms, bool reenableStart = false);
    void idleStep(int n);
    // The players button: the current player's avatar, in the top-right corner.
    void showPlayerAvatar();

    engine::Handle<engine::Image> title_, voice_, mute_, settings_, credits_, help_, players_;
    int playerAvatar_ = 0;  // the avatar the players button shows
    engine::Handle<engine::PushButton> start_, stat_, rate_;
    engine::Handle<engine::Text> startLabel_, statLabel_, rateLabel_;
    float cornerRestY_ = 0;  // the corner buttons' height before their bob
    bool leaving_ = false;   // a button has asked for another screen in this showing
    engine::TimerId idleDelay_ = 0, idleTimer_ = 0;
};

}  // namespace game
