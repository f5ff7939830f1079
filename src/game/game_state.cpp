#include "game/game_state.h"

namespace game {

void dumpGameState(nlohmann::json& out) {
    out["globals"] = nlohmann::json::object();
    out["gameData"] = nlohmann::json::object();
    out["analytics"] = nlohmann::json::array();
}

}  // namespace game
