#include "game/screens/stats_screen.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/decimal.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"
#include "game/shell/splash.h"

namespace game {
namespace {

constexpr float kTortoiseW = 12;  // beside a best set at the relaxed pace

constexpr float kTitleY = 30, kTitleSize = 30;
constexpr float kColumnsY = 68, kColumnSize = 15;
constexpr float kFirstColumnX = 150, kColumnStep = 35;
constexpr float kListTop = 84;                   // top of the first row
constexpr float kRowHeight = 24, kRowGap = 5;
constexpr float kNameX = 10, kNameSize = 15;
constexpr float kNameMaxWidth = kFirstColumnX - kColumnStep / 2 - kNameX - 4;
constexpr float kCellSize = 12;
constexpr float kNoRecordSize = 25;
constexpr float kListHeight = 160;  // the scrolling list (maskScore.png's height): five rows and half the sixth
constexpr float kExtraPerScore = 14;             // room below the scrolling rows per score
constexpr int64_t kFadeInMs = 500, kFadeOutMs = 500;

const ColorTriple kWhite{255, 255, 255};
const ColorTriple kNameBlue{0, 0, 255};
const ColorTriple kNoScoreGreen{0, 150, 40};  // a green that reads on the light bar
const engine::Color kBarColor{1, 1, 1, 0.45f};

// The stored name with each line break (CR LF, LF or CR) as one space.
std::string oneLine(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
            if (c == '\r' && i + 1 < name.size() && name[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

const engine::Json& categoriesOf(const engine::Json& record) {
    static const engine::Json none = engine::Json::array();
    const auto it = record.is_object() ? record.find("categories") : record.end();
    return it != record.end() && it->is_array() ? *it : none;
}

bool hasScore(const engine::Json& category) {
    for (int level = 1; level <= kLevelsPerCategory; ++level)
        if (levelScore(category, level) != 0) return true;
    return false;
}

float columnX(int level) { return kFirstColumnX + kColumnStep * static_cast<float>(level - 1); }

// The score as every number is shown: shortest exact decimal, no point when whole.
std::string scoreText(double score) {
    if (auto d = core::Decimal::fromDouble(score)) return d->toString();
    return "N/A";  // beyond any score a level gives: not a number worth showing
}

}  // namespace

void StatsScreen::create() {
    // The record in memory is the newest there is: every change to it is saved from
    // memory, and some of it (the item overlay, a developer start's forced mute) is
    // only there. So the list is read from memory, and the progress file is not read
    // again here; reading it would drop what memory alone holds.
    auto& v = view();
    const float mid = static_cast<float>(_W / 2);
    addOutline(addText(v, "stats_title", lang->getString("high_score"), kTitleSize, kWhite, mid, kTitleY));
    for (int level = 1; level <= kLevelsPerCategory; ++level) {
        auto& column = addText(v, "column" + std::to_string(level), std::to_string(level), kColumnSize,
                               primaryTextColor, columnX(level), kColumnsY);
        addOutline(column);
        columns_.emplace_back(column);
    }
    auto& none = addText(v, "no_record", lang->getString("no_record"), kNoRecordSize, secondaryTextColor, mid,
                         static_cast<float>(_H / 2));
    none.alpha = 0;
    noRecord_ = none;

    int scored = 0;
    for (const engine::Json& category : categoriesOf(gameData))
        for (int level = 1; level <= kLevelsPerCategory; ++level)
            if (levelScore(category, level) != 0) ++scored;

    engine::ScrollViewOptions o;
    o.width = static_cast<float>(_W - 2 * _X);  // the visible screen's width
    o.height = kListHeight;
    o.maskFile = imagePath("maskScore.png");
    // The room is kept for the whole run. It never grows beyond what leaves the last row
    // in sight at the furthest scroll: with many scores it would otherwise let the list
    // scroll on until no row is left to see.
    o.scrollHeight = std::min(kExtraPerScore * static_cast<float>(scored), kListHeight - kRowHeight);
    auto& list = v.create<engine::ScrollView>(platform().runtime.graphics(), std::move(o));
    list.name = "stats_scroll";
    list.anchorX = list.anchorY = 0;
    list.x = static_cast<float>(_X), list.y = kListTop;
    list.isVisible = false;
    scroll_ = list;

    addBackButton(v, [this] {
        if (leaving_) return;
        leaving_ = true;
        fadeOutThenGo(view(), kFadeOutMs, "home", 50);
    });
    addCornerButton(v, "report", lang->getString("report"), [this] {
        if (leaving_) return;
        leaving_ = true;
        fadeOutThenGo(view(), 200, "report", 20);
    });
}

void StatsScreen::buildRows() {
    for (auto& row : rows_)
        if (auto* r = row.get()) r->removeSelf();
    rows_.clear();
    rowCount_ = 0;

    engine::ScrollView* list = scroll_.get();
    // Count first, so that each row is made straight in its parent.
    int kept = 0;
    for (const engine::Json& category : categoriesOf(gameData))
        if (hasScore(category)) ++kept;
    const bool scrolling = list && kept > kFixedRows;
    engine::Group& parent = scrolling ? list->content() : view();
    const float top = scrolling ? 0.f : kListTop;

    for (const engine::Json& category : categoriesOf(gameData)) {
        if (!hasScore(category)) continue;  // no score anywhere: no row
        const std::string prefix = "stats_row" + std::to_string(++rowCount_);
        auto& row = parent.create<engine::Group>();
        row.name = prefix;
        // In the list, whose left edge is the visible screen's, rows keep content x.
        row.x = scrolling ? -list->x : 0.f;
        row.y = top + static_cast<float>(rowCount_ - 1) * (kRowHeight + kRowGap);
        // Across the whole visible screen, also where it is wider than the content.
        auto& bar = row.create<engine::Rect>(static_cast<float>(_W - 2 * _X), kRowHeight, kBarColor);
        bar.anchorX = bar.anchorY = 0;
        bar.x = static_cast<float>(_X);
        bar.cornerRadius = 6;
        const float mid = kRowHeight / 2;
        auto& name = addText(row, prefix + "_name", oneLine(textField(category, "name")), kNameSize, kNameBlue, 0, mid);
        fitWidthInPlace(name, kNameMaxWidth);
        name.anchorX = 0;
        name.x = kNameX;
        for (int level = 1; level <= kLevelsPerCategory; ++level) {
            const double score = levelScore(category, level);
            auto& cell = addText(row, prefix + "_cell" + std::to_string(level), score != 0 ? scoreText(score) : "N/A",
                                 kCellSize, score != 0 ? primaryTextColor : kNoScoreGreen, columnX(level), mid);
            if (score != 0) addOutline(cell);
            fitWidthInPlace(cell, kColumnStep - 5);  // a five-digit score keeps clear of its neighbours
            if (score != 0 && relaxedBest(category, level))  // set at the relaxed pace
                addTortoise(row, prefix + "_tortoise" + std::to_string(level), kTortoiseW,
                            columnX(level) + kColumnStep / 2 - kTortoiseW / 2, kRowHeight - kTortoiseW / 3);
        }
        rows_.emplace_back(row);
    }

    if (auto* none = noRecord_.get()) none->alpha = rowCount_ == 0 ? 1.f : 0.f;
    for (auto& column : columns_)
        if (auto* c = column.get()) c->alpha = rowCount_ == 0 ? 0.f : 1.f;
    if (list) {
        list->isVisible = scrolling;
        list->scrollTo(0);
    }
}

void StatsScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) {
        // The rows are ready before the screen comes into view, so that the last
        // showing's rows never flash up during the change.
        leaving_ = false;
        buildRows();
        return;
    }
    blurScreen();
    fadeIn(view(), kFadeInMs);
    gAnalytics::track("Stats");
}

void StatsScreen::hide(engine::Phase phase) {
    if (phase == engine::Phase::Will) clearScreen();
}

void StatsScreen::dumpState(nlohmann::json& out) const {
    const auto* list = scroll_.get();
    out = {{"rows", rowCount_}, {"scrolling", list && list->isVisible}, {"scrollY", list ? list->scrollY() : 0.f}};
}

}  // namespace game
