#pragma once

#include <string>

namespace game {

// The folder, inside the documents folder, that holds the current player's record and the
// files kept beside it: empty for the first player, whose record stands at the documents
// folder's root as it always has, "players/N/" for the others. Every file that belongs to
// a player is named as playerFolder() + its file name.
const std::string& playerFolder();
void setPlayerFolder(std::string folder);

}  // namespace game
