#include "game/data/game_data.h"
#include "game/data/history_store.h"
#include "game/data/review.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/console.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "game/data/category_loader.h"
#include "game/data/player_folder.h"
#include "game/globals.h"
#include "game/platform.h"

namespace game {
namespace fs = std::filesystem;

namespace {

// The progress file that could not be read in this run (permissions, I/O error): it
// may hold the player's real progress, so no save replaces it. Empty when there is none.
std::string unreadablePath;
bool unreadableSaidSaving = false;

// The record in the file at `path`, or nothing with the reason in `why`. `unread` is set
// when the file is there but could not be read at all (as against read and found bad).
std::optional<engine::Json> readRecord(const engine::Files& files, const std::string& path, std::string& why,
                                       bool& unread) {
    engine::JsonFile file = engine::readJsonFile(files, path, kMaxGameDataBytes, kMaxJsonDepth);
    unread = file.file.status == engine::ReadStatus::denied || file.file.status == engine::ReadStatus::failed;
    if (!file.value) {
        why = file.why;
        return std::nullopt;
    }
    if (!isGoodRecord(*file.value)) {
        why = "it is not a record with a categories list";
        return std::nullopt;
    }
    return std::move(file.value);
}

bool pathTaken(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// A record built from the category list, as on a first launch; saved unless told not to.
void startFresh(engine::Files& files, bool save = true) {
    gameData = freshRecord();
    parseXmlForWords(files, categoryXml);
    if (save) saveGameData(files);
}

// `list` made a list of the first-launch list's length whose entries are all of its
// kind (`ofKind`), keeping those that are and taking the first-launch value elsewhere.
// False when it already was one.
bool repairList(engine::Json& list, const engine::Json& defaults, bool (engine::Json::*ofKind)() const noexcept) {
    bool repaired = !list.is_array() || list.size() != defaults.size();
    engine::Json fixed = engine::Json::array();
    for (size_t i = 0; i < defaults.size(); ++i) {
        const bool usable = list.is_array() && i < list.size() && (list[i].*ofKind)();
        fixed.push_back(usable ? list[i] : defaults[i]);
        repaired = repaired || !usable;
    }
    if (repaired) list = std::move(fixed);
    return repaired;
}

// Gives every category of `record` (those that are objects) `levels` of ten booleans,
// `scores` of ten numbers and `words` that are a list or absent, as the screens need
// them to play: a field of another type or length is repaired from the category list's
// defaults (the first-launch levels and scores, the list's items for the category's id,
// or no items where the list has none). Everything else is kept. Says what was
// repaired, as "category 1 (add): levels, scores; ...", or nothing.
std::string repairCategories(const engine::Files& files, engine::Json& record) {
    if (!isGoodRecord(record)) return {};
    std::string said;
    int number = 0;
    for (engine::Json& category : record["categories"]) {
        ++number;
        if (!category.is_object()) continue;
        std::string fields;
        const auto repaired = [&fields](const char* field) {
            fields += (fields.empty() ? "" : ", ") + std::string(field);
        };
        if (repairList(category["levels"], firstLaunchLevels(), &engine::Json::is_boolean)) repaired("levels");
        if (repairList(category["scores"], firstLaunchScores(), &engine::Json::is_number)) repaired("scores");
        if (const auto words = category.find("words"); words != category.end() && !words->is_array()) {
            if (std::optional<engine::Json> listed = listedWords(files, categoryXml, textField(category, "id")))
                *words = std::move(*listed);
            else
                category.erase(words);
            repaired("words");
        }
        if (!fields.empty()) {
            const std::string id = textField(category, "id");
            said += (said.empty() ? "" : "; ") + std::string("category ") + std::to_string(number) +
                    (id.empty() ? "" : " (" + id + ")") + ": " + fields;
        }
    }
    return said;
}

// Puts the record read from `path` in place, repaired where a category's fields are of
// the wrong type or length; true when something was repaired (and reported).
bool useRecord(const engine::Files& files, const std::string& path, engine::Json record) {
    gameData = std::move(record);
    const std::string repaired = repairCategories(files, gameData);
    if (repaired.empty()) return false;
    core::print("WARNING: the progress file " + path +
                " has fields of the wrong type or length, repaired from the category list's defaults: " + repaired);
    return true;
}

// Entry n (from 1) of the list `field` of `category`, or null.
const engine::Json* levelEntry(const engine::Json& category, const char* field, int n) {
    if (!category.is_object() || n < 1) return nullptr;
    const auto it = category.find(field);
    if (it == category.end() || !it->is_array() || static_cast<size_t>(n) > it->size()) return nullptr;
    return &(*it)[static_cast<size_t>(n - 1)];
}

// The list `field` of `category`, made a list of at least n entries (the first-launch
// values filling the gaps). Null when the category is not an object or n is out of range.
engine::Json* levelList(engine::Json& category, const char* field, int n) {
    if (!category.is_object() || n < 1 || n > kLevelsPerCategory) return nullptr;
    const engine::Json defaults = field == std::string_view("levels") ? firstLaunchLevels() : firstLaunchScores();
    engine::Json& list = category[field];
    if (!list.is_array()) list = defaults;
    while (list.size() < static_cast<size_t>(n)) list.push_back(defaults[list.size()]);
    return &list;
}

}  // namespace

std::string gameDataFileName() { return Package_Name + "_gameData.json"; }

engine::Json freshRecord() {
    return {{"difficulty", "easy"},
            {"categories", engine::Json::array()},
            {"selectedLanguage", "1"},
            {"isMute", false}};
}

engine::Json firstLaunchLevels() {
    engine::Json levels = engine::Json::array({true});
    while (levels.size() < kLevelsPerCategory) levels.push_back(false);
    return levels;
}

engine::Json firstLaunchScores() {
    engine::Json scores = engine::Json::array();
    while (scores.size() < kLevelsPerCategory) scores.push_back(0);
    return scores;
}

bool isGoodRecord(const engine::Json& record) {
    if (!record.is_object()) return false;
    const auto it = record.find("categories");
    return it != record.end() && it->is_array();
}

std::string unsaveableBecause(const engine::Json& record, const std::string& encoded) {
    if (!isGoodRecord(record)) return "it is not a record with a categories list";
    if (encoded.size() > kMaxGameDataBytes) return "it would be larger than " + engine::sizeText(kMaxGameDataBytes);
    if (nestsDeeperThan(encoded, kMaxJsonDepth))
        return "it would nest more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    return {};
}

void loadGameData(engine::Files& files) {
    unreadablePath.clear();
    unreadableSaidSaving = false;
    if (clearCache) {  // the simulator starts from the category list every time
        startFresh(files);
        return;
    }
    const std::string path = files.documentsPath(playerFolder() + gameDataFileName());
    if (!pathTaken(path)) {  // a first launch
        startFresh(files);
        return;
    }
    std::string why;
    bool unread = false;
    if (std::optional<engine::Json> record = readRecord(files, path, why, unread)) {
        if (useRecord(files, path, std::move(*record))) saveGameData(files);
        return;
    }
    if (unread) {  // not shown to be damaged: leave it, and never save over it
        core::print("WARNING: the progress file " + path + " is there but " + why +
                    "; playing on a fresh record that is not saved over it");
        unreadablePath = path;
        startFresh(files, /*save=*/false);
        return;
    }

    // Damaged: keep it for whoever wants to look, then fall back.
    const std::string aside = engine::moveAside(path);
    std::string line = "WARNING: the progress file " + path + " is damaged (" + why + "); ";
    line += aside.empty() ? "it could not be moved aside" : "kept as " + aside;
    const std::string backup = engine::backupPathFor(path);
    std::string backupWhy;
    std::optional<engine::Json> fromBackup;
    bool backupUnread = false;
    if (pathTaken(backup)) {
        fromBackup = readRecord(files, backup, backupWhy, backupUnread);
        if (!fromBackup) {  // kept too, or the next save would replace it
            const std::string backupAside = engine::moveAside(backup);
            line += backupUnread ? "; the backup cannot be used (" + backupWhy + ")"
                                 : "; the backup is damaged too (" + backupWhy + ")";
            if (!backupAside.empty()) line += ", kept as " + backupAside;
        }
    }
    core::print(line + (fromBackup ? "; using the backup " + backup : "; starting a fresh record"));
    // What is used is saved under the file's name at once, so that the next start finds
    // it; a damaged file that could not be moved aside is not overwritten here.
    if (fromBackup) {
        useRecord(files, backup, std::move(*fromBackup));
        if (!aside.empty()) saveGameData(files);
    } else {
        startFresh(files, !aside.empty());
    }
}

void loadGameData() { loadGameData(platform().files); }

namespace {
bool savingSuspended = false;
}

void suspendSaving(bool suspended) { savingSuspended = suspended; }
bool savingIsSuspended() { return savingSuspended; }

bool saveGameData(engine::Files& files) {
    // The demo plays on a record in memory: nothing of it is saved.
    if (savingSuspended) return true;
    history::flushAnswers(files);  // the answers given since the last save, as whole lines
    review::flushReview(files);    // and the equations missed since then
    const std::string path = files.documentsPath(playerFolder() + gameDataFileName());
    if (path == unreadablePath) {
        if (!unreadableSaidSaving)
            core::print("WARNING: not saving progress: " + path + " could not be read and is kept as it is");
        unreadableSaidSaving = true;
        return false;
    }
    const std::string encoded = engine::encode(gameData);
    if (const std::string why = unsaveableBecause(gameData, encoded); !why.empty()) {
        core::print("WARNING: not saving progress to " + path + ": " + why + "; the file keeps what it had");
        return false;
    }
    return engine::replaceFileAtomically(path, encoded);
}

void saveGameData() { saveGameData(platform().files); }

std::string textField(const engine::Json& object, std::string_view key) {
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flagField(const engine::Json& object, std::string_view key) {
    if (!object.is_object()) return false;
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

const engine::Json* categoryAt(const engine::Json& record, int index1) {
    if (!isGoodRecord(record) || index1 < 1) return nullptr;
    const engine::Json& list = record["categories"];
    if (static_cast<size_t>(index1) > list.size()) return nullptr;
    const engine::Json& category = list[static_cast<size_t>(index1 - 1)];
    return category.is_object() ? &category : nullptr;
}

const engine::Json* categoryAt(int index1) { return categoryAt(gameData, index1); }

engine::Json* currentCategory() {
    if (!CurrentCategory) return nullptr;
    return const_cast<engine::Json*>(categoryAt(gameData, *CurrentCategory));
}

bool levelUnlocked(const engine::Json& category, int n) {
    const engine::Json* entry = levelEntry(category, "levels", n);
    return entry && entry->is_boolean() && entry->get<bool>();
}

double levelScore(const engine::Json& category, int n) {
    const engine::Json* entry = levelEntry(category, "scores", n);
    return entry && entry->is_number() ? entry->get<double>() : 0.0;
}

size_t wordCount(const engine::Json& category) {
    if (!category.is_object()) return 0;
    const auto it = category.find("words");
    return it != category.end() && it->is_array() ? it->size() : 0;
}

const engine::Json* wordAt(const engine::Json& category, int index1) {
    if (index1 < 1 || static_cast<size_t>(index1) > wordCount(category)) return nullptr;
    return &category["words"][static_cast<size_t>(index1 - 1)];
}

void setLevelUnlocked(engine::Json& category, int n, bool unlocked) {
    if (engine::Json* list = levelList(category, "levels", n)) (*list)[static_cast<size_t>(n - 1)] = unlocked;
}

void setLevelScore(engine::Json& category, int n, int64_t score) {
    if (engine::Json* list = levelList(category, "scores", n)) (*list)[static_cast<size_t>(n - 1)] = score;
}

int missedCount(const engine::Json& category, int item) {
    if (!category.is_object() || item < 1) return 0;
    const auto missed = category.find("missed");
    if (missed == category.end() || !missed->is_object()) return 0;
    const auto entry = missed->find(std::to_string(item));
    if (entry == missed->end() || !entry->is_number()) return 0;
    const double count = entry->get<double>();
    // Whole counts only, and no more than an int holds (a hand-edited file may say anything).
    if (!(count >= 1 && count <= 1e9) || count != static_cast<double>(static_cast<int>(count))) return 0;
    return static_cast<int>(count);
}

void clearMissed(engine::Json& category) {
    if (category.is_object()) category["missed"] = engine::Json::object();
}

void addMiss(engine::Json& category, int item) {
    if (!category.is_object() || item < 1) return;
    const int count = missedCount(category, item);
    engine::Json& missed = category["missed"];
    if (!missed.is_object()) missed = engine::Json::object();
    missed[std::to_string(item)] = count + 1;
}

bool guideDone(const engine::Json& record) {
    if (!record.is_object()) return false;
    if (auto g = record.find("guide"); g != record.end() && g->is_object()) {
        if (auto done = g->find("done"); done != g->end() && done->is_boolean()) return done->get<bool>();
    }
    auto categories = record.find("categories");
    if (categories == record.end() || !categories->is_array()) return false;
    for (const auto& c : *categories)
        for (int n = 1; n <= kLevelsPerCategory; ++n)
            if (levelScore(c, n) > 0) return true;
    return false;
}

void setGuideDone(engine::Json& record) {
    if (record.is_object()) record["guide"] = {{"done", true}};
}

}  // namespace game
