#pragma once
// Registers every screen of the game with the scene manager under its name.
#include "engine/scene/scene_manager.h"

namespace game {

void registerScreens(engine::SceneManager& scenes);

}  // namespace game
