#include "game/play/game_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/console.h"
#include "core/decimal.h"
#include "core/random.h"
#include "editions/res_algebra/algebra.h"
#include "editions/res_algebra/equation_check.h"
#include "engine/anim/timer.h"
#include "engine/anim/tween.h"
#include "engine/audio/audio.h"
#include "engine/display/rect.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/data/history_store.h"
#include "game/data/player_folder.h"
#include "game/data/review.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/lang/language_settings.h"
#include "game/platform.h"
#include "game/play/level_plan.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr const char* kGroup = "main";  // the ctrans group of the rising bubbles
constexpr int kMaxAttempts = 100;       // equations asked for per level start
constexpr float kBubbleTextWidth = 77;
constexpr float kSlotW = 88, kSlotH = 40;  // 1.png and 2.png
constexpr float kCloudW = 136, kCloudH = 50, kCloudY = 30;
constexpr float kHeartW = 18, kHeartH = 16, kHeartGap = 21;
constexpr float kPauseSize = 32;
constexpr int64_t kDefaultTweenMs = 500;  // the platform tweens' own duration

float W() { return static_cast<float>(_W); }
float H() { return static_cast<float>(_H); }
// Each side panel takes a fifth of the width, so W() = 480 gives panels of 96 and leaves 288
// between them for the bubbles and the top row.
float panelWidth() { return W() / 5; }

constexpr float kBubbleTextSize = 16, kSlotTextSize = 15;

// An equation broken in two lines before its "=" (the space before it becomes the line
// break), or "" when it has no "=" after its first character.
std::string brokenBeforeEquals(const std::string& eq) {
    const size_t eqSign = eq.find('=');
    if (eqSign == std::string::npos || eq.find_first_not_of(' ') >= eqSign) return "";
    size_t cut = eqSign;
    while (cut > 0 && eq[cut - 1] == ' ') --cut;
    return eq.substr(0, cut) + "\n" + eq.substr(eqSign);
}

// In large text a text keeps to one line: drawn smaller, where it is wider than `roomW`
// (and taller than `roomH`), down to `smallest`. Where one line would have to be smaller
// than that, an equation is broken before its "=" instead, never inside its brackets or
// between a sign and its number, and the two lines are drawn smaller where they must be.
void fitLargeOneLine(engine::Text& text, float roomW, float roomH, float smallest) {
    text.xScale = text.yScale = 1;
    text.setWrapWidth(0);
    const auto fitScale = [&] {
        const float w = text.width(), h = text.height();
        return std::min({1.f, w > 0 ? roomW / w : 1.f, h > 0 ? roomH / h : 1.f});
    };
    float scale = fitScale();
    if (scale * text.size() < smallest - 0.01f)
        if (const std::string broken = brokenBeforeEquals(text.text()); !broken.empty()) {
            text.setText(broken);
            scale = fitScale();
        }
    text.xScale = text.yScale = scale;
}

// A bubble's text wraps at its width; an equation without spaces cannot wrap (a wrap
// would break it inside a number), so it stays on one line, drawn smaller where it is
// wider than the bubble. In large text it stays on one line, its plate up to two bubbles
// wide, drawn no smaller than the normal size where it can be.
void fitBubbleText(engine::Text& text) {
    if (comfort.largeText) {
        fitLargeOneLine(text, 2 * GameScreen::kBubbleSide, GameScreen::kBubbleSide, kBubbleTextSize);
        return;
    }
    text.xScale = text.yScale = 1;
    const bool oneWord = text.text().find_first_of(" \n") == std::string::npos;
    text.setWrapWidth(oneWord ? 0 : kBubbleTextWidth);
    if (oneWord) fitWidth(text, GameScreen::kBubbleSide);
}

// Fits a slot's label inside the button's rim: on one line, drawn smaller where it is too
// wide; an equation that would shrink a lot that way (the swapped levels) wraps in two
// lines instead, at the scale at which they stand inside the button. In large text the
// label may cover the rim (its plate does), and an equation breaks only before its "=".
void fitSlotLabel(engine::Text& label) {
    constexpr float kRoomW = kSlotW - 14, kRoomH = kSlotH - 6;
    constexpr float kOneLineAtLeast = 0.75f, kSmallest = 0.5f;
    if (comfort.largeText) {
        fitLargeOneLine(label, kSlotW - 4, kSlotH + 12, kSlotTextSize);
        return;
    }
    label.setWrapWidth(0);
    const float w = label.width();
    const float oneLine = w > kRoomW ? kRoomW / w : 1.f;
    if (oneLine >= kOneLineAtLeast || label.text().find(' ') == std::string::npos) {
        label.xScale = label.yScale = oneLine;
        return;
    }
    for (float scale = 1.f; scale > oneLine && scale >= kSmallest; scale -= 0.05f) {
        label.setWrapWidth(kRoomW / scale);
        if (label.height() * scale <= kRoomH) {
            label.xScale = label.yScale = scale;
            return;
        }
    }
    label.setWrapWidth(0);
    label.xScale = label.yScale = oneLine;
}
// Shows `text` on `label`, fitted by `fit`, and keeps it in `carried`: a fit may break it
// in lines, and what the label carries (read aloud, checked as an answer) is the text as
// given. A fit depends on the text alone, so a text that is already shown (the slots of
// levels 3 to 10 are written again every wave) keeps its fit and is neither measured nor
// rendered again.
void showFitted(engine::Text& label, std::string& carried, const std::string& text, void (*fit)(engine::Text&)) {
    if (text == carried && text == label.text()) return;
    carried = text;
    label.setText(text);
    fit(label);
}

// Where a panel waits out of sight: beyond the visible screen's edge on its side, which
// on a screen wider than the content area lies outside the content area. The edge is the
// window's as it is now (it moves when the window is resized or goes fullscreen), not as
// it was at start-up.
float panelOutX(int side) {
    const float margin = std::max(0.f, -platform().runtime.screenOriginX());
    return side == 0 ? -panelWidth() - margin : W() + margin;
}


// The number a text shows ("12.5 " as an answer button writes it), if it is one.
std::string trimmed(std::string text);

std::optional<core::Decimal> shownNumber(std::string text) { return core::Decimal::parse(trimmed(std::move(text))); }

engine::Json* levelsOf(engine::Json* category) {
    // The pointer returned leads into the category's own JSON, so writing through it changes the
    // data that is later saved. Null stands for a missing category as well as for one without a
    // `levels` array.
    if (!category || !category->is_object()) return nullptr;
    auto it = category->find("levels");
    return it != category->end() && it->is_array() ? &*it : nullptr;
}

