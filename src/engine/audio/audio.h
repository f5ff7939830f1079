#pragma once
// Sound effects and music on the device's numbered channels (1..channelCount()).
// Runs on the event thread; update() once per frame notices sounds that have ended.
//
// Channels: play() on channel 0 takes the lowest channel that is not busy, not
// waiting for its completion to be reported, and has never been asked for by
// number. Once the game plays on a channel by number (its music and voice
// channels), that channel is left to it.
//
// Volume: each channel has its own volume, each kind of sound (effects, music, voice)
// the player's volume for that kind, and there is a master volume (setVolume(v, 0));
// the device is given the product of the three for the sound a channel plays.
//
// Completion: onComplete runs once, from update(), when a sound ends by itself. A
// sound that is stopped, or replaced by another on the same channel, never reports.
//
// Suspension of the app: setSuspended(true) pauses every sounding channel on the
// device, setSuspended(false) resumes them. A channel the game has paused itself is
// not touched and stays paused. While suspended the game's own pauses and resumes are
// kept and take effect on the device when the app comes back, and a sound started
// meanwhile waits, paused, until then.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/kept_latest.h"
#include "engine/platform/backend.h"

namespace engine {

// A loaded sound. An empty one (a file that could not be loaded) plays as silence.
struct Sound {
    SoundHandle handle = 0;
    std::string path;  // as the game asked for it
    bool empty() const { return handle == 0; }
};

// What a sound is, for the player's volume of each kind.
enum class SoundKind { Effect, Music, Voice };
const char* soundKindName(SoundKind kind);  // "effect", "music", "voice"

struct PlayOptions {
    int channel = 0;  // 0: any free channel
    int loops = 0;    // extra plays after the first; -1 for ever
    std::function<void(int channel)> onComplete = nullptr;
    SoundKind kind = SoundKind::Effect;
};

// One entry of the operations log, for the test driver's state dump.
struct AudioOp {
    int64_t time = 0;
    std::string op = {};  // load, play, pause, resume, stop, volume, complete, suspend, wake
    int channel = 0;   // 0 for load, and for "all channels" / master volume
    std::string file = {};  // load, play, complete: the path as the game asked for it
    int loops = 0;     // play
    float volume = 0;  // volume
    std::string kind = {};  // play: the sound's kind; volume: set for a kind (channel 0)
};

class Audio {
public:
    Audio(AudioDevice& device, std::function<int64_t()> now);

    int channelCount() const { return static_cast<int>(channels_.size()); }

    // Loads a sound once per path. A path the device cannot load is tried again
    // with the extension .ogg, .wav and then .mp3 (the game names its sounds .m4a,
    // which the desktop cannot decode). When none loads: one console line and an
    // empty Sound.
    Sound loadSound(const std::string& path);

    // A sound made from mono 16-bit samples (speech), named `name` in the log. It is not
    // shared: release() frees it, stopping the channel that plays it.
    Sound loadSamples(const int16_t* samples, size_t count, int rate, const std::string& name);
    void release(Sound& sound);

    // Starts `sound`; the channel used, or 0 when it did not play (empty sound, no
    // free channel, or a channel number out of range).
    int play(const Sound& sound, PlayOptions options = {});

    // Channel 0 means every channel.
    void pause(int channel = 0);
    void resume(int channel = 0);
    void stop(int channel = 0);

    // volume 0..1 for one channel, or the master volume with channel 0.
    void setVolume(float volume, int channel = 0);
    float getVolume(int channel = 0) const;
    // The player's volume (0..1) for one kind of sound, on top of the channel's.
    void setKindVolume(SoundKind kind, float volume);
    float getKindVolume(SoundKind kind) const { return kinds_[static_cast<size_t>(kind)]; }

    bool isChannelPlaying(int channel) const;  // sounding now (not paused)
    bool isChannelPaused(int channel) const;
    // The channel play() would take for channel 0, or 0 when none is free.
    int findFreeChannel() const;

    // Reports the sounds that have ended since the last call. Once per frame.
    void update(int64_t now);

    // The app going away (true) and coming back (false); logged as "suspend" and "wake".
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // The latest operations, oldest first: a ring of kLogKept entries (the ends of sounds
    // among them), so that a long run keeps a bounded log.
    static constexpr std::size_t kLogKept = 1000;
    const std::deque<AudioOp>& log() const { return log_.entries(); }
    // How many older entries the ring has dropped.
    std::size_t logDropped() const { return log_.dropped(); }

private:
    struct Channel {
        bool active = false;  // holds a sound whose end has not been reported
        bool paused = false;
        bool claimed = false;  // played on by number; never chosen as a free channel
        float volume = 1;
        SoundKind kind = SoundKind::Effect;  // of the sound played last
        std::string file;
        std::function<void(int)> onComplete;
    };

    bool valid(int channel) const { return channel >= 1 && channel <= channelCount(); }
    Channel& at(int channel) { return channels_[static_cast<size_t>(channel - 1)]; }
    const Channel& at(int channel) const { return channels_[static_cast<size_t>(channel - 1)]; }
    // The channels an operation on `channel` (0: all) applies to; empty, with a
    // console line, for a number out of range.
    std::vector<int> targets(int channel, const char* op) const;
    void setPaused(int channel, bool paused);
    // play() without the log entry.
    int start(const Sound& sound, PlayOptions& options);
    void record(AudioOp op);
    // What the device is given for `ch`: master, channel and kind volume together.
    float deviceVolume(int ch) const;

    AudioDevice& device_;
    std::function<int64_t()> now_;
    std::vector<Channel> channels_;
    float master_ = 1;
    float kinds_[3] = {1, 1, 1};
    bool suspended_ = false;
    std::unordered_map<std::string, Sound> cache_;
    core::KeptLatest<AudioOp> log_{kLogKept};
};

}  // namespace engine
