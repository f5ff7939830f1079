/*
 * Fills the scene manager's table of screens, pairing a name with a factory that makes a new
 * screen object on each call. Registering builds no screen; that waits until the manager runs the
 * factory. The names are the link between screens, since code that changes scene passes the name
 * and not the class.
 */
#include "game/screens/screens.h"

#include <memory>

#include "game/devtools/test_screen.h"
#include "game/globals.h"
#include "game/platform.h"
#include "game/play/game_screen.h"
#include "game/screens/category_screen.h"
#include "game/screens/comfort_screen.h"
#include "game/screens/credits_screen.h"
#include "game/screens/glossary_screen.h"
#include "game/screens/help_screen.h"
#include "game/screens/home_screen.h"
#include "game/screens/languages_screen.h"
#include "game/screens/level_screen.h"
#include "game/screens/players_screen.h"
#include "game/screens/report_screen.h"
#include "game/screens/settings_screen.h"
#include "game/screens/stats_screen.h"

namespace game {

// A name is matched by its text, so renaming one means changing its callers too: the settings
// screen, for example, asks for "home", "comfort" and "languages".
void registerScreens(engine::SceneManager& scenes) {
    scenes.registerScene("home", [] { return std::make_unique<HomeScreen>(); });
    // The one name here with a capital letter; a request has to spell it the same way.
    scenes.registerScene("Settings", [] { return std::make_unique<SettingsScreen>(); });
    scenes.registerScene("comfort", [] { return std::make_unique<ComfortScreen>(); });
    scenes.registerScene("languages", [] { return std::make_unique<LanguagesScreen>(); });
    // Some names differ from their class, as "stat", "credit" and "levels" do.
    scenes.registerScene("stat", [] { return std::make_unique<StatsScreen>(); });
    scenes.registerScene("report", [] { return std::make_unique<ReportScreen>(); });
    scenes.registerScene("credit", [] { return std::make_unique<CreditsScreen>(); });
    scenes.registerScene("help", [] { return std::make_unique<HelpScreen>(); });
    // The audio test is a developer tool: it exists in the desktop simulator only.
    if (platform().simulator)
        scenes.registerScene("test", [] { return std::make_unique<devtools::TestScreen>(); });
    scenes.registerScene("game", [] { return std::make_unique<GameScreen>(); });
    scenes.registerScene("category", [] { return std::make_unique<CategoryScreen>(); });
    scenes.registerScene("levels", [] { return std::make_unique<LevelScreen>(); });
    scenes.registerScene("glossary", [] { return std::make_unique<GlossaryScreen>(); });
    scenes.registerScene("players", [] { return std::make_unique<PlayersScreen>(); });
}

}  // namespace game
