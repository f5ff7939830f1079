#include "game/screens/screens.h"

#include <memory>

#include "game/screens/home_screen.h"

namespace game {

void registerScreens(engine::SceneManager& scenes) {
    scenes.registerScene("home", [] { return std::make_unique<HomeScreen>(); });
}

}  // namespace game
