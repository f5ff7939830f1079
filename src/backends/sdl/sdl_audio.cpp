// Sound for the SDL backend: SDL_mixer, its silent stand-in, and the virtual mixer.
#include "backends/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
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

// An Ogg Vorbis file streamed on one mixer channel, for a long sound that sounds while
// SDL_mixer's one music stream is taken: the channel loops a short stretch of silence,
// and an effect on it puts the file's samples, decoded a little at a time and converted
// to the mixer's format, in place of the silence. The mixer then applies the channel's
// volume, pause and halt to it as to any sound, and only a few kilobytes are held.
class ChannelStream {
public:
    // nullptr when the file is not Ogg Vorbis or cannot be read.
    static std::unique_ptr<ChannelStream> open(const std::string& path, int loops) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&freq, &format, &channels)) return nullptr;
        std::unique_ptr<ChannelStream> s(new ChannelStream(loops));
        if (ov_fopen(path.c_str(), &s->file_) != 0) return nullptr;
        s->fileOpen_ = true;
        const vorbis_info* info = ov_info(&s->file_, -1);
        if (!info || info->channels < 1) return nullptr;
        s->convert_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                         static_cast<int>(info->rate), format, static_cast<Uint8>(channels), freq);
        if (!s->convert_) return nullptr;
        const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
        s->silence_.assign(static_cast<size_t>(kSilenceFrames * frameBytes), 0);
        s->chunk_ = Mix_QuickLoad_RAW(s->silence_.data(), static_cast<Uint32>(s->silence_.size()));
        if (!s->chunk_) return nullptr;
        return s;
    }
    ~ChannelStream() {
        if (channel_ >= 0) Mix_UnregisterEffect(channel_, &ChannelStream::fill);  // waits out a fill under way
        if (chunk_) Mix_FreeChunk(chunk_);  // a quick-loaded chunk leaves its samples alone
        if (convert_) SDL_FreeAudioStream(convert_);
        if (fileOpen_) ov_clear(&file_);
    }
    ChannelStream(const ChannelStream&) = delete;
    ChannelStream& operator=(const ChannelStream&) = delete;

    // Starts it on `channel` (0-based), which must be idle.
    bool start(int channel) {
        if (!Mix_RegisterEffect(channel, &ChannelStream::fill, nullptr, this)) return false;
        if (Mix_PlayChannel(channel, chunk_, -1) < 0) {
            Mix_UnregisterEffect(channel, &ChannelStream::fill);
            return false;
        }
        channel_ = channel;
        return true;
    }
    // Every play of it has been put out.
    bool finished() const { return finished_.load(); }

private:
    static constexpr int kSilenceFrames = 2048;

    explicit ChannelStream(int loops) : loopsLeft_(loops) {}

    // Runs on the audio thread, with the mixer locked.
    static void fill(int, void* stream, int len, void* self) {
        static_cast<ChannelStream*>(self)->fill(static_cast<Uint8*>(stream), len);
    }
    void fill(Uint8* out, int len) {
        char decoded[4096];
        while (!ended_ && SDL_AudioStreamAvailable(convert_) < len) {
            int section = 0;
            const long got = ov_read(&file_, decoded, sizeof decoded, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
            if (got > 0) {
                SDL_AudioStreamPut(convert_, decoded, static_cast<int>(got));
            } else if (got == 0 && loopsLeft_ != 0 && ov_pcm_seek(&file_, 0) == 0) {
                if (loopsLeft_ > 0) --loopsLeft_;  // negative: forever
            } else if (got != OV_HOLE) {  // its end, or a fault in the file
                SDL_AudioStreamFlush(convert_);
                ended_ = true;
            }
        }
        const int put = std::max(0, SDL_AudioStreamGet(convert_, out, len));
        if (put < len) std::memset(out + put, 0, static_cast<size_t>(len - put));
        if (ended_ && SDL_AudioStreamAvailable(convert_) == 0) finished_ = true;
    }

    OggVorbis_File file_{};
    bool fileOpen_ = false;
    SDL_AudioStream* convert_ = nullptr;
    std::vector<Uint8> silence_;
    Mix_Chunk* chunk_ = nullptr;
    int channel_ = -1;
    int loopsLeft_;
    bool ended_ = false;
    std::atomic<bool> finished_{false};
};

// Memory: a short sound is decoded when it is first played and then shared by every
// play of it; a long one (music, ambient loops) is streamed from its file through
// SDL_mixer's one music stream and never decoded whole. The stream serves one channel at
// a time: a streamed sound on a paused channel gives the stream up to one that sounds
// (keeping its place, to carry on from there when resumed). When two long sounds would
// sound at once, the second is streamed on its own channel (ChannelStream) where it is
// Ogg Vorbis, and decoded whole otherwise.
class MixerAudioDevice final : public engine::AudioDevice {
public:
    explicit MixerAudioDevice(std::unique_ptr<MixerSession> session) : session_(std::move(session)) {
        for (float& v : volume_) v = 1;
    }
    ~MixerAudioDevice() override {
        Mix_HaltChannel(-1);
        releaseStream();
        for (auto& c : channelStreams_) c.reset();
        for (Source& s : sources_)
            if (s.chunk) Mix_FreeChunk(s.chunk);
    }
    int channelCount() const override { return kMixerChannels; }

