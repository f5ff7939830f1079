/*
 * Turns answers into lines of text and back, and sums them into totals per local day and category.
 * Text from a log goes through parseLines, which hands each whole line to parseLine and gathers
 * the answers above a given number. playedSpans then gives each answer a stretch of time, and fold
 * adds counts and time to a Folded, which encodeFolded and parseFolded carry to and from JSON.
 * Reading drops damaged entries instead of failing, and no state is kept between calls.
 */
#include "game/data/answer_history.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/io/json_store.h"

namespace game::history {
namespace {

using engine::Json;

// Both tests are needed because the JSON library keeps unsigned and signed integers as separate
// kinds. A fraction such as 2.0 is neither, so it is refused.
bool wholeAtLeastZero(const Json& v) {
    if (v.is_number_unsigned()) return true;
    if (v.is_number_integer()) return v.get<int64_t>() >= 0;
    return false;
}

int64_t countField(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && wholeAtLeastZero(*it) ? it->get<int64_t>() : 0;
}

std::optional<Outcome> outcomeFrom(const std::string& s) {
    if (s == "right") return Outcome::Right;
    if (s == "wrong") return Outcome::Wrong;
    if (s == "escaped") return Outcome::Escaped;
    return std::nullopt;
}

// Division truncates toward zero, so a time before 1970 with a part second needs one second less:
// -1 ms gives 0 - 1 = -1 s, the second that holds it.
std::tm localTm(int64_t timeMs) {
    const std::time_t t = static_cast<std::time_t>(timeMs / 1000 - (timeMs % 1000 < 0 ? 1 : 0));
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

const char* outcomeName(Outcome o) {
    switch (o) {
    case Outcome::Right: return "right";
    case Outcome::Wrong: return "wrong";
    case Outcome::Escaped: return "escaped";
    }
    // Reached only by a value that is none of the enumerators.
    return "right";
}

std::string toLine(const Answer& a) {
    Json j = {{"n", a.n},           {"time", a.time},     {"category", a.category},
              {"level", a.level},   {"shown", a.shown},   {"chosen", a.chosen},
              {"right", a.right},   {"result", outcomeName(a.outcome)}, {"ms", a.ms}};
    // Objects keep their keys sorted; the order of a line does not matter to a reader.
    return engine::encode(j) + "\n";
}

std::optional<Answer> parseLine(std::string_view line) {
    // Size and nesting are checked first, so an oversized or deeply nested line never reaches the
    // parser.
    if (line.empty() || line.size() > kMaxLineBytes || engine::nestsDeeperThan(line, 4)) return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which the object test below turns
    // away.
    const Json j = Json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    // The pointers returned by both lambdas point into j, so they hold only while j lives
    // unchanged.
    const auto text = [&j](const char* key) -> const Json* {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? &*it : nullptr;
    };
    const auto whole = [&j](const char* key) -> const Json* {
        const auto it = j.find(key);
        return it != j.end() && wholeAtLeastZero(*it) ? &*it : nullptr;
    };
    const Json *n = whole("n"), *time = whole("time"), *level = whole("level"), *ms = whole("ms");
    const Json *category = text("category"), *shown = text("shown"), *chosen = text("chosen"),
               *right = text("right"), *result = text("result");
    // One missing or mistyped key rejects the whole line. An empty string still passes, as an
    // escape's `chosen` needs.
    if (!n || !time || !level || !ms || !category || !shown || !chosen || !right || !result) return std::nullopt;
    const auto outcome = outcomeFrom(result->get<std::string>());
    // The upper bound on level keeps the cast to int below from losing anything: 1000 passes, 1001
    // does not.
    if (!outcome || n->get<int64_t>() < 1 || level->get<int64_t>() > 1000) return std::nullopt;
    Answer a;
    a.n = n->get<int64_t>();
    a.time = time->get<int64_t>();
    a.category = category->get<std::string>();
    a.level = static_cast<int>(level->get<int64_t>());
    a.shown = shown->get<std::string>();
    a.chosen = chosen->get<std::string>();
    a.right = right->get<std::string>();
    a.outcome = *outcome;
    a.ms = ms->get<int64_t>();
    return a;
}

// Walks the text one line feed at a time. With two good lines and then a piece without a line
// feed, wholeLines is 2 and cutTail is true. An empty line counts as whole and damaged.
ParsedLines parseLines(std::string_view text, int64_t after) {
    ParsedLines out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // The tail is not parsed even if it happens to be complete JSON, and it is not counted as
        // damaged.
        if (end == std::string_view::npos) {  // no line feed: a write cut off
            out.cutTail = true;
            break;
        }
        ++out.wholeLines;
        if (auto a = parseLine(text.substr(start, end - start))) {
            out.lastN = std::max(out.lastN, a->n);
            if (a->n > after) out.answers.push_back(std::move(*a));
        } else {
            ++out.damaged;
        }
        start = end + 1;
    }
    return out;
}

std::string encodeFolded(const Folded& f) {
    Json days = Json::object();
    for (const auto& [day, categories] : f.days) {
        Json& d = days[day];
        // Makes a day without categories come out as {} and not null.
        d = Json::object();
        for (const auto& [id, t] : categories)
            d[id] = {{"right", t.right}, {"wrong", t.wrong}, {"escaped", t.escaped}, {"playedMs", t.playedMs}};
    }
    return engine::encode(Json{{"foldedThrough", f.foldedThrough}, {"days", std::move(days)}});
}

Folded parseFolded(std::string_view text) {
    Folded f;
    const auto j = engine::nestsDeeperThan(text, engine::kMaxJsonNesting) ? std::nullopt
                                                                           : engine::decode(text, "history.json");
    // Only text that is no JSON object clears `readable`; damage further in leaves it true.
    if (!j || !j->is_object()) {
        f.readable = false;
        return f;
    }
    f.foldedThrough = countField(*j, "foldedThrough");
    const auto days = j->find("days");
    if (days == j->end() || !days->is_object()) return f;
    for (const auto& [day, categories] : days->items()) {
        if (!categories.is_object()) continue;
        for (const auto& [id, t] : categories.items()) {
            if (!t.is_object()) continue;
            // The order must match the fields of DayTotals. The day's entry is made only here, so
            // a day without a usable category leaves none.
            f.days[day][id] = {countField(t, "right"), countField(t, "wrong"), countField(t, "escaped"),
                               countField(t, "playedMs")};
        }
    }
    return f;
}

std::string localDay(int64_t timeMs) {
    const std::tm tm = localTm(timeMs);
    char buf[48];
    // Zero padding makes the text order of the Days keys the date order for four-digit years.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

int64_t startOfLocalDay(int64_t timeMs) {
    std::tm tm = localTm(timeMs);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // Has mktime work out whether summer time holds at midnight. The flag copied from timeMs could
    // be wrong on a day when the clocks change.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

int64_t shiftLocalDays(int64_t dayStartMs, int days) {
    std::tm tm = localTm(dayStartMs);
    // mktime carries a day outside the month over, so January 32 becomes February 1. Adding 24
    // hours per day would miss midnight when a clock change makes a day 23 or 25 hours long.
    tm.tm_mday += days;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

// Gives one span per answer at the same index, which fold relies on. With previous 0, an answer at
// 100000 with ms 2300 gets [97700, 100000). The next at 150000 gets [100000, 150000). One at
// 400000 with ms 300000 comes after too long a gap and gets the capped [280000, 400000).
std::vector<Span> playedSpans(const std::vector<Answer>& answers, int64_t previous) {
    std::vector<Span> out;
    out.reserve(answers.size());
    for (const Answer& a : answers) {
        const int64_t gap = a.time - previous;
        // A negative gap, from a clock set back, also falls to the answer's own time.
        if (previous > 0 && gap >= 0 && gap <= kPlayGapMs) out.push_back({previous, a.time});
        else out.push_back({a.time - std::clamp<int64_t>(a.ms, 0, kPlayGapMs), a.time});
        previous = a.time;
    }
    return out;
}

// A span from 23:59:30 to 00:00:45 adds 30000 ms to the first day and 45000 to the next. An empty
// or reversed span adds nothing, not even a day entry.
void addSpanByDay(const Span& span, const std::string& category, Days& perDay) {
    int64_t from = span.from;
    while (from < span.to) {
        const int64_t nextDay = shiftLocalDays(startOfLocalDay(from), 1);
        // If the computed midnight is not past `from`, the rest goes to this day, so the loop
        // always moves on.
        const int64_t to = std::min(span.to, nextDay > from ? nextDay : span.to);
        perDay[localDay(from)][category].playedMs += to - from;
        from = to;
    }
}

// Does not compare `n` with foldedThrough, so the caller must pass only answers not yet folded, or
// they count twice. An answer counts on the day of its own time, though part of its span may fall
// on the day before.
void fold(Folded& f, const std::vector<Answer>& answers, const std::vector<Span>& spans) {
    for (size_t i = 0; i < answers.size(); ++i) {
        const Answer& a = answers[i];
        DayTotals& t = f.days[localDay(a.time)][a.category];
        (a.outcome == Outcome::Right ? t.right : a.outcome == Outcome::Wrong ? t.wrong : t.escaped) += 1;
        // Answers beyond the end of `spans` are still counted, but add no played time.
        if (i < spans.size()) addSpanByDay(spans[i], a.category, f.days);
        f.foldedThrough = std::max(f.foldedThrough, a.n);
    }
}

}  // namespace game::history
