/*
 * Builds the category chooser in two stages: `create` makes the back button and the practice
 * bubble, and the Did phase of `show` makes the pages and hands them to a pager. When there are no
 * categories yet, a timer repeats the building until a page exists. The three ways out (a
 * category, the practice bubble, the back button) share the flag `leaving_`, so the first one
 * taken blocks the others. What was chosen travels to the next scene in globals, set before the
 * scene change. Hiding first stops input, then drops the pager and the scene itself.
 */
#include "game/screens/category_screen.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/anim/tween.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/data/player_folder.h"
#include "game/data/review.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/progress_marks.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"
#include "game/shell/splash.h"

namespace game {
namespace {

constexpr float kBubbleWidth = 75, kBubbleHeight = 71;
constexpr int kColumns = 4;
// Centres 120 apart leave 45 between bubbles in a row; rows 90 apart leave 19 between them. Twelve
// to a page gives rows at y 50, 140 and 230.
constexpr float kColumnStep = 120, kRowStep = 90;
constexpr float kFirstRowY = 50;   // the grid sits above the page dots and the back button
constexpr float kLabelDy = 10;     // the name stands over the lower part of its bubble
constexpr float kLabelSize = 15;
constexpr float kCornerSize = 44;  // the back button
// The count of won levels stands over the upper part of the bubble, after a small star.
constexpr float kProgressDy = -19;
constexpr float kProgressSize = 12;
constexpr float kStarSize = 10, kStarGap = 2;
constexpr float kPracticeSize = 48;  // the review's bubble, in the bottom left corner
constexpr float kPracticeCaptionSize = 12;

}  // namespace

std::string categoryDisplayName(const engine::Json& category) {
    std::string key = textField(category, "id");
    // The lambda takes `unsigned char` because `std::tolower` is undefined for negative values,
    // which a plain `char` can hold for non-ASCII bytes.
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (key == "usefulphrases") key = "phrases";
    std::erase_if(key, [](char c) { return c == '_' || c == ' '; });
    // An id that is empty, or nothing but underscores and spaces, leaves no key: the lookup is
    // skipped and the stored name is tried.
    std::string name = key.empty() ? std::string() : lang->getCategoryName(key);
    if (!name.empty()) return name;
    name = textField(category, "name");
    if (name.empty()) return textField(category, "id");
    // Erases just the "\r" of each pair, so that the next step turns a line break into one space,
    // not two: "a\r\nb" becomes "a b".
    for (size_t at = name.find("\r\n"); at != std::string::npos; at = name.find("\r\n", at)) name.erase(at, 1);
    std::replace(name.begin(), name.end(), '\n', ' ');
    return name;
}

void CategoryScreen::create() {
    // `showPager` opens the page held here.
    Area_No = 1;
    auto& back = view().create<engine::Image>(platform().runtime.graphics(), imagePath("back.png"), kCornerSize,
                                               kCornerSize);
    back.name = "back";
    back.x = cornerRightX(kCornerSize), back.y = cornerBottomY(kCornerSize);
    back.addTapListener([this](engine::TapEvent&) {
        // A second tap during the fade is still consumed, but starts no second scene change.
        if (leaving_) return true;
        leaving_ = true;
        if (auto* b = back_.get()) b->alpha = 0;
        platform().runtime.scenes().gotoScene("home", engine::Effect::Fade, 50);
        return true;
    });
    back_ = back;
    addPractice();
}

void CategoryScreen::addPractice() {
    // The review's bubble, with the count of missed equations due today; none when
    // nothing is due (and nothing is read when the player has no list).
    const int64_t now = platform().backend.unixTimeSeconds() * 1000;
    // With nothing due, `practice_` stays an empty handle, and `focusTargets` leaves it out.
    const size_t due = review::dueCount(review::readReview(platform().files, playerFolder()), now);
    if (due == 0) return;
    BubbleButtonOptions opts;
    opts.name = "practice";
    opts.file = "level_bubble.png";
    opts.text = std::to_string(due);
    opts.width = kPracticeSize, opts.height = kPracticeSize;
    opts.fontSize = kLabelSize;
    opts.fitWidth = kPracticeSize - 12;
    opts.onRelease = [this] { practise(); };
    const float x = cornerLeftX(kPracticeSize), y = cornerBottomY(kPracticeSize);
    practice_ = bubbleButton(view(), x, y, std::move(opts));
    // What the bubble is for, in a word above it.
    auto& caption = addText(view(), "practice_caption", lang->getString("review_practice"), kPracticeCaptionSize,
                            primaryTextColor, x, y - kPracticeSize / 2 - 7);
    addOutline(caption);
    fitWidthInPlace(caption, kPracticeSize + 40);
}

void CategoryScreen::practise() {
    if (leaving_) return;
    leaving_ = true;
    // Set before the scene change, so that the flag already stands when the play screen starts. No
    // category is chosen on this way out.
    review_round = true;
    if (auto* b = back_.get()) b->alpha = 0;
    platform().runtime.scenes().gotoScene("game", engine::Effect::Fade, 20);
}

// Appends to `pages_` and `bubbles_`, so it must run only while they are empty. A missing or
// non-array list counts as 0 and makes no page, which `showPager` takes as the sign to wait.
void CategoryScreen::buildPages() {
    const engine::Json* list = gameData.is_object() ? &gameData["categories"] : nullptr;
    const int count = list && list->is_array() ? static_cast<int>(list->size()) : 0;
    // The centre of the first column: four columns span three steps, 360, so it lies 180 left of
    // the middle.
    const float left = static_cast<float>(_W) / 2 - kColumnStep * (kColumns - 1) / 2;
    engine::Group* page = nullptr;
    for (int i = 1; i <= count; ++i) {
        // Categories count from 1, slots from 0: category 13 gets slot 0 and opens page 2;
        // category 6 has slot 5, so column 1, row 1, at y 140.
        const int slot = (i - 1) % kCategoriesPerPage;
        if (slot == 0) {
            page = &view().create<engine::Group>();
            page->name = "page" + std::to_string(pages_.size() + 1);
            pages_.emplace_back(*page);
        }
        // A null entry still gets its bubble, with an empty name and no levels won, so the
        // numbering and the grid keep their places.
        const engine::Json* category = categoryAt(i);
        BubbleButtonOptions opts;
        opts.name = "category" + std::to_string(i);
        opts.id = std::to_string(i);
        opts.file = "level_bubble.png";
        opts.text = category ? categoryDisplayName(*category) : std::string();
        opts.width = kBubbleWidth, opts.height = kBubbleHeight;
        opts.fontSize = kLabelSize;
        opts.wrapWidth = kBubbleWidth - 5;
        opts.fitWidth = opts.wrapWidth - 6;  // a little room: the wrap must never cut a word
        opts.labelDy = kLabelDy;
        opts.onPress = [i] { category_no = i; };
        opts.onRelease = [this, i] { choose(i); };
        auto& bubble = page->create<engine::Group>();  // the bubble, its name and its progress
        const float x = left + kColumnStep * static_cast<float>(slot % kColumns);
        const float y = kFirstRowY + kRowStep * static_cast<float>(slot / kColumns);
        bubbles_.emplace_back(bubbleButton(bubble, x, y, std::move(opts)));
        addProgress(bubble, i, category ? levelsWon(*category) : 0, x, y + kProgressDy);
    }
}

void CategoryScreen::addProgress(engine::Group& bubble, int index, int won, float x, float y) {
    auto& gfx = platform().runtime.graphics();
    // Created at x 0 for now: the final place depends on the text's width, known only once it
    // exists.
    auto& text = addText(bubble, "category" + std::to_string(index) + "_progress",
                         std::to_string(won) + "/" + std::to_string(kLevelsPerCategory), kProgressSize,
                         primaryTextColor, 0, y);
    addOutline(text);
    auto& star = bubble.create<engine::Image>(gfx, imagePath("star.png"), kStarSize, kStarSize);
    // The star and the count together stand centred on the bubble.
    const float left = x - (kStarSize + kStarGap + text.width()) / 2;
    // Both are placed by their centres. With a count 20 wide the pair is 32 wide: it starts at x -
    // 16, the star stands at x - 11 and the count at x + 6.
    star.x = left + kStarSize / 2, star.y = y;
    text.x = left + kStarSize + kStarGap + text.width() / 2;
}

// `category_no` was already set by the press; the release sets the rest before the level chooser
// opens.
void CategoryScreen::choose(int index) {
    if (leaving_) return;
    leaving_ = true;
    CurrentCategory = index;
    speed_bubble = max_speed;
    if (auto* b = back_.get()) b->alpha = 0;
    platform().runtime.scenes().gotoScene("levels", engine::Effect::None);
}

void CategoryScreen::showPager() {
    auto& rt = platform().runtime;
    if (pages_.empty()) {
        // Nothing to page through yet: look again every 10 ms while the screen stands.
        if (waitForPages_) return;
        core::print("category: no categories to show yet");
        // The id kept in `waitForPages_` stops a second call from starting another timer. Once
        // pages exist the timer is cancelled and the id cleared before `showPager` runs again,
        // which then goes on to the pager.
        waitForPages_ = rt.timers().performWithDelay(10, [this](int) {
            buildPages();
            if (pages_.empty()) return;
            platform().runtime.timers().cancel(waitForPages_);
            waitForPages_ = 0;
            showPager();
        }, 0, engine::Handle<engine::Trackable>(view()));
        return;
    }
    auto pager = slideView::newView(pages_, Area_No.value_or(1));
    pager->name = "pager";
    // The handle is taken before the pager is moved into the view, since the local pointer is
    // empty afterwards.
    pager_ = *pager;
    view().insert(std::move(pager));
    // The start page slides in from the bottom of the screen.
    if (engine::Group* start = pages_[static_cast<size_t>(pager_->currentPage() - 1)].get()) {
        // The resting place must be read before the page is put at the bottom edge, as the tween
        // needs it for its goal.
        const float rest = start->y;
        start->y = static_cast<float>(_H);
        engine::TweenParams in;
        in.y = rest;
        in.time = static_cast<int64_t>(speed_screen);
        rt.tweens().to(*start, std::move(in));
    }
}

void CategoryScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    // The view is inserted in either phase; the rest waits until the screen has fully arrived.
    if (phase != engine::Phase::Did) return;
    gAnalytics::track("category");
    blurScreen();
    if (auto* b = back_.get()) b->alpha = 1;
    if (pages_.empty()) buildPages();
    showPager();
}

