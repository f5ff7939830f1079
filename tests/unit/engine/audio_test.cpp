/*
 * Drives Audio against a fake mixer and a clock that the tests set by hand, so nothing sounds and
 * no time passes by itself. Audio picks channels, scales volumes and keeps the log, while the fake
 * records the calls that reach it. A sound ends in two steps: finish() makes the fake's channel
 * idle, then update() lets Audio notice, free the channel and run the callback. Tests therefore
 * check the state between the two steps as well as after them.
 */
#include "engine/audio/audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "io_test_support.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A mixer that loads the files it is told exist and keeps a sound playing on a
// channel until the test says it has finished.
class FakeAudioDevice : public AudioDevice {
public:
    explicit FakeAudioDevice(std::set<std::string> files = {}, int channels = 32)
        : files_(std::move(files)), channels_(channels) {}

    int channelCount() const override { return channels_; }
    // Each attempt is recorded before the file is looked up, so loads also shows the names that
    // failed.
    SoundHandle load(const std::string& path) override {
        loads.push_back(path);
        if (!files_.count(path)) return 0;
        // The right side is evaluated before the map gains the new entry, so the first file gets 1
        // and the second 2. Zero is left to mean failure. Loading a path again would give it a new
        // handle.
        handles[path] = static_cast<SoundHandle>(handles.size()) + 1;
        return handles[path];
    }
    // The channel stays busy whatever the loop count, until stop() or finish() clears it.
    bool play(int channel, SoundHandle sound, int loops) override {
        plays.push_back({channel, sound, loops});
        busy_.insert(channel);
        return true;
    }
    void pause(int channel) override { calls.push_back("pause " + std::to_string(channel)); }
    void resume(int channel) override { calls.push_back("resume " + std::to_string(channel)); }
    void stop(int channel) override {
        calls.push_back("stop " + std::to_string(channel));
        busy_.erase(channel);
    }
    // Only channels that Audio has set appear in the map, so a missing entry shows that no volume
    // was sent.
    void setVolume(int channel, float volume) override { volumes[channel] = volume; }
    bool busy(int channel) const override { return busy_.count(channel) > 0; }

    // Plays the part of a sound reaching its end. Unlike stop(), it leaves no entry in calls, and
    // Audio learns of it only through busy().
    void finish(int channel) { busy_.erase(channel); }

    struct Play {
        int channel;
        SoundHandle sound;
        int loops;
        bool operator==(const Play&) const = default;
    };
    std::vector<std::string> loads;
    std::map<std::string, SoundHandle> handles;
    std::vector<Play> plays;
    std::vector<std::string> calls;
    std::map<int, float> volumes;

private:
    std::set<std::string> files_;
    int channels_;
    std::set<int> busy_;
};

class AudioTest : public ::testing::Test {
protected:
    // The files are .ogg and .wav, while the tests ask for .m4a, so each load here goes through
    // the fallback. The lambda reads clock at each call, so a test can move time by assigning to
    // it.
    AudioTest() : device({"s/tap.ogg", "s/music.ogg", "s/ding.wav"}), audio(device, [this] { return clock; }) {}

    FakeAudioDevice device;
    int64_t clock = 0;
    // Declared last because it is built from device and uses clock: both exist before it and are
    // destroyed after it.
    Audio audio;
};

TEST(AudioLoad, AnUndecodableNameFallsBackToOggThenWavThenMp3) {
    // The list of tried names stops at the first file that loads: with .ogg and .wav both present,
    // .wav is never asked for.
    struct Case {
        std::set<std::string> files;
        std::vector<std::string> wantTried;
    } cases[] = {
        {{"a/tap.m4a"}, {"a/tap.m4a"}},
        {{"a/tap.ogg", "a/tap.wav"}, {"a/tap.m4a", "a/tap.ogg"}},
        {{"a/tap.wav", "a/tap.mp3"}, {"a/tap.m4a", "a/tap.ogg", "a/tap.wav"}},
        {{"a/tap.mp3"}, {"a/tap.m4a", "a/tap.ogg", "a/tap.wav", "a/tap.mp3"}},
    };
    for (const Case& c : cases) {
        FakeAudioDevice device(c.files);
        Audio audio(device, [] { return 0; });
        const Sound sound = audio.loadSound("a/tap.m4a");
        EXPECT_FALSE(sound.empty());
        // The sound keeps the name that was asked for, not the name of the file found.
        EXPECT_EQ(sound.path, "a/tap.m4a");
        EXPECT_EQ(device.loads, c.wantTried);
        EXPECT_EQ(audio.loadSound("a/tap.m4a").handle, sound.handle);
        EXPECT_EQ(device.loads, c.wantTried) << "a sound is loaded once";
    }
}

