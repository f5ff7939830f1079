#include "game/shell/comfort.h"

#include <algorithm>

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
    setComfortOptions(gameData, options);
    saveGameData();
    applyComfort();
}

void applyComfort() {
    auto& audio = platform().audio;
    audio.setKindVolume(engine::SoundKind::Music, static_cast<float>(comfort.music) / 100.f);
    audio.setKindVolume(engine::SoundKind::Effect, static_cast<float>(comfort.effects) / 100.f);
    audio.setKindVolume(engine::SoundKind::Voice, static_cast<float>(comfort.voice) / 100.f);
    setMenuBubblesStill(comfort.calmMotion);
    engine::AlertStyle alerts;  // the engine's alerts: their texts and panel grow with the game's
    alerts.titleSize *= textScale(), alerts.messageSize *= textScale(), alerts.buttonSize *= textScale();
    alerts.panelWidth *= std::min(textScale(), kLargeAlertWidth);
    platform().runtime.setAlertStyle(alerts);
    if (auto* speech = platform().speech) {
        if (comfort.readAloud) speech->enable();
        else speech->stop();
    }
}

double paceRiseTime(double speedBubble) { return comfort.relaxedPace ? speedBubble * kRelaxedRiseFactor : speedBubble; }

int64_t paceStartWait(int64_t ms) {
    return comfort.relaxedPace ? static_cast<int64_t>(static_cast<double>(ms) * kRelaxedStartFactor) : ms;
}

int64_t motionMs(int64_t ms) { return comfort.calmMotion ? std::min<int64_t>(ms, kCalmMotionMs) : ms; }

float textScale() { return comfort.largeText ? kLargeTextScale : 1.f; }

void readAloud(const std::string& shown) {
    auto* speech = platform().speech;
    if (!comfort.readAloud || !speech || muted()) return;
    speech->say(spokenEquation(shown, deviceLang), deviceLang, static_cast<float>(comfort.voice) / 100.f);
}

}  // namespace game
