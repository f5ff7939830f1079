// The turned-image rasteriser's quick ways (SSE2 two pixels at a time, AVX2 eight at a
// time, rows cut to the image's see-through margins, upright quads worked out by column)
// give the very bits of its plain one. A one-column clip leaves the quick ways no
// neighbour to group with, and texels without spans no margins to cut, so each way's
// quad drawn whole, and in strips that start at odd and even columns, is compared with
// the plain way's quad drawn column by column.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backends/sdl/sdl_raster.h"

namespace {

using backends::sdl::RasterTarget;
using backends::sdl::RasterWay;
using backends::sdl::Texels;
using engine::Quad;
using engine::RectF;
using engine::RectI;

constexpr int kSide = 96;

// A 40 x 30 image: a noisy opaque and see-through disc on clear margins, as the game's
// bubbles are, with a clear column and row inside it and a wholly opaque patch.
std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> bubble() {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
        SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    std::mt19937 noise(7);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const double dx = (x - 19.5) / 18, dy = (y - 14.5) / 13;
            const bool opaque = x % 7 == 0 || (x >= 6 && x < 22 && y >= 11 && y < 21);
            uint32_t a = dx * dx + dy * dy > 1 || x == 25 || y == 8 ? 0 : (opaque ? 255 : noise() % 256);
            const uint32_t p = (a << 24) | (noise() & 0xFFFFFF);
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = p;
        }
    return s;
}

// The image's rectangle w x h turned about (cx, cy); `mirror` flips it left to right.
Quad turned(double cx, double cy, double w, double h, double degrees, bool mirror = false) {
    const double r = degrees * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
    const double m = mirror ? -1 : 1;
    Quad q;
    const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i)
        q.p[i] = {static_cast<float>(cx + m * corners[i][0] * c - corners[i][1] * s),
                  static_cast<float>(cy + m * corners[i][0] * s + corners[i][1] * c)};
    return q;
}

TEST(SdlRaster, QuickWaysGiveTheBitsOfThePlainOne) {
    auto image = bubble();
    std::vector<uint32_t> storage(backends::sdl::texelStorage(image->w, image->h));
    ASSERT_TRUE(backends::sdl::premultipliedCopy(image.get(), storage.data()));
    const Texels withSpans = backends::sdl::texelsIn(storage.data(), image->w, image->h);
    const Texels plain{withSpans.pixels, withSpans.width, withSpans.height, nullptr};

    std::vector<uint32_t> background(kSide * kSide);
    std::mt19937 noise(3);
    for (uint32_t& p : background) p = noise();

    // Byte orders of the target: ARGB; XRGB, whose top byte stays; ABGR; BGRX.
    struct Order {
        int r, g, b, a;
    };
    const Order orders[] = {{16, 8, 0, 24}, {16, 8, 0, -1}, {0, 8, 16, 24}, {8, 16, 24, -1}};
    struct Case {
        SDL_Color tint;
        double cx, cy, degrees, scale;
        RectF src;
        bool mirror = false;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, 48, 47, 12, 2, {0, 0, 40, 30}},
        {{255, 255, 255, 255}, 48, 47, 77, 1.5, {0, 0, 40, 30}},
        {{200, 120, 40, 160}, 48, 47, 200, 1, {0, 0, 40, 30}},
        {{255, 255, 255, 90}, 48, 47, 33, 2.3, {10.5, 3, 24, 20}},  // part of the image, scaled
        {{255, 255, 255, 255}, 8, 90, 3, 2.4, {0, 0, 40, 30}},      // reaching out of the target
        {{255, 255, 255, 255}, 47.3, 48.6, 0, 2.2, {0, 0, 40, 30}},  // upright
        {{255, 255, 255, 255}, 48, 47, 0, 1, {0, 0, 40, 30}},        // upright, a texel a pixel
        {{90, 255, 180, 200}, 46.5, 47.5, 0, 3.1, {5, 2.5, 24, 20}, true},   // upright, mirrored, part
        {{255, 255, 255, 255}, 48.5, 47, 0, 0.7, {0, 0, 40, 30}},    // upright, smaller than its texels
        {{255, 255, 255, 255}, 50, 46.4, 0, 2, {3, 0, 37, 30}},     // upright, the source's last column in view
        {{255, 255, 255, 255}, 3, 50, 180, 2.6, {0, 0, 40, 30}},     // upside down, out of the target
    };
    const RasterWay ways[] = {RasterWay::Scalar, RasterWay::Sse2, RasterWay::Avx2};
    for (const Case& c : cases)
        for (const Order& o : orders) {
            SCOPED_TRACE(std::to_string(c.degrees) + " degrees, scale " + std::to_string(c.scale) + ", red at " +
                         std::to_string(o.r));
            const Quad q = turned(c.cx, c.cy, c.src.w * c.scale, c.src.h * c.scale, c.degrees, c.mirror);
            // Into a target that holds the whole target's pixels from (3, 2) on.
            auto draw = [&](const Texels& tex, RasterWay way, int strip) {
                std::vector<uint32_t> px = background;
                RasterTarget t;
                t.pixels = reinterpret_cast<uint8_t*>(px.data());
                t.pitch = kSide * 4;
                t.area = RectI{3, 2, kSide, kSide};
                t.rShift = o.r, t.gShift = o.g, t.bShift = o.b, t.aShift = o.a;
                if (strip == 0) {
                    EXPECT_TRUE(backends::sdl::drawTexturedQuad(tex, c.src, q, c.tint, t, t.area, way));
                } else {
                    // Strips 11 wide, the first holding only the target's first column:
                    // the others start at odd and even columns, at every place within eight.
                    for (int x = t.area.x - strip + 1; x < t.area.x + kSide; x += strip)
                        EXPECT_TRUE(backends::sdl::drawTexturedQuad(tex, c.src, q, c.tint, t, RectI{x, 0, strip, 200}, way));
                }
                return px;
            };
            const std::vector<uint32_t> want = draw(plain, RasterWay::Scalar, 1);
            EXPECT_NE(want, background) << "something is drawn";
            for (RasterWay way : ways) {
                if (!backends::sdl::rasterWayAvailable(way)) continue;
                for (int strip : {0, 11}) {
                    const std::vector<uint32_t> got = draw(withSpans, way, strip);
                    int differing = 0;
                    for (size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
                    EXPECT_EQ(differing, 0) << "way " << static_cast<int>(way) << ", strips " << strip;
                }
            }
        }
}

}  // namespace
