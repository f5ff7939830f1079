/*
 * Reads texts aloud through a speech device that may be absent, and plays any samples it hands
 * back through the shared Audio. enable() settles once whether speech is available; until it
 * succeeds, say(), stop() and update() do nothing. Each say() takes a new id, by which update()
 * tells current samples from outdated ones.
 */
#include "engine/audio/speech.h"

#include <algorithm>

#include <utility>

#include "core/console.h"

namespace engine {

Speech::Speech(SpeechDevice* device, Audio& audio, std::function<int64_t()> now)
    : device_(device), audio_(audio), now_(std::move(now)) {}

// Uses the Audio, which must therefore outlive this object.
Speech::~Speech() { releaseSound(); }

bool Speech::enable() {
    // Only the first call tries to open; a failure moves to Missing and is never retried.
    if (state_ == State::Closed) {
        std::string why = "this platform has no speech synthesiser";
        if (device_ && device_->open(why)) {
            state_ = State::Open;
        } else {
            state_ = State::Missing;
            core::print("read aloud: no speech (" + why + ")");
        }
    }
    return state_ == State::Open;
}

bool Speech::lacksVoice(const std::string& language) {
    // Open is reached only with a non-null device, so this test also guards the pointer.
    if (state_ != State::Open || device_->hasVoice(language)) return false;
    if (std::find(toldLacking_.begin(), toldLacking_.end(), language) == toldLacking_.end()) {
        toldLacking_.push_back(language);
        core::print("read aloud: no voice for " + language + " here; another voice reads it");
    }
    return true;
}

void Speech::say(const std::string& text, const std::string& language, float volume) {
    if (state_ != State::Open || text.empty()) return;
    stop();
    device_->speak(++lastId_, text, language, volume);
    log_.push({now_ ? now_() : 0, language, text, volume});
}

void Speech::stop() {
    if (state_ != State::Open) return;
    device_->cancel();
    releaseSound();
}

void Speech::releaseSound() { audio_.release(sound_); }

void Speech::update() {
    if (state_ != State::Open) return;
    while (device_->takeSamples(samples_)) {
        // If text 5 was said while 4 was being prepared, samples with id 4 are discarded.
        if (samples_.id != lastId_ || samples_.samples.empty()) continue;  // cut off meanwhile
        releaseSound();
        sound_ = audio_.loadSamples(samples_.samples.data(), samples_.samples.size(), samples_.rate,
                                    "speech:" + std::to_string(samples_.id));
        if (sound_.empty()) continue;
        // The player's voice volume is the Audio's own for voice sounds.
        PlayOptions o;
        o.kind = SoundKind::Voice;
        audio_.play(sound_, std::move(o));
    }
}

}  // namespace engine