    engine::SoundHandle load(const std::string& path) override {
        // Opening it as music reads only its header: enough to know it can be played and
        // how long it is.
        Source source{path, false, nullptr};
        if (Mix_Music* m = Mix_LoadMUS(path.c_str())) {
            source.stream = Mix_MusicDuration(m) > kStreamSeconds;
            Mix_FreeMusic(m);
        } else if (!(source.chunk = loadChunk(path))) {  // a format only the sound decoder reads
            return 0;
        }
        sources_.push_back(std::move(source));
        return static_cast<engine::SoundHandle>(sources_.size());
    }

    bool play(int channel, engine::SoundHandle sound, int loops) override {
        if (!validChannel(channel) || sound < 1 || sound > static_cast<int>(sources_.size())) return false;
        stop(channel);
        Source& s = sources_[static_cast<size_t>(sound - 1)];
        if (s.stream && !streamSounding()) {
            Streamed& st = streamed_[channel - 1];
            st = Streamed{sound, loops, false, 0.0};
            if (startStream(channel, 0.0)) return true;
            st = Streamed{};
        }
        if (s.stream && !s.chunk) {
            if (auto cs = ChannelStream::open(s.path, loops)) {
                if (cs->start(channel - 1)) {
                    channelStreams_[channel - 1] = std::move(cs);
                    return true;
                }
            }
        }
        if (!s.chunk && (s.path.empty() || !(s.chunk = loadChunk(s.path)))) return false;
        return Mix_PlayChannel(channel - 1, s.chunk, loops < 0 ? -1 : loops) >= 0;
    }
    // The samples as a WAV file in memory, which SDL_mixer converts to its own format.
    engine::SoundHandle loadSamples(const int16_t* samples, size_t count, int rate) override {
        if (!samples || count == 0 || rate <= 0 || count > (1u << 28)) return 0;
        const auto put32 = [](std::vector<Uint8>& b, Uint32 v) {
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<Uint8>(v >> (8 * i)));
        };
        const auto put16 = [](std::vector<Uint8>& b, Uint16 v) {
            b.push_back(static_cast<Uint8>(v)), b.push_back(static_cast<Uint8>(v >> 8));
        };
        const auto bytes = static_cast<Uint32>(count * 2);
        std::vector<Uint8> wav;
        wav.reserve(44 + bytes);
        for (char c : std::string("RIFF")) wav.push_back(static_cast<Uint8>(c));
        put32(wav, 36 + bytes);
        for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<Uint8>(c));
        put32(wav, 16), put16(wav, 1), put16(wav, 1);  // PCM, mono
        put32(wav, static_cast<Uint32>(rate)), put32(wav, static_cast<Uint32>(rate) * 2);
        put16(wav, 2), put16(wav, 16);
        for (char c : std::string("data")) wav.push_back(static_cast<Uint8>(c));
        put32(wav, bytes);
        const auto* raw = reinterpret_cast<const Uint8*>(samples);
        wav.insert(wav.end(), raw, raw + bytes);
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) return 0;
        sources_.push_back(Source{"", false, chunk});
        return static_cast<engine::SoundHandle>(sources_.size());
    }
    void unload(engine::SoundHandle sound) override {
        if (sound < 1 || sound > static_cast<int>(sources_.size())) return;
        Source& s = sources_[static_cast<size_t>(sound - 1)];
        if (!s.path.empty() || !s.chunk) return;  // only made sounds are let go
        for (int ch = 0; ch < kMixerChannels; ++ch)
            if (Mix_GetChunk(ch) == s.chunk && Mix_Playing(ch)) Mix_HaltChannel(ch);
        Mix_FreeChunk(s.chunk);
        s.chunk = nullptr;
    }
    void pause(int channel) override {
        if (!validChannel(channel)) return;
        Streamed& st = streamed_[channel - 1];
        if (st.sound == 0) {
            Mix_Pause(channel - 1);
        } else if (!st.paused) {
            st.paused = true;
            if (streamChannel_ == channel) Mix_PauseMusic();
        }
    }
    void resume(int channel) override {
        if (!validChannel(channel)) return;
        Streamed& st = streamed_[channel - 1];
        if (st.sound == 0) {
            Mix_Resume(channel - 1);
            return;
        }
        if (!st.paused) return;
        if (streamChannel_ == channel) {
            st.paused = false;
            Mix_ResumeMusic();
            return;
        }
        // Parked: it takes the stream back unless another channel is sounding on it, and
        // then it is decoded whole and starts again (two long sounds at once).
        if (!streamSounding()) {
            st.paused = false;
            if (startStream(channel, st.position)) return;
        }
        const Streamed parked = st;
        play(channel, parked.sound, parked.loops);
    }
    void stop(int channel) override {
        if (!validChannel(channel)) return;
        Mix_HaltChannel(channel - 1);  // also takes a channel stream's effect off
        channelStreams_[channel - 1].reset();
        if (streamChannel_ == channel) releaseStream();
        streamed_[channel - 1] = Streamed{};
    }
    void setVolume(int channel, float volume) override {
        if (!validChannel(channel)) return;
        const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        volume_[channel - 1] = v;
        Mix_Volume(channel - 1, mixerVolume(v));
        if (streamChannel_ == channel) Mix_VolumeMusic(mixerVolume(v));
    }
    bool busy(int channel) const override {
        if (!validChannel(channel)) return false;
        const Streamed& st = streamed_[channel - 1];
        if (st.sound == 0) {
            const auto& cs = channelStreams_[channel - 1];
            return Mix_Playing(channel - 1) != 0 && !(cs && cs->finished());
        }
        return streamChannel_ != channel || Mix_PlayingMusic() != 0;  // parked counts as paused
    }

