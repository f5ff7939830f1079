// One rendered frame of 300 animated sprites and 40 texts at 960 x 640, drawn by the
// software renderer into an offscreen surface, as the game's frame loop does it. The
// counter "allocs/frame" counts the heap allocations of a steady frame, which should
// be none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "alloc_counter.h"
#include "backends/headless/headless_backend.h"
#include "core/random.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/runtime.h"

namespace {

const std::string kRes = FROTHWELL_SOURCE_RES;

// Each sprite takes its random numbers in a fixed order (sheet, sequence time, x, y, scale), so
// one seed gives one scene; adding or moving a draw changes the sprites after it.
void fillScene(engine::Runtime& rt, engine::Canvas& canvas) {
    canvas.registerFontFamily("Marker Felt", {kRes + "/fonts/marker-bold.ttf", kRes + "/fonts/fallback.ttf"});
    auto& gfx = rt.graphics();
    const char* sheets[] = {"buble1.png", "buble2.png", "buble3.png", "buble4.png"};
    const float sides[] = {37, 52, 76, 99};
    for (int i = 0; i < 300; ++i) {
        const int k = static_cast<int>(core::rng().range(0, 3));
        // Built anew for each sprite, because the create call below moves it away.
        std::vector<engine::SpriteSequence> seq(1);
        seq[0].name = "floating";
        seq[0].count = 7;
        seq[0].time = core::rng().range(1000, 2000);
        auto& s = rt.stage().create<engine::Sprite>(gfx, kRes + "/res_algebra/images/" + sheets[k], sides[k],
                                                    sides[k], std::move(seq));
        s.x = static_cast<float>(core::rng().range(0, 480));
        s.y = static_cast<float>(core::rng().range(0, 320));
        s.xScale = s.yScale = 0.5f + 0.5f * static_cast<float>(core::rng().unit());
        s.play();
    }
    for (int i = 0; i < 40; ++i) {
        auto& t = rt.stage().create<engine::Text>(gfx, std::to_string(i) + " + x = " + std::to_string(i + 7),
                                                  "Marker Felt", 16.f);
        // Eight columns by five rows: i = 39 lands in column 7, row 4, at x = 40 + 7 * 55 = 425
        // and y = 30 + 4 * 60 = 270.
        t.x = static_cast<float>(40 + (i % 8) * 55);
        t.y = static_cast<float>(30 + (i / 8) * 60);
    }
}

void BM_Frame300Sprites40Texts(benchmark::State& state) {
    headless::HeadlessOptions o;
    o.pixelWidth = 960;
    o.pixelHeight = 640;
    headless::HeadlessBackend backend(o);
    engine::Runtime rt(backend);
    // Must come before fillScene, which draws from this shared generator; otherwise the scene
    // would depend on the generator's earlier state.
    core::rng().seed(1);
    fillScene(rt, backend.canvas());
    rt.start();
    int64_t now = 0;
    // Run before the allocation count is read, so that one-time work stays out of the steady
    // figure.
    for (int i = 0; i < 10; ++i) {  // load images, render texts
        backend.waitUntil(now += 16);
        rt.frame();
    }
    long frames = 0;
    const long before = bench::allocations.load();
    for (auto _ : state) {
        backend.waitUntil(now += 16);
        rt.frame();
        ++frames;
    }
    // The right side is evaluated first, so the entry made for this counter is not counted.
    // Dividing as double keeps small rates visible: 5 allocations in 1000 frames give 0.005.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_Frame300Sprites40Texts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
