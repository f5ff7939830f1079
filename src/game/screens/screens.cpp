#include "game/screens/screens.h"

#include <memory>

#include "game/screens/credits_screen.h"
#include "game/screens/home_screen.h"
#include "game/screens/settings_screen.h"
#include "game/screens/stats_screen.h"

namespace game {

void registerScreens(engine::SceneManager& scenes) {
    scenes.registerScene("home", [] { return std::make_unique<HomeScreen>(); });
    scenes.registerScene("Settings", [] { return std::make_unique<SettingsScreen>(); });
    scenes.registerScene("stat", [] { return std::make_unique<StatsScreen>(); });
    scenes.registerScene("credit", [] { return std::make_unique<CreditsScreen>(); });
}

}  // namespace game
