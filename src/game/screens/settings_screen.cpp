/*
 * Runs a choice in one or two steps: a translation language, when there are at least two, and then
 * the difficulty. create() builds both groups at the same place in the middle, show() parks them
 * below the screen and slides in the first step, and a tap on a bubble ends up in
 * chooseTranslation() or chooseDifficulty(). The first swaps the groups; the second stores the
 * choice and fades to the home screen. The two steps, the corner buttons and the scene change
 * share a few flags, which stop a second tap from acting while something is still moving.
 */
#include "game/screens/settings_screen.h"

#include <nlohmann/json.hpp>

#include "engine/anim/tween.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/runtime.h"
#include "engine/ui/push_button.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"

namespace game {
namespace {

constexpr float kBubbleWidth = 75, kBubbleHeight = 71;
// Leaves 110 - 75 = 35 points between two bubbles, so a 30-point butterfly fits with 2.5 points to
// spare on each side.
constexpr float kBubbleStep = 110;  // centre to centre of neighbouring bubbles
constexpr float kButterflyWidth = 30, kButterflyHeight = 24;
constexpr float kLabelSize = 15;
constexpr float kLabelMaxWidth = 68;  // a long language name shrinks to stay on its bubble
constexpr float kPrivacySize = 15;
constexpr float kMarkSize = 81;  // the ring, just round a bubble (clear of the butterflies)
constexpr float kMarkWidth = 3;

// The position in the table is the index that chooseDifficulty() receives, and also the index into
// difficultyBubbles_, so the order must stay in step with both. The rise times must differ from
// one another, because markDifficulty() finds the bubble by its time alone.
struct Difficulty {
    const char* key;  // the button's id and name, the string key, the stored value
    double riseMs;
};
constexpr Difficulty kDifficulties[] = {{"easy", 13000}, {"medium", 10000}, {"hard", 7000}};

// The translation language names the category list loader stored; the second and third
// may be absent (an empty text counts as absent).
std::vector<std::string> translationNames() {
    // Reading stops at the first empty name, so the list has no gaps and index i stands for column
    // i + 1. With names 1 and 3 set and 2 empty, the result holds one name and the translation
    // step is not built.
    std::vector<std::string> names;
    for (const char* key : {"translateTolanguage1", "translateTolanguage2", "translateTolanguage3"}) {
        std::string name = textField(gameData, key);
        if (name.empty()) break;
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

std::string privacyPolicyUrl() {
    // Trailing slashes are dropped so that the join has exactly one: a site ending in "//" gives
    // the same address as one ending in none.
    std::string site = Maker_Home_Page;
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + "/mobile-apps-privacy-policy/";
}

// Serves both steps: `choose` is the member function that a released bubble calls with its own
// index. `names` and `labels` must each hold at least `n` entries. The returned handles are in
// index order.
std::vector<engine::Handle<engine::PushButton>> SettingsScreen::addBubbles(engine::Group& group,
                                                                           const std::string* names,
                                                                           const std::string* labels, int n,
                                                                           void (SettingsScreen::*choose)(int)) {
    auto& gfx = platform().runtime.graphics();
    std::vector<engine::Handle<engine::PushButton>> bubbles;
    const float mid = static_cast<float>(_W / 2), y = static_cast<float>(_H / 2);
    // Centres the row on the screen: three bubbles start at mid - 110, two at mid - 55.
    const float first = mid - kBubbleStep * static_cast<float>(n - 1) / 2;
    for (int i = 0; i < n; ++i) {
        const float x = first + kBubbleStep * static_cast<float>(i);
        engine::PushButtonOptions o;
        // The options are built afresh for each bubble because they are moved into the button
        // below.
        o.id = names[i];
        o.defaultFile = o.overFile = imagePath("level_bubble.png");
        o.overTint = {0.8f, 0.86f, 1.f, 1.f};
        o.width = kBubbleWidth, o.height = kBubbleHeight;
        // `i` is captured by value, so each bubble keeps its own index after the loop has moved
        // on.
        o.onRelease = [this, choose, i](const std::string&) { (this->*choose)(i); };
        auto& bubble = group.create<engine::PushButton>(gfx, std::move(o));
        bubble.name = names[i];
        bubble.x = x, bubble.y = y;
        bubbles.emplace_back(bubble);
        auto& label = addText(group, names[i] + "_label", labels[i], kLabelSize, primaryTextColor, x, y);
        fitWidthInPlace(label, kLabelMaxWidth);
        // The last bubble has no neighbour to its right, so three bubbles get two butterflies,
        // each 55 points right of its bubble's centre.
        if (i + 1 < n) {
            auto& bt = group.create<engine::Image>(gfx, imagePath("bt.png"), kButterflyWidth, kButterflyHeight);
            bt.name = names[i] + "_butterfly";
            bt.x = x + kBubbleStep / 2, bt.y = y;
        }
    }
    return bubbles;
}

void SettingsScreen::create() {
    auto& v = view();
    const std::vector<std::string> languages = translationNames();
    // With fewer than two names there is nothing to choose; translation_ then stays empty and
    // show() starts with the difficulty.
    if (languages.size() >= 2) {
        const std::string names[] = {"translation1", "translation2", "translation3"};
        auto& group = v.create<engine::Group>();
        group.name = "translation_group";
        // The cap at three matches the size of `names`, which addBubbles() reads by index.
        addBubbles(group, names, languages.data(), static_cast<int>(std::min<size_t>(languages.size(), 3)),
                   &SettingsScreen::chooseTranslation);
        translation_ = group;
    }
    {
        std::string names[3], labels[3];
        for (int i = 0; i < 3; ++i) {
            names[i] = kDifficulties[i].key;
            // The text is looked up once, here, so a change of language shows only after the
            // screen is created again.
            labels[i] = lang->getString(kDifficulties[i].key);
        }
        auto& group = v.create<engine::Group>();
        group.name = "difficulty_group";
        difficultyBubbles_ = addBubbles(group, names, labels, 3, &SettingsScreen::chooseDifficulty);
        // Made after the bubbles, so it is drawn over them; the fill is fully transparent and
        // leaves just the stroke to see.
        auto& mark = group.create<engine::Rect>(kMarkSize, kMarkSize, engine::Color{0, 0, 0, 0});
        mark.name = "difficulty_mark";
        mark.stroke = {1.f, 0.84f, 0.3f, 1.f};  // the warm gold of the stars and labels
        mark.strokeWidth = kMarkWidth;
        // Half the side as corner radius turns the square into a circle.
        mark.cornerRadius = kMarkSize / 2;
        mark_ = mark;
        difficulty_ = group;
    }
    auto& privacy = addText(v, "privacy", lang->getString("privacypolicy"), kPrivacySize, secondaryTextColor,
                            static_cast<float>(_W / 2), cornerBottomY(kPrivacySize + 10));
    privacy.addTapListener([](engine::TapEvent&) {
        platform().runtime.openUrl(privacyPolicyUrl());
        return true;
    });
    // The comfort options, in the bottom-left corner.
    constexpr float kComfortSize = 40;
    auto& comfortButton = v.create<engine::Image>(platform().runtime.graphics(), imagePath("comfort.png"),
                                                  kComfortSize, kComfortSize);
    comfortButton.name = "comfort";
    // Measured from _X, the left edge of the visible screen, so the button keeps to the corner
    // when more than the content width shows.
    comfortButton.x = static_cast<float>(_X) + kCornerMargin + kComfortSize / 2;
    comfortButton.y = cornerBottomY(kComfortSize);
    comfortButton.addTapListener([this](engine::TapEvent&) {
        // leaving_ is set before the fade starts, so a second tap during its 200 ms asks for no
        // second scene. A difficulty already chosen is on its way home and wins over this button.
        if (!leaving_ && !difficultyChosen_) {
            leaving_ = true;
            fadeOutThenGo(view(), 200, "comfort", 20);
        }
        return true;
    });
    comfort_ = comfortButton;
    // The language list, in the top-right corner.
    constexpr float kLanguageW = 96, kLanguageH = 34;
    BubbleButtonOptions o;
    o.name = o.id = "language";
    o.file = "bubble_win.png";
    o.text = lang->getString("language");
    o.width = kLanguageW, o.height = kLanguageH;
    o.fontSize = kLabelSize;
    // Keeps the widest word within 84 points, 6 clear of each end of the button.
    o.fitWidth = kLanguageW - 12;
    o.labelColor = toColor(primaryTextColor);
    o.onRelease = [this] {
        if (!leaving_ && !difficultyChosen_) {
            leaving_ = true;
            fadeOutThenGo(view(), 200, "languages", 20);
        }
    };
    engine::Text* label = nullptr;
    auto& languageButton = bubbleButton(v, cornerRightX(kLanguageW), cornerTopY(kLanguageH), std::move(o), &label);
    if (label) addOutline(*label);
    language_ = engine::Handle<engine::DisplayObject>(languageButton);
}

// Brings a group up from one screen height below to its resting place at y = 0. Running tweens are
// cancelled first, as they would go on changing the same values. Position and alpha must be set
// before from(), which takes the given y as the start and the group's present y as the end.
void SettingsScreen::slideIn(engine::Group& group) {
    auto& tweens = platform().runtime.tweens();
    tweens.cancelAll(group);
    group.alpha = 1;
    group.y = 0;
    engine::TweenParams in;
    in.y = static_cast<float>(_H);
    in.time = static_cast<int64_t>(speed_screen);
    tweens.from(group, std::move(in));
}

// Called for both phases: the first resets the state and parks the groups, the later one starts
// the slide.
void SettingsScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    auto* translation = translation_.get();
    auto* difficulty = difficulty_.get();
    engine::Group* shown = translation ? translation : difficulty;
    if (phase == engine::Phase::Will) {
        // Only the group of the first step takes part, waiting below the screen for its
        // slide; the other is transparent, so it takes no touch.
        translationShown_ = translation != nullptr;
        // The screen object is kept between showings, so the flags of the last visit must be
        // cleared or no bubble would respond.
        translationChosen_ = difficultyChosen_ = leaving_ = false;
        for (engine::Group* g : {translation, difficulty}) {
            if (!g) continue;
            platform().runtime.tweens().cancelAll(*g);
            g->alpha = g == shown ? 1.f : 0.f;
            g->y = static_cast<float>(_H);
        }
        // max_speed may have changed since the last showing, so the ring is placed anew.
        markDifficulty();
        return;
    }
    gAnalytics::track("Settings");
    if (shown) slideIn(*shown);
}

// Stores the column as text, counted from 1: the second bubble has index 1 and saves "2". The
// chosen group then leaves upwards while the difficulty slides in from below.
void SettingsScreen::chooseTranslation(int index) {
    if (translationChosen_ || !translationShown_) return;
    translationChosen_ = true;
    gameData["selectedLanguage"] = std::to_string(index + 1);
    saveGameData();
    auto& tweens = platform().runtime.tweens();
    if (auto* translation = translation_.get()) {
        engine::TweenParams away;
        away.y = static_cast<float>(-_H);
        away.alpha = 0;
        away.time = static_cast<int64_t>(speed_screen);
        tweens.to(*translation, std::move(away));
    }
    // Must be cleared here, because chooseDifficulty() refuses taps while the translation step is
    // shown.
    translationShown_ = false;
    if (auto* difficulty = difficulty_.get()) slideIn(*difficulty);
}

void SettingsScreen::chooseDifficulty(int index) {
    // Refuses a repeated tap, a tap before the translation is chosen, and one while the view is
    // fading to another screen.
    if (difficultyChosen_ || translationShown_ || leaving_) return;
    difficultyChosen_ = true;
    const Difficulty& d = kDifficulties[index];
    // Set before markDifficulty(), which reads it to find the bubble: index 2 puts 7000 in force
    // and moves the ring to "hard".
    max_speed = d.riseMs;  // speed_bubble follows when a category or level is chosen
    gameData["difficulty"] = d.key;
    markDifficulty();
    saveGameData();
    fadeOutThenGo(view(), 200, "home", 20);
}

void SettingsScreen::markDifficulty() {
    auto* mark = mark_.get();
    if (!mark) return;
    // max_speed is what a level will use: a stored difficulty none of the three names
    // leaves medium's 10000 in force, and the ring says so.
    mark->alpha = 0;
    for (size_t i = 0; i < difficultyBubbles_.size() && i < std::size(kDifficulties); ++i) {
        const auto* bubble = difficultyBubbles_[i].get();
        // The rise times are whole numbers, so the exact comparison holds.
        if (!bubble || kDifficulties[i].riseMs != max_speed) continue;
        // Ring and bubbles are children of the same group, so the coordinates carry over
        // unchanged.
        mark->x = bubble->x, mark->y = bubble->y;
        mark->alpha = 1;
    }
}

void SettingsScreen::dumpState(nlohmann::json& out) const {
    // The assignment replaces whatever `out` held, so it comes before the focus details are added.
    out = {{"group", translationShown_ ? "translation" : "difficulty"}};
    keyFocus::dumpFocus(out);
}

std::vector<engine::DisplayObject*> SettingsScreen::focusTargets() {
    std::vector<engine::DisplayObject*> out;
    for (auto* g : {translation_.get(), difficulty_.get()})
        if (g)
            for (size_t i = 0; i < g->numChildren(); ++i)
                if (auto* b = dynamic_cast<engine::PushButton*>(&g->child(i))) out.push_back(b);
    out.push_back(comfort_.get());
    out.push_back(language_.get());
    return out;
}

}  // namespace game
