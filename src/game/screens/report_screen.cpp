/*
 * Draws the current player's progress report and exports it as a page and a table. create gathers
 * the saved answers, the pending ones, the review list and the player's name, has computeReport
 * turn them into figures_, and only then lets build lay out the screen. The export and the state
 * dump read the same members, so they agree with what is drawn until hide removes the scene.
 */
#include "game/screens/report_screen.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/display/rect.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/data/player_folder.h"
#include "game/data/players_index.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/category_screen.h"
#include "game/screens/screen_kit.h"
#include "game/shell/splash.h"

namespace game {
namespace {

// Channels run from 0 to 255; toColor scales them to the engine's 0 to 1.
const ColorTriple kInk{20, 40, 110};
const ColorTriple kMissInk{170, 30, 30};
const ColorTriple kWhite{255, 255, 255};
constexpr float kTitleY = 16, kTitleSize = 19;
constexpr float kHeadY = 42, kHeadSize = 10, kRowSize = 12;
constexpr float kRowsTop = 58, kRowsHeight = 96;
// Names start at 14 and may take 112 points, so they end by 126, short of the won column centred
// on 150.
constexpr float kNameX = 14, kNameW = 112;
constexpr float kWonX = 150, kStarsX = 190, kAccuracyX = 238, kTimeX = 292;
// The tallest bar is kChartBase - kChartTop = 34 points. Fourteen steps of 9.6 make the chart
// 134.4 points wide, and the review column below takes over that width.
constexpr float kChartLeft = 334, kChartBase = 96, kChartTop = 62, kBarW = 7, kBarStep = 9.6f;
// The review list under the chart: five boxes with the items waiting in each, then the
// items due today and those mastered this month. Its lines stand far enough apart that
// large text keeps them apart, and the last one clear of the missed list's first row.
constexpr float kReviewLeft = kChartLeft - 2, kReviewW = kBarStep * kChartDays;
constexpr float kReviewTitleY = 119.5f, kBoxesY = 136, kBoxW = 22, kBoxH = 16, kBoxStep = 27;
constexpr float kReviewDueY = 153, kReviewMasteredY = 169.5f, kReviewSize = 10;
constexpr float kMissedTitleY = 168, kMissedTop = 188, kMissedStep = 19, kMissedSize = 12;

// A negative accuracy means there is no percentage to show; dumpState writes null for the same
// case.
std::string accuracyText(const CategoryFigures& f) {
    return f.accuracy() < 0 ? std::string("-") : std::to_string(f.accuracy()) + " %";
}

int64_t calendarMs() { return platform().backend.unixTimeSeconds() * 1000; }

}  // namespace

// When the index has no entry for the id, or an empty name, the translated word for a player
// stands in: alone for id 1, followed by the number for any other, as in id 3. The index is read
// on each call, which is why the screen keeps the result in player_.
std::string currentPlayerName() {
    const int id = playerOfFolder(playerFolder());
    for (const PlayerEntry& p : readPlayersIndex(platform().files))
        if (p.id == id && !p.name.empty()) return p.name;
    const std::string word = lang->getString("report_player");
    return id == 1 ? word : word + " " + std::to_string(id);
}

ReportLabels reportLabels() {
    ReportLabels l;
    l.lang = deviceLang.empty() ? "en" : deviceLang;
    // Pairs each label with its translation key through a pointer to member, so the loop below can
    // fill them all. A new label needs its own line here, or it stays empty.
    const std::pair<std::string ReportLabels::*, const char*> texts[] = {
        {&ReportLabels::title, "report_title"},       {&ReportLabels::player, "report_player"},
        {&ReportLabels::category, "report_category"}, {&ReportLabels::won, "report_won"},
        {&ReportLabels::stars, "report_stars"},       {&ReportLabels::accuracy, "report_accuracy"},
        {&ReportLabels::time, "report_time"},         {&ReportLabels::chart, "report_chart"},
        {&ReportLabels::missed, "report_missed"},     {&ReportLabels::missedCount, "report_missed_count"},
        {&ReportLabels::rightAnswer, "report_right_answer"}, {&ReportLabels::noAnswers, "report_none"},
        {&ReportLabels::generated, "report_generated"},   {&ReportLabels::minutes, "report_min"},
        {&ReportLabels::hours, "report_h"},           {&ReportLabels::review, "report_review"},
        {&ReportLabels::reviewBox, "report_review_box"}, {&ReportLabels::reviewDue, "report_review_due"},
        {&ReportLabels::reviewMastered, "report_review_mastered"}, {&ReportLabels::reviewNone, "report_review_none"},
    };
    for (const auto& [field, key] : texts) l.*field = lang->getString(key);
    return l;
}

void ReportScreen::create() {
    // Kept as a member because exportFiles later writes these same answers into the table.
    history_ = history::readHistory(platform().files, playerFolder());
    if (history_.damagedLines > 0)
        core::print("WARNING: answer history: " + std::to_string(history_.damagedLines) +
                    " damaged lines skipped, the others kept");
    // The answers of the level in play that are not saved yet count too.
    for (const auto& a : history::pendingAnswers()) history_.answers.push_back(a);
    // Has to follow the merge above; otherwise the pending answers would reach the exported table
    // but not the figures.
    figures_ = computeReport(gameData, history_, calendarMs(), review::readReview(platform().files, playerFolder()));
    // Looks up each category's shown name by its id. Without a category list, or without a match,
    // f.name stays as computeReport left it.
    if (const auto* categories = gameData.is_object() && gameData.contains("categories") ? &gameData["categories"] : nullptr)
        for (auto& f : figures_.categories)
            for (const auto& c : *categories)
                if (c.is_object() && textField(c, "id") == f.id) {
                    f.name = categoryDisplayName(c);
                    break;
                }
    // Set before build, which puts the name into the title.
    player_ = currentPlayerName();
    build();
}

// Everything sits at fixed coordinates except the category rows, whose spacing follows their
// number. The method only adds objects and clears none, so a second call on the same view would
// draw everything twice.
void ReportScreen::build() {
    auto& v = view();
    const float mid = static_cast<float>(_W / 2);
    // Created first so that it lies behind the texts. Centred on 156 and 254 tall, it reaches from
    // 29 to 283, which leaves the title above it and the last missed row, at 264, inside.
    auto& panel = v.create<engine::Rect>(static_cast<float>(_W) - 16, 254, engine::Color{1, 1, 1, 0.72f});
    panel.name = "report_panel";
    panel.cornerRadius = 10;
    panel.x = mid, panel.y = 156;
    auto& title = addText(v, "report_title", lang->getString("report_title") + " · " + player_, kTitleSize, kWhite, mid,
                          kTitleY);
    addOutline(title);
    fitWidth(title, static_cast<float>(_W) - 20);

    const auto head = [&](const char* name, const std::string& key, float x) {
        auto& t = addText(v, name, lang->getString(key), kHeadSize, kInk, x, kHeadY);
        fitWidth(t, 42);
    };
    head("report_head_won", "report_won", kWonX);
    head("report_head_stars", "report_stars", kStarsX);
    head("report_head_accuracy", "report_accuracy", kAccuracyX);
    head("report_head_time", "report_time", kTimeX);

    const size_t n = figures_.categories.size();
    // Rows stand 16 points apart for up to six categories and close up beyond that: eight share
    // the 96 points at 12 each. The test of n keeps an empty list from dividing by zero.
    const float step = n ? std::min(16.f, kRowsHeight / static_cast<float>(n)) : 16.f;
    for (size_t i = 0; i < n; ++i) {
        const CategoryFigures& f = figures_.categories[i];
        const std::string p = "category" + std::to_string(i + 1);
        const float y = kRowsTop + step * static_cast<float>(i);
        // addText leaves a text centred on its x, so a left-aligned column sets anchorX to 0 and
        // then gives the real x. The missed list below does the same.
        auto& name = addText(v, p + "_name", f.name, kRowSize, kInk, 0, y);
        fitWidth(name, kNameW);
        name.anchorX = 0;
        name.x = kNameX;
        addText(v, p + "_won", std::to_string(f.won) + "/10", kRowSize, kInk, kWonX, y);
        addText(v, p + "_stars", std::to_string(f.stars), kRowSize, kInk, kStarsX, y);
        addText(v, p + "_accuracy", accuracyText(f), kRowSize, kInk, kAccuracyX, y);
        auto& time = addText(v, p + "_time", durationText(f.playedMs, lang->getString("report_min"), lang->getString("report_h")), kRowSize, kInk, kTimeX, y);
        fitWidth(time, 60);
    }

    // The chart: a bar a day, today's on the right, scaled to the longest day (at least
    // ten minutes tall).
    auto& chart = v.create<engine::Group>();
    chart.name = "chart";
    auto& chartTitle = addText(chart, "chart_title", lang->getString("report_chart"), kHeadSize, kInk,
                               kChartLeft + kBarStep * kChartDays / 2 - 4, kHeadY);
    fitWidth(chartTitle, 128);
    auto& base = chart.create<engine::Rect>(kBarStep * kChartDays, 1, engine::Color{0.1f, 0.15f, 0.4f, 1});
    base.anchorX = 0;
    base.x = kChartLeft - 2, base.y = kChartBase;
    // Starting from ten minutes in milliseconds keeps the divisor above zero and short days low:
    // if the longest day is 5 minutes, its bar is 17 of the 34 points.
    int64_t most = 10 * 60000;
    for (const int64_t ms : figures_.chartMs) most = std::max(most, ms);
    for (int k = 0; k < kChartDays; ++k) {
        const int64_t ms = figures_.chartMs[static_cast<size_t>(k)];
        // Any time played gets at least one point of height. One minute beside a day of 60 would
        // otherwise be about 0.57 points and hardly show.
        const float h = std::max(ms > 0 ? 1.f : 0.f,
                                 (kChartBase - kChartTop) * static_cast<float>(ms) / static_cast<float>(most));
        // A day without play still gets its bar, 0.01 points tall and fully transparent, so the
        // names chart_bar1 onwards have no gaps.
        auto& bar = chart.create<engine::Rect>(kBarW, std::max(h, 0.01f), engine::Color{0.18f, 0.44f, 0.82f, ms ? 1.f : 0.f});
        bar.name = "chart_bar" + std::to_string(k + 1);
        bar.anchorX = 0, bar.anchorY = 1;
        bar.x = kChartLeft + kBarStep * static_cast<float>(k), bar.y = kChartBase;
        // Minutes are rounded down, so a day of 59 seconds has a bar marked 0.
        if (ms > 0) {
            auto& m = addText(chart, "chart_minutes" + std::to_string(k + 1), std::to_string(ms / 60000), 7, kInk,
                              bar.x + kBarW / 2, kChartBase - h - 5);
            (void)m;
        }
    }
    // The days are text in the form yyyy-mm-dd: the part from position 8 is the day and the two
    // characters at 5 the month, shown as dd.mm. There must be at least one day for front and
    // back.
    const std::string& first = figures_.chartDays.front();
    const std::string& last = figures_.chartDays.back();
    addText(chart, "chart_from", first.substr(8) + "." + first.substr(5, 2), 8, kInk, kChartLeft + 8, kChartBase + 8);
    addText(chart, "chart_to", last.substr(8) + "." + last.substr(5, 2), 8, kInk,
            kChartLeft + kBarStep * (kChartDays - 1), kChartBase + 8);

    buildReview();

    // Kept clear of the review's column on the right, its plate too.
    auto& missedTitle = addText(v, "missed_title", lang->getString("report_missed"), kHeadSize + 1, kInk, mid,
                                kMissedTitleY);
    fitWidthInPlace(missedTitle, 2 * (kReviewLeft - 10 - mid));
    if (figures_.missed.empty())
        addText(v, "missed_none", lang->getString("report_none"), kMissedSize, kInk, mid, kMissedTop + 20);
    for (size_t i = 0; i < figures_.missed.size(); ++i) {
        const MissedFigure& m = figures_.missed[i];
        const std::string p = "missed" + std::to_string(i + 1);
        // The first five go into the left column, the rest into the right one. Index 7 lands at x
        // 250 in the third row, at 188 + 2 * 19 = 226.
        const float colX = i < 5 ? 20.f : 250.f;
        const float y = kMissedTop + kMissedStep * static_cast<float>(i % 5);
        auto& eq = addText(v, p, m.shown, kMissedSize, kInk, 0, y);
        // Each entry takes 220 points: the equation up to 110, the count centred on 132, and the
        // answer from 150 for at most 70. The left column therefore ends at 240, before the right
        // one begins at 250.
        fitWidth(eq, 110);
        eq.anchorX = 0;
        eq.x = colX;
        auto& count = addText(v, p + "_count", std::to_string(m.count) + "×", kMissedSize, kMissInk, colX + 132, y);
        (void)count;
        auto& right = addText(v, p + "_right", "→ " + m.right, kMissedSize, kInk, 0, y);
        fitWidth(right, 70);
        right.anchorX = 0;
        right.x = colX + 150;
    }

    addCornerButton(v, "export", lang->getString("report_export"), [this] { exportFiles(); });

    addBackButton(v, [this] {
        // A further tap during the 200 ms fade would start a second scene change. The flag is not
        // set back, since the scene is removed once hidden.
        if (leaving_) return;
        leaving_ = true;
        fadeOutThenGo(view(), 200, "stat", 20);
    });
}

// Fills the column under the chart. All of it goes into one group, added to the view by build
// after the chart.
void ReportScreen::buildReview() {
    auto& group = view().create<engine::Group>();
    group.name = "review";
    const float centre = kReviewLeft + kReviewW / 2;
    auto& title = addText(group, "review_title", lang->getString("report_review") + " 1–5", kHeadSize, kInk, centre,
                          kReviewTitleY);
    fitWidthInPlace(title, kReviewW);
    // Without a review list a wrapped line takes the place of boxes and totals, centred between
    // where the boxes and the last total would stand.
    if (!figures_.reviewListed) {
        auto& none = addText(group, "review_none", lang->getString("report_review_none"), kReviewSize, kInk, centre,
                             (kBoxesY + kReviewMasteredY) / 2);
        none.setWrapWidth(kReviewW);
        none.setAlign(engine::TextAlign::Center);
        return;
    }
    // Steps back half the row's span from the centre: with five boxes, 399.2 - 27 * 4 / 2 = 345.2.
    // The frames then run from 334.2 to 464.2, within the column's 332 to 466.4.
    const float firstBox = centre - kBoxStep * (review::kBoxes - 1) / 2;
    for (int b = 0; b < review::kBoxes; ++b) {
        const std::string name = "review_box" + std::to_string(b + 1);
        const float x = firstBox + kBoxStep * static_cast<float>(b);
        auto& box = group.create<engine::Rect>(kBoxW, kBoxH, engine::Color{0.18f, 0.44f, 0.82f, 0.16f});
        box.name = name + "_frame";
        box.cornerRadius = 3;
        box.x = x, box.y = kBoxesY;
        auto& count = addText(group, name, std::to_string(figures_.review.boxes[static_cast<size_t>(b)]), kReviewSize,
                              kInk, x, kBoxesY);
        fitWidthInPlace(count, kBoxW - 2);
    }
    // The number is set first, flush with the right edge, because its width decides how much room
    // the label has.
    const auto line = [&](const std::string& name, const std::string& label, int64_t n, float y) {
        auto& value = addText(group, name, std::to_string(n), kReviewSize, kInk, 0, y);
        value.anchorX = 1;
        value.x = kReviewLeft + kReviewW;
        auto& text = addText(group, name + "_label", label, kReviewSize, kInk, 0, y);
        text.anchorX = 0;
        text.x = kReviewLeft;
        // Comes after anchor and x are set: the plate this may add is placed from both. The 6
        // points keep the label off the number.
        fitWidthInPlace(text, kReviewW - value.width() - 6);
    };
    line("review_due", lang->getString("report_review_due"), figures_.review.due, kReviewDueY);
    line("review_mastered", lang->getString("report_review_mastered"), figures_.review.retiredThisMonth,
         kReviewMasteredY);
}

// Writes the figures as they were gathered in create, without reading the files again. The names
// hold player and day, so another export on the same day replaces the earlier files.
void ReportScreen::exportFiles() {
    auto& files = platform().files;
    const int64_t now = calendarMs();
    const std::string date = history::localDay(now);
    const std::string who = fileNamePart(player_);
    const std::string page = "report-" + who + "-" + date + ".html";
    const std::string table = "answers-" + who + "-" + date + ".csv";
    const std::string html = reportHtml(figures_, player_, reportLabels(), now);
    const std::string csv = answersCsv(history_.answers);
    // The table is attempted only once the page is written, and the downloads are offered only
    // when both succeeded.
    const bool ok = engine::replaceFileAtomically(files.documentsPath(page), html) &&
                    engine::replaceFileAtomically(files.documentsPath(table), csv);
    if (!ok) {
        core::print("WARNING: report: the export could not be written into " + files.documentsRoot());
        return;
    }
    core::print("report: wrote " + page + " and " + table + " into " + files.documentsRoot());
    platform().runtime.offerDownload(page, "text/html;charset=utf-8", html);
    platform().runtime.offerDownload(table, "text/csv;charset=utf-8", csv);
    // Replaced, not appended to: dumpState reports the latest successful export only.
    exported_ = {page, table};
}

// The view is put into the global group in both phases, if that group exists; the fade waits for
// the second phase.
void ReportScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) return;
    blurScreen();
    fadeIn(view(), 200);
}