// Unlocks level n when the category's `levels` has an entry for it; no entry is added.
bool unlockIfListed(int n) {
    engine::Json* levels = levelsOf(currentCategory());
    if (!levels || n < 1 || static_cast<size_t>(n) > levels->size()) return false;
    (*levels)[static_cast<size_t>(n - 1)] = true;
    // True means that the entry exists, also when the level was unlocked before, so the callers
    // save in both cases.
    return true;
}

// One more miss of the item on `bubble` (from 1) in the current category's `missed`,
// which the glossary marks.
void noteMiss(const std::vector<int>& waveItems, int bubble) {
    // A missing category or a bubble outside the wave is ignored, so callers need no check of
    // their own.
    engine::Json* category = currentCategory();
    if (category && bubble >= 1 && static_cast<size_t>(bubble) <= waveItems.size())
        addMiss(*category, waveItems[static_cast<size_t>(bubble - 1)]);
}

// The calendar time in ms: the calendar second at the first call, carried on by the app
// clock (which runs on through a suspension), so that answers a moment apart keep their
// order and their distance. A move of the calendar (a test's `clock`) is added on.
int64_t calendarMs() {
    auto& backend = platform().backend;
    static const int64_t anchor =
        (backend.unixTimeSeconds() - backend.calendarMovedSeconds()) * 1000 - backend.nowMs();
    return anchor + backend.calendarMovedSeconds() * 1000 + backend.nowMs();
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

}  // namespace

// --- Building ---

void GameScreen::buildBubble(int i) {
    auto& gfx = platform().runtime.graphics();
    auto& g = view().create<engine::Group>();
    g.name = "bubble" + std::to_string(i + 1) + "_group";  // what rises
    g.x = W() / 2, g.y = H() + 70;
    g.isVisible = false;
    g.onlyContentAreaTouches = true;  // risen past the top, a bubble is out of reach
    std::vector<engine::SpriteSequence> seq(3);
    seq[0].name = "normal", seq[0].start = 1, seq[0].count = 1;
    seq[1].name = "highlighted", seq[1].start = 2, seq[1].count = 1;
    seq[2].name = "pop", seq[2].frames = {3, 4, 5, 6}, seq[2].time = 300, seq[2].loopCount = 1;
    seq[2].loopDirection = engine::LoopDirection::Bounce;
    auto& s = g.create<engine::Sprite>(gfx, imagePath("bubble_effects.png"), kBubbleSide, kBubbleSide, std::move(seq));
    s.name = "bubble" + std::to_string(i + 1);
    s.y = -4;
    s.alpha = 0;
    auto& t = g.create<engine::Text>(gfx, "", fontName, kBubbleTextSize * textScale(), kBubbleTextWidth, engine::TextAlign::Center);
    t.name = s.name + "_text";
    t.fillColor = toColor(bubbleTextColor);
    addOutline(t);  // the rising bubble is pale and see-through
    Bubble& b = bubbles_[static_cast<size_t>(i)];
    b.group = g, b.sprite = s, b.text = t;
    if (comfort.largeText) b.plate = addContrastPlate(t);
    s.addTouchListener([this, i](engine::TouchEvent& e) {
        if (!bubbles_[static_cast<size_t>(i)].touchable) return false;
        if (e.phase == engine::TouchPhase::Ended) bubbleClick(bubbleNearest(e.x, e.y, i + 1));
        return true;
    });
    s.addSpriteListener([this, i](const engine::SpriteEvent& e) {
        if (e.phase == engine::SpritePhase::Ended && e.target->sequence() == "pop") popFinished(i + 1);
    });
}

void GameScreen::buildPanels() {
    auto& gfx = platform().runtime.graphics();
    const int n = plan::slotCount(level_);
    const int perPanel = n / 2;
    slots_.assign(static_cast<size_t>(n), {});
    slotLabels_.assign(static_cast<size_t>(n), {});
    slotPlates_.assign(static_cast<size_t>(n), {});
    slotTexts_.assign(static_cast<size_t>(n), {});
    for (int side = 0; side < 2; ++side) {
        auto& panel = view().create<engine::Group>();
        panel.name = side == 0 ? "panel_left" : "panel_right";
        panel.x = panelOutX(side);  // waiting outside the screen
        panel.isVisible = false;
        panel.onlyContentAreaTouches = true;  // as the bubbles: the answers are in play on the field only
        auto& strip = panel.create<engine::Rect>(panelWidth(), H(), engine::Color{1, 1, 1, 0.28f});
        strip.stroke = {1, 1, 1, 0.5f};
        strip.x = panelWidth() / 2, strip.y = H() / 2;
        for (int k = 0; k < perPanel; ++k) {
            const int slot = side * perPanel + k + 1;
            engine::PushButtonOptions o;
            o.id = std::to_string(slot);
            o.defaultFile = imagePath("1.png");
            o.overFile = imagePath("2.png");
            o.width = kSlotW, o.height = kSlotH;
            o.onRelease = [this, slot](const std::string&) { answerClick(slot); };
            auto& b = panel.create<engine::PushButton>(gfx, std::move(o));
            b.name = "slot" + std::to_string(slot);
            b.x = panelWidth() / 2;
            b.y = H() * (static_cast<float>(k) + 0.5f) / static_cast<float>(perPanel);
            auto& label = panel.create<engine::Text>(gfx, "", fontName, kSlotTextSize * textScale(), 0, engine::TextAlign::Center);
            label.name = b.name + "_label";
            label.fillColor = toColor(primaryTextColor);
            label.x = b.x, label.y = b.y;
            slots_[static_cast<size_t>(slot - 1)] = b;
            slotLabels_[static_cast<size_t>(slot - 1)] = label;
            if (comfort.largeText) slotPlates_[static_cast<size_t>(slot - 1)] = addContrastPlate(label);
            feedback_.addSlot(panel, b, label);
        }
        panels_[side] = panel;
    }
}

