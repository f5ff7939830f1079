#pragma once
// The game's entry point, called once by the app after the engine is up.
#include "game/platform.h"

namespace game {

// Registers the fonts and screens and shows the first one.
void startGame(Platform& platform);

}  // namespace game
