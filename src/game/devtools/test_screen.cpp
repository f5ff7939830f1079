/*
 * Runs a playback test that drives itself from one item to the next. Showing the screen builds the
 * panel, copies the items out of gameData, reports missing files and calls playNext, which fills
 * the five lines and starts one sound. That sound's completion callback, or a tap on the panel,
 * calls playNext again until the list is used up. position_ is the cursor into items_, and run_
 * changes at each step and each stop, so a late callback can be told from the current one.
 */
#include "game/devtools/test_screen.h"

#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/anim/tween.h"
#include "engine/audio/audio.h"
#include "engine/display/image.h"
#include "engine/io/files.h"
#include "engine/io/safe_path.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/lang/language_settings.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"

namespace game::devtools {
namespace {

using engine::Json;

constexpr float kBackSize = 40;
constexpr float kLineSize = 20;
constexpr float kLineGap = 38;  // between the centres of two lines
constexpr const char* kSpeechExtensions[] = {".mp3", ".ogg", ".m4a"};

// Field `name` of an item as the panel shows it; empty when the item lacks it.
std::string shown(const Json& item, const char* name) {
    if (!item.is_object()) return {};
    auto it = item.find(name);
    if (it == item.end()) return {};
    // A value that fieldText cannot turn into text is shown as its JSON, so unexpected data still
    // appears on the panel.
    return languageSettings::fieldText(*it, " ").value_or(engine::encode(*it));
}

std::string speechOf(const Json& item) {
    if (!item.is_object()) return {};
    auto it = item.find("speechFileName");
    // A speech name that is not a string counts as no speech, which makes the callers skip the
    // item instead of throwing on the conversion.
    return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool resourceExists(const std::string& rel) {
    const engine::Files& files = platform().files;
    // A name that safeResourcePath refuses is treated the same as a missing file.
    const std::optional<std::string> path = engine::safeResourcePath(files, rel);
    return path && files.exists(*path);
}

}  // namespace

void TestScreen::create() {
    auto& gfx = platform().runtime.graphics();
    auto& back = view().create<engine::Image>(gfx, imagePath("back.png"), kBackSize, kBackSize);
    back.name = "back";
    back.x = cornerRightX(kBackSize);
    back.y = cornerBottomY(kBackSize);
    back.addTapListener([this](engine::TapEvent&) {
        engine::TweenParams fade;
        fade.alpha = 0;
        fade.time = 200;
        // The scene change waits for the fade to end, so the panel is already invisible when home
        // starts to appear.
        fade.onComplete = [] { platform().runtime.scenes().gotoScene("home", engine::Effect::Fade, 20); };
        platform().runtime.tweens().to(view(), std::move(fade));
        return true;
    });
}

void TestScreen::show(engine::Phase phase) {
    if (phase == engine::Phase::Will) {
        if (auto* root = globalGroup.get()) root->insert(view());
        return;
    }
    // The back button's fade leaves the view at alpha 0 and a first showing starts at full alpha;
    // setting 0 here gives both the same fade-in.
    view().alpha = 0;
    engine::TweenParams in;
    in.alpha = 1;
    in.time = 200;
    platform().runtime.tweens().to(view(), std::move(in));
    runAudioTest();
    gAnalytics::track("credits");
}

void TestScreen::hide(engine::Phase phase) {
    if (phase == engine::Phase::Will) stopTest();
}

void TestScreen::destroy() { stopTest(); }

void TestScreen::dumpState(nlohmann::json& out) const {
    out = {{"position", position_}, {"items", items_.size()}};
}

void TestScreen::stopTest() {
    // Raised before the stop, so that a completion reported by the stop itself already finds an
    // older run and does not start the next item.
    ++run_;
    platform().audio.stop(kTestChannel);
}

void TestScreen::runAudioTest() {
    stopTest();
    buildPanel();
    buildTestList();
    for (const Json& item : items_) {
        const std::string speech = speechOf(item);
        if (speech.empty()) continue;  // an item without speech has no file to miss
        for (const char* extension : kSpeechExtensions)
            if (!resourceExists(speech + extension)) core::print(speech + " does not exist!");
    }
    position_ = 0;
    playNext();
}

void TestScreen::buildPanel() {
    // The lines are children of the view and not of the panel, so removing the panel alone would
    // leave the old texts behind.
    if (auto* old = panel_.get()) old->removeSelf();
    for (auto& line : lines_)
        if (auto* old = line.get()) old->removeSelf();

    auto& gfx = platform().runtime.graphics();
    const float left = static_cast<float>(_X), top = static_cast<float>(_Y);
    // _X and _Y are the visible screen's left and top, so a negative value widens the panel: with
    // _W 480 and _X -44 it is 480 + 88 = 568. The height also gives up a strip at the bottom for
    // the back button and its margins.
    const float width = static_cast<float>(_W - 2 * _X);
    const float height = static_cast<float>(_H - 2 * _Y) - (kBackSize + 2 * kCornerMargin) - kCornerMargin;
    auto& panel = view().create<engine::Rect>(width, height, engine::Color{0, 0, 0, 1});
    panel.name = "test_panel";
    panel.anchorX = panel.anchorY = 0;
    panel.x = left, panel.y = top + kCornerMargin;
    panel.addTapListener([this](engine::TapEvent&) {
        playNext();
        return true;
    });
    panel_ = panel;

    const float middle = panel.y + height / 2;
    for (int i = 0; i < 5; ++i) {
        auto& line = view().create<engine::Text>(gfx, i == 0 ? "main" : "", fontName, kLineSize, width,
                                                 engine::TextAlign::Center);
        line.name = "test_line" + std::to_string(i + 1);
        line.fillColor = {1, 1, 1, 1};
        line.x = left + width / 2;
        line.y = middle + static_cast<float>(i - 2) * kLineGap;
        lines_[i] = line;
    }
}

void TestScreen::buildTestList() {
    items_.clear();
    const Json& record = gameData;
    auto categories = record.is_object() ? record.find("categories") : record.end();
    // A record without a category array leaves the list empty, and the test then goes straight to
    // its closing alert.
    if (!record.is_object() || categories == record.end() || !categories->is_array()) return;
    for (const Json& category : *categories) {
        if (!category.is_object()) continue;
        auto words = category.find("words");
        // Only a missing or wrongly typed list is reported; an empty array adds no items and
        // prints nothing.
        if (words == category.end() || !words->is_array()) {
            core::print(shown(category, "name") + " has no words!");
            continue;
        }
        for (const Json& item : *words) items_.push_back(item);
    }
}

void TestScreen::playNext() {
    auto& p = platform();
    p.audio.stop(kTestChannel);  // a tap moves on at once, without the rest of the sound
    // Each call takes a new number and the callback below keeps its own copy. After a tap, the
    // passed-over sound's callback holds a smaller number and does nothing, so one item cannot
    // advance the test twice.
    const uint64_t run = ++run_;
    // Items that cannot be played are passed over in this loop and not by a nested call, so a long
    // row of them does not deepen the stack.
    while (position_ < items_.size()) {
        // The cursor moves on before playback, so from here position_ is the item's number counted
        // from 1, as the console line and dumpState give it.
        const Json& item = items_[position_++];
        const std::array<std::string, 5> texts{shown(item, "mainText"), shown(item, "translatedText1"),
                                               shown(item, "translatedText2"), shown(item, "translatedText3"),
                                               speechOf(item)};
        for (size_t i = 0; i < texts.size(); ++i)
            if (auto* line = lines_[i].get()) line->setText(texts[i]);

        const std::string speech = speechOf(item);
        if (speech.empty()) {
            core::print("item " + std::to_string(position_) + " (" + texts[0] + ") has no speech; next item");
            continue;
        }
        const std::optional<std::string> path = engine::safeResourcePath(p.files, speech + audioExtention);
        // A refused path becomes an empty sound and so takes the same route as a file that fails
        // to load.
        const engine::Sound sound = path ? p.audio.loadSound(*path) : engine::Sound{};
        engine::PlayOptions once;
        once.channel = kTestChannel;
        once.onComplete = [this, run, panel = engine::Handle<engine::Trackable>(panel_)](int) {
            // The panel goes with the screen, so a live panel means a live screen.
            if (panel.get() && run == run_) playNext();
        };
        // Returning leaves the test waiting for the callback or a tap; a channel of 0 from play
        // means that nothing started.
        if (!sound.empty() && p.audio.play(sound, std::move(once)) != 0) return;
        core::print(speech + audioExtention + " could not be played; next item");
    }
    // position_ stays at the end of the list, so a further tap on the panel shows the alert again.
    p.runtime.showAlert("Testing", "all audio played", {"OK"}, [](int) {});
}

}  // namespace game::devtools
