/*
 * Turns the choices held in the global `comfort` into volumes, alert sizes, timings, text scale
 * and speech. loadComfort and chooseComfort fill that global first and then call applyComfort,
 * which pushes the values into the audio, the menu bubbles, the alerts and the synthesiser. The
 * pace, motion and text functions instead read `comfort` at each call, unless the caller passes
 * the pace itself, so they need no push. For an item's speech, speakItem picks between its
 * recording and readAloud.
 */
#include "game/shell/comfort.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/audio/speech.h"
#include "engine/runtime.h"
#include "engine/ui/alert_dialog.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/lang/spoken_equation.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/splash.h"

namespace game {
namespace {
constexpr float kLargeAlertWidth = 1.2f;  // the alert's panel at most this much wider
}  // namespace

void loadComfort() {
    comfort = comfortOptions(gameData);
    applyComfort();
}

void chooseComfort(const ComfortOptions& options) {
    comfort = options;
    // The choice must be in gameData before the save, or the saved record would still hold the old
    // one.
    setComfortOptions(gameData, options);
    saveGameData();
    applyComfort();
}

void applyComfort() {
    auto& audio = platform().audio;
    // The choices are percentages and the audio takes a fraction: 50 becomes 0.5.
    audio.setKindVolume(engine::SoundKind::Music, static_cast<float>(comfort.music) / 100.f);
    audio.setKindVolume(engine::SoundKind::Effect, static_cast<float>(comfort.effects) / 100.f);
    audio.setKindVolume(engine::SoundKind::Voice, static_cast<float>(comfort.voice) / 100.f);
    setMenuBubblesStill(comfort.calmMotion);
    // Starts from a fresh default style on each call, so applying the choices twice does not
    // enlarge the alerts twice.
    engine::AlertStyle alerts;  // the engine's alerts: their texts and panel grow with the game's
    alerts.titleSize *= textScale(), alerts.messageSize *= textScale(), alerts.buttonSize *= textScale();
    alerts.panelWidth *= std::min(textScale(), kLargeAlertWidth);
    platform().runtime.setAlertStyle(alerts);
    if (auto* speech = platform().speech) {
        if (comfort.readAloud) speech->enable();
        else speech->stop();
    }
}

double paceRiseTime(double speedBubble, bool relaxed) { return relaxed ? speedBubble * kRelaxedRiseFactor : speedBubble; }
double paceRiseTime(double speedBubble) { return paceRiseTime(speedBubble, comfort.relaxedPace); }

namespace {

// `ms` stretched by `factor` at the relaxed pace, in whole milliseconds.
int64_t stretchedForPace(int64_t ms, double factor, bool relaxed) {
    // Rounds to the nearest millisecond; at the normal pace `ms` passes through untouched.
    return relaxed ? std::llround(static_cast<double>(ms) * factor) : ms;
}

}  // namespace

int64_t paceStartWait(int64_t ms, bool relaxed) { return stretchedForPace(ms, kRelaxedStartFactor, relaxed); }
int64_t paceStartWait(int64_t ms) { return paceStartWait(ms, comfort.relaxedPace); }

int64_t paceWaveDelay(int64_t ms, bool relaxed) { return stretchedForPace(ms, kRelaxedRiseFactor, relaxed); }
int64_t paceWaveDelay(int64_t ms) { return paceWaveDelay(ms, comfort.relaxedPace); }

// A cap, not a scale: a time already shorter than kCalmMotionMs stays as it is.
int64_t motionMs(int64_t ms) { return comfort.calmMotion ? std::min<int64_t>(ms, kCalmMotionMs) : ms; }

float textScale() { return comfort.largeText ? kLargeTextScale : 1.f; }

void readAloud(const std::string& shown) {
    auto* speech = platform().speech;
    if (!comfort.readAloud || !speech || muted()) return;
    speech->say(spokenEquation(shown, deviceLang), deviceLang, static_cast<float>(comfort.voice) / 100.f);
}

bool readAloudUnavailable() {
    const auto* speech = platform().speech;
    return comfort.readAloud && (!speech || speech->unavailable());
}

bool readAloudWithoutVoice() {
    auto* speech = platform().speech;
    return comfort.readAloud && speech && speech->lacksVoice(deviceLang);
}

namespace {

// The primary language of a code ("zh" of "zh-TW").
std::string_view primaryLanguage(std::string_view code) { return code.substr(0, code.find('-')); }

// Whether the items' recordings speak the current language. They speak the prompts, in
// the category list's translation language, which it names in English ("English").
bool recordingsInCurrentLanguage() {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"English", "en"}, {"Spanish", "es"}, {"Portuguese", "pt"}, {"Russian", "ru"},
        {"Korean", "ko"},  {"Chinese", "zh"}};
    const std::string name = textField(gameData, "translateTolanguage1");
    // The record gives an English name and deviceLang a code, so the table joins them: "Chinese"
    // gives "zh", which matches "zh-TW" once its region is cut off.
    for (const auto& [n, code] : kNames)
        if (n == name) return code == primaryLanguage(deviceLang);
    // A missing or unlisted name counts as another language, so speakItem then prefers reading
    // aloud where that can speak.
    return false;
}

}  // namespace

void speakItem(const std::string& speech, const std::string& shown) {
    // A synthesiser that cannot speak counts as read-aloud being off, so the recording still
    // plays.
    const bool readAloudSpeaks = comfort.readAloud && !readAloudUnavailable();
    if (!speech.empty() && (!readAloudSpeaks || recordingsInCurrentLanguage())) playSpeech(speech);
    else readAloud(shown);
}

}  // namespace game
