/*
 * Shows which levels are open and how well they were won, and sends the player on to a level, the
 * glossary or the category chooser. create() builds the bubbles and corner buttons once, while
 * show() reads levelTable again and brings padlocks and stars into line with it and with the
 * current category. Both ways out, choose() and the corner buttons, end in leaveFor(), which
 * slides the view away before it changes the scene. leaving_ is set there and cleared in show(),
 * so one showing leads to one departure.
 */
#include "game/screens/level_screen.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/tween.h"
#include "engine/runtime.h"
#include "game/data/comfort_options.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/progress_marks.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"
#include "game/shell/splash.h"

namespace game {
namespace {

constexpr int kColumns = 4;
constexpr float kBubbleWidth = 75, kBubbleHeight = 71;
constexpr float kLabelSize = 18;
constexpr float kLockWidth = 29, kLockHeight = 41;
// The name stands in the lower half of the bubble, the padlock over the upper half.
constexpr float kLabelDy = 17;
constexpr float kLockDy = -16;
// The stars of a won level stand in a row on the lower rim of its bubble, clear of the
// next row.
constexpr float kStarSize = 12, kStarStep = 13;
constexpr float kStarsDy = 33;
constexpr float kTortoiseW = 15, kTortoiseGap = 2;  // right of the stars of a best set at the relaxed pace
constexpr float kCornerSize = 44;  // back and glossary buttons
constexpr float kCornerGap = 15;

// Dividing by one more than the number of columns or rows leaves an equal margin at both ends.
// Level 6, for example, has column 5 % 4 + 1 = 2 and row 5 / 4 + 1 = 2, so its bubble is centred
// at two fifths of the width and half of the height.
float columnX(int c) { return static_cast<float>(_W) * static_cast<float>(c) / 5; }
float rowY(int r) { return static_cast<float>(_H) * static_cast<float>(r) / 4; }
float bubbleX(int level) { return columnX((level - 1) % kColumns + 1); }
float bubbleY(int level) { return rowY((level - 1) / kColumns + 1); }

// The range test comes first, so a level outside 1 to the size of the table counts as locked and
// is never used as an index; with an empty table no level is open.
bool open(int level) {
    return level >= 1 && level <= static_cast<int>(levelTable.size()) && levelTable[static_cast<size_t>(level - 1)];
}

}  // namespace

void takeLevelTable() {
    // Filled with false first, so that without a current category every level is locked and the
    // table still has its full length.
    levelTable.assign(kLevelsPerCategory, false);
    if (const engine::Json* category = currentCategory())
        for (int n = 1; n <= kLevelsPerCategory; ++n) levelTable[static_cast<size_t>(n - 1)] = levelUnlocked(*category, n);
}

double speedForLevel(int level) { return level <= 6 ? max_speed : max_speed / 2; }

void LevelScreen::create() {
    auto& gfx = platform().runtime.graphics();
    auto& v = view();
    // The table must be taken before the padlocks below, which are placed by what open() reads
    // from it.
    takeLevelTable();
    for (int n = 1; n <= kLevelsPerCategory; ++n) {
        BubbleButtonOptions opts;
        opts.name = "level" + std::to_string(n);
        opts.id = opts.name;
        opts.file = "level_bubble.png";
        opts.text = lang->getString("level_" + std::to_string(n));
        opts.width = kBubbleWidth, opts.height = kBubbleHeight;
        opts.fontSize = kLabelSize;
        opts.fitWidth = kBubbleWidth - 7;
        opts.labelDy = kLabelDy;
        // n is copied, so each bubble keeps its own level after the loop has moved on.
        opts.onRelease = [this, n] { choose(n); };
        bubbles_[static_cast<size_t>(n)] = bubbleButton(v, bubbleX(n), bubbleY(n), std::move(opts));
    }
    if (!unlockAlllevelsForTesting)
        for (int n = 1; n <= kLevelsPerCategory; ++n)
            if (!open(n)) addPadlock(n);

    const float y = cornerBottomY(kCornerSize);
    // The handlers outlive this call and keep the bare scene pointer. That works because the names
    // passed in are string literals, which last as long as the program; a name built at run time
    // would have to be copied.
    auto corner = [&](const char* name, const char* file, int slot, const char* scene, int64_t fadeMs) {
        auto& button = v.create<engine::Image>(gfx, imagePath(file), kCornerSize, kCornerSize);
        button.name = name;
        button.x = cornerRightX(kCornerSize, slot, kCornerGap), button.y = y;
        button.addTapListener([this, scene, fadeMs](engine::TapEvent&) {
            leaveFor(scene, fadeMs);
            return true;
        });
        return engine::Handle<engine::Image>(button);
    };
    back_ = corner("back", "back.png", 0, "category", 50);
    glossary_ = corner("glossary", "glossary.png", 1, "glossary", 50);
}

void LevelScreen::addPadlock(int level) {
    auto& lock = view().create<engine::Image>(platform().runtime.graphics(), imagePath("lock.png"), kLockWidth,
                                               kLockHeight);
    lock.name = "lock" + std::to_string(level);
    lock.x = bubbleX(level), lock.y = bubbleY(level) + kLockDy;
    locks_[static_cast<size_t>(level)] = lock;
}

// Compares the padlocks present with the table and changes only those that differ. A level that is
// open loses its padlock and has its handle emptied, so that a padlock can be added again when a
// category with that level locked is shown later.
void LevelScreen::refreshPadlocks() {
    if (unlockAlllevelsForTesting) return;
    for (int n = 2; n <= kLevelsPerCategory; ++n) {
        auto& lock = locks_[static_cast<size_t>(n)];
        if (open(n)) {
            if (auto* l = lock.get()) l->removeSelf();
            lock.reset();
        } else if (!lock.get()) {
            addPadlock(n);
        }
    }
}

// The old marks go before the category is looked up, so that without a category no stars of the
// previous one are left standing.
void LevelScreen::refreshMarks() {
    for (auto& mark : marks_)
        if (auto* m = mark.get()) m->removeSelf();
    marks_.clear();
    const engine::Json* category = currentCategory();
    if (!category) return;
    auto& gfx = platform().runtime.graphics();
    for (int n = 1; n <= kLevelsPerCategory; ++n) {
        const int count = starsFor(n, levelScore(*category, n));
        for (int m = 1; m <= count; ++m) {
            auto& star = view().create<engine::Image>(gfx, imagePath("star.png"), kStarSize, kStarSize);
            star.name = "star" + std::to_string(n) + "_" + std::to_string(m);
            // Centres the row on the bubble whatever the count: three stars stand at -13, 0 and
            // +13 from its middle, two at -6.5 and +6.5.
            star.x = bubbleX(n) + kStarStep * (static_cast<float>(m) - static_cast<float>(count + 1) / 2);
            star.y = bubbleY(n) + kStarsDy;
            marks_.emplace_back(star);
        }
        if (count > 0 && relaxedBest(*category, n)) {
            // The right edge of the last star. With three stars that is 13 + 6 = 19 from the
            // middle of the bubble, and the tortoise is then centred at 19 + 2 + 7.5 = 28.5.
            const float right = bubbleX(n) + kStarStep * static_cast<float>(count - 1) / 2 + kStarSize / 2;
            marks_.emplace_back(addTortoise(view(), "tortoise" + std::to_string(n), kTortoiseW,
                                            right + kTortoiseGap + kTortoiseW / 2, bubbleY(n) + kStarsDy));
        }
    }
}

void LevelScreen::showButtons(bool shown) {
    // Alpha is used rather than removal, so the handles stay good for the next showing. At alpha 0
    // the buttons also drop out of the arrow keys' targets, which leave out transparent objects.
    for (auto* b : {back_.get(), glossary_.get()})
        if (b) b->alpha = shown ? 1.f : 0.f;
}

void LevelScreen::leaveFor(const char* scene, int64_t fadeMs) {
    if (leaving_) return;
    leaving_ = true;
    showButtons(false);
    engine::TweenParams up;
    up.y = -static_cast<float>(_H);
    up.time = static_cast<int64_t>(speed_screen);
    // The name is copied into a string because this runs only when the slide has ended, long after
    // leaveFor() has returned.
    up.onComplete = [target = std::string(scene), fadeMs] {
        platform().runtime.scenes().gotoScene(target, engine::Effect::Fade, fadeMs);
    };
    platform().runtime.tweens().to(view(), std::move(up));
}

void LevelScreen::choose(int level) {
    if (leaving_) return;
    // Both globals are set before the lock is tested, so a tap on a locked level changes them too,
    // although the screen stays.
    level_no = level;
    speed_bubble = speedForLevel(level);
    if (open(level) || unlockAlllevelsForTesting) leaveFor("game", 20);
}

void LevelScreen::show(engine::Phase phase) {
    takeLevelTable();
    if (phase != engine::Phase::Did) return;
    auto& rt = platform().runtime;
    blurScreen();
    rt.scenes().removeScene("category");
    leaving_ = false;
    auto& v = view();
    if (auto* root = globalGroup.get()) root->insert(v);
    // A slide from an earlier departure must be stopped before the view is placed, or it would go
    // on moving the view against the slide in.
    rt.tweens().cancelAll(v);
    // Starts one screen height below and slides up to 0; leaveFor() carries on in the same
    // direction, to one height above.
    v.x = 0, v.y = static_cast<float>(_H);
    engine::TweenParams in;
    in.y = 0;
    in.time = static_cast<int64_t>(speed_screen);
    rt.tweens().to(v, std::move(in));
    showButtons(true);
    gAnalytics::track("levels");
    // These two follow takeLevelTable() at the top, since the category may have changed since the
    // screen was last shown.
    refreshPadlocks();
    refreshMarks();
}

void LevelScreen::hide(engine::Phase phase) {
    if (phase == engine::Phase::Will) clearScreen();
}

void LevelScreen::dumpState(nlohmann::json& out) const {
    out = {{"levelTable", levelTable}};
    keyFocus::dumpFocus(out);
}

std::vector<engine::DisplayObject*> LevelScreen::focusTargets() {
    std::vector<engine::DisplayObject*> out;
    // Level 1 comes first because the focus falls on the first shown target when nothing is in
    // focus yet. Locked levels are listed as well.
    for (int level = 1; level <= 10; ++level) out.push_back(bubbles_[static_cast<size_t>(level)].get());
    out.push_back(glossary_.get());
    out.push_back(back_.get());
    return out;
}

}  // namespace game