void GameScreen::buildTop() {
    auto& gfx = platform().runtime.graphics();
    const float left = panelWidth() + kCloudW / 2 + 2, right = W() - panelWidth() - kCloudW / 2 - 2;
    const char* files[2] = {"cloud_left.png", "cloud_right.png"};
    for (int i = 0; i < 2; ++i) {
        auto& c = view().create<engine::Image>(gfx, imagePath(files[i]), kCloudW, kCloudH);
        c.name = i == 0 ? "cloud_left" : "cloud_right";
        c.x = i == 0 ? left : right, c.y = kCloudY;
        c.alpha = 0;
        clouds_[i] = c;
    }
    for (int i = 0; i < 5; ++i) {
        auto& h = view().create<engine::Image>(gfx, imagePath("heart.png"), kHeartW, kHeartH);
        h.name = "heart" + std::to_string(i + 1);
        h.x = left + (static_cast<float>(i) - 2) * kHeartGap, h.y = kCloudY + 3;
        h.alpha = 0;
        hearts_[i] = h;
    }
    if (review_) {  // the bubbles still to come stand where the hearts would
        auto& t = addText(view(), "review_left", "", 15, primaryTextColor, left, kCloudY + 3);
        t.fillColor = {0.16f, 0.27f, 0.62f, 1.f};  // as the score: dark blue on the white cloud
        t.alpha = 0;
        reviewLeft_ = t;
    }
    auto& score = view().create<engine::Text>(gfx, "0", fontName, 17.f * textScale(), 0, engine::TextAlign::Center);
    score.name = "score";
    score.fillColor = {0.16f, 0.27f, 0.62f, 1.f};  // dark blue: the cloud is white
    score.x = right, score.y = kCloudY + 3;
    score.alpha = 0;
    score_ = score;
    auto& pause = view().create<engine::Image>(gfx, imagePath("pause.png"), kPauseSize, kPauseSize);
    pause.name = "pause";
    pause.x = W() - panelWidth() - kPauseSize / 2 - 8, pause.y = H() - kPauseSize / 2 - 8;
    pause.alpha = 0;
    pause.addTapListener([this](engine::TapEvent&) {
        pauseGame();
        return true;
    });
    pause_ = pause;
}

void GameScreen::create() {
    review_ = review_round;
    review_round = false;
    if (review_) {
        round_.start(platform().files, calendarMs());
        level_ = round_.level();
    } else {
        level_ = std::clamp(level_no, 1, plan::kLastLevel);
    }
    buildPanels();
    buildTop();
    for (int i = 0; i < bubbleCount(); ++i) buildBubble(i);
    if (!review_) guide_.build(view());
    popup_.build(view());
    if (review_) summary_.build(view());
    keys_.build(view());
    itemOrder_ = plan::freshItemOrder();
    plan::shuffleList(itemOrder_, core::rng());
}

void GameScreen::show(engine::Phase phase) {
    // Everything is started before the transition, and the later phase is ignored; otherwise the
    // level would be started twice.
    if (phase != engine::Phase::Will) return;
    if (auto* root = globalGroup.get()) root->insert(view());
    gAnalytics::track("game");
    playNatureLoop();
    startLevel();
}

void GameScreen::hide(engine::Phase phase) {
    if (phase == engine::Phase::Did) platform().runtime.scenes().removeScene(name());
}

void GameScreen::destroy() {
    ++attempt_;  // nothing of the attempt in play acts any more
    // Paused or rising bubbles of this screen must not outlive it in the tween list.
    ctrans.cancelGroup(kGroup);
    if (highlighted_no) highlighted_no.reset();
}

// --- Music ---

void GameScreen::playNatureLoop() {
    // When muted, neither channel is touched. Otherwise one loop is paused as the other resumes,
    // so the two do not sound together, and each goes on from where it stopped.
    if (muted()) return;
    platform().audio.resume(natureMusicChannel);
    platform().audio.pause(backgroundMusicChannel);
}

void GameScreen::playMenuMusic() {
    if (muted()) return;
    platform().audio.pause(natureMusicChannel);
    platform().audio.resume(backgroundMusicChannel);
}

// --- Level start ---

std::string GameScreen::categoryId() const {
    const engine::Json* c = currentCategory();
    return c ? textField(*c, "id") : std::string();
}

// Replaces the category's words with new equations whose answers all differ. Equal answers would
// put the same number on two slots, so a repeated one is dropped and another equation is asked
// for. If the attempts run out first, the list stays shorter than kItemsPerLevel.
void GameScreen::generateItems() {
    engine::Json* category = currentCategory();
    if (!category || !category->is_object()) {
        core::print("WARNING: game: no current category, the level has no items");
        return;
    }
    engine::Json& words = (*category)["words"];
    // The old items go even on a replay, so each level start plays with new equations.
    words = engine::Json::array();
    const std::string id = categoryId();
    std::vector<core::Decimal> answers;
    for (int attempt = 0; attempt < kMaxAttempts && answers.size() < plan::kItemsPerLevel; ++attempt) {
        res_algebra::Equation e = res_algebra::generateEquation(id, level_);
        if (std::find(answers.begin(), answers.end(), e.ans) != answers.end()) continue;
        answers.push_back(e.ans);
        const double mainText = e.ans.toDouble();
        engine::Json item = {{"speechFileName", ""}, {"translatedText1", std::move(e.eq)}};
        // A whole answer is stored as an integer so that it is written without a decimal part: 12
        // is held as 1200 hundredths and becomes 1200 / 100 = 12, while 12.5 is stored as a
        // floating-point number.
        if (e.ans.isWhole()) item["mainText"] = e.ans.hundredths() / 100;
        else item["mainText"] = mainText;
        words.push_back(std::move(item));
    }
}

void GameScreen::fadeTop(float alpha, int64_t delay, int64_t ms) {
    auto& tweens = platform().runtime.tweens();
    const auto fade = [&](engine::DisplayObject* o) {
        if (!o) return;
        tweens.cancelAll(*o);
        engine::TweenParams p;
        p.alpha = alpha, p.delay = delay, p.time = ms;
        tweens.to(*o, std::move(p));
    };
    fade(clouds_[0].get());
    fade(clouds_[1].get());
    fade(score_.get());
    fade(pause_.get());
    fade(reviewLeft_.get());
}

void GameScreen::fadeClouds(float alpha, int64_t ms) {
    auto& tweens = platform().runtime.tweens();
    for (auto& c : clouds_)
        if (auto* o = c.get()) {
            tweens.cancelAll(*o);
            engine::TweenParams p;
            p.alpha = alpha, p.time = motionMs(ms);  // shorter with calm motion
            tweens.to(*o, std::move(p));
        }
}

// A panel that has slid out is also hidden, so that no later change of the window's size
// can bring it back into view at the edge; it shows again as it starts to slide in.
void GameScreen::slidePanels(bool in) {
    auto& tweens = platform().runtime.tweens();
    for (int side = 0; side < 2; ++side) {
        auto* p = panels_[side].get();
        if (!p) continue;
        tweens.cancelAll(*p);
        engine::TweenParams t;
        t.x = in ? (side == 0 ? 0.f : W() - panelWidth()) : panelOutX(side);
        t.time = static_cast<int64_t>(speed_screen);
        t.easing = engine::easing::outQuad;
        if (in) p->isVisible = true;
        else t.onComplete = [panel = panels_[side]] {
            if (auto* q = panel.get()) q->isVisible = false;
        };
        tweens.to(*p, std::move(t));
    }
}