TEST_F(AudioTest, AMissingSoundWarnsOnceAndPlaysAsSilence) {
    ConsoleCapture console;
    const Sound sound = audio.loadSound("s/none.m4a");
    EXPECT_TRUE(sound.empty());
    EXPECT_THAT(console.lines(), ElementsAre("WARNING: could not load sound s/none.m4a"));
    // The failure is remembered too: a second request gives an empty sound without a second
    // warning.
    EXPECT_TRUE(audio.loadSound("s/none.m4a").empty());
    EXPECT_THAT(console.lines(), SizeIs(1));

    EXPECT_EQ(audio.play(sound), 0);
    EXPECT_EQ(audio.play(sound, {.channel = 1}), 0);
    EXPECT_THAT(device.plays, IsEmpty());
    EXPECT_THAT(console.lines(), SizeIs(1));
}

TEST_F(AudioTest, AnyFreeChannelIsTheLowestNotBusyAndNeverOneAskedForByNumber) {
    const Sound tap = audio.loadSound("s/tap.m4a");
    const Sound music = audio.loadSound("s/music.m4a");
    // Channels count from 1, which leaves 0 free to mean that nothing was played.
    EXPECT_EQ(audio.findFreeChannel(), 1);
    EXPECT_EQ(audio.play(music, {.channel = 1, .loops = -1}), 1);
    EXPECT_EQ(audio.play(tap, {.channel = 2}), 2);
    EXPECT_EQ(audio.play(tap, {.channel = 5}), 5);
    // Channels 1, 2 and 5 were asked for by number, so the free ones are handed out as 3, 4 and
    // then 6.
    EXPECT_EQ(audio.play(tap), 3);
    EXPECT_EQ(audio.play(tap), 4);
    EXPECT_EQ(audio.play(tap), 6);

    device.finish(3);
    // Audio still holds 1 to 6 as taken, although the device has gone idle on 3; only update()
    // brings the two together.
    EXPECT_EQ(audio.findFreeChannel(), 7) << "its end is not reported yet";
    audio.update(0);
    EXPECT_EQ(audio.findFreeChannel(), 3);

    device.finish(2);
    audio.update(0);
    // Channel 2 is idle and lower than 3, yet it is passed over because it was once asked for by
    // number. Otherwise a stray effect could take the channel before its next use.
    EXPECT_EQ(audio.findFreeChannel(), 3) << "channel 2 stays the game's";
    EXPECT_EQ(audio.play(tap, {.channel = 2}), 2);
    EXPECT_EQ(device.plays.back(), (FakeAudioDevice::Play{2, tap.handle, 0}));
}

TEST_F(AudioTest, RunsOutOfChannelsAndRefusesChannelsThatDoNotExist) {
    FakeAudioDevice small({"s/tap.ogg"}, 2);
    Audio two(small, [] { return 0; });
    const Sound tap = two.loadSound("s/tap.m4a");
    EXPECT_EQ(two.play(tap), 1);
    EXPECT_EQ(two.play(tap), 2);
    // Capturing starts after the two good plays, so the three lines belong to the three refusals:
    // no channel left, channel 3 of 2, and channel -1.
    ConsoleCapture console;
    EXPECT_EQ(two.play(tap), 0);
    EXPECT_EQ(two.play(tap, {.channel = 3}), 0);
    two.pause(-1);
    EXPECT_THAT(console.lines(), SizeIs(3));
    EXPECT_THAT(small.plays, SizeIs(2));
}

TEST_F(AudioTest, PauseResumeAndStopOneChannelOrAll) {
    const Sound tap = audio.loadSound("s/tap.m4a");
    audio.play(tap, {.channel = 1});
    audio.play(tap, {.channel = 2});

    audio.pause(1);
    EXPECT_TRUE(audio.isChannelPaused(1));
    EXPECT_FALSE(audio.isChannelPlaying(1));
    EXPECT_TRUE(audio.isChannelPlaying(2));

    // Calls without a channel skip those already in the wanted state, so the list at the end holds
    // no second "pause 1" or "stop 1".
    audio.pause();  // only channel 2 is still sounding
    audio.resume(1);
    EXPECT_TRUE(audio.isChannelPlaying(1));
    EXPECT_TRUE(audio.isChannelPaused(2));
    audio.resume();
    audio.stop(1);
    EXPECT_FALSE(audio.isChannelPlaying(1));
    EXPECT_FALSE(audio.isChannelPaused(1));
    audio.stop();
    EXPECT_FALSE(audio.isChannelPlaying(2));
    EXPECT_THAT(device.calls, ElementsAre("pause 1", "pause 2", "resume 1", "resume 2", "stop 1", "stop 2"));
}

