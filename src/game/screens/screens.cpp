#include "game/screens/screens.h"

#include <memory>

#include "game/play/game_screen.h"
#include "game/screens/home_screen.h"

namespace game {

void registerScreens(engine::SceneManager& scenes) {
    scenes.registerScene("home", [] { return std::make_unique<HomeScreen>(); });
    scenes.registerScene("game", [] { return std::make_unique<GameScreen>(); });
}

}  // namespace game
