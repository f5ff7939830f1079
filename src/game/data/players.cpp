/*
 * Keeps the list of players in memory in step with the players index and the folders on disk.
 * loadPlayers() fills the list and picks the current player; adding, renaming and removing then
 * change it and rewrite the index from it. The folders back the index up: each player from 2 on
 * has an entry in its own folder, from which a lost or damaged index is rebuilt. The list and the
 * current id are shared, unguarded state, and choosing a player sets the id and playerFolder()
 * together. Failures are mostly reported on the console and do not throw.
 */
#include "game/data/players.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/console.h"
#include "core/utf8.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "game/data/game_data.h"
#include "game/data/player_folder.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"

namespace game {
namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexName = "players.json";
constexpr const char* kEntryName = "player.json";
constexpr const char* kPlayersFolder = "players";
// The files kept beside a record that are not named after it (the answer history, the
// review list).
constexpr const char* kBesideRecord[] = {"answers.jsonl", "history.json", "review.json"};

std::vector<Player> list;
int currentId = 1;

// Gives avatars in turn for ids from 1 up and wraps after kAvatarCount: with 12 avatars, id 12
// gets 12 and id 13 gets (13 - 1) % 12 + 1 = 1.
int defaultAvatar(int id) { return (id - 1) % kAvatarCount + 1; }

Player firstPlayer() {
    Player p;
    p.id = 1;
    p.avatar = defaultAvatar(1);
    return p;
}

// The whole number that `text` is, all of it digits; -1 otherwise.
int wholeNumber(std::string_view text) {
    // from_chars stops at the first character that is no digit, so the test at == end refuses a
    // name with a tail: "12" gives 12, "12.removed-20260101-000000" gives -1. A number too large
    // for int sets ec and gives -1 as well.
    int value = -1;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end && !text.empty() && text[0] != '-' && text[0] != '+' ? value : -1;
}

// Each inner pair starts with a string, which makes the JSON library build an object here, not an
// array of arrays. The keys must stay those that readEntry() looks up.
engine::Json entryJson(const Player& p) {
    return {{"id", p.id}, {"name", p.name}, {"avatar", p.avatar}, {"created", p.created}};
}

// One entry read from JSON: false when it is no entry at all (no usable id); `repaired`
// set when a field had to take its default.
bool readEntry(const engine::Json& j, Player& out, bool& repaired) {
    // `repaired` is only ever raised, so one flag can be carried over a whole list of entries. A
    // false return comes before anything is written to `out`.
    if (!j.is_object()) return false;
    const auto id = j.find("id");
    // The id is compared as a 64-bit value before it is narrowed to int; the other way round,
    // 4294967297 would wrap to 1 and pass.
    if (id == j.end() || !id->is_number_integer() || id->get<int64_t>() < 1 || id->get<int64_t>() > 1000000)
        return false;
    out.id = id->get<int>();
    const auto name = j.find("name");
    if (name != j.end() && name->is_string()) {
        out.name = cleanName(name->get<std::string>());
        // A name that cleaning changes counts as a repair, so even one trailing blank typed into
        // the index makes loadPlayers() move that index aside and write a new one.
        repaired = repaired || out.name != name->get<std::string>();
    } else {
        out.name.clear();
        repaired = true;
    }
    const auto avatar = j.find("avatar");
    if (avatar != j.end() && avatar->is_number_integer() && avatar->get<int64_t>() >= 1 &&
        avatar->get<int64_t>() <= kAvatarCount) {
        out.avatar = avatar->get<int>();
    } else {
        out.avatar = defaultAvatar(out.id);
        repaired = true;
    }
    const auto created = j.find("created");
    if (created != j.end() && created->is_number_integer()) {
        out.created = created->get<int64_t>();
    } else {
        out.created = 0;
        repaired = true;
    }
    return true;
}

std::string playersDir(const engine::Files& files) { return files.documentsPath(kPlayersFolder); }

// The numbers N of the folders "players/N" there are (N >= 2), in order.
std::set<int> playerFoldersFound(const engine::Files& files) {
    // A missing players folder sets ec, which ends the loop at once and leaves the set empty. Only
    // names that are a number throughout count, so a folder moved aside as "3.removed-..." does
    // not bring its player back. Number 1 is passed over because the first player's files stand at
    // the root.
    std::set<int> found;
    std::error_code ec;
    for (fs::directory_iterator it(playersDir(files), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_directory(kind)) continue;
        const int n = wholeNumber(it->path().filename().string());
        if (n >= 2) found.insert(n);
    }
    return found;
}

// The highest number any folder under players/ starts with, removed ones too.
int highestFolderNumber(const engine::Files& files) {
    // The part before the first dot is what counts, so "7.removed-20260101-000000" yields 7 and
    // addPlayer() goes on with 8: the number of a removed player is not given out again while its
    // folder is there. Other names yield -1 and cannot raise the result above its start of 0.
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(playersDir(files), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        highest = std::max(highest, wholeNumber(name.substr(0, name.find('.'))));
    }
    return highest;
}

// The player of folder N as its own player.json says, else with the defaults.
Player fromFolder(const engine::Files& files, int id) {
    // The defaults stand unless player.json is readable and names this same id. An entry with id 3
    // found in "players/5/" is therefore ignored, which keeps ids in the list unique and equal to
    // their folders' numbers.
    Player p;
    p.id = id;
    p.avatar = defaultAvatar(id);
    engine::JsonFile file = engine::readJsonFile(files, files.documentsPath(playerFolderOf(id) + kEntryName));
    bool repaired = false;
    Player read;
    if (file.value && readEntry(*file.value, read, repaired) && read.id == id) p = read;
    return p;
}

bool writeJson(const std::string& path, const engine::Json& value) {
    return engine::replaceFileAtomically(path, engine::encode(value));
}

// Writes the list as it stands, so callers change the list first and save afterwards.
bool saveIndex(const engine::Files& files) { return writeJson(files.documentsPath(kIndexName), playersJson()); }

bool saveEntry(const engine::Files& files, const Player& p) {
    if (p.id == 1) return true;  // the first player's folder is the documents folder itself
    return writeJson(files.documentsPath(playerFolderOf(p.id) + kEntryName), entryJson(p));
}

// The pointer goes into the list's own storage: adding, inserting or erasing a player makes it
// invalid, so it must not be kept across such a call.
Player* findPlayer(int id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Player& p) { return p.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// symlink_status does not follow links, so a dangling link counts as taken. So does a path whose
// status cannot be read, since its type is then none and not not_found.
bool pathTaken(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// "YYYYMMDD-HHMMSS" in UTC.
std::string stamp(int64_t seconds) {
    // UTC keeps the name independent of the device's time zone: 1767225600 gives
    // "20260101-000000".
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char out[32];
    std::strftime(out, sizeof out, "%Y%m%d-%H%M%S", &tm);
    return out;
}

// A free name "players/N.removed-STAMP" (with "-2", "-3", ... when taken).
std::string removedFolder(const engine::Files& files, int id, int64_t now) {
    const std::string base = files.documentsPath(std::string(kPlayersFolder) + "/" + std::to_string(id) +
                                                 ".removed-" + stamp(now));
    std::string path = base;
    // Two removals of one id within the same second would get the same name; the second one gets
    // "-2", the next "-3".
    for (int n = 2; pathTaken(path); ++n) path = base + "-" + std::to_string(n);
    return path;
}

// Moves the first player's files (the record and whatever is named after it, the
// files kept beside it) from the documents folder's root into `dest`.
bool moveFirstPlayerFiles(const engine::Files& files, const std::string& dest) {
    // Returns true only when the folder was made, the whole root was listed and each matching file
    // was moved. One failed rename does not stop the loop; the remaining files are still tried.
    std::error_code ec;
    fs::create_directories(dest, ec);
    if (ec) return false;
    const std::string record = gameDataFileName();
    bool ok = true;
    for (fs::directory_iterator it(files.documentsRoot(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Matching by prefix takes along whatever is derived from these names, such as a file with
        // a further suffix, without a list of the suffixes in use.
        const bool mine = name.rfind(record, 0) == 0 ||
                          std::any_of(std::begin(kBesideRecord), std::end(kBesideRecord),
                                      [&name](const char* b) { return name.rfind(b, 0) == 0; });
        if (!mine) continue;
        std::error_code moved;
        fs::rename(it->path(), fs::path(dest) / name, moved);
        ok = ok && !moved;
    }
    return ok && !ec;
}

}  // namespace

const std::vector<Player>& players() { return list; }

// The fallback serves calls made before loadPlayers(), when the list is empty. Otherwise the
// reference points into the list and lasts only until the list changes.
const Player& currentPlayer() {
    static const Player none = firstPlayer();
    const Player* p = findPlayer(currentId);
    return p ? *p : none;
}

std::string playerFolderOf(int id) {
    return id <= 1 ? std::string() : std::string(kPlayersFolder) + "/" + std::to_string(id) + "/";
}

// An unnamed player with avatar 3 is shown as the text for "animal_3"; while no language is set,
// the result is empty.
std::string shownName(const Player& p) {
    if (!p.name.empty()) return p.name;
    return lang ? lang->getString("animal_" + std::to_string(p.avatar)) : std::string();
}

engine::Json playersJson() {
    engine::Json entries = engine::Json::array();
    for (const Player& p : list) entries.push_back(entryJson(p));
    return {{"players", std::move(entries)}};
}

// The name is decoded first, so that the limit counts characters and cannot cut a multi-byte one
// in half. Blanks at the ends go before the cut, or they would use up some of the 16 places. The
// ideographic space and the no-break space count as blanks too.
std::string cleanName(const std::string& name) {
    std::vector<char32_t> chars;
    for (char32_t c : core::decodeUtf8(core::validUtf8(name)))
        if (!(c < 0x20 || (c >= 0x7f && c < 0xa0))) chars.push_back(c);
    auto blank = [](char32_t c) { return c == U' ' || c == 0x3000 || c == 0xa0; };
    while (!chars.empty() && blank(chars.back())) chars.pop_back();
    size_t from = 0;
    while (from < chars.size() && blank(chars[from])) ++from;
    std::string out;
    // The cut can fall just behind a space: 15 letters, a space and 3 more letters leave 16
    // characters ending in that space, which the loop below takes off again.
    for (size_t i = from; i < chars.size() && i - from < kMaxNameChars; ++i) core::appendUtf8(out, chars[i]);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Works in three steps: take the usable index entries, add players known only by their folder,
// then make sure that there is someone to make current. Any `damage` found on the way leads to a
// new index at the end; a device without index and folders gets the first player in memory and
// nothing is written.
void loadPlayers(engine::Files& files) {
    list.clear();
    const std::string indexPath = files.documentsPath(kIndexName);
    const std::set<int> folders = playerFoldersFound(files);
    std::string damage;  // why the index is rebuilt; empty when it is as written
    bool present = pathTaken(indexPath);
    if (present) {
        engine::JsonFile file = engine::readJsonFile(files, indexPath);
        const engine::Json* entries = nullptr;
        if (!file.value) damage = file.why;
        else if (!file.value->is_object() || !file.value->contains("players") || !(*file.value)["players"].is_array())
            damage = "it is not a list of players";
        else entries = &(*file.value)["players"];
        if (entries) {
            bool repaired = false;
            for (const engine::Json& j : *entries) {
                Player p;
                // Of two entries with one id the first wins, and entries beyond kMaxPlayers are
                // dropped. Either case marks the index as damaged, as an unusable entry does.
                if (!readEntry(j, p, repaired) || findPlayer(p.id) || list.size() >= kMaxPlayers) {
                    repaired = true;
                    continue;
                }
                list.push_back(std::move(p));
            }
            if (repaired) damage = "entries of the wrong kind";
        }
    }
    // A player folder that the index does not list is a player all the same.
    std::string added;
    for (int id : folders) {
        if (findPlayer(id) || list.size() >= kMaxPlayers) continue;
        list.push_back(fromFolder(files, id));
        added += (added.empty() ? "" : ", ") + std::to_string(id);
    }
    if (present && damage.empty() && !added.empty()) damage = "it misses the players found in " + added;
    if (!present && !added.empty()) damage = "it is missing";
    // Without an index to go by, a record at the root is the first player's.
    const bool firstHasRecord = pathTaken(files.documentsPath(gameDataFileName()));
    // A sound index without player 1 is left so, because that player may have been removed. Only
    // with a damaged or missing index does a record at the root bring player 1 back, at the front
    // and so as the current player.
    if (list.empty() || (!damage.empty() && firstHasRecord && !findPlayer(1))) {
        list.insert(list.begin(), firstPlayer());
        if (list.size() > kMaxPlayers) list.pop_back();
    }

    if (!damage.empty()) {
        std::string line = "WARNING: the players index " + indexPath + " ";
        line += present ? "is damaged (" + damage + ")" : "is missing";
        if (present) {
            // The old index is moved out of the way before saveIndex() writes to the same path,
            // which would otherwise replace the only copy of it.
            const std::string aside = engine::moveAside(indexPath);
            line += aside.empty() ? "" : "; kept as " + aside;
        }
        line += "; rebuilt from the folders found: " + std::to_string(list.size()) + " players";
        core::print(line);
        saveIndex(files);
    }
    // front() is valid here because an empty list was given the first player above.
    currentId = list.front().id;
    setPlayerFolder(playerFolderOf(currentId));
}

int addPlayer(engine::Files& files, const std::string& name, int avatar, int64_t now) {
    if (list.size() >= kMaxPlayers) {
        core::print("WARNING: a device keeps at most " + std::to_string(kMaxPlayers) + " players");
        return 0;
    }
    // The new id lies above all folder numbers and all listed ids. With only player 1 and no
    // folders, the highest folder number is 0, the list raises it to 1 and the new player gets 2.
    int id = highestFolderNumber(files);
    for (const Player& p : list) id = std::max(id, p.id);
    ++id;
    Player p;
    p.id = id;
    p.name = cleanName(name);
    p.avatar = avatar >= 1 && avatar <= kAvatarCount ? avatar : defaultAvatar(id);
    p.created = now;
    const std::string folder = files.documentsPath(playerFolderOf(id));
    if (!files.makeDirectories(folder) || !saveEntry(files, p)) {
        core::print("WARNING: could not make the player folder " + folder + "; no player added");
        return 0;
    }
    // The player joins the list only once its folder and its own entry are on disk. If the index
    // then fails, the id is still returned, as the next loadPlayers() finds the folder.
    list.push_back(p);
    if (!saveIndex(files)) core::print("WARNING: could not write the players index; player " + std::to_string(id) +
                                       " is kept in " + folder + " and found there at the next start");
    return id;
}

// The result tells only whether the player exists: a failed save is reported on the console and
// still returns true. An avatar outside 1..kAvatarCount leaves the present one as it is.
bool renamePlayer(engine::Files& files, int id, const std::string& name, int avatar) {
    Player* p = findPlayer(id);
    if (!p) return false;
    p->name = cleanName(name);
    if (avatar >= 1 && avatar <= kAvatarCount) p->avatar = avatar;
    const bool saved = saveEntry(files, *p) && saveIndex(files);
    if (!saved) core::print("WARNING: could not save the players index; the new name lasts for this run only");
    return true;
}

bool removePlayer(engine::Files& files, int id, int64_t now) {
    if (list.size() <= 1 || !findPlayer(id)) return false;
    const std::string dest = removedFolder(files, id, now);
    // Stays true when a later player has no folder: there is nothing to move, and only the list
    // entry goes.
    bool moved = true;
    if (id == 1) {
        moved = moveFirstPlayerFiles(files, dest);
    } else if (const std::string folder = files.documentsPath(std::string(kPlayersFolder) + "/" + std::to_string(id));
               pathTaken(folder)) {
        std::error_code ec;
        fs::rename(folder, dest, ec);
        moved = !ec;
    }
    if (!moved) {
        core::print("WARNING: could not move player " + std::to_string(id) + "'s files aside to " + dest +
                    "; the player is kept");
        return false;
    }
    // The list is changed after the files have moved, so a failed move returns above with the
    // player still listed.
    list.erase(std::find_if(list.begin(), list.end(), [id](const Player& p) { return p.id == id; }));
    saveIndex(files);
    core::print("player " + std::to_string(id) + " removed; their files are kept in " + dest);
    // Comes after the erase, so that front() is one of the players left.
    if (currentId == id) setCurrentPlayer(list.front().id);
    return true;
}

// The id and the folder change together, since currentPlayer() reads one and the file names are
// built from the other. An unknown id leaves both alone.
bool setCurrentPlayer(int id) {
    if (!findPlayer(id)) return false;
    currentId = id;
    setPlayerFolder(playerFolderOf(id));
    return true;
}

}  // namespace game