TEST_F(AudioTest, ChannelVolumesAreScaledByTheMasterVolume) {
    audio.setVolume(0.5f, 3);
    EXPECT_FLOAT_EQ(device.volumes[3], 0.5f);
    audio.setVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getVolume(), 0.5f);
    // getVolume(channel) gives the channel's own volume, without the master's share. The device
    // gets the product: 0.5 × 0.5 = 0.25 for channel 3 and 1 × 0.5 for the untouched ones, up to
    // the last, 32.
    EXPECT_FLOAT_EQ(audio.getVolume(3), 0.5f);
    EXPECT_FLOAT_EQ(audio.getVolume(4), 1.0f);
    EXPECT_FLOAT_EQ(device.volumes[3], 0.25f);
    EXPECT_FLOAT_EQ(device.volumes[4], 0.5f);
    EXPECT_FLOAT_EQ(device.volumes[32], 0.5f);

    audio.setVolume(2.0f, 4);
    audio.setVolume(-1.0f, 5);
    // Volumes are clamped to the range 0 to 1.
    EXPECT_FLOAT_EQ(audio.getVolume(4), 1.0f);
    EXPECT_FLOAT_EQ(audio.getVolume(5), 0.0f);
}

// The player's volume of a kind reaches the channels that play that kind, now and for
// the sounds started later, on top of the channel's own volume; other kinds keep theirs.
TEST_F(AudioTest, AKindsVolumeScalesTheChannelsPlayingThatKind) {
    const Sound music = audio.loadSound("s/music.m4a");
    const Sound ding = audio.loadSound("s/ding.m4a");
    audio.setVolume(0.8f, 1);
    audio.play(music, {.channel = 1, .loops = -1, .kind = SoundKind::Music});
    const int pop = audio.play(ding);
    audio.setKindVolume(SoundKind::Music, 0.5f);
    // The channel's 0.8 times the kind's 0.5; the master volume is still 1.
    EXPECT_FLOAT_EQ(device.volumes[1], 0.4f);
    EXPECT_EQ(device.volumes.count(pop), 0u);  // an effect: left at full volume

    audio.setKindVolume(SoundKind::Effect, 0.25f);
    audio.stop(pop);
    const int again = audio.play(ding);
    EXPECT_FLOAT_EQ(device.volumes[again], 0.25f);
    // The channel that played music now plays an effect: the effects' volume holds.
    audio.play(ding, {.channel = 1});
    // The channel keeps its own 0.8 from one sound to the next, and only the kind's factor
    // changes, from 0.5 to 0.25.
    EXPECT_FLOAT_EQ(device.volumes[1], 0.8f * 0.25f);

    std::vector<std::string> kinds;
    // Entries without a kind, such as loads, stops and a single channel's volume, are left out. A
    // play entry carries no volume and so shows zero.
    for (const AudioOp& o : audio.log())
        if (!o.kind.empty()) kinds.push_back(o.op + " " + o.kind + " " + std::to_string(o.volume));
    EXPECT_THAT(kinds, ElementsAre("play music 0.000000", "play effect 0.000000", "volume music 0.500000",
                                   "volume effect 0.250000", "play effect 0.000000", "play effect 0.000000"));
    // Setting a kind to the volume it has changes and logs nothing.
    const size_t logged = audio.log().size();
    audio.setKindVolume(SoundKind::Voice, 1.0f);
    EXPECT_EQ(audio.log().size(), logged);
}

