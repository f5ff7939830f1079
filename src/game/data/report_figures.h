#pragma once
// The figures of a player's progress report, computed from the record and the answer
// history alone (pure; the report screen and the exported page only show them).
//
// Per category of the record: levels won (of 10) and stars, as the choosers count them;
// answers right of all answers (escapes count as answers not right) over the last
// kWindowDays days, today included; and the time played over the whole history. The
// minutes played on each of the last kChartDays days (today last), and the equations
// missed most often (a wrong answer or an escape) over the last kWindowDays days, most
// missed first, each with its count and its right answer. Days are local calendar days;
// the played time is that of history::playedSpans, split at midnight.
//
// From the review list: the items waiting in each box, those due today and those retired
// in the current local calendar month, for the whole list and per category.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/json_store.h"
#include "game/data/history_store.h"
#include "game/data/review.h"

namespace game {

inline constexpr int kWindowDays = 30;
inline constexpr int kChartDays = 14;
inline constexpr size_t kMissedShown = 10;

struct ReviewFigures {
    std::array<int64_t, review::kBoxes> boxes{};  // items waiting in box 1..5 (retired ones not)
    // Due now, which is due today: an item comes due at a local midnight, and one left
    // from an earlier day stays due.
    int64_t due = 0;
    int64_t retiredThisMonth = 0;
};

struct CategoryFigures {
    std::string id, name;  // name: the record's, the caller may put the shown one
    int won = 0, stars = 0;
    int64_t right = 0, answers = 0;  // in the window
    int64_t playedMs = 0;            // all time
    int64_t lastPlayed = 0;          // time of the latest answer, 0 when none
    ReviewFigures review;            // of the items of this category
    // Whole percent, rounded down so that 100 % means every answer; -1 without answers.
    int accuracy() const { return answers > 0 ? static_cast<int>(right * 100 / answers) : -1; }
};

struct MissedFigure {
    std::string category, shown, right;
    int64_t count = 0;
};

struct ReportFigures {
    std::vector<CategoryFigures> categories;
    std::array<std::string, kChartDays> chartDays;  // "YYYY-MM-DD", oldest first
    std::array<int64_t, kChartDays> chartMs{};       // played on each
    std::vector<MissedFigure> missed;
    int64_t totalPlayedMs = 0;
    ReviewFigures review;         // of the whole list
    bool reviewListed = false;    // the list holds an item, retired or not
};

ReportFigures computeReport(const engine::Json& record, const history::PlayerHistory& history, int64_t nowMs,
                            const review::List& reviewList = {});

// "1 h 05 min", "12 min", "0 min": a duration as the report shows it (whole minutes),
// with the language's words for minutes and hours.
std::string durationText(int64_t ms, const std::string& minutes = "min", const std::string& hours = "h");

}  // namespace game
