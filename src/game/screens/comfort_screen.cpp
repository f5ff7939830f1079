#include "game/screens/comfort_screen.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/display/text.h"
#include "engine/runtime.h"
#include "engine/ui/push_button.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr float kTitleSize = 22, kLabelSize = 15, kChoiceSize = 13, kTickSize = 24;
constexpr float kTitleY = 24;
constexpr float kToggleRowY = 72, kChoiceRowY = 124, kFirstVolumeY = 176, kVolumeStep = 48;
constexpr float kVolumeX = 160, kVolumeDx = 58, kVolumeSide = 42;
constexpr float kWideW = 72, kWideH = 40;  // the pace and text choices
// The note under read aloud: dark ink, in the narrow gap above the pace row.
constexpr float kNoteSize = 10, kNoteX = 125, kNoteY = 97, kNoteWidth = 230;
constexpr ColorTriple kNoteColor{26, 41, 107};
constexpr int64_t kFadeMs = 200;

// The volumes: the name of the row (as in music_50), its string key, and its field.
struct VolumeRow {
    const char* name;
    const char* key;
    int ComfortOptions::*field;
};
constexpr VolumeRow kVolumes[] = {{"music", "comfort_music", &ComfortOptions::music},
                                  {"effects", "comfort_effects", &ComfortOptions::effects},
                                  {"voice", "comfort_voice", &ComfortOptions::voice}};

// A choice's test and action for each volume step of each row, made at compile time.
template <int Row, int Step>
bool volumeChosen(const ComfortOptions& c) {
    return c.*kVolumes[Row].field == kVolumeSteps[Step];
}
template <int Row, int Step>
void chooseVolume(ComfortOptions& c) {
    c.*kVolumes[Row].field = kVolumeSteps[Step];
}
template <int Row, size_t... Steps>
constexpr auto volumeTable(std::index_sequence<Steps...>) {
    return std::array<std::pair<bool (*)(const ComfortOptions&), void (*)(ComfortOptions&)>, sizeof...(Steps)>{
        {{&volumeChosen<Row, Steps>, &chooseVolume<Row, Steps>}...}};
}
template <size_t... Rows>
constexpr auto volumeTables(std::index_sequence<Rows...>) {
    return std::array{volumeTable<Rows>(std::make_index_sequence<std::size(kVolumeSteps)>{})...};
}
constexpr auto kVolumeChoices = volumeTables(std::make_index_sequence<std::size(kVolumes)>{});

}  // namespace

void ComfortScreen::addRowLabel(const std::string& name, const std::string& key, float x, float y, float maxWidth) {
    auto& label = addText(view(), name, lang->getString(key), kLabelSize, primaryTextColor, x, y);
    addOutline(label);
    fitWidthInPlace(label, maxWidth);
}

void ComfortScreen::addChoice(const std::string& name, const std::string& text, float x, float y, float w, float h,
                              bool (*chosen)(const ComfortOptions&), void (*choose)(ComfortOptions&)) {
    auto& v = view();
    auto& mark = addChoiceRing(v, name, w, h, x, y);
    BubbleButtonOptions o;
    o.name = o.id = name;
    o.file = w > h * 1.3f ? "bubble_win.png" : "level_bubble.png";
    o.text = text;
    o.width = w, o.height = h;
    o.fontSize = text.empty() ? kTickSize : kChoiceSize;
    o.fitWidth = w - 10;
    o.labelColor = toColor(primaryTextColor);
    o.onRelease = [this, choose] {
        if (leaving_) return;  // the page is fading out after Back: it takes no more choices
        ComfortOptions next = comfort;
        choose(next);
        const bool resized = next.largeText != comfort.largeText;
        chooseComfort(next);
        showChoices();
        // Every screen is built again at the new text size: the hidden ones when next
        // shown, this page at once.
        if (resized) {
            auto& scenes = platform().runtime.scenes();
            scenes.removeHidden();
            scenes.reloadCurrent();
        }
    };
    engine::Text* label = nullptr;
    auto& button = bubbleButton(v, x, y, std::move(o), &label);
    Choice c{engine::Handle<engine::DisplayObject>(button), engine::Handle<engine::Rect>(mark), {}, chosen};
    if (label) {
        addOutline(*label);
        if (text.empty()) c.tick = *label;
    }
    choices_.push_back(std::move(c));
}

