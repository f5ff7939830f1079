// The plain way of the rasteriser: every pixel worked out with integers alone, four
// channels at once in the 16-bit lanes of a 64-bit number. The other ways give its very
// bits (sdl_raster_test holds them to it).
#include <algorithm>
#include <cstdint>

#include "backends/sdl/sdl_raster_rows.h"

namespace backends::sdl::raster {
namespace {

constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
constexpr uint64_t kLaneHalf = 0x0080008000800080ull;

// An ARGB8888 pixel as four 16-bit lanes (A, R, G, B from the top), so that one
// multiply weighs all four channels.
inline uint64_t spread(uint32_t p) {
    uint64_t q = p;
    q = (q | (q << 16)) & 0x0000FFFF0000FFFFull;
    return (q | (q << 8)) & kLanes;
}

// a * (256 - w) / 256 + b * w / 256 in every lane, w in 0..256 (no lane can carry:
// 255 * 256 + 128 < 65536).
inline uint64_t mix(uint64_t a, uint64_t b, uint32_t w) {
    return ((a * (256 - w) + b * w + kLaneHalf) >> 8) & kLanes;
}

// Four 16-bit lanes back into an ARGB8888 pixel.
inline uint32_t gather(uint64_t lanes) {
    const uint64_t q = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<uint32_t>(q | (q >> 16));
}

// The four texels around a sample filtered (`across` and `down`, 0..256, are the
// weights of the right and the lower ones), multiplied by the tint and by `cover`
// (0..256, how much of the pixel the quad covers), over the target pixel `d`: source +
// target * (1 - source alpha). All premultiplied ARGB8888. Every way of working it out
// below (with 64-bit integers, SSE2 two pixels at a time, AVX2 eight at a time) gives
// the same bits.
inline uint32_t overScalar(uint32_t t00, uint32_t t01, uint32_t t10, uint32_t t11, uint32_t across,
                           uint32_t down, const Tint& tint, uint32_t cover, uint32_t d) {
    uint64_t s = mix(mix(spread(t00), spread(t10), down), mix(spread(t01), spread(t11), down), across);
    if (!tint.plain || cover != 256) {
        auto weigh = [&](uint64_t c, int lane) {
            uint32_t m = tint.lanes[lane];
            if (cover != 256) m = (m * cover + 128) >> 8;
            return (c * m + 128) >> 8;
        };
        s = (weigh(s >> 48, 3) << 48) | (weigh((s >> 32) & 0xFF, 2) << 32) | (weigh((s >> 16) & 0xFF, 1) << 16) |
            weigh(s & 0xFF, 0);
    }
    const auto keep = static_cast<uint32_t>(255 - (s >> 48));
    if (keep == 255) return d;
    if (keep != 0) {
        // The colour never passes the alpha in a premultiplied source, so no lane
        // passes 255 in the sum.
        uint64_t t = spread(d) * keep + kLaneHalf;
        t = ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;  // / 255
        s += t;
    }
    return gather(s);
}

struct PlainWay {
    template <class Pixels>
    static void one(const QuadSetup& q, const Texels& tex, Sample s, uint32_t cover, uint32_t* out,
                    const Pixels& pixels) {
        const Around t = texelsAround(q, tex, static_cast<int>(s.fu >> 8), static_cast<int>(s.fv >> 8));
        if ((t.t00 | t.t01 | t.t10 | t.t11) == 0) return;  // all see-through
        const uint32_t d = *out;
        *out = pixels.fromArgb(
            overScalar(t.t00, t.t01, t.t10, t.t11, s.fu & 0xFF, s.fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
    }
    template <bool Upright, class Pixels>
    static void inside(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x0, int x1,
                       const Pixels& pixels) {
        for (int x = x0; x <= x1; ++x) one(q, tex, sampleAt<Upright>(q, r, c, x), 256, r.at(x), pixels);
    }
};

}  // namespace

void fillPlain(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
               const Columns* upright) {
    fillWith<PlainWay>(q, tex, target, area, upright);
}

}  // namespace backends::sdl::raster