void GameScreen::setHearts(int shown) {
    for (int i = 0; i < 5; ++i)
        if (auto* h = hearts_[i].get()) {
            // A heart may still be fading in from startLevel(); without the cancel that tween
            // would overwrite the alpha set here. A count of zero or less hides all five.
            platform().runtime.tweens().cancelAll(*h);
            h->alpha = i < shown ? 1.f : 0.f;
        }
}

void GameScreen::showBubbles(bool shown) {
    for (auto& b : bubbles_)
        if (auto* g = b.group.get()) g->isVisible = shown;
}

void GameScreen::startLevel() {
    endAttempt();  // what the last attempt left running (a pop, a move-out) is now stale
    if (!review_) {  // a review round brings its own items and touches no category
        generateItems();
        if (engine::Json* c = currentCategory()) clearMissed(*c);  // misses count per level start
    }
    if (auto* layer = bubble_group.get()) layer->alpha = 0;
    if (popupKind_.empty()) popup_.hide();  // a replay lets the popup finish its fade-out
    popupKind_.clear();
    auto& tweens = platform().runtime.tweens();
    setHearts(0);
    for (auto& h : hearts_)
        if (auto* o = h.get(); o && !review_) {  // a review round takes no lives
            engine::TweenParams in;
            in.alpha = 1, in.delay = 500, in.time = static_cast<int64_t>(speed_screen);
            tweens.to(*o, std::move(in));
        }
    playNatureLoop();
    showBubbles(true);
    for (auto& b : bubbles_)
        if (auto* s = b.sprite.get()) s->alpha = 0;
    slidePanels(true);
    if (auto* s = score_.get()) s->setText(std::to_string(levelScore_));
    fadeTop(1, 500, static_cast<int64_t>(speed_screen));
    showReviewLeft();
    levelActive_ = true;
    // The first wave follows a platform tween of the view with a 500 ms delay and the
    // platform's own duration.
    engine::TweenParams wait;
    wait.delay = paceStartWait(500, relaxed());
    wait.time = paceStartWait(kDefaultTweenMs, relaxed());
    wait.onComplete = [this, attempt = attempt_] {
        if (attempt == attempt_) startGame();
    };
    tweens.to(view(), std::move(wait));
}

// --- Waves ---

void GameScreen::writeSlots() {
    const int n = static_cast<int>(slots_.size());
    if (review_) {
        // The wave's right answers among those of the items' levels; slotItems_ says which
        // bubble of the wave a slot answers (0: none).
        const std::vector<std::string> texts = reviewSlotTexts(reviewWave_, n, core::rng());
        slotItems_.assign(static_cast<size_t>(n), 0);
        for (size_t k = 0; k < texts.size() && k < slotLabels_.size(); ++k) {
            for (size_t b = 0; b < reviewWave_.size() && !slotItems_[k]; ++b)
                if (answers(reviewWave_[b].item, texts[k])) slotItems_[k] = static_cast<int>(b + 1);
            if (auto* l = slotLabels_[k].get()) {
                showFitted(*l, slotTexts_[k], texts[k], fitSlotLabel);
                fitPlate(slotPlates_[k].get(), *l);
            }
        }
        return;
    }
    const bool swapped = plan::swapsRoles(level_);
    if (level_ <= 2) slotItems_ = plan::drawSlotItems(level_, waveItems_, core::rng());
    else {
        slotItems_.resize(static_cast<size_t>(n));
        for (int k = 1; k <= n; ++k) slotItems_[static_cast<size_t>(k - 1)] = k;
    }
    const int c = category_no.value_or(0);
    for (int k = 1; k <= n && static_cast<size_t>(k) <= slotItems_.size(); ++k) {
        const int item = slotItems_[static_cast<size_t>(k - 1)];
        if (auto* l = slotLabels_[static_cast<size_t>(k - 1)].get()) {
            showFitted(*l, slotTexts_[static_cast<size_t>(k - 1)],
                       swapped ? languageSettings::getTranslatedWord(c, item) : languageSettings::getMainWord(c, item),
                       fitSlotLabel);
            fitPlate(slotPlates_[static_cast<size_t>(k - 1)].get(), *l);
        }
    }
}

// Puts the level back to its first wave and pass with a new order, so that a replay starts from
// the beginning. wave_ is left alone, because it has to keep growing to tell old callbacks from
// new ones.
void GameScreen::resetCounters() {
    waveNo_ = 1;
    bubblesPerWave_ = 0;
    passNo_ = 1;
    plan::shuffleList(itemOrder_, core::rng());
}

void GameScreen::startGame() {
    if (!levelActive_) return;
    if (paused_) {  // a pop ended or the level-start wait ran out under the pause popup
        waveDue_ = true;
        return;
    }
    waveDue_ = false;
    popup_.hide();
    popupKind_.clear();
    ctrans.cancelGroup(kGroup);
    auto& rng = core::rng();
    if (level_ == 10)
        for (int& m : bubbleModes_) m = static_cast<int>(rng.range(1, 3));
    if (selectedBubble_ > 0)
        if (auto* s = bubbles_[static_cast<size_t>(selectedBubble_ - 1)].sprite.get()) s->setSequence("normal");
    selectedBubble_ = 0;
    selectionActive_ = false;
    bubblesPerWave_ = plan::bubblesPerWave(level_);
    if (review_) {
        if (!nextReviewWave()) return;
    } else if (!plan::waveFits(waveNo_, bubblesPerWave_) && passNo_ <= plan::kPassesPerLevel) {
        plan::shuffleList(itemOrder_, rng);
        waveNo_ = 1;
        ++passNo_;
    }
    if (!review_ && passNo_ > plan::kPassesPerLevel) {
        resetCounters();
        waveItems_.clear();
        showPopup("win");
        return;
    }
    if (!review_) waveItems_ = plan::waveItems(itemOrder_, waveNo_, level_);
    ++waveNo_;
    ++wave_;

    const int c = category_no.value_or(0);
    const bool swapped = plan::swapsRoles(level_);
    for (int i = 0; i < bubbleCount(); ++i)
        if (auto* t = bubbles_[static_cast<size_t>(i)].text.get()) {
            const int item = waveItems_[static_cast<size_t>(i)];
            const auto shown = [&]() -> std::string {
                if (review_) return i < bubblesInWave() ? reviewWave_[static_cast<size_t>(i)].item.shown : std::string();
                return swapped ? languageSettings::getMainWord(c, item) : languageSettings::getTranslatedWord(c, item);
            };
            showFitted(*t, bubbles_[static_cast<size_t>(i)].carried, shown(), fitBubbleText);
            fitPlate(bubbles_[static_cast<size_t>(i)].plate.get(), *t);
        }
    writeSlots();

    const auto lo = static_cast<int64_t>(W() / 5 + 80), hi = static_cast<int64_t>(W() - W() / 5 - 80);
    for (int i = 0; i < bubbleCount(); ++i) {
        Bubble& b = bubbles_[static_cast<size_t>(i)];
        if (auto* s = b.sprite.get()) {
            s->setSequence("normal");
            s->x = 0, s->y = -4;
            s->alpha = 1;
        }
        b.touchable = true;
        if (auto* g = b.group.get()) {
            g->x = static_cast<float>(rng.range(lo, hi));
            g->y = H() + 70;
        }
    }
    bubbleDone_ = {false, false, false};
    // A review round's last wave may have fewer items than bubbles: the others stay out.
    for (int i = bubblesInWave(); i < bubbleCount(); ++i) {
        Bubble& b = bubbles_[static_cast<size_t>(i)];
        if (auto* s = b.sprite.get()) s->alpha = 0;
        b.touchable = false;
        bubbleDone_[static_cast<size_t>(i)] = true;
        riseTweens_[static_cast<size_t>(i)].reset();
    }

    const int wave = wave_, attempt = attempt_;
    // A review round rises at the relaxed pace of the difficulty, whatever its items' levels.
    const double rise = paceRiseTime(review_ ? max_speed : speed_bubble, relaxed());
    for (int i = 0; i < bubblesInWave(); ++i) {
        const int64_t delay = paceWaveDelay(i == 0 ? 0 : i == 1 ? rng.range(1200, 1500) : rng.range(2800, 3100), relaxed());
        riseStartMs_[static_cast<size_t>(i)] = platform().backend.nowMs() + delay;
        TweenParams p{
            {"y", -70},
            {"time", rise},
            {"delay", static_cast<double>(delay)},
            {"transition", TweenEasing(ctrans.easing.linear)},
            {"group", kGroup},
            {"onComplete", [this, i, wave, attempt](const TweenTarget&, const TweenPtr&) {
                 if (attempt == attempt_) bubbleEscaped(i + 1, wave);
             }},
        };
        riseTweens_[static_cast<size_t>(i)] = ctrans.to(bubbles_[static_cast<size_t>(i)].group, std::move(p));
    }
}

