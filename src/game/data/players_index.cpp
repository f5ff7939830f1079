/*
 * Reads the players index without ever writing it, and fills its gaps from the folders on disk.
 * parsePlayersIndex() turns text into entries and needs no files; readPlayersIndex() feeds it the
 * index, adds what is missing and sorts by id. The two folder functions convert between an id and
 * its folder name.
 */
#include "game/data/players_index.h"

#include <algorithm>
#include <sys/stat.h>

#include "engine/io/files.h"
#include "engine/io/json_store.h"

namespace game {

std::vector<PlayerEntry> parsePlayersIndex(std::string_view text) {
    std::vector<PlayerEntry> out;
    if (engine::nestsDeeperThan(text, engine::kMaxJsonNesting)) return out;
    // Parsing without exceptions turns broken text into a discarded value, which is no array and
    // so gives an empty list. A bare array is accepted as well as an object holding "players".
    const engine::Json j = engine::Json::parse(text, nullptr, false);
    const engine::Json* list = &j;
    if (j.is_object() && j.contains("players")) list = &j["players"];
    if (!list->is_array()) return out;
    for (const auto& p : *list) {
        // contains() must come before the [] on a const value, where a missing key is undefined
        // behaviour.
        if (!p.is_object() || !p.contains("id") || !p["id"].is_number_integer()) continue;
        const auto id = p["id"].get<int64_t>();
        if (id < 1 || id > kMaxPlayers) continue;
        if (std::any_of(out.begin(), out.end(), [id](const PlayerEntry& e) { return e.id == id; })) continue;
        PlayerEntry e;
        e.id = static_cast<int>(id);
        if (p.contains("name") && p["name"].is_string()) e.name = p["name"].get<std::string>();
        if (p.contains("avatar") && p["avatar"].is_string()) e.avatar = p["avatar"].get<std::string>();
        // A numeric avatar becomes text, 3 giving "3"; other kinds leave it empty.
        if (p.contains("avatar") && p["avatar"].is_number_integer()) e.avatar = std::to_string(p["avatar"].get<int64_t>());
        if (p.contains("created") && p["created"].is_number_integer()) e.created = p["created"].get<int64_t>();
        out.push_back(std::move(e));
    }
    return out;
}

std::string folderOfPlayer(int id) { return id <= 1 ? std::string() : "players/" + std::to_string(id) + "/"; }

int playerOfFolder(const std::string& folder) {
    if (folder.rfind("players/", 0) != 0) return 1;
    try {
        // stoi stops at the closing slash, so "players/3/" gives 3. Text without a number throws
        // and falls back to 1, as does a number below 1.
        return std::max(1, std::stoi(folder.substr(8)));
    } catch (...) {
        return 1;
    }
}

std::vector<PlayerEntry> readPlayersIndex(const engine::Files& files) {
    std::vector<PlayerEntry> out;
    const std::string path = files.documentsRoot() + "/" + kPlayersIndexFile;
    if (files.exists(path))
        if (const auto text = files.readFile(path, engine::kMaxJsonFileBytes)) out = parsePlayersIndex(*text);
    // Captures the list by reference, so it also sees the entries added below.
    const auto has = [&out](int id) {
        return std::any_of(out.begin(), out.end(), [id](const PlayerEntry& e) { return e.id == id; });
    };
    if (!has(1)) out.push_back({1, "", "", 0});
    for (int id = 2; id <= kMaxPlayers; ++id) {
        struct stat st {};
        const std::string dir = files.documentsRoot() + "/" + folderOfPlayer(id);
        if (!has(id) && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) out.push_back({id, "", "", 0});
    }
    std::sort(out.begin(), out.end(), [](const PlayerEntry& a, const PlayerEntry& b) { return a.id < b.id; });
    return out;
}

}  // namespace game
