#include "game/screens/screens.h"

#include <memory>

#include "game/devtools/test_screen.h"
#include "game/platform.h"
#include "game/globals.h"
#include "game/screens/home_screen.h"

namespace game {

void registerScreens(engine::SceneManager& scenes) {
    scenes.registerScene("home", [] { return std::make_unique<HomeScreen>(); });
    // The audio test is a developer tool: it exists in the desktop simulator only.
    if (platform().simulator)
        scenes.registerScene("test", [] { return std::make_unique<devtools::TestScreen>(); });
}

}  // namespace game
