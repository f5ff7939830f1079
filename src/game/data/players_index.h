#pragma once
// A reader of the players' index `players.json` in the documents folder (a list of
// {"id", "name", "avatar", "created"}), for the report's names and the classroom report.
// Player 1's record is the documents folder's own; player N > 1 keeps hers in
// "players/N/". Without the file (one player), or with a damaged one, the list is what
// can be trusted of it: entries of the wrong kind are skipped, a player folder found on
// disk but missing from the list is added, and player 1 is always there. A name that is
// empty stays empty: the caller gives the default name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Files;
}

namespace game {

struct PlayerEntry {
    int id = 1;
    std::string name;
    std::string avatar;
    int64_t created = 0;
};

inline constexpr const char* kPlayersIndexFile = "players.json";
inline constexpr int kMaxPlayers = 8;

// The entries of an index's text, in its order, ids 1..kMaxPlayers each at most once.
std::vector<PlayerEntry> parsePlayersIndex(std::string_view text);
// The index of a documents folder, completed as above, by id.
std::vector<PlayerEntry> readPlayersIndex(const engine::Files& files);
// "" for player 1, "players/N/" for the others.
std::string folderOfPlayer(int id);
// The id whose folder is `folder` (1 for "").
int playerOfFolder(const std::string& folder);

}  // namespace game
