#include "game/screens/glossary_screen.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/io/files.h"
#include "engine/io/safe_path.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/lang/language_settings.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr int kColumns = 4;
constexpr float kCellWidth = 75, kCellHeight = 71;
constexpr float kTextWidth = 70, kTextHeight = 55;  // the box a cell's text must fit
// Lines wrap a little inside the box: a full-width line would cross the bubble's round
// edge, where the text no longer reads.
constexpr float kWrapWidth = kTextWidth - 6;
constexpr float kTextSize = 15;
constexpr float kRaise = 20;  // the rows stand this much above the quarters of the height
constexpr float kButterflyWidth = 30, kButterflyHeight = 24;
// The mark of a missed item: a ring over the top-right edge of its equation's bubble.
constexpr float kMarkSize = 20;
constexpr float kMarkDx = 30, kMarkDy = -27;
constexpr float kMarkTextSize = 11;
constexpr ColorTriple kMarkTextColor{214, 28, 34};

// Content centre of cell k (from 1) on its page: columns at 1/10, 3/10, 5/10 and 7/10
// of the width, rows at a quarter, a half and three quarters of the height, raised.
float cellX(int k) { return static_cast<float>(_W) * static_cast<float>(2 * ((k - 1) % kColumns) + 1) / 10; }
float cellY(int k) {
    const int row = (k - 1) % GlossaryScreen::kCellsPerPage / kColumns;
    return static_cast<float>(_H) * static_cast<float>(row + 1) / 4 - kRaise;
}

}  // namespace

void GlossaryScreen::create() {
    Area_No = 1;
    leaving_ = false;
    back_ = addBackButton(view(), [this] { leave(); });
    buildCells();
}

void GlossaryScreen::buildCells() {
    auto& gfx = platform().runtime.graphics();
    for (int n = 1; n <= kPages; ++n) {
        auto& page = view().create<engine::Group>();
        page.name = "page" + std::to_string(n);
        // Out of sight until the pager places it (the visible screen may be wider than
        // the content area).
        page.x = static_cast<float>(n - 1) * static_cast<float>(_W - 2 * std::min(0.0, _X) + slideView::kPageGap);
        pages_.emplace_back(page);
    }

    const int c = category_no.value_or(0);
    const engine::Json* category = categoryAt(c);
    const int items = category ? static_cast<int>(wordCount(*category)) : 0;
    cells_ = std::min(2 * items, kMaxCells);
    marked_.clear();
    for (int k = 1; k <= cells_; ++k) {
        engine::Group& page = *pages_[static_cast<size_t>((k - 1) / kCellsPerPage)].get();
        const int item = (k + 1) / 2;
        const bool answer = k % 2 == 1;
        const float x = cellX(k), y = cellY(k);
        std::string speech;
        if (!answer)
            if (const engine::Json* word = wordAt(*category, item)) speech = textField(*word, "speechFileName");

        BubbleButtonOptions opts;
        opts.name = "cell" + std::to_string(k);
        opts.id = std::to_string(k);
        opts.file = "level_bubble.png";
        opts.text = answer ? languageSettings::getMainWord(c, item) : languageSettings::getTranslatedWord(c, item);
        opts.width = kCellWidth, opts.height = kCellHeight;
        opts.fontSize = kTextSize;
        opts.wrapWidth = kWrapWidth;
        opts.fitWidth = kWrapWidth - 4;  // a little room: the wrap must never cut a word
        opts.fitHeight = kTextHeight;
        opts.labelColor = toColor(primaryTextColor);
        if (!speech.empty() || (!answer && comfort.readAloud))  // its recording, or the equation read aloud
            opts.onRelease = [speech, shown = opts.text] { speakItem(speech, shown); };
        engine::Text* label = nullptr;
        bubbleButton(page, x, y, std::move(opts), &label);
        if (label) addShadow(*label);
        if (label && comfort.largeText) addContrastPlate(*label);

        if (answer) {  // the butterfly between the answer and its equation, facing it
            auto& bt = page.create<engine::Image>(gfx, imagePath("bt.png"), kButterflyWidth, kButterflyHeight);
            bt.name = "cell" + std::to_string(k) + "_butterfly";
            bt.x = (x + cellX(k + 1)) / 2, bt.y = y;
            bt.rotation = 90;
        } else if (const int misses = missedCount(*category, item); misses > 0) {
            addMark(page, item, misses, x, y);
        }
    }
}

void GlossaryScreen::addMark(engine::Group& page, int item, int misses, float x, float y) {
    auto& ring = page.create<engine::Image>(platform().runtime.graphics(), imagePath("missed.png"), kMarkSize,
                                            kMarkSize);
    ring.name = "missed" + std::to_string(item);
    ring.x = x + kMarkDx, ring.y = y + kMarkDy;
    auto& count = addText(page, ring.name + "_label", std::to_string(misses), kMarkTextSize, kMarkTextColor, ring.x,
                          ring.y);
    fitWidth(count, kMarkSize - 7);
    marked_.emplace_back(item, misses);
}

void GlossaryScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase != engine::Phase::Did || leaving_ || pager_.get()) return;
    if (auto* b = back_.get()) b->alpha = 1;
    // The cells stand at content positions: the pager's view, which sits at the top of
    // the visible screen, is moved back up to the content area's top.
    auto pager = slideView::newView(pages_, Area_No.value_or(1), -static_cast<float>(_Y));
    pager->name = "pager";
    pager_ = *pager;
    view().insert(std::move(pager));
}

void GlossaryScreen::dropPager() {
    // From here on touches on the background move no page of this screen.
    if (auto* bg = slideView::background().get()) bg->removeTouchListener(slideView::touchListener());
    if (auto* pager = pager_.get()) pager->removeSelf();
    pages_.clear();
}

void GlossaryScreen::leave() {
    if (leaving_) return;
    leaving_ = true;
    if (auto* b = back_.get()) b->alpha = 0;
    dropPager();
    auto& scenes = platform().runtime.scenes();
    scenes.gotoScene("levels", engine::Effect::Fade, 50);
    scenes.removeScene(name());
}

void GlossaryScreen::hide(engine::Phase phase) {
    if (phase == engine::Phase::Will) {
        leaving_ = true;
        if (pager_.get()) dropPager();
        return;
    }
    platform().runtime.scenes().removeScene(name());
}

void GlossaryScreen::dumpState(nlohmann::json& out) const {
    const slideView::SlideView* pager = pager_.get();
    nlohmann::json missed = nlohmann::json::object();
    for (const auto& [item, misses] : marked_) missed[std::to_string(item)] = misses;
    out = {{"page", pager ? nlohmann::json(pager->currentPage()) : nlohmann::json(nullptr)},
           {"pages", kPages},
           {"cells", cells_},
           {"missed", std::move(missed)}};
}

}  // namespace game
