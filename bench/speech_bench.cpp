// Read-aloud on the desktop: the time from a selection (the text handed to the speech
// service) to its first sample being handed to the mixer, and what speech costs in memory.
//
//   build/bench/speech_bench [ROUNDS]
//
// Each round says the ten equations of a level in each of the seven languages through the
// engine's Speech on the real synthesiser (libespeak-ng, on its worker thread) and the SDL
// mixer (SDL_AUDIODRIVER=dummy unless set), polling as the frame loop does, at 60 Hz; the
// first utterance, which loads the synthesiser's data, is reported on its own. The mixer
// adds its own buffer (1024 frames at 44.1 kHz, 23 ms) before the sample is heard. RSS is
// read from /proc/self/status before speech is enabled, after, and after ten equations.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_speech.h"
#include "core/random.h"
#include "editions/res_algebra/algebra.h"
#include "engine/audio/audio.h"
#include "engine/audio/speech.h"
#include "game/lang/spoken_equation.h"

namespace {

using Clock = std::chrono::steady_clock;

long rssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool mapped(const char* name) {
    std::ifstream in("/proc/self/maps");
    std::string line;
    while (std::getline(in, line))
        if (line.find(name) != std::string::npos) return true;
    return false;
}

// Says `text` and polls the way the frame loop does until the mixer has been given its
// samples; the milliseconds that took, or -1 after two seconds.
double sayAndWait(engine::Speech& speech, engine::Audio& audio, const std::string& text, const std::string& lang,
                  bool framePaced) {
    const size_t before = audio.log().size();
    const auto t0 = Clock::now();
    speech.say(text, lang, 1);
    for (;;) {
        speech.update();
        for (size_t i = before; i < audio.log().size(); ++i)
            if (audio.log()[i].op == "play")
                return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (Clock::now() - t0 > std::chrono::seconds(2)) return -1;
        std::this_thread::sleep_for(framePaced ? std::chrono::microseconds(16667) : std::chrono::microseconds(500));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    setenv("SDL_AUDIODRIVER", getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy", 1);
    auto mixer = backends::sdl::createSdlAudioDevice();
    engine::Audio audio(*mixer, [] { return 0; });
    auto device = backends::sdl::createEspeakDevice();
    engine::Speech speech(device.get(), audio, [] { return 0; });

    const long rssOff = rssKb();
    std::printf("read aloud off: RSS %ld kB, libespeak-ng mapped: %s\n", rssOff, mapped("libespeak-ng") ? "yes" : "no");
    if (!speech.enable()) return 1;
    core::rng().seed(4);
    const char* langs[] = {"en", "es", "pt", "ru", "ko", "zh-CN", "zh-TW"};
    const double first = sayAndWait(speech, audio, game::spokenEquation("x + 4 = 9", "en"), "en", false);
    std::printf("first utterance (loads the voice data): %.1f ms\n", first);
    for (int i = 0; i < 9; ++i)
        sayAndWait(speech, audio, game::spokenEquation(res_algebra::generateEquation("add", 3).eq, "en"), "en", false);
    const long rssTen = rssKb();
    std::printf("after ten equations: RSS %ld kB (+%.1f MB), libespeak-ng mapped: %s\n", rssTen,
                static_cast<double>(rssTen - rssOff) / 1024, mapped("libespeak-ng") ? "yes" : "no");

    for (bool paced : {false, true}) {
        std::printf("%s\n", paced ? "polled once a frame (60 Hz), as the game does:" : "polled every 0.5 ms:");
        for (const char* lang : langs) {
            std::vector<double> ms;
            for (int r = 0; r < rounds; ++r)
                for (const char* cat : {"add", "sub", "mul", "div", "expo", "root"}) {
                    const std::string eq = res_algebra::generateEquation(cat, 1 + (r * 3) % 10).eq;
                    ms.push_back(sayAndWait(speech, audio, game::spokenEquation(eq, lang), lang, paced));
                }
            std::sort(ms.begin(), ms.end());
            std::printf("  %-6s n=%zu median %.1f ms  p90 %.1f ms  max %.1f ms\n", lang, ms.size(), ms[ms.size() / 2],
                        ms[ms.size() * 9 / 10], ms.back());
        }
    }
    std::printf("RSS at the end: %ld kB (+%.1f MB over read aloud off)\n", rssKb(),
                static_cast<double>(rssKb() - rssOff) / 1024);
    return 0;
}