void ComfortScreen::create() {
    auto& v = view();
    const float mid = static_cast<float>(_W / 2);
    auto& title = addText(v, "comfort_title", lang->getString("comfort"), kTitleSize, primaryTextColor, mid, kTitleY);
    addOutline(title);

    // Two toggles side by side: read aloud, calm motion. A toggle shows a tick while on.
    addRowLabel("read_aloud_caption", "comfort_read_aloud", 78, kToggleRowY, 128);
    addChoice("read_aloud", "", 172, kToggleRowY, kVolumeSide, kVolumeSide,
              [](const ComfortOptions& c) { return c.readAloud; }, [](ComfortOptions& c) { c.readAloud = !c.readAloud; });
    // Under read aloud, while it is on and this device cannot speak.
    auto& note = addText(v, "speech_unavailable", lang->getString("comfort_speech_unavailable"), kNoteSize,
                         kNoteColor, kNoteX, kNoteY);
    fitWidth(note, kNoteWidth);
    speechNote_ = engine::Handle<engine::Text>(note);
    // In the same place, while it is on and can be heard but not in a voice of the language.
    auto& voiceNote = addText(v, "speech_no_voice", lang->getString("comfort_speech_no_voice"), kNoteSize,
                              kNoteColor, kNoteX, kNoteY);
    fitWidth(voiceNote, kNoteWidth);
    voiceNote_ = engine::Handle<engine::Text>(voiceNote);
    addRowLabel("calm_motion_caption", "comfort_calm_motion", 318, kToggleRowY, 128);
    addChoice("calm_motion", "", 414, kToggleRowY, kVolumeSide, kVolumeSide,
              [](const ComfortOptions& c) { return c.calmMotion; },
              [](ComfortOptions& c) { c.calmMotion = !c.calmMotion; });

    // The pace and the text size, two choices each.
    addRowLabel("pace_caption", "comfort_pace", 40, kChoiceRowY, 62);
    addChoice("pace_normal", lang->getString("comfort_pace_normal"), 114, kChoiceRowY, kWideW, kWideH,
              [](const ComfortOptions& c) { return !c.relaxedPace; }, [](ComfortOptions& c) { c.relaxedPace = false; });
    addChoice("pace_relaxed", lang->getString("comfort_pace_relaxed"), 192, kChoiceRowY, kWideW, kWideH,
              [](const ComfortOptions& c) { return c.relaxedPace; }, [](ComfortOptions& c) { c.relaxedPace = true; });
    addRowLabel("text_caption", "comfort_text", 268, kChoiceRowY, 58);
    addChoice("text_normal", lang->getString("comfort_text_normal"), 338, kChoiceRowY, kWideW, kWideH,
              [](const ComfortOptions& c) { return !c.largeText; }, [](ComfortOptions& c) { c.largeText = false; });
    addChoice("text_large", lang->getString("comfort_text_large"), 416, kChoiceRowY, kWideW, kWideH,
              [](const ComfortOptions& c) { return c.largeText; }, [](ComfortOptions& c) { c.largeText = true; });

    // A volume for each kind of sound, in five steps.
    for (size_t row = 0; row < std::size(kVolumes); ++row) {
        const float y = kFirstVolumeY + kVolumeStep * static_cast<float>(row);
        addRowLabel(std::string(kVolumes[row].name) + "_caption", kVolumes[row].key, 64, y, 108);
        for (size_t step = 0; step < std::size(kVolumeSteps); ++step) {
            const std::string percent = std::to_string(kVolumeSteps[step]);
            const auto [chosen, choose] = kVolumeChoices[row][step];
            addChoice(std::string(kVolumes[row].name) + "_" + percent, percent,
                      kVolumeX + kVolumeDx * static_cast<float>(step), y, kVolumeSide, kVolumeSide, chosen, choose);
        }
    }

    auto& back = addBackButton(v, [this] {
        if (leaving_) return;
        leaving_ = true;
        fadeOutThenGo(view(), kFadeMs, "Settings", 20);
    });
    back_ = engine::Handle<engine::DisplayObject>(back);
    showChoices();
}

void ComfortScreen::showChoices() {
    for (const Choice& c : choices_) {
        const bool on = c.chosen(comfort);
        if (auto* m = c.mark.get()) m->alpha = on ? 1.f : 0.f;
        if (auto* t = c.tick.get()) t->setText(on ? "\u2713" : "");  // a toggle carries a tick while on
    }
    if (auto* note = speechNote_.get()) note->alpha = readAloudUnavailable() ? 1.f : 0.f;
    if (auto* note = voiceNote_.get()) note->alpha = readAloudWithoutVoice() ? 1.f : 0.f;
}

void ComfortScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) {
        leaving_ = false;
        showChoices();
        return;
    }
    fadeIn(view(), kFadeMs);
    gAnalytics::track("Comfort");
}

void ComfortScreen::dumpState(nlohmann::json& out) const {
    out = comfortJson(comfort);
    keyFocus::dumpFocus(out);
}

std::vector<engine::DisplayObject*> ComfortScreen::focusTargets() {
    std::vector<engine::DisplayObject*> out;
    for (const Choice& c : choices_) out.push_back(c.button.get());
    out.push_back(back_.get());
    return out;
}

}  // namespace game
