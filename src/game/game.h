#pragma once
// The game's entry point, called once by the app after the engine is up.
#include "game/platform.h"

namespace game {

// Runs the start-up sequence: the splash screen follows, then the menus.
void startGame(Platform& platform);

}  // namespace game