void ReportScreen::hide(engine::Phase phase) {
    if (phase == engine::Phase::Will) clearScreen();
    // Removed only after it is off the screen, so that the next visit goes through create again
    // and reads fresh figures.
    if (phase == engine::Phase::Did) platform().runtime.scenes().removeScene(name());
}

// Reports the gathered members, not the drawn objects, so texts shrunk or rounded for the screen
// appear here in full.
void ReportScreen::dumpState(nlohmann::json& out) const {
    out = nlohmann::json::object();
    out["player"] = player_;
    nlohmann::json categories = nlohmann::json::array();
    for (const auto& f : figures_.categories)
        categories.push_back({{"id", f.id},
                              {"name", f.name},
                              {"won", f.won},
                              {"stars", f.stars},
                              {"right", f.right},
                              {"answers", f.answers},
                              {"accuracy", f.accuracy() < 0 ? nlohmann::json(nullptr) : nlohmann::json(f.accuracy())},
                              {"playedMs", f.playedMs}});
    out["categories"] = std::move(categories);
    nlohmann::json chart = nlohmann::json::array();
    // One index serves both lists, so chartMs must hold a value for each day in chartDays.
    for (size_t k = 0; k < figures_.chartDays.size(); ++k)
        chart.push_back({{"day", figures_.chartDays[k]}, {"playedMs", figures_.chartMs[k]}});
    out["chart"] = std::move(chart);
    nlohmann::json missed = nlohmann::json::array();
    for (const auto& m : figures_.missed)
        missed.push_back({{"category", m.category}, {"shown", m.shown}, {"count", m.count}, {"right", m.right}});
    out["missed"] = std::move(missed);
    out["review"] = {{"listed", figures_.reviewListed},
                     {"boxes", figures_.review.boxes},
                     {"dueToday", figures_.review.due},
                     {"masteredThisMonth", figures_.review.retiredThisMonth}};
    out["damagedLines"] = history_.damagedLines;
    out["exported"] = exported_;
}

}  // namespace game
