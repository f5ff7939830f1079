#pragma once
// The answer history's files beside a player's record: `answers.jsonl` (one line per
// answer, see answer_history.h) and `history.json` (the day totals of older lines).
//
// The play screen notes each answer in memory (noteAnswer); the lines are appended with
// the next save of the record (flushAnswers, which saveGameData calls), never within a
// frame of their own. An append is one write of whole lines followed by a flush to disk;
// a write that was cut off (a kill, a full disk) leaves a last line without its '\n',
// which readers skip and the next append cuts away before it writes, so the file only
// ever gains whole lines. When the file holds more than kKeptLines + kFoldSlack lines,
// all but the latest kKeptLines are folded into history.json's day totals (written
// first, crash-safe) and answers.jsonl is replaced by the kept lines (crash-safe): the
// fold runs once per kFoldSlack answers, not on every save.
//
// Nothing is read at start-up: the first append reads the file once to learn its length
// and its last line's number. With no answer given, neither file is made.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/answer_history.h"

namespace engine {
class Files;
}

namespace game::history {

inline constexpr size_t kKeptLines = 20000;
inline constexpr size_t kFoldSlack = 5000;

inline constexpr const char* kAnswersFile = "answers.jsonl";
inline constexpr const char* kDaysFile = "history.json";

// An answer to append with the next save (its n is given then). Nothing is noted while
// saving is suspended (the demo).
void noteAnswer(Answer a);
// The answers noted and not yet appended.
const std::vector<Answer>& pendingAnswers();

// Appends the pending answers to `folder` + answers.jsonl in the documents folder (the
// current player's folder by default) and folds when the file has grown past its bound.
// False, with one console line, when the lines could not be written; they stay pending.
bool flushAnswers(engine::Files& files);
bool flushAnswers(engine::Files& files, const std::string& folder);
// The bound and the slack in force (kKeptLines and kFoldSlack unless set otherwise, as
// tests and benchmarks do to fold often).
void setHistoryBounds(size_t kept, size_t slack);

// Forgets what the store learnt of the files (a change of player, a test).
void resetHistoryStore();

// Everything a report reads of one player's history: the day totals and the lines not
// yet folded into them, in order, with the time of the last folded answer for the spans.
struct PlayerHistory {
    Folded folded;
    std::vector<Answer> answers;
    size_t damagedLines = 0;
};
PlayerHistory readHistory(const engine::Files& files, const std::string& folder);

// The crash-safe append alone: `text` (whole lines) at the end of the file at `path`,
// after cutting away a last line without '\n'. False with one console line on failure,
// when the file is as it was.
bool appendWholeLines(const std::string& path, const std::string& text);

}  // namespace game::history
