/*
 * Lays the languages out as a centred grid of buttons and hands the code of a tapped one to
 * chooseLanguage. create() builds the grid from gameLanguages() and keeps a handle to each button,
 * and focusTargets() gives the objects behind those handles to the key router. The first phase of
 * show() makes the screen ready for taps and the second fades it in. Once back is tapped, leaving_
 * turns away a second tap on it and a language choice while the screen fades out.
 */
#include "game/screens/languages_screen.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/text.h"
#include "engine/ui/push_button.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/lang/language_choice.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"

namespace game {
namespace {

constexpr float kTitleSize = 22, kTitleY = 24, kNameSize = 14;
constexpr int kColumns = 4;
constexpr float kCellW = 112, kCellH = 50, kFirstRowY = 74;  // centre to centre
constexpr float kButtonW = 104, kButtonH = 38;
constexpr int64_t kFadeMs = 200;

}  // namespace

void LanguagesScreen::create() {
    auto& v = view();
    const float mid = static_cast<float>(_W / 2);
    auto& title = addText(v, "languages_title", lang->getString("language"), kTitleSize, primaryTextColor, mid, kTitleY);
    addOutline(title);

    const std::string chosen = chosenLanguage(gameData);
    struct Entry {
        std::string code, text;
    };
    std::vector<Entry> entries{{"", lang->getString("language_device")}};
    for (const GameLanguage& l : gameLanguages()) entries.push_back({l.code, l.ownName});
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const std::string name = e.code.empty() ? "lang_device" : "lang_" + e.code;
        // Columns are measured from the middle of the grid, so the four stand 168 and 56 to either
        // side of mid. Entry 5, for example, falls in column 1 of row 1: x is mid - 56 and y is 74
        // + 50 = 124.
        const float x = mid + kCellW * (static_cast<float>(i % kColumns) - (kColumns - 1) / 2.f);
        const float y = kFirstRowY + kCellH * static_cast<float>(i / kColumns);
        if (e.code == chosen) addChoiceRing(v, name, kButtonW, kButtonH, x, y);
        BubbleButtonOptions o;
        o.name = o.id = name;
        o.file = "bubble_win.png";
        o.text = e.text;
        o.width = kButtonW, o.height = kButtonH;
        o.fontSize = kNameSize;
        o.wrapWidth = o.fitWidth = kButtonW - 16;  // "Device language" may take two lines
        o.fitHeight = kButtonH - 6;
        o.labelColor = toColor(primaryTextColor);
        // The code is copied into the handler, because entries is gone once create() returns.
        o.onRelease = [this, code = e.code] {
            if (!leaving_) chooseLanguage(code);
        };
        engine::Text* label = nullptr;
        auto& button = bubbleButton(v, x, y, std::move(o), &label);
        if (label) addOutline(*label);
        buttons_.emplace_back(button);
    }

    auto& back = addBackButton(v, [this] {
        if (leaving_) return;
        leaving_ = true;
        fadeOutThenGo(view(), kFadeMs, "Settings", 20);
    });
    buttons_.emplace_back(back);
}

void LanguagesScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) {
        // Cleared in the first phase, so that a screen shown again after a tap on back takes taps
        // once more.
        leaving_ = false;
        return;
    }
    fadeIn(view(), kFadeMs);
    gAnalytics::track("Languages");
}

void LanguagesScreen::dumpState(nlohmann::json& out) const {
    const std::string chosen = chosenLanguage(gameData);
    out = {{"language", chosen.empty() ? nlohmann::json() : nlohmann::json(chosen)}};
    keyFocus::dumpFocus(out);
}

std::vector<engine::DisplayObject*> LanguagesScreen::focusTargets() {
    std::vector<engine::DisplayObject*> out;
    for (const auto& b : buttons_) out.push_back(b.get());
    return out;
}

}  // namespace game