void CategoryScreen::hide(engine::Phase phase) {
    if (phase == engine::Phase::Will) {
        // Also covers a scene change not begun by this screen's own buttons: taps and page keys
        // are refused from here on.
        leaving_ = true;
        clearScreen();
        // From here on touches on the background move no page of this screen.
        if (auto* bg = slideView::background().get()) bg->removeTouchListener(slideView::touchListener());
        return;
    }
    if (auto* pager = pager_.get()) pager->removeSelf();
    pages_.clear();
    bubbles_.clear();
    // Comes last, after the handles are dropped, so that nothing of this object is used once its
    // scene is removed.
    platform().runtime.scenes().removeScene("category");
}

void CategoryScreen::dumpState(nlohmann::json& out) const {
    const slideView::SlideView* pager = pager_.get();
    // Before the pager exists, the page is null and the count is that of the pages built so far.
    // The assignment replaces the whole of `out`, so the focus has to be added after it.
    out = {{"page", pager ? nlohmann::json(pager->currentPage()) : nlohmann::json(nullptr)},
           {"pages", pager ? pager->pageCount() : static_cast<int>(pages_.size())}};
    keyFocus::dumpFocus(out);
}

// Bubbles of every page are listed in category order, whichever page is shown, then the practice
// bubble if there is one, and the back button last.
std::vector<engine::DisplayObject*> CategoryScreen::focusTargets() {
    std::vector<engine::DisplayObject*> out;
    for (const auto& b : bubbles_) out.push_back(b.get());
    if (auto* p = practice_.get()) out.push_back(p);
    out.push_back(back_.get());
    return out;
}

bool CategoryScreen::onKey(const engine::KeyEvent& e) {
    const int step = e.keyName == "pagedown" ? 1 : e.keyName == "pageup" ? -1 : 0;
    if (!step) return false;
    // The focus is dropped only when `turn` reports success. Page keys count as handled even when
    // no page turns.
    if (auto* pager = pager_.get(); pager && !leaving_ && pager->turn(step))
        keyFocus::focus(nullptr);  // the next arrow starts on the new page
    return true;
}

}  // namespace game
