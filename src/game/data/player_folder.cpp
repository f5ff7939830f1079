/*
 * Holds one process-wide string that the setter replaces, empty until then.
 */
#include "game/data/player_folder.h"

#include <utility>

namespace game {

namespace {
std::string folder;
}

const std::string& playerFolder() { return folder; }

void setPlayerFolder(std::string f) { folder = std::move(f); }

}  // namespace game
