#include "game/game.h"

#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/shell/fonts.h"
#include "game/shell/preview_scene.h"

namespace game {

void startGame(Platform& platform) {
    registerFonts(platform.backend.canvas(), platform.files);
    platform.runtime.scenes().registerScene("preview", [&platform] { return std::make_unique<PreviewScene>(platform); });
    platform.runtime.scenes().gotoScene("preview");
}

}  // namespace game
