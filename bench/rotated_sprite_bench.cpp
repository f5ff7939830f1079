// One rendered frame of 24 big bubbles (110 points, drawn 220 pixels wide) turning
// slowly, as the home screen turns its buttons, at 960 x 640 by the software renderer
// into an offscreen surface. Every bubble is rotated, so every one is drawn by the
// canvas's own filtered path. The counter "allocs/frame" counts the heap allocations of
// a steady frame, which should be none.
//
// BM_TurnedQuads and BM_UprightQuads draw the same 24 bubbles straight with the
// rasteriser, by each of its ways (0 plain, 1 SSE2, 2 AVX2; a way the processor lacks is
// skipped), turned a few degrees and upright; "pixels" is the pixels of the quads'
// bounds drawn a second.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_raster.h"
#include "engine/display/image.h"
#include "engine/render/pixel_rect.h"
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

// The 24 bubbles of the frame above (the 110-pixel image drawn 220 wide), `degrees`
// turned, drawn by `way` into a 960 x 640 ARGB buffer.
void drawQuads(benchmark::State& state, double degrees) {
    const auto way = static_cast<backends::sdl::RasterWay>(state.range(0));
    if (!backends::sdl::rasterWayAvailable(way)) {
        state.SkipWithError("the processor lacks this way");
        return;
    }
    SDL_Surface* image = IMG_Load((kRes + "/res_algebra/images/bubble_big.png").c_str());
    if (!image) {
        state.SkipWithError("no bubble image");
        return;
    }
    std::vector<uint32_t> storage(backends::sdl::texelStorage(image->w, image->h));
    backends::sdl::premultipliedCopy(image, storage.data());
    const backends::sdl::Texels tex = backends::sdl::texelsIn(storage.data(), image->w, image->h);
    const engine::RectF src{0, 0, static_cast<float>(image->w), static_cast<float>(image->h)};
    SDL_FreeSurface(image);

    // Started away from the texels' offset in a page, as a window surface would lie:
    // two large buffers each start at the same place in their pages, and loads from one
    // then wait on stores to the other (4K aliasing).
    std::vector<uint32_t> pixels(960 * 640 + 1024, 0xFF4080C0u);
    backends::sdl::RasterTarget target;
    target.pixels = reinterpret_cast<uint8_t*>(pixels.data() + 400);
    target.pitch = 960 * 4;
    target.area = engine::RectI{0, 0, 960, 640};
    std::vector<engine::Quad> quads;
    double covered = 0;
    for (int i = 0; i < 24; ++i) {
        const double cx = 80 + (i % 6) * 160, cy = 100 + (i / 6) * 150, r = degrees * 3.14159265358979 / 180;
        const double c = std::cos(r) * 110, sn = std::sin(r) * 110;
        engine::Quad q;
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k)
            q.p[k] = {static_cast<float>(cx + corners[k][0] * c - corners[k][1] * sn),
                      static_cast<float>(cy + corners[k][0] * sn + corners[k][1] * c)};
        if (auto b = engine::quadPixelBounds(q, target.area)) covered += double(b->w) * b->h;
        quads.push_back(q);
    }
    for (auto _ : state)
        for (const engine::Quad& q : quads)
            backends::sdl::drawTexturedQuad(tex, src, q, SDL_Color{255, 255, 255, 255}, target, target.area, way);
    state.counters["pixels"] = benchmark::Counter(covered, benchmark::Counter::kIsIterationInvariantRate);
}
void BM_TurnedQuads(benchmark::State& state) { drawQuads(state, 4); }
void BM_UprightQuads(benchmark::State& state) { drawQuads(state, 0); }
BENCHMARK(BM_TurnedQuads)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UprightQuads)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
