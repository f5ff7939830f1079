// The turned-image rasteriser's quick ways (pixels two at a time, rows cut to the
// image's see-through margins) give the very bits of its plain one. A one-column clip
// leaves it no neighbour to pair with, and texels without spans no margins to cut, so
// a quad drawn whole is compared with the same quad drawn column by column.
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
using backends::sdl::Texels;
using engine::Quad;
using engine::RectF;
using engine::RectI;

constexpr int kSide = 96;

// A 40 x 30 image: a noisy opaque and see-through disc on clear margins, as the game's
// bubbles are, with a clear column and row inside it.
std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> bubble() {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s(
        SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    std::mt19937 noise(7);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const double dx = (x - 19.5) / 18, dy = (y - 14.5) / 13;
            uint32_t a = dx * dx + dy * dy > 1 || x == 25 || y == 8 ? 0 : (x % 7 == 0 ? 255 : noise() % 256);
            const uint32_t p = (a << 24) | (noise() & 0xFFFFFF);
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = p;
        }
    return s;
}

Quad turned(double cx, double cy, double w, double h, double degrees) {
    const double r = degrees * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
    Quad q;
    const double corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (int i = 0; i < 4; ++i)
        q.p[i] = {static_cast<float>(cx + corners[i][0] * c - corners[i][1] * s),
                  static_cast<float>(cy + corners[i][0] * s + corners[i][1] * c)};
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

    struct Case {
        SDL_Color tint;
        double degrees, scale;
        RectF src;
        int aShift;  // 24: ARGB target; -1: XRGB, whose top byte stays
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, 12, 2, {0, 0, 40, 30}, 24},
        {{255, 255, 255, 255}, 77, 1.5, {0, 0, 40, 30}, -1},
        {{200, 120, 40, 160}, 200, 1, {0, 0, 40, 30}, 24},
        {{255, 255, 255, 90}, 33, 2.3, {10.5, 3, 24, 20}, -1},  // part of the image, scaled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees");
        const Quad q = turned(48, 47, c.src.w * c.scale, c.src.h * c.scale, c.degrees);
        auto draw = [&](const Texels& tex, bool byColumn) {
            std::vector<uint32_t> px = background;
            RasterTarget t;
            t.pixels = reinterpret_cast<uint8_t*>(px.data());
            t.pitch = kSide * 4;
            t.area = RectI{0, 0, kSide, kSide};
            t.aShift = c.aShift;
            if (byColumn)
                for (int x = 0; x < kSide; ++x)
                    EXPECT_TRUE(backends::sdl::drawTexturedQuad(tex, c.src, q, c.tint, t, RectI{x, 0, 1, kSide}));
            else
                EXPECT_TRUE(backends::sdl::drawTexturedQuad(tex, c.src, q, c.tint, t, t.area));
            return px;
        };
        const std::vector<uint32_t> want = draw(plain, true), got = draw(withSpans, false);
        EXPECT_NE(want, background) << "something is drawn";
        int differing = 0;
        for (size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