void GameScreen::bubbleClick(int bubble) {
    if (paused_ || bubble < 1 || bubble > bubblesInWave()) return;
    if (selectedBubble_ > 0)
        if (auto* s = bubbles_[static_cast<size_t>(selectedBubble_ - 1)].sprite.get()) s->setSequence("normal");
    selectedBubble_ = bubble;
    selectionActive_ = true;
    if (auto* s = bubbles_[static_cast<size_t>(bubble - 1)].sprite.get()) s->setSequence("highlighted");
    const int item = static_cast<size_t>(bubble) <= waveItems_.size() ? waveItems_[static_cast<size_t>(bubble - 1)] : 0;
    highlighted_no = item;
    if (review_) {  // read aloud as on the item's own level; review items carry no recording
        if (static_cast<size_t>(bubble) <= reviewWave_.size() &&
            plan::speaksOnSelection(reviewWave_[static_cast<size_t>(bubble - 1)].item.level, 1))
            speakItem(std::string(), bubbles_[static_cast<size_t>(bubble - 1)].carried);
        return;
    }
    // The item's speech, when it has one and the level speaks on selection; and what the
    // bubble shows, read aloud, when the player asked for that.
    if (!plan::speaksOnSelection(level_, bubbleModes_[static_cast<size_t>(bubble - 1)])) return;
    const engine::Json* category = currentCategory();
    const engine::Json* word = category ? wordAt(*category, item) : nullptr;
    speakItem(word ? textField(*word, "speechFileName") : std::string(), bubbles_[static_cast<size_t>(bubble - 1)].carried);
}

// The bubbles of a wave often overlap, and the one drawn in front would take every touch
// on the shared part: a touch that lands on several takes the one whose centre is nearest.
int GameScreen::bubbleNearest(float x, float y, int touched) const {
    int best = touched;
    float bestDistance = std::numeric_limits<float>::max();
    for (int k = 1; k <= bubbleCount(); ++k) {
        const Bubble& b = bubbles_[static_cast<size_t>(k - 1)];
        const engine::Sprite* s = b.sprite.get();
        if (!b.touchable || !s || !keyFocus::isShown(s) || !s->containsContentPoint(x, y)) continue;
        const engine::RectF r = s->contentBounds();
        const float distance = std::hypot(r.x + r.w / 2 - x, r.y + r.h / 2 - y);
        if (distance < bestDistance) best = k, bestDistance = distance;
    }
    return best;
}

bool GameScreen::solvedByOtherSlot(int slot, int bubble) const {
    const std::string& label = slotTexts_[static_cast<size_t>(slot - 1)];
    const std::string& text = bubbles_[static_cast<size_t>(bubble - 1)].carried;
    if (plan::swapsRoles(level_)) {
        const auto answer = shownNumber(text);
        return answer && res_algebra::solvesEquation(label, *answer);
    }
    const auto answer = shownNumber(label);
    return answer && res_algebra::solvesEquation(text, *answer);
}

void GameScreen::answerClick(int slot) {
    // Paused means paused from the tap on the pause button on, while the panels are still
    // sliding out: an answer then would change the score or the lives behind the popup.
    if (paused_ || !selectionActive_ || lives_ <= 0) return;
    if (slot < 1 || static_cast<size_t>(slot) > slots_.size() || selectedBubble_ < 1) return;
    if (review_) {
        const int bubble = selectedBubble_;
        if (static_cast<size_t>(bubble) > reviewWave_.size()) return;
        const bool right = answers(reviewWave_[static_cast<size_t>(bubble - 1)].item, slotTexts_[static_cast<size_t>(slot - 1)]);
        if (right) pop(bubble);
        else feedback_.wrongAnswer(slot, rightSlot(bubble));  // no life: the right slot glows
        reviewAnswer(bubble, right);
        return;
    }
    int j = 0;
    if (level_ <= 2) {
        const auto s = static_cast<size_t>(slot - 1), b = static_cast<size_t>(selectedBubble_ - 1);
        if (s < slotItems_.size() && b < waveItems_.size() && slotItems_[s] == waveItems_[b]) j = selectedBubble_;
    } else if (highlighted_no && slot == *highlighted_no) {
        for (int k = 1; k <= bubbleCount() && !j; ++k)
            if (waveItems_[static_cast<size_t>(k - 1)] == *highlighted_no) j = k;
    }
    // A number that solves the selected equation exactly is a right answer too, even when
    // it stands for another item (0 * x = 0, x² = 9 with -3).
    if (!j && solvedByOtherSlot(slot, selectedBubble_)) j = selectedBubble_;
    if (j) {
        guide_.end();
        noteAnswer(j, slot, static_cast<int>(history::Outcome::Right));
        pop(j);
    } else {
        noteAnswer(selectedBubble_, slot, static_cast<int>(history::Outcome::Wrong));
        feedback_.wrongAnswer(slot, rightSlot(selectedBubble_));
        noteMiss(waveItems_, selectedBubble_);
        loseLife();
    }
}

