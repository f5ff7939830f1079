#include "game/screens/screens.h"

#include <memory>

#include "game/screens/category_screen.h"
#include "game/screens/home_screen.h"
#include "game/screens/level_screen.h"

namespace game {

void registerScreens(engine::SceneManager& scenes) {
    scenes.registerScene("home", [] { return std::make_unique<HomeScreen>(); });
    scenes.registerScene("category", [] { return std::make_unique<CategoryScreen>(); });
    scenes.registerScene("levels", [] { return std::make_unique<LevelScreen>(); });
}

}  // namespace game
