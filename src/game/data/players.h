#pragma once
// The players of one device. Each has a record of their own in the progress file's
// format (gameDataFileName()) in their folder inside the documents folder: the first
// player's at the folder's root, as before there were players, player N's in
// "players/N/" (each file beside the record, its backup and the comfort choices it holds,
// goes with it). The index "players.json" at the documents folder's root lists them:
//
//   {"players": [{"id": 1, "name": "Ana", "avatar": 3, "created": 1767225600}, ...]}
//
// id 1 is the first player; `name` is at most kMaxNameChars characters, empty for the
// avatar animal's name in the current language; `avatar` 1..kAvatarCount; `created` in
// seconds since 1970 UTC. Each player N >= 2 also keeps its own entry as "player.json" in
// its folder, so that a folder copied to another device brings its name along.
//
// With no index the device has one player, the first, and nothing of this is written
// until a second player is added (or the first renamed). A damaged index (not JSON, not
// such a list, entries of the wrong kind) is moved aside as players.json.corrupt-N and
// rebuilt from the folders found, with one console line; so is an index that misses a
// player folder that is there. A removed player's folder is never deleted: it is moved
// aside as "players/N.removed-YYYYMMDD-HHMMSS" (the first player's files are moved into
// such a folder).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/json_store.h"

namespace engine {
class Files;
}

namespace game {

inline constexpr size_t kMaxPlayers = 8;
inline constexpr int kAvatarCount = 12;
inline constexpr size_t kMaxNameChars = 16;

struct Player {
    int id = 1;
    std::string name;
    int avatar = 1;
    int64_t created = 0;
};

// The players in the index's order (at least one once loadPlayers() has run).
const std::vector<Player>& players();
// The player whose record is in gameData.
const Player& currentPlayer();
// The folder of player `id` inside the documents folder: "" for 1, "players/N/".
std::string playerFolderOf(int id);
// The name shown for `p`: its own, or its animal's in the current language.
std::string shownName(const Player& p);
// The index as players.json holds it.
engine::Json playersJson();

// Reads the index (rebuilding a damaged one) and makes the first listed player current:
// sets playerFolder() to that player's folder. Run before the record is loaded.
void loadPlayers(engine::Files& files);

// Adds a player with its own folder; its id, or 0 (with a console line) when there are
// kMaxPlayers already or the folder or index could not be written.
int addPlayer(engine::Files& files, const std::string& name, int avatar, int64_t now);
// Changes a player's name and avatar; false when there is no such player.
bool renamePlayer(engine::Files& files, int id, const std::string& name, int avatar);
// Moves the player's folder aside and takes it off the index; never the last player.
// The current player removed, the first one left becomes current (its folder set; the
// caller loads its record). False when nothing was removed.
bool removePlayer(engine::Files& files, int id, int64_t now);
// Makes player `id` current: sets playerFolder(). False when there is no such player.
bool setCurrentPlayer(int id);

// A name as kept: valid UTF-8 without control characters, spaces trimmed at both ends,
// at most kMaxNameChars characters.
std::string cleanName(const std::string& name);

}  // namespace game