void GameScreen::pop(int j) {
    auto& rng = core::rng();
    if (!muted() && !bubblePopSound.empty())
        platform().audio.play(bubblePopSound[static_cast<size_t>(rng.range(0, static_cast<int64_t>(bubblePopSound.size()) - 1))]);
    Bubble& b = bubbles_[static_cast<size_t>(j - 1)];
    b.touchable = false;
    b.popWave = wave_;
    b.popAttempt = attempt_;
    bubbleDone_[static_cast<size_t>(j - 1)] = true;
    selectedBubble_ = 0;
    if (auto& rise = riseTweens_[static_cast<size_t>(j - 1)]) {  // none once it has escaped
        ctrans.cancel(rise);
        rise.reset();
    }
    if (auto* s = b.sprite.get()) {
        s->setSequence("pop");
        s->play();
    }
    b.carried.clear();
    if (auto* t = b.text.get()) {
        t->setText("");
        fitPlate(b.plate.get(), *t);
    }
    const float y = b.group.get() ? b.group->y : 0;
    levelScore_ += y > H() - H() / 4 ? plan::kLowPoints : y > H() / 4 ? plan::kMiddlePoints : plan::kHighPoints;
    if (auto* s = score_.get()) s->setText(std::to_string(levelScore_));
    selectionActive_ = false;
    const int wave = wave_, attempt = attempt_;
    platform().runtime.timers().performWithDelay(300, [this, j, wave, attempt](int) {
        if (wave != wave_ || attempt != attempt_) return;  // a later wave has taken the bubble over
        Bubble& bb = bubbles_[static_cast<size_t>(j - 1)];
        if (auto* s = bb.sprite.get()) s->x = -400;
        bb.touchable = true;
    }, 1, engine::Handle<engine::Trackable>(view()));
}

void GameScreen::popFinished(int bubble) {
    Bubble& b = bubbles_[static_cast<size_t>(bubble - 1)];
    if (b.popWave != wave_ || b.popAttempt != attempt_) return;  // the pop of a wave that is over
    if (auto* s = b.sprite.get()) s->alpha = 0;
    if (lives_ <= 0) return;
    for (int i = 0; i < bubbleCount(); ++i)
        if (!bubbleDone_[static_cast<size_t>(i)]) return;
    startGame();
}

void GameScreen::bubbleEscaped(int bubble, int wave) {
    if (wave != wave_) return;
    riseTweens_[static_cast<size_t>(bubble - 1)].reset();
    bubbleDone_[static_cast<size_t>(bubble - 1)] = true;
    if (review_) {
        reviewAnswer(bubble, false);  // an escape is a wrong answer, and costs no life
    } else {
        if (lives_ > 0) {
            noteMiss(waveItems_, bubble);
            noteAnswer(bubble, 0, static_cast<int>(history::Outcome::Escaped));
        }
        loseLife();
        if (lives_ <= 0) return;
    }
    const bool last = bubble == bubblesInWave();
    if (last || bubbleDone_[static_cast<size_t>(bubblesInWave() - 1)]) startGame();
}

void GameScreen::loseLife() {
    if (lives_ > 0) {
        if (auto* h = hearts_[lives_ - 1].get()) {
            platform().runtime.tweens().cancelAll(*h);
            h->alpha = 0;
        }
        --lives_;
    }
    if (lives_ != 0) return;
    lives_ = -1;
    showBubbles(false);
    for (auto& t : riseTweens_)
        if (t) {
            ctrans.cancel(t);
            t.reset();
        }
    resetCounters();
    const int64_t delay = core::rng().range(1, 40);
    platform().runtime.timers().performWithDelay(delay, [this, attempt = attempt_](int) {
        if (attempt != attempt_) return;
        levelActive_ = false;
        showPopup("lose");
    }, 1, engine::Handle<engine::Trackable>(view()));
}

void GameScreen::noteAnswer(int bubble, int slot, int outcome) {
    if (bubble < 1 || static_cast<size_t>(bubble) > waveItems_.size()) return;
    const int item = waveItems_[static_cast<size_t>(bubble - 1)];
    const int c = category_no.value_or(0);
    const bool swapped = plan::swapsRoles(level_);
    history::Answer a;
    a.time = calendarMs();
    a.category = categoryId();
    a.level = level_;
    if (const auto* t = bubbles_[static_cast<size_t>(bubble - 1)].text.get()) a.shown = t->text();
    if (slot >= 1 && static_cast<size_t>(slot) <= slotLabels_.size())
        if (const auto* l = slotLabels_[static_cast<size_t>(slot - 1)].get()) a.chosen = trimmed(l->text());
    a.right = trimmed(swapped ? languageSettings::getTranslatedWord(c, item) : languageSettings::getMainWord(c, item));
    a.outcome = static_cast<history::Outcome>(outcome);
    a.ms = std::max<int64_t>(0, platform().backend.nowMs() - riseStartMs_[static_cast<size_t>(bubble - 1)]);
    if (a.outcome != history::Outcome::Right)
        review::noteMiss({.shown = a.shown, .category = a.category, .right = a.right, .level = a.level}, a.time);
    history::noteAnswer(std::move(a));
}

// --- Popup, pause and progression ---

