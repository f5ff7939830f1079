// The tween engine's per-frame pass over 10, 1,000 and 10,000 live tweens, each moving
// the y of its own display object, as the play screen's rising bubbles do. "ns/tween" is
// the time of one pass divided by the tweens it moved; "allocs/frame" counts the heap
// allocations of a steady pass, which should be none.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "game/play/ctrans.h"

namespace {

struct BenchHost : game::CtransHost {
    int64_t clock = 0;
    int64_t now() override { return clock; }
    void addEnterFrame(game::Ctrans&) override {}
    void removeEnterFrame() override {}
};

void BM_CtransPass(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    BenchHost host;
    game::Ctrans c;
    c.attach(&host);
    engine::Group root;
    for (int i = 0; i < n; ++i) {
        auto& r = root.create<engine::Rect>(20.f, 20.f);
        r.y = 320;
        // Long enough never to end during the run; every other one in the group "main".
        game::TweenParams p{{"time", 1e12}, {"y", -70}};
        if (i % 2) p.emplace("group", "main");
        if (i % 3 == 0) p.emplace("delay", 8);
        c.to(r, std::move(p));
    }
    for (int i = 0; i < 3; ++i) c.onEnterFrame(host.clock += 16);  // every tween started

    long frames = 0;
    const long before = bench::allocations.load();
    for (auto _ : state) {
        c.onEnterFrame(host.clock += 16);
        ++frames;
    }
    const long allocs = bench::allocations.load() - before;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
    state.counters["ns/tween"] = benchmark::Counter(static_cast<double>(frames) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    c.attach(nullptr);
}
BENCHMARK(BM_CtransPass)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
