// The names the developer tools build from data: the exported speech names (whose three
// steps only work in their order), the category export's mp3 and the iOS folders.
#include <gtest/gtest.h>

#include <string>

#include "game/devtools/dev_keys.h"
#include "game/devtools/store_assets.h"

namespace {

using namespace game::devtools;

TEST(DevtoolsNames, ExportedSpeechNameRemovesMp3ThenLowersThenRemovesWav) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"res_algebra/Audio_algebra/add/q1.mp3", "res_algebra/audio_algebra/add/q1"},
        {"A/B.MP3", "a/b.mp3"},  // removed before lowering: an upper-case .MP3 stays
        {"A/B.WAV", "a/b"},      // removed after lowering: any case of .wav goes
        {"a.mp3.mp3/b.wav.mp3", "a/b"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(exportedSpeechName(c.in), c.out) << c.in;
}

TEST(DevtoolsNames, ExportedMp3DropsTheAudioFolderAndAddsTheExtension) {
    const std::string audio = "res_algebra/Audio_algebra";
    EXPECT_EQ(exportedMp3("res_algebra/Audio_algebra/Add/Q1", audio), "add/q1.mp3");
    EXPECT_EQ(exportedMp3("elsewhere/q1", audio), "elsewhere/q1.mp3");
    EXPECT_EQ(exportedMp3("", audio), "");  // an item without speech
}

TEST(DevtoolsNames, IosFolderOfTheChineseCodesInAnyCase) {
    for (const char* code : {"zh-CN", "zh-cn", "ZH-CN"}) EXPECT_EQ(iosFolderName(code), "zh-Hans") << code;
    for (const char* code : {"zh-TW", "zh-tw", "Zh-Tw"}) EXPECT_EQ(iosFolderName(code), "zh-Hant") << code;
    for (const char* code : {"es", "ko", "zh-HK"}) EXPECT_EQ(iosFolderName(code), code);
}

}  // namespace
