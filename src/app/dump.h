#pragma once
// The state dump of the dump command: one JSON object with the clock, the scene, the
// shown objects and texts, the console, audio operations, analytics hits, the open
// alert, opened addresses and the game's own state.
#include <string>

#include "game/platform.h"

namespace app {

std::string dumpState(game::Platform& platform);

}  // namespace app
