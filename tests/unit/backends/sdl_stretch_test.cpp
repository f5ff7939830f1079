// The stretcher gives SDL's own linear stretch, bit for bit, of a whole image and of any
// part of it made alone, with AVX2 and with SSE2 alone.
#include "backends/sdl/sdl_stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Makes random ARGB pictures, stretches each with SDL_SoftStretchLinear into a reference surface,
// then has the stretcher make the same target twice: whole, and as a random part reaching to the
// bottom right corner. Pixels are compared exactly, with no tolerance. The outer loop repeats this
// with AVX2 asked for and then refused.
TEST(Stretcher, GivesSdlsLinearStretchBitForBitInWholeAndInParts) {
    // Random pixels and sizes, up and down: the whole equals SDL_SoftStretchLinear's, and
    // so does any part made alone.
    for (const bool avx2 : {true, false}) {
        // Seeded anew in each pass, so both see the same sizes, pixels and parts.
        std::mt19937 random(5);
        backends::sdl::Stretcher stretcher;
        stretcher.useAvx2(avx2);
        // Asks the stretcher which path it uses, so the trace does not just repeat the request.
        SCOPED_TRACE(stretcher.usesAvx2() ? "AVX2" : "SSE2");
        for (int run = 0; run < 200; ++run) {
            const int w0 = 2 + int(random() % 40), h0 = 2 + int(random() % 40);
            const int w = 1 + int(random() % 120), h = 1 + int(random() % 120);
            SCOPED_TRACE(std::to_string(w0) + "x" + std::to_string(h0) + " to " + std::to_string(w) + "x" +
                         std::to_string(h));
            SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, w0, h0, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            for (int y = 0; y < h0; ++y)
                for (int x = 0; x < w0; ++x)
                    static_cast<uint32_t*>(from->pixels)[y * from->pitch / 4 + x] = static_cast<uint32_t>(random());
            ASSERT_EQ(SDL_SoftStretchLinear(from, nullptr, want, nullptr), 0);
            // px is at most w - 1, so the part is never empty: w = 10 and px = 9 leave one column.
            const int px = int(random() % unsigned(w)), py = int(random() % unsigned(h));
            for (const SDL_Rect part : {SDL_Rect{0, 0, w, h}, SDL_Rect{px, py, w - px, h - py}}) {
                std::vector<uint32_t> got(static_cast<size_t>(part.w) * static_cast<size_t>(part.h));
                stretcher.run(static_cast<const uint32_t*>(from->pixels), w0, h0, from->pitch, w, h, part,
                              reinterpret_cast<uint8_t*>(got.data()), part.w * 4);
                for (int y = 0; y < part.h; ++y)
                    for (int x = 0; x < part.w; ++x) {
                        // The reference holds the whole picture, so the part's corner is added;
                        // its pitch is in bytes, four a pixel.
                        const uint32_t expected =
                            static_cast<const uint32_t*>(want->pixels)[(part.y + y) * want->pitch / 4 + part.x + x];
                        if (got[static_cast<size_t>(y * part.w + x)] != expected) {
                            ADD_FAILURE() << "differs at " << part.x + x << "," << part.y + y;
                            // break leaves only the inner loop; this ends the outer one too,
                            // giving one failure per part.
                            y = part.h;
                            break;
                        }
                    }
            }
            SDL_FreeSurface(from);
            SDL_FreeSurface(want);
        }
    }
}

}  // namespace
