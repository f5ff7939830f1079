// Sound devices of the SDL backend: the virtual mixer's timing on a fake clock, the real
// mixer on SDL's dummy audio driver, and the silent stand-in when no output opens.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_factory.h"
#include "core/console.h"

namespace {

namespace fs = std::filesystem;

// WAV numbers are little-endian whatever the host's byte order: 0x1234 is written as 34 12.
void put16(std::ofstream& f, uint16_t v) { f.put(char(v & 0xFF)).put(char(v >> 8)); }
// The low half goes first: 22050, which is 0x5622, becomes 22 56 00 00.
void put32(std::ofstream& f, uint32_t v) { put16(f, uint16_t(v & 0xFFFF)), put16(f, uint16_t(v >> 16)); }

// Writes a PCM WAV of a quiet tone lasting `ms` milliseconds.
std::string writeWav(const std::string& name, int rate, int channels, int bits, int ms) {
    // The process id keeps test processes that run side by side apart. Within one process, the
    // same name overwrites the earlier file.
    const std::string path = (fs::temp_directory_path() / ("fw_sdl_audio_" + std::to_string(getpid()) + "_" + name)).string();
    // The product is taken in 64 bits so that a high rate times a long duration cannot overflow.
    // The division rounds down: 22050 Hz for 100 ms gives 2205 frames.
    const uint32_t frames = uint32_t(int64_t(rate) * ms / 1000);
    const uint32_t frameBytes = uint32_t(channels * bits / 8);
    const uint32_t dataBytes = frames * frameBytes;
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples. The 100 ms sound has 2205 frames of 2 bytes, which makes 4410 + 36 = 4446.
    put32(f, 36 + dataBytes);
    // Two four-letter marks in one write: the file type, then the name of the format block, whose
    // 16-byte length follows.
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, uint16_t(channels));
    put32(f, uint32_t(rate));
    // Bytes per second: 22050 Hz in 16-bit mono gives 44100. Frame size and rates must agree with
    // the samples written below, or a reader would work out another duration.
    put32(f, uint32_t(rate) * frameBytes);
    put16(f, uint16_t(frameBytes));
    put16(f, uint16_t(bits));
    f.write("data", 4);
    put32(f, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The sign flips every 20 frames, so a full wave takes 40: about 551 Hz at a rate of
            // 22050.
            const int level = (i / 20) % 2 ? 1 : -1;  // a square wave
            // 8-bit WAV samples are unsigned around 128, so the levels are 108 and 148. 16-bit
            // samples are signed, here -1000 and 1000.
            if (bits == 8)
                f.put(char(128 + 20 * level));
            else
                put16(f, uint16_t(int16_t(1000 * level)));
        }
    // The stream closes as the function returns, so the caller finds the file complete.
    return path;
}

// The 100 ms sound most tests use, written once and removed at exit.
const std::string& shortWav() {
    static const struct File {
        std::string path = writeWav("100ms.wav", 22050, 1, 16, 100);
        ~File() { fs::remove(path); }
    } file;
    return file.path;
}

class VirtualAudioTest : public ::testing::Test {
protected:
    // The device reads this field through its callback, so a test moves time by assigning to it.
    // It is declared before the device so that it is set before the device can ask for it.
    int64_t now_ = 0;
    std::unique_ptr<engine::AudioDevice> audio_ = backends::sdl::createVirtualAudioDevice([this] { return now_; });
};

TEST_F(VirtualAudioTest, ASoundLastsAsLongAsItsSamplesWhateverTheirFormat) {
    struct Case {
        int rate, channels, bits, ms;
    };
    const std::vector<Case> cases = {{22050, 1, 16, 100}, {44100, 2, 16, 250}, {11025, 1, 8, 400}, {48000, 2, 16, 60}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.rate) + " Hz, " + std::to_string(tc.channels) + " ch, " +
                     std::to_string(tc.bits) + " bit, " + std::to_string(tc.ms) + " ms");
        const std::string path = writeWav("len.wav", tc.rate, tc.channels, tc.bits, tc.ms);
        const engine::SoundHandle h = audio_->load(path);
        // The virtual device needs the file only while loading, so it can go before the first
        // play.
        fs::remove(path);
        ASSERT_NE(h, 0);
        // Starting at 1000 rather than 0 shows that the length is counted from the play call. For
        // the 250 ms case the sound must be busy at 1245 and idle at 1255.
        now_ = 1000;
        ASSERT_TRUE(audio_->play(3, h, 0));
        EXPECT_TRUE(audio_->busy(3));
        now_ = 1000 + tc.ms - 5;
        EXPECT_TRUE(audio_->busy(3));
        now_ = 1000 + tc.ms + 5;
        EXPECT_FALSE(audio_->busy(3));
    }
}

