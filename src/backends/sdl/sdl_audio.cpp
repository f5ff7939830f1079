// Sound for the SDL backend: SDL_mixer, its silent stand-in, and the virtual mixer.
#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/sdl_factory.h"
#include "backends/sdl/sdl_runtime.h"
#include "core/console.h"

namespace backends::sdl {
namespace {

bool validChannel(int channel) { return channel >= 1 && channel <= kMixerChannels; }

// One user of SDL_mixer's output: the audio subsystem and Mix_OpenAudio, both counted
// by SDL, so a real and a virtual device may share them. `driver` forces an SDL audio
// driver ("dummy" needs no hardware) unless the subsystem is already running.
class MixerSession {
public:
    explicit MixerSession(const char* driver) {
        const bool forced = driver && !SDL_WasInit(SDL_INIT_AUDIO);
        if (forced) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
        subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (forced) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!subsystem_) return;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // WAV needs no decoder library
        open_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
        if (open_) Mix_AllocateChannels(kMixerChannels);
    }
    ~MixerSession() {
        if (open_) Mix_CloseAudio();
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;
    bool open() const { return open_; }

private:
    bool subsystem_ = false;
    bool open_ = false;
};

// Mix_LoadWAV, but closing the file itself: SDL_mixer leaves it open when a file is
// too short to hold a header.
Mix_Chunk* loadChunk(const std::string& path) {
    SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
    if (!f) return nullptr;
    Mix_Chunk* c = Mix_LoadWAV_RW(f, 0);
    SDL_RWclose(f);
    return c;
}

bool readable(const std::string& path) {
    SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
    if (!f) return false;
    SDL_RWclose(f);
    return true;
}

class MixerAudioDevice final : public engine::AudioDevice {
public:
    explicit MixerAudioDevice(std::unique_ptr<MixerSession> session) : session_(std::move(session)) {}
    ~MixerAudioDevice() override {
        Mix_HaltChannel(-1);
        for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
    }
    int channelCount() const override { return kMixerChannels; }
    engine::SoundHandle load(const std::string& path) override {
        Mix_Chunk* c = loadChunk(path);
        if (!c) return 0;
        chunks_.push_back(c);
        return static_cast<engine::SoundHandle>(chunks_.size());
    }
    bool play(int channel, engine::SoundHandle sound, int loops) override {
        if (!validChannel(channel) || sound < 1 || sound > static_cast<int>(chunks_.size())) return false;
        return Mix_PlayChannel(channel - 1, chunks_[sound - 1], loops < 0 ? -1 : loops) >= 0;
    }
    void pause(int channel) override {
        if (validChannel(channel)) Mix_Pause(channel - 1);
    }
    void resume(int channel) override {
        if (validChannel(channel)) Mix_Resume(channel - 1);
    }
    void stop(int channel) override {
        if (validChannel(channel)) Mix_HaltChannel(channel - 1);
    }
    void setVolume(int channel, float volume) override {
        if (!validChannel(channel)) return;
        const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        Mix_Volume(channel - 1, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    }
    bool busy(int channel) const override { return validChannel(channel) && Mix_Playing(channel - 1) != 0; }

private:
    std::unique_ptr<MixerSession> session_;
    std::vector<Mix_Chunk*> chunks_;
};

class SilentAudioDevice final : public engine::AudioDevice {
public:
    int channelCount() const override { return kMixerChannels; }
    engine::SoundHandle load(const std::string& path) override {
        if (!readable(path)) return 0;
        return ++loaded_;
    }
    bool play(int channel, engine::SoundHandle sound, int) override {
        return validChannel(channel) && sound >= 1 && sound <= loaded_;
    }
    void pause(int) override {}
    void resume(int) override {}
    void stop(int) override {}
    void setVolume(int, float) override {}
    bool busy(int) const override { return false; }

private:
    int loaded_ = 0;
};

// Keeps time only: each channel remembers when its sound started, how long all its
// plays last together and how long it has been paused.
class VirtualAudioDevice final : public engine::AudioDevice {
public:
    explicit VirtualAudioDevice(std::function<int64_t()> now)
        : now_(std::move(now)), session_(std::make_unique<MixerSession>("dummy")) {
        if (!session_->open())
            printSdlFailure("audio: cannot decode sounds for their lengths (only WAV lengths known)");
    }
    int channelCount() const override { return kMixerChannels; }