private:
    // Longer than this, a sound is streamed.
    static constexpr double kStreamSeconds = 10.0;

    struct Source {
        std::string path;
        bool stream;
        Mix_Chunk* chunk;  // decoded: on first play, or at load for what only it reads
    };
    // A channel that holds a streamed sound: it owns the stream, or is parked (paused,
    // having given the stream up) at `position` seconds.
    struct Streamed {
        engine::SoundHandle sound = 0;
        int loops = 0;
        bool paused = false;
        double position = 0;
    };

    static int mixerVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

    // The stream plays for a channel that is not paused.
    bool streamSounding() const {
        return streamChannel_ != 0 && !streamed_[streamChannel_ - 1].paused && Mix_PlayingMusic() != 0;
    }

    // Gives the stream to `channel` (whose Streamed is set), from `position` seconds. The
    // channel that had it is parked where it was.
    bool startStream(int channel, double position) {
        if (streamChannel_ != 0 && streamChannel_ != channel) {
            Streamed& old = streamed_[streamChannel_ - 1];
            if (old.paused) {
                const double at = music_ ? Mix_GetMusicPosition(music_) : -1.0;
                old.position = at > 0 ? at : 0.0;
            } else {
                old = Streamed{};  // it had played to its end
            }
        }
        releaseStream();
        const Streamed& st = streamed_[channel - 1];
        music_ = Mix_LoadMUS(sources_[static_cast<size_t>(st.sound - 1)].path.c_str());
        if (!music_) return false;
        Mix_VolumeMusic(mixerVolume(volume_[channel - 1]));
        // The music stream counts plays where a channel counts repeats (0 and 1: once).
        if (Mix_PlayMusic(music_, st.loops < 0 ? -1 : st.loops + 1) != 0) {
            releaseStream();
            return false;
        }
        if (position > 0) Mix_SetMusicPosition(position);
        streamChannel_ = channel;
        return true;
    }

    void releaseStream() {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
        streamChannel_ = 0;
    }

    std::unique_ptr<MixerSession> session_;
    std::vector<Source> sources_;
    Streamed streamed_[kMixerChannels];
    float volume_[kMixerChannels];
    std::unique_ptr<ChannelStream> channelStreams_[kMixerChannels];
    Mix_Music* music_ = nullptr;
    int streamChannel_ = 0;  // the channel the stream plays for, 0 for none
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

std::unique_ptr<engine::AudioDevice> openSoundOutput() {
    auto session = std::make_unique<MixerSession>(nullptr);
    if (!session->open()) {
        printSdlFailure("audio: no sound output, playing silently");
        return std::make_unique<SilentAudioDevice>();
    }
    return std::make_unique<MixerAudioDevice>(std::move(session));
}

// Opens the sound output when the game first uses it (its first sound is loaded after
// the splash has been shown), so that the first window never waits for the audio
// system to start. Until then every channel is idle.
class DeferredAudioDevice final : public engine::AudioDevice {
public:
    int channelCount() const override { return kMixerChannels; }
    engine::SoundHandle load(const std::string& path) override { return device().load(path); }
    bool play(int channel, engine::SoundHandle sound, int loops) override {
        return device().play(channel, sound, loops);
    }
    void pause(int channel) override {
        if (real_) real_->pause(channel);
    }
    void resume(int channel) override {
        if (real_) real_->resume(channel);
    }
    void stop(int channel) override {
        if (real_) real_->stop(channel);
    }
    void setVolume(int channel, float volume) override { device().setVolume(channel, volume); }
    bool busy(int channel) const override { return real_ && real_->busy(channel); }
    engine::SoundHandle loadSamples(const int16_t* samples, size_t count, int rate) override {
        return device().loadSamples(samples, count, rate);
    }
    void unload(engine::SoundHandle sound) override {
        if (real_) real_->unload(sound);
    }

private:
    engine::AudioDevice& device() {
        if (!real_) real_ = openSoundOutput();
        return *real_;
    }
    std::unique_ptr<engine::AudioDevice> real_;
};

}  // namespace

std::unique_ptr<engine::AudioDevice> createSdlAudioDevice() { return std::make_unique<DeferredAudioDevice>(); }

std::unique_ptr<engine::AudioDevice> createVirtualAudioDevice(std::function<int64_t()> now) {
    return std::make_unique<VirtualAudioDevice>(std::move(now));
}

}  // namespace backends::sdl
