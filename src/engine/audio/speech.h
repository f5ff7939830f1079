#pragma once
// Texts read aloud through the backend's speech synthesiser, on the event thread.
//
// The synthesiser is opened the first time enable() is called, so that a game that never
// reads aloud never loads it; when there is none, that is said in one console line and
// every say() stays silent. say() cuts off what was being said: the work still under
// way for it is dropped and its sound stopped. Samples that a synthesiser hands back are
// played as a voice sound on a free channel (update(), once per frame), where the Audio's
// voice volume applies; a synthesiser that speaks by itself is given say()'s volume.
//
// The latest texts said are kept in log() (time, language, words, volume), a ring of
// kLogKept like the audio log's, so that a test can read what was spoken where nobody
// hears it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/kept_latest.h"
#include "engine/audio/audio.h"
#include "engine/platform/backend.h"

namespace engine {

struct Utterance {
    int64_t time = 0;
    std::string language, text;
    float volume = 0;
};

class Speech {
public:
    // `device` may be null: no synthesiser.
    Speech(SpeechDevice* device, Audio& audio, std::function<int64_t()> now);
    ~Speech();
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;

    // Opens the synthesiser on the first call; whether speech can be heard.
    bool enable();
    bool enabled() const { return state_ == State::Open; }
    // Whether speech was wanted and cannot be heard here: no synthesiser, or one that
    // could not start.
    bool unavailable() const { return state_ == State::Missing; }
    // Whether the open synthesiser lacks a voice of `language` (it then reads in another
    // voice): said once per language on the console the first time it is asked.
    bool lacksVoice(const std::string& language);

    // Says `text` in the voice of `language` at `volume` (0..1), cutting off the last.
    // Nothing happens before enable() has succeeded.
    void say(const std::string& text, const std::string& language, float volume);
    // Stops what is being said.
    void stop();

    // Plays finished samples. Once per frame.
    void update();

    static constexpr std::size_t kLogKept = 200;
    const std::deque<Utterance>& log() const { return log_.entries(); }
    std::size_t logDropped() const { return log_.dropped(); }

private:
    enum class State { Closed, Open, Missing };
    void releaseSound();

    SpeechDevice* device_;
    Audio& audio_;
    std::function<int64_t()> now_;
    State state_ = State::Closed;
    uint64_t lastId_ = 0;
    Sound sound_;  // the samples of the utterance playing now
    core::KeptLatest<Utterance> log_{kLogKept};
    SpeechSamples samples_;  // reused for each poll
    std::vector<std::string> toldLacking_;  // languages whose missing voice was said
};

}  // namespace engine
