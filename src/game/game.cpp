#include "game/game.h"

#include <memory>

#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/shell/fonts.h"
#include "game/shell/preview_scene.h"

namespace game {

void startGame(Platform& platform) {
    registerFonts(platform.backend.canvas(), platform.files);
    // The back key never navigates: released after a press, it asks whether to leave.
    auto backSeen = std::make_shared<bool>(false);
    platform.runtime.addKeyListener([&platform, backSeen](const engine::KeyEvent& e) {
        if (e.keyName != "back") return false;
        if (e.down()) {
            *backSeen = true;
        } else if (*backSeen) {
            platform.runtime.showAlert("Frothwell", "\nDo you want to exit?\n", {"Yes", "No"}, [&platform](int button) {
                if (button == 1) platform.runtime.exitApp();
            });
        }
        return true;
    });
    platform.runtime.scenes().registerScene("preview", [&platform] { return std::make_unique<PreviewScene>(platform); });
    platform.runtime.scenes().gotoScene("preview");
}

}  // namespace game
