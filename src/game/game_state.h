#pragma once
// The game's part of the state dump: the shared globals, the progress record and the
// latest analytics hits sent.
#include <nlohmann/json.hpp>

namespace game {

// Adds "globals", "gameData", "analytics", "analyticsDropped" and "tweens" (the live
// ctrans tweens) to `out`.
void dumpGameState(nlohmann::json& out);

}  // namespace game
