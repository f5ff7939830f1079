#pragma once
// The game's part of the state dump: the shared globals, the progress record and the
// analytics hits sent so far.
#include <nlohmann/json.hpp>

namespace game {

// Adds "globals", "gameData" and "analytics" to `out`.
void dumpGameState(nlohmann::json& out);

}  // namespace game
