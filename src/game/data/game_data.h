#pragma once
// The progress record gameData and its file in the documents folder, plus the safe
// readers the screens use on it.
//
// The file is Package_Name + "_gameData.json" and holds the JSON encoding of the whole
// record. Saving replaces it atomically (engine/io/atomic_file.h), keeping the previous
// version beside it as "<file>.bak". Loading takes a file that exists but is damaged
// (unreadable, over kMaxGameDataBytes, nested deeper than kMaxJsonDepth, not JSON, or
// not an object with a `categories` list) and moves it aside, never deleting it, to
// "<file>.corrupt-<n>" with the first free n; it then uses the backup when that is a
// good record (a damaged backup is moved aside the same way), else builds a fresh
// record as on a first launch, and saves the result. That is reported in one console
// line. A missing file is a first launch, whatever the backup holds.
//
// The no-argument forms act on the global gameData and platform().files; the forms
// taking engine::Files are the same code with the folders given (tests use them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/json_store.h"

namespace engine {
class Files;
}

namespace game {

inline constexpr size_t kMaxGameDataBytes = 4u << 20;
inline constexpr int kMaxJsonDepth = 64;

// "com.brightfen.algebra_gameData.json" in this edition.
std::string gameDataFileName();

// difficulty "easy", an empty categories list, selectedLanguage "1", isMute false.
engine::Json freshRecord();

inline constexpr int kLevelsPerCategory = 10;
// A new category's `levels` (level 1 open, the other nine locked) and `scores` (all 0).
engine::Json firstLaunchLevels();
engine::Json firstLaunchScores();

// Sets gameData from the progress file, or builds a fresh one from the category list
// (always when clearCache is set) and saves it.
void loadGameData();
void loadGameData(engine::Files& files);

// Writes gameData to the progress file. False (and one console line) when it could not;
// the previous file is then untouched.
void saveGameData();
bool saveGameData(engine::Files& files);

// While suspended (the demo plays on a record in memory), saving writes nothing and
// reports success.
void suspendSaving(bool suspended);

// A JSON object with a `categories` list: what the screens rely on gameData being.
bool isGoodRecord(const engine::Json& record);

// True when the arrays and objects in `text` nest deeper than maxDepth (brackets
// inside strings do not count). Checked before parsing, since copying, comparing and
// encoding a parsed value recurse once per level.
bool nestsDeeperThan(std::string_view text, int maxDepth);

// --- Safe readers: a missing field or a value of the wrong type never throws ---

// A text or boolean field of an object; "" or false when it is missing or of another type.
std::string textField(const engine::Json& object, std::string_view key);
bool flagField(const engine::Json& object, std::string_view key);

// Category index1 (from 1) of `record` (gameData by default) when it is an object.
const engine::Json* categoryAt(int index1);
const engine::Json* categoryAt(const engine::Json& record, int index1);
// The record that the global CurrentCategory names in gameData, for reading and
// writing; nullptr when none is chosen or the record has no such category.
engine::Json* currentCategory();

// Level n (1 to 10) is unlocked only when its entry is the boolean true.
bool levelUnlocked(const engine::Json& category, int n);
// The best score of level n when its entry is a number, else 0.
double levelScore(const engine::Json& category, int n);
// The number of items; an absent or non-list `words` counts as empty.
size_t wordCount(const engine::Json& category);
// Item index1 (from 1) when there is one, else null.
const engine::Json* wordAt(const engine::Json& category, int index1);

// Writers for level n (1 to 10). A `levels` or `scores` field that is missing or not a
// list becomes the first-launch list first; a category that is not an object is left.
void setLevelUnlocked(engine::Json& category, int n, bool unlocked);
void setLevelScore(engine::Json& category, int n, int64_t score);

}  // namespace game
