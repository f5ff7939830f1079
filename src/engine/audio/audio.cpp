/*
 * Plays sounds on the device's numbered channels and keeps a record for each: whether an end is
 * still to be reported, the game's own pause, the volumes and the callback. play() goes through
 * start(), which settles the channel, its volume and its record; update() later finds active
 * channels that the device no longer reports busy and runs their callbacks. Pausing, stopping,
 * volume changes and suspension work from the same records. Pause, resume, stop and setVolume()
 * share targets(), which turns channel 0 into the full range.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/console.h"

namespace engine {

const char* soundKindName(SoundKind kind) {
    switch (kind) {
    case SoundKind::Music: return "music";
    case SoundKind::Voice: return "voice";
    case SoundKind::Effect: break;
    }
    return "effect";
}

// A negative count is raised to 0 before the cast, since -1 would become a huge size_t.
Audio::Audio(AudioDevice& device, std::function<int64_t()> now)
    : device_(device), now_(std::move(now)), channels_(static_cast<size_t>(std::max(0, device.channelCount()))) {}

// A failure is cached too: a missing file warns once, and later calls get the empty Sound without
// touching the device. The Sound keeps the requested path even when its handle came from another
// extension.
Sound Audio::loadSound(const std::string& path) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    Sound sound{device_.load(path), path};
    for (const char* ext : {".ogg", ".wav", ".mp3"}) {
        if (!sound.empty()) break;
        const std::string other = std::filesystem::path(path).replace_extension(ext).string();
        // Skips the name already tried: "a.wav" goes on to "a.ogg", passes over "a.wav" and ends
        // with "a.mp3".
        if (other != path) sound.handle = device_.load(other);
    }
    if (sound.empty()) core::print("WARNING: could not load sound " + path);
    record({.op = "load", .file = path});
    cache_.emplace(path, sound);
    return sound;
}

Sound Audio::loadSamples(const int16_t* samples, size_t count, int rate, const std::string& name) {
    Sound sound{device_.loadSamples(samples, count, rate), name};
    if (sound.empty()) core::print("WARNING: could not make a sound of " + name);
    record({.op = "load", .file = name});
    return sound;
}

// A channel keeps the sound's name and not its handle, so every active channel playing that name
// is stopped. This comes before the unload, while the handle is still valid. Clearing `sound`
// makes a second release do nothing.
void Audio::release(Sound& sound) {
    if (sound.empty()) return;
    for (int ch = 1; ch <= channelCount(); ++ch)
        if (at(ch).active && at(ch).file == sound.path) stop(ch);
    device_.unload(sound.handle);
    sound = {};
}

int Audio::play(const Sound& sound, PlayOptions options) {
    const SoundKind kind = options.kind;
    const int ch = start(sound, options);
    record({.op = "play", .channel = ch, .file = sound.path, .loops = options.loops, .kind = soundKindName(kind)});
    return ch;
}

int Audio::start(const Sound& sound, PlayOptions& options) {
    int ch = options.channel;
    if (ch != 0) {
        if (targets(ch, "play").empty()) return 0;
        // Claimed before the sound is checked, so even an empty sound reserves the channel for the
        // game.
        at(ch).claimed = true;
    }
    if (sound.empty()) return 0;  // loadSound has said so already
    if (ch == 0 && (ch = findFreeChannel()) == 0) {
        core::print("WARNING: no free audio channel for " + sound.path);
        return 0;
    }
    Channel& c = at(ch);
    if (c.active || device_.busy(ch)) device_.stop(ch);  // replaced: no completion
    // The kind is part of the volume product, so a channel changing kind may need a new device
    // volume before it starts. With master 1, channel 0.5 and music at 0.4, going from effect to
    // music takes it from 0.5 to 0.2.
    if (c.kind != options.kind) {
        const float before = deviceVolume(ch);
        c.kind = options.kind;
        if (deviceVolume(ch) != before) device_.setVolume(ch, deviceVolume(ch));
    }
    c.paused = false;
    c.active = device_.play(ch, sound.handle, options.loops);
    if (!c.active) {
        // Drops the callback of the sound that was replaced, which must not report.
        c.onComplete = nullptr;
        core::print("WARNING: could not play " + sound.path + " on audio channel " + std::to_string(ch));
        return 0;
    }
    // `paused` stays false here, since this pause belongs to the suspension; setSuspended(false)
    // therefore resumes the channel.
    if (suspended_) device_.pause(ch);
    c.file = sound.path;
    c.onComplete = std::move(options.onComplete);
    return ch;
}

std::vector<int> Audio::targets(int channel, const char* op) const {
    std::vector<int> out;
    if (channel == 0) {
        for (int ch = 1; ch <= channelCount(); ++ch) out.push_back(ch);
    } else if (valid(channel)) {
        out.push_back(channel);
    } else {
        core::print(std::string("WARNING: ") + op + " on audio channel " + std::to_string(channel) +
                    ", which does not exist");
    }
    return out;
}

void Audio::pause(int channel) { setPaused(channel, true); }

void Audio::resume(int channel) { setPaused(channel, false); }

void Audio::setPaused(int channel, bool paused) {
    const char* op = paused ? "pause" : "resume";
    const std::vector<int> chs = targets(channel, op);
    for (int ch : chs) {
        Channel& c = at(ch);
        if (!c.active || c.paused == paused) continue;
        // While the app is away every channel stays paused on the device.
        if (paused) device_.pause(ch);
        else if (!suspended_) device_.resume(ch);
        // Recorded even while suspended, because setSuspended(false) reads it to decide which
        // channels to wake.
        c.paused = paused;
    }
    if (!chs.empty()) record({.op = op, .channel = channel});
}

void Audio::stop(int channel) {
    const std::vector<int> chs = targets(channel, "stop");
    for (int ch : chs) {
        Channel& c = at(ch);
        // A channel can be active but no longer busy, its sound having ended since the last
        // update(); stopping it then still cancels the pending completion.
        if (!c.active && !device_.busy(ch)) continue;
        device_.stop(ch);
        c.active = false;
        c.paused = false;
        c.onComplete = nullptr;
    }
    if (!chs.empty()) record({.op = "stop", .channel = channel});
}

void Audio::setVolume(float volume, int channel) {
    volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN too becomes 0
    // Channel 0 changes only the master and leaves each channel's own volume alone, yet every
    // channel needs its product sent again.
    if (channel == 0) master_ = volume;
    const std::vector<int> chs = targets(channel, "volume");
    if (chs.empty()) return;
    for (int ch : chs) {
        if (channel != 0) at(ch).volume = volume;
        device_.setVolume(ch, deviceVolume(ch));
    }
    record({.op = "volume", .channel = channel, .volume = volume});
}

void Audio::setKindVolume(SoundKind kind, float volume) {
    volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
    float& v = kinds_[static_cast<size_t>(kind)];
    if (v == volume) return;
    v = volume;
    for (int ch = 1; ch <= channelCount(); ++ch)
        if (at(ch).kind == kind) device_.setVolume(ch, deviceVolume(ch));
    record({.op = "volume", .channel = 0, .volume = volume, .kind = soundKindName(kind)});
}

// For example, master 0.5, channel 0.8 and kind 0.5 give the device 0.2.
float Audio::deviceVolume(int ch) const {
    return master_ * at(ch).volume * kinds_[static_cast<size_t>(at(ch).kind)];
}

float Audio::getVolume(int channel) const {
    if (channel == 0) return master_;
    return valid(channel) ? at(channel).volume : 0.0f;
}

bool Audio::isChannelPlaying(int channel) const {
    return valid(channel) && at(channel).active && !at(channel).paused && device_.busy(channel);
}

bool Audio::isChannelPaused(int channel) const { return valid(channel) && at(channel).active && at(channel).paused; }

int Audio::findFreeChannel() const {
    for (int ch = 1; ch <= channelCount(); ++ch) {
        const Channel& c = at(ch);
        // An active channel that has gone quiet still owes its completion; taking it now would
        // lose that callback.
        if (!c.claimed && !c.active && !device_.busy(ch)) return ch;
    }
    return 0;
}

// Works in two passes: the first closes the records of ended sounds and collects their callbacks,
// the second runs them.
void Audio::update(int64_t now) {
    std::vector<std::pair<int, std::function<void(int)>>> finished;
    for (int ch = 1; ch <= channelCount(); ++ch) {
        Channel& c = at(ch);
        if (!c.active || device_.busy(ch)) continue;
        c.active = false;
        c.paused = false;
        // Stamped with the frame's `now`, where record() would ask the clock.
        log_.push({.time = now, .op = "complete", .channel = ch, .file = c.file});
        finished.emplace_back(ch, std::move(c.onComplete));
        c.onComplete = nullptr;
    }
    // After the sweep, so that a callback may start a new sound on its channel.
    for (auto& [ch, callback] : finished) {
        if (callback) callback(ch);
    }
}

void Audio::setSuspended(bool suspended) {
    // A repeated call is ignored, so it neither pauses the device again nor adds a log entry.
    if (suspended == suspended_) return;
    suspended_ = suspended;
    for (int ch = 1; ch <= channelCount(); ++ch) {
        const Channel& c = at(ch);
        if (!c.active || c.paused) continue;  // the game's own pause is left as it is
        suspended ? device_.pause(ch) : device_.resume(ch);
    }
    record({.op = suspended ? "suspend" : "wake"});
}

void Audio::record(AudioOp op) {
    op.time = now_ ? now_() : 0;
    log_.push(std::move(op));
}

}  // namespace engine