void GameScreen::showPopup(const std::string& kind) {
    auto& rng = core::rng();
    if (auto* layer = bubble_group.get()) layer->alpha = 1;
    playMenuMusic();
    popupKind_ = kind;
    PopupContent content;
    const std::string scoreWord = lang->getString("score") + " : ";
    engine::Json* category = currentCategory();
    if (kind == "win") {
        if (unlockIfListed(level_ + 1)) saveGameData();
        content.left = {lang->getString("replay"), [this] { replayGame(); }};
        if (level_ < plan::kLastLevel) {
            content.message = lang->getString("win_msg_" + std::to_string(rng.range(1, 5)));
            content.right = {lang->getString("next_level"), [this] { nextLevel(); }};
            content.middle = PopupButton{lang->getString("quit"), [this] { quitToLevels(); }};
        } else {
            content.message = lang->getString("cleared_all_levels");
            content.right = {lang->getString("home"), [this] { goHome(); }};
        }
        levelScore_ = std::max(lives_, 0) * levelScore_;
        content.title = scoreWord + std::to_string(levelScore_);
        content.balloons = true;
        lives_ = -1;
        if (category && category->is_object() && levelScore(*category, level_) < levelScore_) {
            setLevelScore(*category, level_, levelScore_);
            content.highScore = true;
            content.relaxedBest = comfort.relaxedPace;
            // Marked when set at the relaxed pace; a mark a category has never had is not
            // written for a best set at the normal pace.
            if (comfort.relaxedPace || relaxedBest(*category, level_)) setRelaxedBest(*category, level_, comfort.relaxedPace);
        }
    } else if (kind == "lose") {
        lives_ = -1;
        content.message = lang->getString("fail_msg_" + std::to_string(rng.range(1, 5)));
        content.left = {lang->getString("replay"), [this] { replayGame(); }};
        content.right = {lang->getString("home"), [this] { goHome(); }};
        content.title = scoreWord + std::to_string(levelScore_);
    } else {
        content.message = lang->getString("game_paused");
        content.left = {lang->getString("resume"), [this] { resumeGame(); }};
        content.right = {lang->getString("quit"), [this] { quitToLevels(); }};
        content.title = scoreWord + std::to_string(levelScore_);
    }
    if (!review_) saveGameData();  // a review round saves its answers as they come, and nothing else

    auto& tweens = platform().runtime.tweens();
    if (auto* p = pause_.get()) {
        tweens.cancelAll(*p);
        p->alpha = 0;
    }
    if (auto* s = score_.get()) s->setText("");
    if (auto* t = reviewLeft_.get()) t->alpha = 0;
    setHearts(0);
    slidePanels(false);
    fadeClouds(0, 500);
    popup_.show(std::move(content), 1000);
}

// --- The review round ---

bool GameScreen::relaxed() const { return review_ || comfort.relaxedPace; }

// The next wave of the round into reviewWave_ (waveItems_ numbers its bubbles); false,
// with the summary shown, when the round is over.
bool GameScreen::nextReviewWave() {
    reviewWave_ = round_.nextWave(bubblesPerWave_);
    reviewAnswered_ = {};
    waveItems_.clear();
    for (size_t i = 0; i < reviewWave_.size(); ++i) waveItems_.push_back(static_cast<int>(i + 1));
    // The screen's bubbles past the wave's items carry nothing.
    while (waveItems_.size() < static_cast<size_t>(bubbleCount())) waveItems_.push_back(0);
    showReviewLeft();
    if (!reviewWave_.empty()) return true;
    showSummary();
    return false;
}

// The first answer to a bubble of the wave goes through the box rules; later ones (after
// a wrong one, the right slot glowing) only play.
void GameScreen::reviewAnswer(int bubble, bool right) {
    const auto b = static_cast<size_t>(bubble - 1);
    if (b >= reviewWave_.size() || reviewAnswered_[b]) return;
    reviewAnswered_[b] = true;
    round_.answered(platform().files, reviewWave_[b], right, calendarMs());
    showReviewLeft();
}

int GameScreen::reviewLeft() const {
    int left = round_.waiting();
    for (size_t i = 0; i < reviewWave_.size(); ++i) left += reviewAnswered_[i] || bubbleDone_[i] ? 0 : 1;
    return left;
}

void GameScreen::showReviewLeft() {
    if (auto* t = reviewLeft_.get()) {
        t->setText(countText("review_left", reviewLeft()));
        fitWidth(*t, kCloudW - 36);
    }
}

void GameScreen::showSummary() {
    levelActive_ = false;
    if (auto* layer = bubble_group.get()) layer->alpha = 1;
    playMenuMusic();
    popupKind_ = "review_summary";
    showBubbles(false);
    auto& tweens = platform().runtime.tweens();
    for (auto* o : {static_cast<engine::DisplayObject*>(pause_.get()), static_cast<engine::DisplayObject*>(score_.get()),
                    static_cast<engine::DisplayObject*>(reviewLeft_.get())})
        if (o) {
            tweens.cancelAll(*o);
            o->alpha = 0;
        }
    slidePanels(false);
    fadeClouds(0, 500);
    const int64_t now = calendarMs();
    const review::List list = review::readReview(platform().files, playerFolder());
    const int64_t next = review::nextDue(list, now);
    ReviewSummary::Content content;
    content.learned = round_.learned();
    content.again = round_.again();
    content.nextInDays = next == 0 ? -1 : review::daysUntil(next, now);
    content.againShown = review::dueCount(list, now) > 0;
    content.home = [this] { goHome(); };
    content.another = [this] {
        endAttempt();
        review_round = true;  // the screen made again plays a new round of what is due now
        summary_.fadeOut(500);
        platform().runtime.scenes().gotoScene(name());
    };
    summary_.show(std::move(content), 1000);
}

// The level stands still: the bubbles stop where they are (also those still waiting to set
// off), nothing is answered or selected, and a wave start that falls due waits.
void GameScreen::standStill() {
    ctrans.pauseGroup(kGroup);
    paused_ = true;
}

// The level goes on from where it stood, with any wave start that fell due meanwhile.
void GameScreen::goOn() {
    ctrans.resumeGroup(kGroup);
    paused_ = false;
    if (waveDue_) startGame();
}

void GameScreen::pauseGame() {
    if (lives_ <= 0 || paused_ || !popupKind_.empty()) return;
    showBubbles(false);
    standStill();
    showPopup("pause");
}

void GameScreen::holdForAlert() {
    if (heldByAlert_ || !playing()) return;  // a popup is shown, or the level is over
    heldByAlert_ = true;
    standStill();
}

void GameScreen::releaseAfterAlert() {
    if (!heldByAlert_) return;
    heldByAlert_ = false;
    goOn();
}

void GameScreen::resumeGame() {
    if (auto* p = pause_.get()) p->alpha = 1;
    if (auto* layer = bubble_group.get()) layer->alpha = 0;
    fadeClouds(1, 1200);
    slidePanels(true);
    popup_.fadeOut(500);
    popupKind_.clear();
    playNatureLoop();
    showBubbles(true);
    if (auto* s = score_.get()) s->setText(std::to_string(levelScore_));
    setHearts(review_ ? 0 : lives_);
    if (auto* t = reviewLeft_.get()) t->alpha = 1;
    goOn();
}

void GameScreen::replayGame() {
    playNatureLoop();
    if (auto* layer = bubble_group.get()) layer->alpha = 0;
    if (auto* p = pause_.get()) p->alpha = 1;
    popup_.fadeOut(500);
    levelScore_ = 0;
    if (auto* s = score_.get()) s->setText("0");
    lives_ = plan::kLivesPerLevel;
    startLevel();
}

