#pragma once
// The progress record gameData and its file in the documents folder, plus the safe
// readers the screens use on it.
//
// The file is Package_Name + "_gameData.json" in the current player's folder
// (playerFolder(): the documents folder itself for the first player) and holds the JSON encoding of the whole
// record. Saving replaces it atomically (engine/io/atomic_file.h), keeping the previous
// version beside it as "<file>.bak". Loading takes a file that exists but is damaged
// (unreadable, over kMaxGameDataBytes, nested deeper than kMaxJsonDepth, not JSON, or
// not an object with a `categories` list) and moves it aside, never deleting it, to
// "<file>.corrupt-<n>" with the first free n; it then uses the backup when that is a
// good record (a damaged backup is moved aside the same way), else builds a fresh
// record as on a first launch, and saves the result. That is reported in one console
// line. A missing file is a first launch, whatever the backup holds. A file that is
// there but cannot be read (no permission, an I/O error) is not damaged: it is
// reported, left where it is, and the run goes on with a fresh record in memory that
// is never saved over it. Every file is read by engine::readRegularFile, so a FIFO, a
// folder or a link to a device at the file's name counts as damaged, not as a file.
//
// A record read whole (from the file or the backup) is used as it is, but for the fields
// the screens play on: in every category that is an object, `levels` that is not a list
// of ten booleans, `scores` not a list of ten numbers, and `words` present but not a
// list, are repaired from the category list's defaults (the entries of the right kind
// kept in their places, the first-launch value in the others; the list's items for the
// category's id, or none). One console line names what was repaired, and the repaired
// record is saved at once.
//
// Saving refuses a record that loading would reject (not an object with a categories
// list, or over the size or depth limit), with one console line; the file then keeps
// its previous content.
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

inline constexpr size_t kMaxGameDataBytes = engine::kMaxJsonFileBytes;
inline constexpr int kMaxJsonDepth = engine::kMaxJsonNesting;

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
bool savingIsSuspended();

// A JSON object with a `categories` list: what the screens rely on gameData being.
bool isGoodRecord(const engine::Json& record);

// Why saving would refuse `record` (see above), or empty when it may be saved.
std::string unsaveableBecause(const engine::Json& record, const std::string& encoded);

using engine::nestsDeeperThan;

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

// The items the player missed in the latest level start of a category (escaped, or
// answered wrongly), kept in its record as `missed`: an object from the item number (as
// text, from 1) to the number of misses. Other readers of the record do not look at it.
// The count of item n: 0 when the category has no `missed`, when it is not an object, or
// when the entry is not a whole number above 0.
int missedCount(const engine::Json& category, int item);
// Empties the category's `missed` (every level start does).
void clearMissed(engine::Json& category);
// Counts one more miss of item n; a `missed` that is not an object, and an entry that
// is not a count, start again from none. A category that is not an object is left.
void addMiss(engine::Json& category, int item);

// Whether the first-level guide has been seen to its end, kept at the record's top level
// as `guide`: {"done": bool}, which other readers ignore. A record without it (or with a
// damaged one) counts as done only when it already has a best score above 0 somewhere,
// so that a player from before the guide never sees it.
bool guideDone(const engine::Json& record);
// Marks the guide done in `record` (a record that is not an object is left).
void setGuideDone(engine::Json& record);

}  // namespace game
