// The desktop's speech synthesiser: its voices, a missing library, and real samples.
#include "backends/sdl/sdl_speech.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

TEST(EspeakDevice, EachLanguageOfTheGameHasItsVoice) {
    const std::pair<const char*, const char*> table[] = {{"en", "en-us"}, {"es", "es"},     {"pt", "pt"},
                                                         {"ru", "ru"},    {"ko", "ko"},     {"zh-CN", "cmn"},
                                                         {"zh-TW", "cmn"}, {"de", "de"},    {"fr", "fr"},
                                                         {"it", "it"},    {"nl", "nl"},     {"pl", "pl"},
                                                         {"tr", "tr"},    {"uk", "uk"},     {"ja", "ja"},
                                                         {"sv", "en-us"}, {"", "en-us"}};
    for (const auto& [language, voice] : table) EXPECT_EQ(backends::sdl::espeakVoice(language), voice) << language;
}

TEST(EspeakDevice, AMissingLibraryIsReportedAndNothingStarts) {
    auto device = backends::sdl::createEspeakDevice("libfrothwell-no-such-speech.so.1");
    std::string why;
    EXPECT_FALSE(device->open(why));
    EXPECT_NE(why.find("libfrothwell-no-such-speech.so.1"), std::string::npos) << why;
    device->speak(1, "x", "en", 1);  // never opened: nothing to do, nothing breaks
    engine::SpeechSamples s;
    EXPECT_FALSE(device->takeSamples(s));
}

// The library's data missing (ESPEAK_DATA_PATH names an empty folder): opening says why,
// naming the folder, and the process goes on (the library's own start would end it).
TEST(EspeakDevice, MissingDataIsReportedAndTheProcessGoesOn) {
    char folder[] = "/tmp/frothwell-espeak-data-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("ESPEAK_DATA_PATH", folder, 1);
    auto device = backends::sdl::createEspeakDevice();
    std::string why;
    EXPECT_FALSE(device->open(why));
    unsetenv("ESPEAK_DATA_PATH");
    rmdir(folder);
    EXPECT_NE(why.find(folder), std::string::npos) << why;
    device->speak(1, "x", "en", 1);
    engine::SpeechSamples s;
    EXPECT_FALSE(device->takeSamples(s));
}

// With the library installed (tools/setup.sh), a text becomes samples of its id, and a
// text cut off by the next one never comes back.
TEST(EspeakDevice, ATextBecomesSamplesAndACutOffOneDoesNot) {
    auto device = backends::sdl::createEspeakDevice();
    std::string why;
    ASSERT_TRUE(device->open(why)) << why;
    device->speak(1, "one plus one equals two, and two plus two equals four", "en", 1);
    device->speak(2, "x plus four equals nine", "ru", 1);
    engine::SpeechSamples s;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!device->takeSamples(s) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(s.id, 2u);
    EXPECT_GT(s.rate, 0);
    EXPECT_GT(s.samples.size(), static_cast<size_t>(s.rate) / 4);  // a quarter of a second at least
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(device->takeSamples(s));
}

}  // namespace
