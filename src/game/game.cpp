/*
 * Passes the caller's platform to startUp and adds no step.
 */
#include "game/game.h"

#include "game/shell/startup.h"

namespace game {

void startGame(Platform& platform) { startUp(platform); }

}  // namespace game