TEST_F(AudioTest, OnCompleteRunsOnceFromUpdateWhenASoundEndsByItself) {
    const Sound tap = audio.loadSound("s/tap.m4a");
    std::vector<int> completed;
    auto note = [&completed](int ch) { completed.push_back(ch); };
    const int ends = audio.play(tap, {.onComplete = note});
    const int paused = audio.play(tap, {.onComplete = note});
    const int stopped = audio.play(tap, {.onComplete = note});
    // The four sounds share one callback and differ in how they end: by themselves, not at all
    // while paused, by stop(), and by another sound taking the channel.
    const int replaced = audio.play(tap, {.channel = 9, .onComplete = note});

    audio.pause(paused);
    audio.stop(stopped);
    audio.play(tap, {.channel = replaced});
    // The stopped channel is idle on the device, but stop() has already dropped its callback, so
    // update() has nothing to report.
    device.finish(stopped);
    audio.update(0);
    EXPECT_THAT(completed, IsEmpty()) << "nothing has ended by itself yet";

    device.finish(ends);
    EXPECT_THAT(completed, IsEmpty()) << "only update() reports";
    audio.update(0);
    // A second update() must not report the same end again.
    audio.update(0);
    EXPECT_THAT(completed, ElementsAre(ends));
    EXPECT_FALSE(audio.isChannelPlaying(ends));
}

// The callback calls play() from inside update(). The channel must be free before the callback
// runs, and update() must not clear it afterwards, or the new sound would be lost.
TEST_F(AudioTest, ACompletionCallbackMayStartTheNextSoundOnItsChannel) {
    const Sound tap = audio.loadSound("s/tap.m4a");
    int again = 0;
    audio.play(tap, {.channel = 1, .onComplete = [&](int ch) { again = audio.play(tap, {.channel = ch}); }});
    device.finish(1);
    audio.update(0);
    EXPECT_EQ(again, 1);
    EXPECT_TRUE(audio.isChannelPlaying(1));
}

TEST_F(AudioTest, EveryOperationIsLoggedWithTheClock) {
    const Sound music = audio.loadSound("s/music.m4a");
    clock = 10;
    const Sound ding = audio.loadSound("s/ding.m4a");
    audio.play(music, {.channel = 1, .loops = -1});
    clock = 20;
    const int ch = audio.play(ding, {.loops = 2});
    audio.setVolume(0.25f, 1);
    audio.pause();
    clock = 30;
    audio.resume(1);
    audio.stop(1);
    device.finish(ch);
    // The clock still stands at 30, so the 35 in the last entry comes from the argument of
    // update(). Channel 2 was paused by pause() and never resumed, but its end is logged all the
    // same.
    audio.update(35);

    // An entry without a file leaves two spaces in a row, as in "volume 1  0". Channel 0 stands
    // for a call that names no channel.
    auto entry = [](const AudioOp& o) {
        return std::to_string(o.time) + " " + o.op + " " + std::to_string(o.channel) + " " + o.file + " " +
               std::to_string(o.loops) + " " + std::to_string(o.volume);
    };
    std::vector<std::string> got;
    for (const AudioOp& o : audio.log()) got.push_back(entry(o));
    EXPECT_THAT(got, ElementsAre("0 load 0 s/music.m4a 0 0.000000",  //
                                 "10 load 0 s/ding.m4a 0 0.000000",   //
                                 "10 play 1 s/music.m4a -1 0.000000", //
                                 "20 play 2 s/ding.m4a 2 0.000000",   //
                                 "20 volume 1  0 0.250000",           //
                                 "20 pause 0  0 0.000000",            //
                                 "30 resume 1  0 0.000000",           //
                                 "30 stop 1  0 0.000000",             //
                                 "35 complete 2 s/ding.m4a 0 0.000000"));
}

TEST_F(AudioTest, TheLogKeepsOnlyItsLatestEntriesAndCountsTheOthers) {
    audio.loadSound("s/music.m4a");  // the first entry, at 0
    const int extra = 5;
    // One load and kLogKept + 4 pauses make kLogKept + 5 entries. Five must go: the load at 0 and
    // the pauses at 1 to 4, so the oldest one kept has time 5. Pausing a channel with no sound is
    // logged too.
    for (int i = 0; i < static_cast<int>(Audio::kLogKept) + extra - 1; ++i) {
        clock = i + 1;
        audio.pause(1);
    }
    // An ASSERT, because front() and back() below need a log that is not empty.
    ASSERT_EQ(audio.log().size(), Audio::kLogKept);
    EXPECT_EQ(audio.logDropped(), static_cast<size_t>(extra));
    // The load and the first pauses went; the last pause is the newest entry.
    EXPECT_EQ(audio.log().front().time, extra);
    EXPECT_EQ(audio.log().back().time, static_cast<int64_t>(Audio::kLogKept) + extra - 1);
    EXPECT_EQ(audio.log().back().op, "pause");
}

}  // namespace
}  // namespace engine
