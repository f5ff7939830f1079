// One rendered frame of 24 big bubbles (110 points, drawn 220 pixels wide) turning
// slowly, as the home screen turns its buttons, at 960 x 640 by the software renderer
// into an offscreen surface. Every bubble is rotated, so every one is drawn by the
// canvas's own filtered path. The counter "allocs/frame" counts the heap allocations of
// a steady frame, which should be none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "backends/headless/headless_backend.h"
#include "engine/display/image.h"
#include "engine/runtime.h"

namespace {

const std::string kRes = FROTHWELL_SOURCE_RES;

void BM_Frame24RotatedBubbles(benchmark::State& state) {
    headless::HeadlessOptions o;
    o.pixelWidth = 960;
    o.pixelHeight = 640;
    headless::HeadlessBackend backend(o);
    engine::Runtime rt(backend);
    std::vector<engine::Image*> bubbles;
    for (int i = 0; i < 24; ++i) {
        auto& b = rt.stage().create<engine::Image>(rt.graphics(), kRes + "/res_algebra/images/bubble_big.png",
                                                   110.f, 110.f);
        b.x = static_cast<float>(40 + (i % 6) * 80);
        b.y = static_cast<float>(50 + (i / 6) * 75);
        bubbles.push_back(&b);
    }
    rt.start();
    int64_t now = 0;
    long frame = 0;
    auto turn = [&] {
        ++frame;
        for (std::size_t i = 0; i < bubbles.size(); ++i)  // a few degrees either way, never upright
            bubbles[i]->rotation = 2.f + 3.f * std::sin(0.05f * static_cast<float>(frame) + static_cast<float>(i));
    };
    for (int i = 0; i < 10; ++i) {  // load the image
        turn();
        backend.waitUntil(now += 16);
        rt.frame();
    }
    long frames = 0;
    const long before = bench::allocations.load();
    for (auto _ : state) {
        turn();
        backend.waitUntil(now += 16);
        rt.frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_Frame24RotatedBubbles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