// The attempt in play is over (a replay starts the next, or the screen is being left):
// whatever it still has running does nothing more, and the screen is no longer paused.
void GameScreen::endAttempt() {
    ++attempt_;
    paused_ = false;
    heldByAlert_ = false;
    waveDue_ = false;
}

void GameScreen::nextLevel() {
    endAttempt();
    ++level_no;
    if (unlockIfListed(level_no)) saveGameData();
    if (level_no <= 9) speed_bubble = plan::riseTime(level_no, max_speed);
    popup_.fadeOut(500);
    platform().runtime.scenes().gotoScene(name());
}

void GameScreen::quitToLevels() {
    endAttempt();
    popup_.fadeOut(200);
    platform().audio.pause(natureMusicChannel);
    auto& scenes = platform().runtime.scenes();
    scenes.gotoScene(review_ ? "category" : "levels", engine::Effect::Fade, motionMs(200));
    scenes.removeScene(name());
}

void GameScreen::goHome() {
    endAttempt();
    platform().audio.pause(natureMusicChannel);
    auto& scenes = platform().runtime.scenes();
    scenes.removeScene(name());
    scenes.gotoScene("home", engine::Effect::Fade, 50);
    popup_.fadeOut(500);
    summary_.fadeOut(500);
}

// --- State for the dump ---

void GameScreen::dumpState(nlohmann::json& out) const {
    out = nlohmann::json::object();
    out["lives"] = lives_;
    out["levelScore"] = levelScore_;
    out["levelActive"] = levelActive_;
    out["waveNo"] = waveNo_;
    out["passNo"] = passNo_;
    out["bubblesPerWave"] = bubblesPerWave_;
    out["itemOrder"] = itemOrder_;
    out["waveItems"] = waveItems_;
    nlohmann::json slots = nlohmann::json::object();
    for (size_t k = 0; k < slotItems_.size(); ++k) slots[std::to_string(k + 1)] = slotItems_[k];
    out["slotItems"] = std::move(slots);
    out["bubbleDone"] = bubbleDone_;
    out["selectionActive"] = selectionActive_;
    out["selectedBubble"] = selectedBubble_;
    out["bubbleModes"] = bubbleModes_;
    out["popup"] = popupKind_.empty() ? nlohmann::json(nullptr) : nlohmann::json(popupKind_);
    out["paused"] = paused_;
    out["guide"] = guide_.pointing() ? nlohmann::json(guide_.pointing()) : nlohmann::json(nullptr);
    nlohmann::json items = nlohmann::json::array();
    if (const engine::Json* c = currentCategory())
        for (size_t k = 1; k <= wordCount(*c); ++k)
            if (const engine::Json* w = wordAt(*c, static_cast<int>(k)); w && w->is_object())
                items.push_back({{"mainText", w->value("mainText", nlohmann::json())},
                                 {"translatedText1", w->value("translatedText1", nlohmann::json())}});
    out["items"] = std::move(items);
    out["entry"] = keys_.entry();
    out["mode"] = review_ ? "review" : "level";
    out["reviewLeft"] = review_ ? nlohmann::json(reviewLeft()) : nlohmann::json(nullptr);
    if (review_) {
        nlohmann::json wave = nlohmann::json::array();
        for (const auto& e : reviewWave_)
            wave.push_back({{"shown", e.item.shown}, {"category", e.item.category}, {"level", e.item.level},
                            {"right", e.item.right}, {"retry", e.retry}});
        out["review"] = {{"wave", std::move(wave)}, {"learned", round_.learned()}, {"again", round_.again()}};
    }
    keyFocus::dumpFocus(out);
}

}  // namespace game

// --- What keyboard play and the demo read ---

namespace game {

std::vector<engine::DisplayObject*> GameScreen::focusTargets() {
    if (popupKind_ == "review_summary") return summary_.buttons();
    if (!popupKind_.empty()) return popup_.buttons();
    std::vector<engine::DisplayObject*> out;
    for (const auto& s : slots_) out.push_back(s.get());
    return out;
}

std::vector<int> GameScreen::bubblesInPlay() const {
    std::vector<int> out;
    bubblesInPlay(out);
    return out;
}

void GameScreen::bubblesInPlay(std::vector<int>& out) const {
    out.clear();
    if (!playing()) return;
    out.reserve(static_cast<size_t>(bubbleCount()));  // a kept buffer grows once, not as bubbles rise
    for (int i = 1; i <= bubbleCount(); ++i) {
        const Bubble& b = bubbles_[static_cast<size_t>(i - 1)];
        const engine::Group* g = b.group.get();
        const engine::Sprite* s = b.sprite.get();
        if (bubbleDone_[static_cast<size_t>(i - 1)] || !b.touchable || !g || !s || !g->isVisible || s->alpha <= 0) continue;
        if (g->y - kBubbleSide / 2 >= H() || g->y + kBubbleSide / 2 <= 0) continue;  // not in view
        out.push_back(i);
    }
    // Lowest first, bubbles at one height in their own order (a sort that needs no
    // temporary buffer, unlike a stable one).
    std::sort(out.begin(), out.end(), [this](int a, int b) {
        const float ya = bubbles_[static_cast<size_t>(a - 1)].group->y;
        const float yb = bubbles_[static_cast<size_t>(b - 1)].group->y;
        return ya != yb ? ya > yb : a < b;
    });
}

engine::DisplayObject* GameScreen::slotObject(int slot) const {
    if (slot < 1 || static_cast<size_t>(slot) > slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(slot - 1)].get();
}

engine::DisplayObject* GameScreen::bubbleObject(int bubble) const {
    if (bubble < 1 || bubble > bubbleCount()) return nullptr;
    return bubbles_[static_cast<size_t>(bubble - 1)].group.get();
}

int GameScreen::slotShowing(const core::Decimal& number) const {
    for (size_t k = 0; k < slotTexts_.size(); ++k)
        if (const auto shown = shownNumber(slotTexts_[k]); shown && *shown == number) return static_cast<int>(k + 1);
    return 0;
}

int GameScreen::rightSlot(int bubble) const {
    if (bubble < 1 || static_cast<size_t>(bubble) > waveItems_.size()) return 0;
    if (review_) {
        if (static_cast<size_t>(bubble) > reviewWave_.size()) return 0;
        for (size_t k = 0; k < slotTexts_.size(); ++k)
            if (answers(reviewWave_[static_cast<size_t>(bubble - 1)].item, slotTexts_[k])) return static_cast<int>(k + 1);
        return 0;
    }
    const int item = waveItems_[static_cast<size_t>(bubble - 1)];
    if (level_ > 2) return item;
    for (size_t k = 0; k < slotItems_.size(); ++k)
        if (slotItems_[k] == item) return static_cast<int>(k + 1);
    return 0;
}

}  // namespace game
