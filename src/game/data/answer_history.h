#pragma once
// A player's answer history as values: one Answer per answer given or bubble escaped, its
// line in `answers.jsonl` (one JSON object a line), and the day totals of `history.json`
// into which the oldest lines are folded. Everything here is pure: text in, values out.
//
// A line: {"n":7,"time":1767225600000,"category":"add","level":1,"shown":"x + 4 = 9",
//          "chosen":"5","right":"5","result":"right","ms":2300}
// `n` counts the player's answers from 1 and never repeats; `time` is the calendar time
// in ms since 1970-01-01 UTC; `chosen` is "" for an escape; `ms` runs from the bubble's
// appearance. A line that is cut, not JSON, of the wrong types or longer than
// kMaxLineBytes is skipped on reading; the lines around it are kept.
//
// history.json: {"foldedThrough": N, "days": {"YYYY-MM-DD": {"CATEGORY": {"right": a,
// "wrong": b, "escaped": c, "playedMs": d}}}}. Every line whose `n` is at most N has been
// counted in `days`, so a line left in answers.jsonl after a fold (a kill between the
// two writes) is not counted twice.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::history {

enum class Outcome { Right, Wrong, Escaped };

struct Answer {
    int64_t n = 0;
    int64_t time = 0;  // ms since 1970-01-01 UTC
    std::string category;
    int level = 0;
    std::string shown, chosen, right;
    Outcome outcome = Outcome::Right;
    int64_t ms = 0;
};

inline constexpr size_t kMaxLineBytes = 16 * 1024;

const char* outcomeName(Outcome o);  // "right", "wrong", "escaped"

// The line with its final '\n'.
std::string toLine(const Answer& a);
// One line (without '\n'); nothing when it is damaged.
std::optional<Answer> parseLine(std::string_view line);

struct ParsedLines {
    std::vector<Answer> answers;  // in file order, those with n above `after`
    size_t damaged = 0;           // whole lines skipped
    bool cutTail = false;         // the text ends inside a line (a write was cut off)
    size_t wholeLines = 0;        // lines ended by '\n', damaged ones included
    int64_t lastN = 0;            // the greatest n read, 0 when none
};
ParsedLines parseLines(std::string_view text, int64_t after = 0);

struct DayTotals {
    int64_t right = 0, wrong = 0, escaped = 0, playedMs = 0;
    int64_t answers() const { return right + wrong + escaped; }
};
// day ("YYYY-MM-DD", local) -> category id -> totals
using Days = std::map<std::string, std::map<std::string, DayTotals>>;

struct Folded {
    int64_t foldedThrough = 0;
    Days days;
    bool readable = true;  // false: the text was not a JSON object (nothing of it is used)
};
std::string encodeFolded(const Folded& f);
// A damaged file reads as what of it is whole: a day or category entry of the wrong kind
// is skipped, a count that is not a whole number above or at 0 counts as 0.
Folded parseFolded(std::string_view text);

// --- Time ---

// A gap between two answers of at most this long counts as played time; after a longer
// one, an answer counts only its own time from the bubble's appearance (at most this).
inline constexpr int64_t kPlayGapMs = 2 * 60 * 1000;

// The local calendar day of a time, "YYYY-MM-DD".
std::string localDay(int64_t timeMs);
// The first ms of the local day that holds timeMs, and of the day `days` later (or earlier).
int64_t startOfLocalDay(int64_t timeMs);
int64_t shiftLocalDays(int64_t dayStartMs, int days);

// The played time each answer stands for, as [from, to) in ms: from the answer before
// it (of any category) when that was at most kPlayGapMs earlier, else its own `ms`.
// `previous` is the time of the answer before the first one, or 0 when there was none.
struct Span {
    int64_t from = 0, to = 0;
};
std::vector<Span> playedSpans(const std::vector<Answer>& answers, int64_t previous = 0);
// Adds `span`'s length to `perDay` split at local midnights.
void addSpanByDay(const Span& span, const std::string& category, Days& perDay);

// Counts `answers` (with their spans) into `f`'s day totals and moves foldedThrough on.
void fold(Folded& f, const std::vector<Answer>& answers, const std::vector<Span>& spans);

}  // namespace game::history