    engine::SoundHandle load(const std::string& path) override {
        std::optional<double> ms = session_->open() ? mixerLength(path) : wavLength(path);
        if (!ms) return 0;
        lengths_.push_back(*ms);
        return static_cast<engine::SoundHandle>(lengths_.size());
    }

    bool play(int channel, engine::SoundHandle sound, int loops) override {
        if (!validChannel(channel) || sound < 1 || sound > static_cast<int>(lengths_.size())) return false;
        Channel& c = channels_[channel - 1];
        c = Channel{};
        c.active = true;
        c.forever = loops < 0;
        c.totalMs = lengths_[sound - 1] * (static_cast<double>(loops < 0 ? 0 : loops) + 1);
        c.startMs = now_();
        return true;
    }
    void pause(int channel) override {
        if (!busy(channel)) return;
        Channel& c = channels_[channel - 1];
        if (!c.pausedAt) c.pausedAt = now_();
    }
    void resume(int channel) override {
        if (!validChannel(channel)) return;
        Channel& c = channels_[channel - 1];
        if (!c.active || !c.pausedAt) return;
        c.pausedMs += now_() - *c.pausedAt;
        c.pausedAt.reset();
    }
    void stop(int channel) override {
        if (validChannel(channel)) channels_[channel - 1] = Channel{};
    }
    void setVolume(int, float) override {}
    bool busy(int channel) const override {
        if (!validChannel(channel)) return false;
        const Channel& c = channels_[channel - 1];
        if (!c.active) return false;
        if (c.forever || c.pausedAt) return true;
        const int64_t played = now_() - c.startMs - c.pausedMs;
        return static_cast<double>(played) < c.totalMs;
    }

private:
    struct Channel {
        bool active = false;
        bool forever = false;
        double totalMs = 0;
        int64_t startMs = 0;
        int64_t pausedMs = 0;
        std::optional<int64_t> pausedAt;
    };

    // Decodes the file as the mixer would and measures the samples.
    static std::optional<double> mixerLength(const std::string& path) {
        Mix_Chunk* c = loadChunk(path);
        if (!c) return std::nullopt;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        const double frameBytes = SDL_AUDIO_BITSIZE(format) / 8.0 * channels;
        const double ms = (freq > 0 && frameBytes > 0) ? c->alen / frameBytes * 1000.0 / freq : 0.0;
        Mix_FreeChunk(c);
        return ms;
    }

    static std::optional<double> wavLength(const std::string& path) {
        SDL_AudioSpec wav;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) return readable(path) ? std::optional<double>(0.0) : std::nullopt;
        SDL_FreeWAV(buf);
        const double frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8.0 * wav.channels;
        return (wav.freq > 0 && frameBytes > 0) ? len / frameBytes * 1000.0 / wav.freq : 0.0;
    }

    std::function<int64_t()> now_;
    std::unique_ptr<MixerSession> session_;
    std::vector<double> lengths_;
    Channel channels_[kMixerChannels];
};

}  // namespace

std::unique_ptr<engine::AudioDevice> createSdlAudioDevice() {
    auto session = std::make_unique<MixerSession>(nullptr);
    if (!session->open()) {
        printSdlFailure("audio: no sound output, playing silently");
        return std::make_unique<SilentAudioDevice>();
    }
    return std::make_unique<MixerAudioDevice>(std::move(session));
}

std::unique_ptr<engine::AudioDevice> createVirtualAudioDevice(std::function<int64_t()> now) {
    return std::make_unique<VirtualAudioDevice>(std::move(now));
}

}  // namespace backends::sdl
