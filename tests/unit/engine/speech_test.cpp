// Texts read aloud: opening the synthesiser once, cutting off, playing its samples.
#include "engine/audio/speech.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/console.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// A synthesiser that hands back, when told to, the samples of what it was asked to say.
class FakeSpeechDevice : public SpeechDevice {
public:
    // With available false, open() fails and fills in the reason, which is how a machine without
    // the library looks to Speech.
    explicit FakeSpeechDevice(bool available = true) : available_(available) {}
    bool open(std::string& why) override {
        ++opens;
        if (!available_) why = "libespeak-ng.so.1: cannot open shared object file";
        return available_;
    }
    void speak(uint64_t id, const std::string& text, const std::string&, float) override {
        asked.push_back(text);
        ids.push_back(id);
    }
    void cancel() override { ++cancels; }
    // Gives out one finished synthesis per call, oldest first, and false once none is left.
    // Nothing becomes ready until a test calls finish(), so the test decides when samples arrive,
    // even after their text was cut off.
    bool takeSamples(SpeechSamples& out) override {
        if (ready.empty()) return false;
        out = std::move(ready.front());
        ready.pop_front();
        return true;
    }
    // The synthesis of the id-th text (from 1) is done.
    void finish(uint64_t id) { ready.push_back({id, std::vector<int16_t>(100, 7), 22050}); }

    int opens = 0, cancels = 0;
    std::vector<std::string> asked;
    std::vector<uint64_t> ids;
    std::deque<SpeechSamples> ready;

private:
    bool available_;
};

// A mixer that takes sample sounds and keeps each playing until it is stopped.
class SampleAudioDevice : public AudioDevice {
public:
    int channelCount() const override { return 8; }
    SoundHandle load(const std::string&) override { return 0; }
    // The handle is the number of sounds loaded so far, so the first is 1 and 0 is never given out
    // here. The samples are not kept, only their count.
    SoundHandle loadSamples(const int16_t*, size_t count, int) override {
        lengths.push_back(count);
        return static_cast<SoundHandle>(lengths.size());
    }
    void unload(SoundHandle sound) override { unloaded.push_back(sound); }
    // A channel stays busy until stop(), however short the sound, so a channel found idle was
    // stopped and did not just run out.
    bool play(int channel, SoundHandle, int) override {
        busy_.insert(channel);
        return true;
    }
    void pause(int) override {}
    void resume(int) override {}
    void stop(int channel) override { busy_.erase(channel); }
    void setVolume(int, float) override {}
    bool busy(int channel) const override { return busy_.count(channel) > 0; }

    std::vector<size_t> lengths;
    std::vector<SoundHandle> unloaded;

private:
    std::set<int> busy_;
};

// The order of the members matters: audio refers to mixer, and speech to device, audio and clock,
// so speech is built last and destroyed first. The lambda reads clock at each call, so a test
// moves time by assigning to it.
struct SpeechTest : ::testing::Test {
    SampleAudioDevice mixer;
    Audio audio{mixer, [] { return 0; }};
    FakeSpeechDevice device;
    int64_t clock = 0;
    Speech speech{&device, audio, [this] { return clock; }};
};

TEST_F(SpeechTest, NothingIsOpenedOrSaidBeforeItIsEnabled) {
    // Text said before enable() is dropped, not queued: the device is not asked and the log stays
    // empty.
    speech.say("x plus four equals nine", "en", 1);
    speech.update();
    EXPECT_EQ(device.opens, 0);
    EXPECT_TRUE(device.asked.empty());
    EXPECT_TRUE(speech.log().empty());

    EXPECT_TRUE(speech.enable());
    // The second call succeeds without opening the device again, so callers may enable freely.
    EXPECT_TRUE(speech.enable());
    EXPECT_EQ(device.opens, 1);
    EXPECT_FALSE(speech.unavailable());
}

TEST_F(SpeechTest, ANewTextCutsOffTheLastAndOnlyItsOwnSamplesPlay) {
    speech.enable();
    clock = 100;
    speech.say("one", "en", 0.5f);
    device.finish(1);
    speech.update();  // "one" sounds on a free channel, as a voice sound
    ASSERT_EQ(mixer.lengths.size(), 1u);
    const auto& playOp = audio.log().back();
    EXPECT_EQ(playOp.op, "play");
    EXPECT_EQ(playOp.kind, "voice");
    // The channel is copied because playOp refers into the log, which later calls can extend.
    const int channel = playOp.channel;
    EXPECT_TRUE(audio.isChannelPlaying(channel));

    clock = 200;
    speech.say("two", "ru", 0.75f);  // stops "one" and frees its sound
    EXPECT_FALSE(audio.isChannelPlaying(channel));
    // Handle 1 is what the mixer gave for the first samples it loaded, those of "one".
    EXPECT_THAT(mixer.unloaded, ElementsAre(1));
    speech.say("three", "ko", 1);
    // Id 2 is no longer the latest, so its samples are dropped and the mixer's count of loads
    // stays at 1 until id 3 is done.
    device.finish(2);  // "two" was cut off before its samples came
    speech.update();
    EXPECT_EQ(mixer.lengths.size(), 1u);
    device.finish(3);
    speech.update();
    EXPECT_EQ(mixer.lengths.size(), 2u);

    std::vector<std::string> said;
    // std::to_string writes a float with six decimals, so 0.5 reads 0.500000. "two" is logged
    // although it never sounded.
    for (const Utterance& u : speech.log())
        said.push_back(std::to_string(u.time) + " " + u.language + " " + u.text + " " + std::to_string(u.volume));
    EXPECT_THAT(said, ElementsAre("100 en one 0.500000", "200 ru two 0.750000", "200 ko three 1.000000"));
    EXPECT_EQ(device.cancels, 3);
}

TEST(Speech, WithoutASynthesiserItSaysSoOnceAndStaysSilent) {
    SampleAudioDevice mixer;
    Audio audio(mixer, [] { return 0; });
    FakeSpeechDevice missing(false);
    // There are two ways to have no synthesiser, a device that fails to open and no device at all,
    // and both must end the same way.
    for (SpeechDevice* device : {static_cast<SpeechDevice*>(&missing), static_cast<SpeechDevice*>(nullptr)}) {
        Speech speech(device, audio, [] { return 0; });
        EXPECT_FALSE(speech.unavailable());  // not known before it is wanted
        // The console outlives each round, so only the lines added after this point are counted.
        // The second enable() must add none.
        const size_t before = core::consoleLineCount();
        EXPECT_FALSE(speech.enable());
        EXPECT_TRUE(speech.unavailable());
        EXPECT_FALSE(speech.enable());
        const auto lines = core::consoleLinesSince(before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("read aloud: no speech (", 0), 0u) << lines[0];
        speech.say("x", "en", 1);
        speech.update();
        EXPECT_TRUE(speech.log().empty());
    }
    // Two enable() calls made one attempt, so the failure is remembered and not tried again.
    EXPECT_EQ(missing.opens, 1);
    EXPECT_TRUE(missing.asked.empty());
}

}  // namespace
}  // namespace engine
