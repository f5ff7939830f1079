/*
 * Turns a progress record, an answer history and a review list into the numbers of one report,
 * without touching a file or changing its inputs. The record decides which categories are listed.
 * Single answers are then added to a copy of the already folded day totals, so that one later pass
 * over the days yields played time, chart and accuracy. Misses are gathered from the single
 * answers in the same loop and ranked afterwards, and review items are counted last, once overall
 * and once per known category.
 */
#include "game/data/report_figures.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "game/data/game_data.h"
#include "game/screens/progress_marks.h"

namespace game {

namespace {

// A retired item returns early, so it reaches neither a box nor the due count. The range check
// guards the array index: box 1 is counted at index 0.
void countReviewItem(ReviewFigures& f, const review::Item& item, int64_t nowMs, const std::string& month) {
    if (item.retired > 0) {
        if (history::localDay(item.retired).substr(0, 7) == month) ++f.retiredThisMonth;
        return;
    }
    if (item.box >= 1 && item.box <= review::kBoxes) ++f.boxes[static_cast<size_t>(item.box - 1)];
    if (review::isDue(item, nowMs)) ++f.due;
}

}  // namespace

ReportFigures computeReport(const engine::Json& record, const history::PlayerHistory& history, int64_t nowMs,
                            const review::List& reviewList) {
    using history::Outcome;
    ReportFigures r;
    // Anything but an object gives end(), so a broken record yields a report without categories.
    const auto categories = record.is_object() ? record.find("categories") : record.end();
    if (categories != record.end() && categories->is_array())
        for (const engine::Json& c : *categories) {
            if (!c.is_object()) continue;
            CategoryFigures f;
            f.id = textField(c, "id");
            f.name = textField(c, "name");
            f.won = levelsWon(c);
            for (int level = 1; level <= kLevelsPerCategory; ++level) f.stars += starsFor(level, levelScore(c, level));
            r.categories.push_back(std::move(f));
        }
    // The pointer stays valid because the categories no longer grow from here on. Null means the
    // history or the review list names a category the record lacks.
    const auto figuresOf = [&r](const std::string& id) -> CategoryFigures* {
        for (auto& f : r.categories)
            if (f.id == id) return &f;
        return nullptr;
    };

    const int64_t today = history::startOfLocalDay(nowMs);
    // Today is one of the 30 days, so the window starts 29 days back. Days are "YYYY-MM-DD" texts,
    // whose alphabetical order is their order in time, which makes the plain >= below correct.
    const std::string windowStart = history::localDay(history::shiftLocalDays(today, -(kWindowDays - 1)));
    for (int k = 0; k < kChartDays; ++k)
        r.chartDays[static_cast<size_t>(k)] = history::localDay(history::shiftLocalDays(today, k - (kChartDays - 1)));

    // The folded days, then the lines, as day totals of one kind.
    history::Days days = history.folded.days;
    const std::vector<history::Span> spans = history::playedSpans(history.answers);
    std::map<std::tuple<std::string, std::string, std::string>, std::pair<int64_t, int64_t>> misses;  // -> count, latest
    for (size_t i = 0; i < history.answers.size(); ++i) {
        const history::Answer& a = history.answers[i];
        const std::string day = history::localDay(a.time);
        history::DayTotals& t = days[day][a.category];
        (a.outcome == Outcome::Right ? t.right : a.outcome == Outcome::Wrong ? t.wrong : t.escaped) += 1;
        // Relies on playedSpans giving one span per answer, in the same order.
        history::addSpanByDay(spans[i], a.category, days);
        if (CategoryFigures* f = figuresOf(a.category)) f->lastPlayed = std::max(f->lastPlayed, a.time);
        if (a.outcome != Outcome::Right && day >= windowStart) {
            auto& m = misses[{a.category, a.shown, a.right}];
            ++m.first;
            m.second = std::max(m.second, a.time);
        }
    }
    for (const auto& [day, perCategory] : days)
        for (const auto& [id, t] : perCategory) {
            // Total and chart are added before the category lookup, so time played in a category
            // missing from the record still counts there.
            r.totalPlayedMs += t.playedMs;
            for (int k = 0; k < kChartDays; ++k)
                if (r.chartDays[static_cast<size_t>(k)] == day) r.chartMs[static_cast<size_t>(k)] += t.playedMs;
            CategoryFigures* f = figuresOf(id);
            if (!f) continue;
            f->playedMs += t.playedMs;
            if (day >= windowStart) {
                f->right += t.right;
                f->answers += t.answers();
            }
        }

    for (const auto& [key, m] : misses)
        r.missed.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), m.first});
    // MissedFigure has no time field, so the tie-break looks it up here by the same three texts.
    std::map<std::tuple<std::string, std::string, std::string>, int64_t> latest;
    for (const auto& [key, m] : misses) latest[key] = m.second;
    // Most missed first; between equals, the one missed last first.
    std::stable_sort(r.missed.begin(), r.missed.end(), [&latest](const MissedFigure& a, const MissedFigure& b) {
        if (a.count != b.count) return a.count > b.count;
        return latest.at({a.category, a.shown, a.right}) > latest.at({b.category, b.shown, b.right});
    });
    // Cut only after sorting, or the alphabetical order of the map would decide which misses are
    // shown.
    if (r.missed.size() > kMissedShown) r.missed.resize(kMissedShown);

    const std::string month = history::localDay(nowMs).substr(0, 7);  // "YYYY-MM"
    r.reviewListed = !reviewList.items.empty();
    for (const review::Item& item : reviewList.items) {
        countReviewItem(r.review, item, nowMs, month);
        if (CategoryFigures* f = figuresOf(item.category)) countReviewItem(f->review, item, nowMs, month);
    }
    return r;
}

// Part minutes are dropped and negative input counts as 0: 7,499,999 ms is 124 whole minutes,
// shown as "2 h 04 min".
std::string durationText(int64_t ms, const std::string& minuteWord, const std::string& hourWord) {
    const int64_t minutes = std::max<int64_t>(0, ms) / 60000;
    if (minutes < 60) return std::to_string(minutes) + " " + minuteWord;
    const int64_t m = minutes % 60;
    return std::to_string(minutes / 60) + " " + hourWord + " " + (m < 10 ? "0" : "") + std::to_string(m) + " " + minuteWord;
}

}  // namespace game