TEST_F(VirtualAudioTest, ChannelsKeepTimeThroughLoopsPausesStopsAndRestarts) {
    // A script on the 100 ms sound: at each time, an action on a channel, or a check of
    // whether it is busy.
    enum class Do { Play, Pause, Resume, Stop, Busy, Idle };
    // A step that names only a time and an action means channel 1, played once. The loop count is
    // the number of repeats after the first pass: 2 gives three passes, 300 ms in all, and -1
    // repeats until stopped.
    struct Step {
        int64_t at;
        Do what;
        int channel = 1;
        int loops = 0;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The checks sit 5 ms either side of the expected end. In "two pauses add up", 20 ms play
    // before the first pause and 20 more between 120 and 140, which leaves 60 from 240 on and an
    // end at 300.
    const std::vector<Case> cases = {
        {"played once", {{0, Do::Play}, {0, Do::Busy}, {95, Do::Busy}, {105, Do::Idle}}},
        {"played three times", {{0, Do::Play, 1, 2}, {295, Do::Busy}, {305, Do::Idle}}},
        {"looped until stopped", {{0, Do::Play, 1, -1}, {500000, Do::Busy}, {500000, Do::Stop}, {500000, Do::Idle}}},
        {"stopped early", {{0, Do::Play}, {40, Do::Stop}, {40, Do::Idle}, {60, Do::Idle}}},
        {"paused time does not count",
         {{0, Do::Play}, {50, Do::Pause}, {1000, Do::Busy}, {1000, Do::Resume}, {1045, Do::Busy}, {1055, Do::Idle}}},
        {"pausing or resuming twice changes nothing",
         {{0, Do::Play}, {50, Do::Pause}, {60, Do::Pause}, {100, Do::Resume}, {200, Do::Resume}, {145, Do::Busy},
          {155, Do::Idle}}},
        {"two pauses add up",
         {{0, Do::Play}, {20, Do::Pause}, {120, Do::Resume}, {140, Do::Pause}, {240, Do::Resume}, {295, Do::Busy},
          {305, Do::Idle}}},
        {"paused while looping stays busy", {{0, Do::Play, 1, -1}, {10, Do::Pause}, {9999, Do::Busy}}},
        {"stopped while paused", {{0, Do::Play}, {50, Do::Pause}, {60, Do::Stop}, {60, Do::Idle}, {60, Do::Resume},
                                  {61, Do::Idle}}},
        {"a finished sound cannot be paused back to life",
         {{0, Do::Play}, {200, Do::Pause}, {200, Do::Idle}, {300, Do::Resume}, {300, Do::Idle}}},
        {"resume without pause", {{0, Do::Play}, {50, Do::Resume}, {105, Do::Idle}}},
        {"playing again starts over", {{0, Do::Play}, {80, Do::Play}, {175, Do::Busy}, {185, Do::Idle}}},
        {"a new play forgets the old pause",
         {{0, Do::Play}, {50, Do::Pause}, {60, Do::Play}, {155, Do::Busy}, {165, Do::Idle}}},
        {"channels are independent",
         {{0, Do::Play, 1}, {50, Do::Play, 2, 0}, {60, Do::Pause, 1}, {120, Do::Busy, 1}, {120, Do::Busy, 2},
          {155, Do::Idle, 2}, {155, Do::Idle, 32}}},
        {"the last channel works", {{0, Do::Play, 32}, {50, Do::Busy, 32}, {50, Do::Idle, 31}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        int64_t now = 0;
        // Each case gets its own clock and device, so no channel state carries over from the case
        // before.
        auto audio = backends::sdl::createVirtualAudioDevice([&now] { return now; });
        const engine::SoundHandle h = audio->load(shortWav());
        ASSERT_NE(h, 0);
        for (std::size_t i = 0; i < tc.steps.size(); ++i) {
            const Step& s = tc.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " at " + std::to_string(s.at));
            // The time is set before the action, because the device asks the clock during the
            // call.
            now = s.at;
            switch (s.what) {
            case Do::Play: EXPECT_TRUE(audio->play(s.channel, h, s.loops)); break;
            case Do::Pause: audio->pause(s.channel); break;
            case Do::Resume: audio->resume(s.channel); break;
            case Do::Stop: audio->stop(s.channel); break;
            case Do::Busy: EXPECT_TRUE(audio->busy(s.channel)); break;
            case Do::Idle: EXPECT_FALSE(audio->busy(s.channel)); break;
            }
        }
    }
}

TEST_F(VirtualAudioTest, RefusesWhatItCannotPlay) {
    // Channels are numbered 1 to 32, so 0 and 33 are the nearest numbers that must be refused
    // below.
    EXPECT_EQ(audio_->channelCount(), 32);
    EXPECT_EQ(audio_->load("/nonexistent/sound.wav"), 0);
    const std::string junk = (fs::temp_directory_path() / ("fw_sdl_audio_junk_" + std::to_string(getpid()))).string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load.
    std::ofstream(junk) << "not a sound";
    EXPECT_EQ(audio_->load(junk), 0);
    fs::remove(junk);
    const engine::SoundHandle h = audio_->load(shortWav());
    ASSERT_NE(h, 0);
    EXPECT_FALSE(audio_->play(1, 0, 0));
    // Only one sound has loaded on this device, and the handle after it must be refused just like
    // 0, the value of a failed load.
    EXPECT_FALSE(audio_->play(1, h + 1, 0));
    EXPECT_FALSE(audio_->play(0, h, 0));
    EXPECT_FALSE(audio_->play(33, h, 0));
    EXPECT_FALSE(audio_->busy(0));
    EXPECT_FALSE(audio_->busy(33));
    audio_->pause(0);  // out of range: ignored
    audio_->stop(99);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, since the pointer from getenv may no longer
        // hold it afterwards.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, not left behind with an empty
        // value.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SdlMixerAudio, PlaysPausesAndStopsOnTheDummyDriver) {
    // Declared before the device, so the variable is in place when the output opens and is
    // restored only after the device is gone.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto audio = backends::sdl::createSdlAudioDevice();
    EXPECT_EQ(audio->channelCount(), 32);
    const engine::SoundHandle h = audio->load(shortWav());
    ASSERT_NE(h, 0);
    EXPECT_EQ(audio->load("/nonexistent/sound.wav"), 0);
    EXPECT_FALSE(audio->busy(32));
    // Looping without end keeps the busy checks independent of real time: a single 100 ms pass
    // could finish between two of them.
    ASSERT_TRUE(audio->play(32, h, -1));  // channel 32 is the mixer's last
    EXPECT_TRUE(audio->busy(32));
    EXPECT_FALSE(audio->busy(31));
    audio->setVolume(32, 0.25f);
    audio->pause(32);
    EXPECT_TRUE(audio->busy(32));  // paused counts as busy
    audio->resume(32);
    audio->stop(32);
    EXPECT_FALSE(audio->busy(32));
    EXPECT_FALSE(audio->play(33, h, 0));
    EXPECT_FALSE(audio->play(1, h + 5, 0));
}

TEST(SdlMixerAudio, LongSoundsShareTheStreamAndEachChannelKeepsItsState) {
    // Two sounds long enough to be streamed; the stream serves one channel at a time.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto audio = backends::sdl::createSdlAudioDevice();
    const std::string musicPath = writeWav("music.wav", 8000, 1, 8, 12000);
    const std::string naturePath = writeWav("nature.wav", 8000, 1, 8, 11000);
    const engine::SoundHandle music = audio->load(musicPath), nature = audio->load(naturePath);
    ASSERT_NE(music, 0);
    ASSERT_NE(nature, 0);

    // The ambient loop starts and is paused at once; the music then takes the stream and
    // the paused loop keeps its channel busy.
    ASSERT_TRUE(audio->play(2, nature, -1));
    audio->pause(2);
    ASSERT_TRUE(audio->play(1, music, -1));
    EXPECT_TRUE(audio->busy(1));
    EXPECT_TRUE(audio->busy(2));

    // Resumed while the music sounds: it plays all the same (decoded whole).
    audio->resume(2);
    // The loop's return must not take the stream from the music, so both channels have to be busy.
    EXPECT_TRUE(audio->busy(1));
    EXPECT_TRUE(audio->busy(2));
    // Stopping the music must end its channel alone, although the two sounds were loaded on one
    // device.
    audio->stop(1);
    EXPECT_FALSE(audio->busy(1));
    EXPECT_TRUE(audio->busy(2));

    // The music again, on a free stream; pausing and resuming keep it.
    ASSERT_TRUE(audio->play(1, music, 0));
    audio->setVolume(1, 0.5f);
    audio->pause(1);
    EXPECT_TRUE(audio->busy(1));
    audio->resume(1);
    EXPECT_TRUE(audio->busy(1));
    audio->stop(1);
    audio->stop(2);
    EXPECT_FALSE(audio->busy(1));
    EXPECT_FALSE(audio->busy(2));

    // Streamed: the file is read again at each play.
    fs::remove(musicPath);
    fs::remove(naturePath);
    EXPECT_FALSE(audio->play(1, music, 0));
}

TEST(SdlMixerAudio, AnOggLoopSoundingBesideTheMusicIsStreamedOnItsChannel) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto audio = backends::sdl::createSdlAudioDevice();
    const std::string musicPath = writeWav("music2.wav", 8000, 1, 8, 12000);
    // The test works on a copy because it deletes the file further down, and the resource itself
    // must stay.
    const fs::path naturePath = fs::temp_directory_path() / ("frothwell_nature_" + std::to_string(getpid()) + ".ogg");
    fs::copy_file(fs::path(FROTHWELL_SOURCE_RES) / "Music/Nature_stream_birds.ogg", naturePath,
                  fs::copy_options::overwrite_existing);
    const engine::SoundHandle music = audio->load(musicPath), nature = audio->load(naturePath.string());
    ASSERT_NE(music, 0);
    ASSERT_NE(nature, 0);

    // The music has to start first: that is what makes the loop on channel 2 find the stream
    // taken.
    ASSERT_TRUE(audio->play(1, music, -1));
    ASSERT_TRUE(audio->play(2, nature, -1));  // the music holds the stream
    EXPECT_TRUE(audio->busy(1));
    EXPECT_TRUE(audio->busy(2));
    audio->setVolume(2, 0.5f);
    audio->pause(2);
    EXPECT_TRUE(audio->busy(2));
    audio->resume(2);
    EXPECT_TRUE(audio->busy(2));
    audio->stop(2);
    EXPECT_FALSE(audio->busy(2));
    EXPECT_TRUE(audio->busy(1));

    // Never decoded whole: each play reads the file again.
    ASSERT_TRUE(audio->play(2, nature, 0));
    // On a POSIX system a removed file stays readable through handles already open, so channel 2
    // can go on while a new play on channel 3 fails.
    fs::remove(naturePath);
    EXPECT_FALSE(audio->play(3, nature, 0));
    EXPECT_TRUE(audio->busy(2));  // the one playing keeps its open file
    audio->stop(2);
    audio->stop(1);
    fs::remove(musicPath);
}

TEST(SdlMixerAudio, WithoutSoundOutputItPlaysSilentlyAndSaysSoOnce) {
    // SDL knows no driver of this name, so opening the output fails on any machine, with or
    // without a sound card.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    core::setConsoleEcho(false);
    const std::size_t before = core::consoleLineCount();
    auto audio = backends::sdl::createSdlAudioDevice();
    EXPECT_EQ(audio->channelCount(), 32);
    EXPECT_FALSE(audio->busy(1));
    EXPECT_EQ(core::consoleLines().size(), before);  // the output is opened on first use
    // This load is the first use, and it must add exactly one console line.
    const engine::SoundHandle h = audio->load(shortWav());
    core::setConsoleEcho(true);
    ASSERT_EQ(core::consoleLineCount(), before + 1);
    EXPECT_NE(core::consoleLines().back().find("audio"), std::string::npos);
    EXPECT_NE(h, 0);
    EXPECT_EQ(audio->load("/nonexistent/sound.wav"), 0);
    EXPECT_TRUE(audio->play(1, h, 0));
    // The silent device accepts the play but never shows the channel as busy, so code waiting for
    // the sound to end is not held up.
    EXPECT_FALSE(audio->busy(1));
    // Unknown handles are refused even without output, as on the real mixer.
    EXPECT_FALSE(audio->play(1, h + 1, 0));

    // The virtual mixer needs no sound output: it still knows how long the sound is.
    int64_t now = 0;
    auto timed = backends::sdl::createVirtualAudioDevice([&now] { return now; });
    const engine::SoundHandle t = timed->load(shortWav());
    ASSERT_NE(t, 0);
    ASSERT_TRUE(timed->play(1, t, 0));
    now = 95;
    EXPECT_TRUE(timed->busy(1));
    now = 105;
    EXPECT_FALSE(timed->busy(1));
}

}  // namespace
