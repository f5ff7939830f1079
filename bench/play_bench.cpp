// The play screen, headless, through the real game: start-up, the "level" choice, and
// a level played without a miss by tapping each bubble and its slot as the screen
// reports them.
//   BM_AutoplayLevel1   a whole level 1 per iteration; "speedup" is the level's game
//                       time over the wall time it took (the goal is 500 or more).
//   BM_FrameDuringWave  one frame of a running wave at 960 x 640 on the software
//                       renderer; "cpu_ms_median" and "cpu_ms_p99" are the CPU time of
//                       the single frames, "allocs/frame" the heap allocations of a
//                       steady frame (the goal is 0); with TRACE_ALLOCS=1 the call
//                       stack of each is written to standard error.
//   BM_DemoTenMinutes   ten minutes of the demo (--demo) per iteration: the game playing
//                       by itself through the menus and levels, misses and all;
//                       "speedup" is game time over wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "backends/headless/headless_backend.h"
#include "core/random.h"
#include "engine/audio/audio.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "game/play/ctrans.h"
#include "game/play/game_screen.h"
#include "game/play/level_choice.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The whole app on the headless backend, as `--headless` runs it.
struct App {
    std::string docs = (std::filesystem::temp_directory_path() / "frothwell-play-bench").string();
    headless::HeadlessBackend backend;
    engine::Runtime runtime{backend};
    engine::Audio audio{backend.audio(), [this] { return backend.nowMs(); }};
    engine::HttpClient http;
    engine::Files files{FROTHWELL_SOURCE_RES, docs};
    std::unique_ptr<game::Platform> platform;
    int64_t frames = 0;
    int64_t start = 0;

    static headless::HeadlessOptions options(bool draw) {
        headless::HeadlessOptions o;
        o.drawEveryFrame = draw;
        return o;
    }
    // `draw`: every frame drawn, as in a window; otherwise as `--headless` runs.
    explicit App(bool draw, bool demo = false) : backend(options(draw)) {
        std::filesystem::remove_all(docs);
        std::filesystem::create_directories(docs);
        core::rng().seed(3);
        runtime.addFrameService([this](int64_t now) { audio.update(now); });
        platform.reset(new game::Platform{backend, runtime, files, audio, http, backend.deviceInfo(), "bench",
                                          false, "127.0.0.1:9", demo});
        game::startGame(*platform);
        runtime.start();
        start = backend.nowMs();
        run(2700);  // the splash and the home screen
    }
    ~App() {
        game::detachCtrans();  // while the runtime lives: the next App attaches its own
        std::filesystem::remove_all(docs);
    }

    void frame() {
        ++frames;
        backend.waitUntil(start + static_cast<int64_t>(static_cast<double>(frames) * kFrameMs));
        runtime.frame();
    }
    void run(int64_t ms) {
        const int64_t until = backend.nowMs() + ms;
        while (backend.nowMs() < until) frame();
    }
    game::GameScreen* screen() {
        return dynamic_cast<game::GameScreen*>(runtime.scenes().getScene("game"));
    }
    nlohmann::json state() {
        nlohmann::json s;
        if (auto* g = screen()) g->dumpState(s);
        return s;
    }
    // Answers every bubble of the wave right once the last one has set off.
    void playWave() {
        run(3200);
        const nlohmann::json s = state();
        auto* g = screen();
        if (!g || s["popup"] != nullptr) return;
        const int b = s["bubblesPerWave"];
        for (int i = 1; i <= b; ++i) {
            const int item = s["waveItems"][static_cast<size_t>(i - 1)];
            int slot = item;
            if (b == 2)
                for (auto& [k, v] : s["slotItems"].items())
                    if (v == item) slot = std::stoi(k);
            g->bubbleClick(i);
            g->answerClick(slot);
        }
        run(400);
    }
};

void BM_AutoplayLevel1(benchmark::State& state) {
    App app(false);
    double gameMs = 0;
    int won = 0;
    for (auto _ : state) {
        const int64_t t0 = app.backend.nowMs();
        if (const std::string e = game::chooseLevel("add", 1); !e.empty()) state.SkipWithError(e.c_str());
        app.run(1100);
        for (int w = 0; w < 10; ++w) app.playWave();
        app.run(1200);  // the last pop animation; the popup fades in
        const nlohmann::json s = app.state();
        won += s["popup"] == "win" ? 1 : 0;
        gameMs += static_cast<double>(app.backend.nowMs() - t0);
        game::chooseLevel("add", 1);  // leave the popup: the screen builds itself afresh
        app.run(100);
    }
    state.counters["speedup"] = benchmark::Counter(gameMs / 1000, benchmark::Counter::kIsRate);
    state.counters["game_s/level"] = gameMs / 1000 / static_cast<double>(state.iterations());
    state.counters["won"] = won;
}
BENCHMARK(BM_AutoplayLevel1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DemoTenMinutes(benchmark::State& state) {
    App app(false, true);
    double gameMs = 0;
    for (auto _ : state) {
        const int64_t t0 = app.backend.nowMs();
        app.run(10 * 60 * 1000);
        gameMs += static_cast<double>(app.backend.nowMs() - t0);
    }
    state.counters["speedup"] = benchmark::Counter(gameMs / 1000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_FrameDuringWave(benchmark::State& state) {
    App app(true);
    // Home for three times the slowest decorative bubble's rise, so that a bubble
    // setting off finds a risen one of its kind to reuse, as in a steady game.
    app.run(40000);
    game::chooseLevel("add", 3);
    app.run(1100 + 3200);  // three bubbles on their way up
    for (int i = 0; i < 30; ++i) app.frame();
    std::vector<double> cpu;
    cpu.reserve(static_cast<size_t>(state.max_iterations) + 1);
    long allocs = 0;
    const char* trace = std::getenv("TRACE_ALLOCS");
    const bool tracing = trace && std::string(trace) == "1";
    for (auto _ : state) {
        const long a0 = bench::allocations.load();
        const double c0 = cpuMs();
        bench::tracing = tracing;
        app.frame();
        bench::tracing = false;
        cpu.push_back(cpuMs() - c0);
        allocs += bench::allocations.load() - a0;
    }
    std::sort(cpu.begin(), cpu.end());
    const auto at = [&cpu](double q) { return cpu[std::min(cpu.size() - 1, static_cast<size_t>(q * static_cast<double>(cpu.size())))]; };
    state.counters["cpu_ms_median"] = at(0.5);
    state.counters["cpu_ms_p99"] = at(0.99);
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
// 480 frames: eight seconds of one wave, from its third second on.
BENCHMARK(BM_FrameDuringWave)->Unit(benchmark::kMillisecond)->Iterations(480);

}  // namespace

BENCHMARK_MAIN();
