#include "backends/sdl/sdl_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace backends::sdl {
namespace {

using engine::PointF;
using engine::RectI;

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

// v / 255 rounded, for v up to 255 * 255.
inline uint32_t div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Where a channel of one byte sits in a 32-bit pixel (-1: nowhere), given its mask.
int byteShift(Uint32 mask) {
    for (int s = 0; s <= 24; s += 8)
        if (mask == (0xFFu << s)) return s;
    return -1;
}

// A value that runs linearly along a row, as its slope per column and the slope's
// inverse (0 when it is flat), so that finding columns by it needs no division.
struct Slope {
    double slope = 0, inverse = 0;
    static Slope of(double s) { return Slope{s, std::fabs(s) < 1e-12 ? 0.0 : 1 / s}; }
};

// The smallest whole number not below v, and the largest not above it, for v well
// inside the range of int.
inline int ceilInt(double v) {
    const int i = static_cast<int>(v);
    return i + (static_cast<double>(i) < v);
}
inline int floorInt(double v) {
    const int i = static_cast<int>(v);
    return i - (static_cast<double>(i) > v);
}

// The columns (lo..hi, none when lo > hi) whose centre X has `at0 + slope * X` between
// `min` and `max`, give or take `slack` columns on each side (negative: fewer), held
// between `below` and `above`. The slack is more than the rounding of the inverse, so a
// column is only ever left out that nothing touches.
inline void columnsWhere(double at0, const Slope& s, double min, double max, int slack, int below, int above,
                         int& lo, int& hi) {
    if (!(max > min) || (s.inverse == 0 && !(at0 >= min && at0 <= max))) {
        lo = above + 1, hi = above;
        return;
    }
    if (s.inverse == 0) {
        lo = below, hi = above;
        return;
    }
    const double x1 = (min - at0) * s.inverse, x2 = (max - at0) * s.inverse;
    // Pixel x has its centre at x + 0.5. Held a few columns beyond below..above, where
    // the result is the same, so that the conversions stay in range.
    const double from = below - 3.0, to = above + 3.0;
    lo = std::max(below, ceilInt(std::clamp(std::min(x1, x2) - 0.5, from, to)) - slack);
    hi = std::min(above, floorInt(std::clamp(std::max(x1, x2) - 0.5, from, to)) + slack);
}

// Narrows first..last as columnsWhere() finds; leaves first > last when none is left.
inline void limitColumns(double at0, const Slope& s, double min, double max, int slack, int& first, int& last) {
    int lo, hi;
    columnsWhere(at0, s, min, max, slack, first, last, lo, hi);
    first = lo, last = hi;
}

}  // namespace

std::optional<RasterTarget> rasterTarget(SDL_Surface* surface) {
    if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4) return std::nullopt;
    const SDL_PixelFormat* f = surface->format;
    RasterTarget t;
    t.rShift = byteShift(f->Rmask);
    t.gShift = byteShift(f->Gmask);
    t.bShift = byteShift(f->Bmask);
    t.aShift = f->Amask ? byteShift(f->Amask) : -1;
    if (t.rShift < 0 || t.gShift < 0 || t.bShift < 0 || (f->Amask && t.aShift < 0)) return std::nullopt;
    t.pixels = static_cast<uint8_t*>(surface->pixels);
    t.pitch = surface->pitch;
    t.area = RectI{0, 0, surface->w, surface->h};
    return t;
}

std::size_t texelStorage(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + static_cast<std::size_t>(height);
}

Texels texelsIn(const uint32_t* storage, int width, int height) {
    return Texels{storage, width, height,
                  storage + static_cast<std::size_t>(width) * static_cast<std::size_t>(height)};
}

bool premultipliedCopy(SDL_Surface* surface, uint32_t* out) {
    // Read where they lie when already ARGB8888, else from a converted copy.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface) && surface->pixels;
    SDL_Surface* argb = direct ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    uint32_t* spans = out + static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        int first = 0xFFFF, last = 0;
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            const uint32_t t = a == 255 ? p
                                        : (a << 24) | (div255(((p >> 16) & 0xFF) * a) << 16) |
                                              (div255(((p >> 8) & 0xFF) * a) << 8) | div255((p & 0xFF) * a);
            *out++ = t;
            if (t != 0) first = std::min(first, x), last = x;
        }
        spans[y] = (static_cast<uint32_t>(first) << 16) | static_cast<uint32_t>(last);
    }
    if (!direct) SDL_FreeSurface(argb);
    return true;
}

std::optional<RectI> quadPixelBounds(const engine::Quad& dst, const RectI& limit) {
    double x0 = dst.p[0].x, x1 = x0, y0 = dst.p[0].y, y1 = y0;
    for (const PointF& p : dst.p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
        x0 = std::min<double>(x0, p.x), x1 = std::max<double>(x1, p.x);
        y0 = std::min<double>(y0, p.y), y1 = std::max<double>(y1, p.y);
    }
    // A pixel more on each side for the anti-aliased edge.
    const double left = std::max<double>(std::floor(x0) - 1, limit.x);
    const double top = std::max<double>(std::floor(y0) - 1, limit.y);
    const double right = std::min<double>(std::ceil(x1) + 1, static_cast<double>(limit.x) + limit.w);
    const double bottom = std::min<double>(std::ceil(y1) + 1, static_cast<double>(limit.y) + limit.h);
    if (!(right > left && bottom > top)) return std::nullopt;
    return RectI{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top)};
}

namespace {

// How the target keeps its channels. The row loop works on ARGB8888; these turn a
// target pixel into that and a result back (keeping what the target has besides).
struct ArgbPixels {
    uint32_t toArgb(uint32_t d) const { return d; }
    uint32_t fromArgb(uint32_t p, uint32_t) const { return p; }
};
struct XrgbPixels {  // no alpha: its byte stays as it is
    uint32_t toArgb(uint32_t d) const { return d; }
    uint32_t fromArgb(uint32_t p, uint32_t d) const { return (p & 0x00FFFFFFu) | (d & 0xFF000000u); }
};
struct OtherPixels {  // any other order of the four bytes
    int rs, gs, bs, as;
    uint32_t kept;
    // The same moves as byte shuffles of four pixels (repeated for the upper half of a
    // 256-bit register): ARGB byte i of a pixel from target byte toOrder[i], and target
    // byte i from ARGB byte fromOrder[i] (0x80: none, a zero).
    alignas(32) uint8_t toOrder[32], fromOrder[32];

    OtherPixels(int r, int g, int b, int a, uint32_t k) : rs(r), gs(g), bs(b), as(a), kept(k) {
        for (int i = 0; i < 32; ++i) {
            const int base = i & ~3, byte = i & 3;
            const int from[4] = {bs / 8, gs / 8, rs / 8, as >= 0 ? as / 8 : -1};
            toOrder[i] = static_cast<uint8_t>(from[byte] < 0 ? 0x80 : base + from[byte]);
            int source = -1;
            for (int c = 0; c < 4; ++c)
                if (from[c] == byte) source = c;
            fromOrder[i] = static_cast<uint8_t>(source < 0 ? 0x80 : base + source);
        }
    }
    uint32_t toArgb(uint32_t d) const {
        return (((d >> rs) & 0xFFu) << 16) | (((d >> gs) & 0xFFu) << 8) | ((d >> bs) & 0xFFu) |
               (as >= 0 ? ((d >> as) & 0xFFu) << 24 : 0u);
    }
    uint32_t fromArgb(uint32_t p, uint32_t d) const {
        return (d & kept) | (((p >> 16) & 0xFFu) << rs) | (((p >> 8) & 0xFFu) << gs) | ((p & 0xFFu) << bs) |
               (as >= 0 ? (p >> 24) << as : 0u);
    }
};

// Four 16-bit lanes back into an ARGB8888 pixel.
inline uint32_t gather(uint64_t lanes) {
    const uint64_t q = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<uint32_t>(q | (q >> 16));
}

// The tint (colour times opacity, and opacity) in 256ths, in the lanes B G R A of a
// pixel; `plain` when it changes nothing (white, opaque).
struct Tint {
    alignas(16) uint16_t lanes[8];
    bool plain;
};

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

#if defined(__SSE2__)
#define FROTHWELL_SSE2_RASTER 1
// As overScalar(), with the texels given as the upper and lower pair of pixels, each in
// the low 64 bits (left pixel first).
inline uint32_t overPairs(__m128i upper, __m128i lowerPair, uint32_t across, uint32_t down, const Tint& tint,
                          uint32_t cover, uint32_t d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    auto broadcast = [](uint32_t v) { return _mm_set1_epi16(static_cast<short>(v)); };
    // Down the left and right columns at once, then across. No lane passes 16 bits:
    // 255 * 256 + 128 < 65536.
    const __m128i lower = broadcast(down);
    const __m128i column = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), _mm_sub_epi16(broadcast(256), lower)),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(lowerPair, zero), lower)),
                      half),
        8);
    const __m128i right = broadcast(across);
    const __m128i sides = _mm_mullo_epi16(column, _mm_unpacklo_epi64(_mm_sub_epi16(broadcast(256), right), right));
    __m128i s = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sides, _mm_srli_si128(sides, 8)), half), 8);
    if (!tint.plain || cover != 256) {
        __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(tint.lanes));
        if (cover != 256) m = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(m, broadcast(cover)), half), 8);
        s = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, m), half), 8);
    }
    const auto keep = static_cast<uint32_t>(255 - _mm_extract_epi16(s, 3));
    if (keep == 255) return d;
    if (keep != 0) {
        // The colour never passes the alpha in a premultiplied source, so no lane
        // passes 255 in the sum.
        __m128i t = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero), broadcast(keep)), half);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);  // / 255
        s = _mm_add_epi16(s, t);
    }
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(s, zero)));
}

inline uint32_t overSse2(uint32_t t00, uint32_t t01, uint32_t t10, uint32_t t11, uint32_t across, uint32_t down,
                     const Tint& tint, uint32_t cover, uint32_t d) {
    auto pair = [](uint32_t l, uint32_t r) {
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(l)), _mm_cvtsi32_si128(static_cast<int>(r)));
    };
    return overPairs(pair(t00, t01), pair(t10, t11), across, down, tint, cover, d);
}

// Two neighbouring pixels wholly covered by the quad at once: for each the upper and
// lower pairs of texels around its sample and its weights; `d2` holds both target pixels
// (ARGB8888, the left one low). Gives what overPairs() gives each, in the same places.
// The sum needs no branch: a see-through result leaves a target pixel as it was (d *
// 255 / 255 is exact), an opaque one replaces it.
inline __m128i overTwo(__m128i upperA, __m128i lowerA, uint32_t acrossA, uint32_t downA, __m128i upperB,
                       __m128i lowerB, uint32_t acrossB, uint32_t downB, const Tint& tint, __m128i d2) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(256);
    auto sides = [&](__m128i upper, __m128i lowerPair, uint32_t across, uint32_t down) {
        const __m128i lower = _mm_set1_epi16(static_cast<short>(down));
        const __m128i column = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), _mm_sub_epi16(full, lower)),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(lowerPair, zero), lower)),
                          half),
            8);
        const __m128i right = _mm_set1_epi16(static_cast<short>(across));
        return _mm_mullo_epi16(column, _mm_unpacklo_epi64(_mm_sub_epi16(full, right), right));
    };
    const __m128i a = sides(upperA, lowerA, acrossA, downA), b = sides(upperB, lowerB, acrossB, downB);
    __m128i s = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), half), 8);
    if (!tint.plain) {
        const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(tint.lanes));
        s = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, _mm_unpacklo_epi64(m, m)), half), 8);
    }
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d2, zero), keep), half);
    t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);  // / 255
    return _mm_packus_epi16(_mm_add_epi16(s, t), zero);
}
#endif

// How much of a pixel lies on the inner side of a straight edge, given how far inside
// the pixel's centre is (in pixels): the area the edge cuts from the square, a ramp
// with curved ends when the edge runs aslant.
struct EdgeRamp {
    float half;     // half the pixel's extent across the edge: (|nx| + |ny|) / 2
    float corner;   // the length of each curved end: the smaller of |nx|, |ny|
    float inv2ab;   // 1 / (2 |nx| |ny|)
    float invLong;  // 1 / the larger of |nx|, |ny|

    // For the edge's unit normal (nx, ny).
    static EdgeRamp across(double nx, double ny) {
        const double a = std::max(std::fabs(nx), std::fabs(ny)), b = std::min(std::fabs(nx), std::fabs(ny));
        return EdgeRamp{float((a + b) / 2), float(b), float(b > 1e-4 ? 0.5 / (a * b) : 0.0), float(1 / a)};
    }
    float area(float inside) const {
        if (inside <= -half) return 0;
        if (inside >= half) return 1;
        if (corner > 1e-4f) {
            if (inside < corner - half) {
                const float t = inside + half;
                return t * t * inv2ab;
            }
            if (inside > half - corner) {
                const float t = half - inside;
                return 1 - t * t * inv2ab;
            }
        }
        return (inside + half - 0.5f * corner) * invLong;
    }
};

// What the rows of one quad share, worked out once.
struct QuadSetup {
    // For a pixel centre (X, Y), with D = (X, Y) - p0: a = D . (daX, daY) and
    // b = D . (dbX, dbY) run 0..1 across the quad, along the image's x and y.
    double p0x, p0y, daX, daY, dbX, dbY;
    // The quad's width across its left and right edges, and its height across the top
    // and bottom ones, in pixels; and how pixels are covered at each pair. A pixel
    // starts to be covered when its centre is half its extent outside an edge (ha, hb),
    // and is wholly covered as far inside.
    double la, lb, ha, hb;
    EdgeRamp rampA, rampB;
    double srcX, srcY, srcW, srcH;
    // Along a row: a * la and b * lb, and the texel coordinates.
    Slope slopeA, slopeB, slopeU;
    // The same steps per column as the pixels are worked out with.
    float fla, flb, saX, sbX, uX, vX;
    // Texel coordinates (texel centres at whole numbers) are kept between the first
    // and last texel under the source rectangle.
    float uMin, uMax, vMin, vMax;
    int lastTexelX, lastTexelY;
    int originX;  // the quad's leftmost pixel column, or the target's when it lies further out
    Tint tint;
};

// One row of the quad: the columns it may touch (first..last), those it wholly covers
// (inFirst..inLast, inside the others), and its values at the quad's leftmost column.
struct Row {
    int first, last, inFirst, inLast;
    float sa0, sb0, u0, v0;
    uint32_t* pixels;  // the row's target pixels, from the target's first column
    int pixelsX;       // that column
    // For an upright quad: its texel row and weight, and how much of each pixel of the
    // row its top and bottom edges leave covered (the same all along the row).
    uint32_t fv;
    float cb;
    uint32_t* at(int x) const { return pixels + (x - pixelsX); }
};

// For an upright quad u depends only on the column and v only on the row: the
// sample's u (in 256ths of a texel) and the cover its left and right edges leave, for
// each column from x0 on, worked out once per draw.
struct Columns {
    const uint32_t* fu = nullptr;
    const float* ca = nullptr;
    int x0 = 0;
};

// Narrows the columns first..last of a row to those whose samples may touch a texel
// that is not wholly see-through, by the spans of the texel rows the row samples; false
// when none may. `a0`, `b0`: the row's a and b at X = 0.
inline bool limitToSpans(const QuadSetup& q, const Texels& tex, double a0, double b0, int& first, int& last) {
    // Texel coordinates at the pixel centre X + 0.5 are at0 + slope * (X + 0.5).
    const double u0 = q.srcX + a0 * q.srcW - 0.5;
    const double v0 = q.srcY + b0 * q.srcH - 0.5, vSlope = q.dbX * q.srcH;
    const double vA = v0 + vSlope * (first + 0.5), vB = v0 + vSlope * (last + 0.5);
    // The texel rows sampled, each sample reading its row and the next (held at or
    // above the first texel row, so that the conversion is a floor).
    const int rowFirst = static_cast<int>(std::clamp(std::min(vA, vB), double(q.vMin), double(q.vMax)));
    const int rowLast =
        std::min(q.lastTexelY, static_cast<int>(std::clamp(std::max(vA, vB), double(q.vMin), double(q.vMax))) + 1);
    int lo = 0xFFFF, hi = -1;
    for (int r = rowFirst; r <= rowLast; ++r) {
        const uint32_t s = tex.spans[r];
        const int f = static_cast<int>(s >> 16), l = static_cast<int>(s & 0xFFFF);
        if (f <= l) lo = std::min(lo, f), hi = std::max(hi, l);
    }
    if (lo > hi) return false;
    // A sample at u reads the columns floor(u) and the next; u is clamped into the source,
    // so a span that reaches the source's edge reaches on without end.
    const double uLo = lo <= q.uMin ? -1e30 : lo - 1.0, uHi = hi >= q.uMax ? 1e30 : hi + 1.0;
    limitColumns(u0, q.slopeU, uLo, uHi, 1, first, last);
    return first <= last;
}

// The values of row y at the quad's leftmost column, and its pixels; `a0`, `b0`: its a
// and b at X = 0.
inline void rowValues(const QuadSetup& q, const RasterTarget& target, int y, double a0, double b0, Row& r) {
    // Values at the quad's leftmost column; along the row they are stepped by
    // multiples (sums would drift on wide quads). Counted from there, not from the
    // first pixel drawn, a pixel comes out the same under any clip.
    const double aFirst = a0 + q.daX * (q.originX + 0.5), bFirst = b0 + q.dbX * (q.originX + 0.5);
    r.sa0 = float(aFirst * q.la), r.sb0 = float(bFirst * q.lb);
    r.u0 = float(q.srcX + aFirst * q.srcW - 0.5), r.v0 = float(q.srcY + bFirst * q.srcH - 0.5);
    r.pixels = reinterpret_cast<uint32_t*>(target.pixels + (y - target.area.y) * target.pitch);
    r.pixelsX = target.area.x;
}

// The row at y inside `area`; false when it touches nothing.
inline bool rowAt(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area, int y,
                  Row& r) {
    const double dy = y + 0.5 - q.p0y;
    const double a0 = -q.p0x * q.daX + dy * q.daY, b0 = -q.p0x * q.dbX + dy * q.dbY;  // at X = 0
    const double at0 = a0 * q.la, bt0 = b0 * q.lb;
    // Each range found on its own, so that the work overlaps, then met.
    const int left = area.x, right = area.x + area.w - 1;
    int loA, hiA, loB, hiB, inLoA, inHiA, inLoB, inHiB;
    columnsWhere(at0, q.slopeA, -q.ha, q.la + q.ha, 1, left, right, loA, hiA);
    columnsWhere(bt0, q.slopeB, -q.hb, q.lb + q.hb, 1, left, right, loB, hiB);
    // The columns the quad wholly covers (less one each side, for the rounding).
    columnsWhere(at0, q.slopeA, q.ha, q.la - q.ha, -1, left, right, inLoA, inHiA);
    columnsWhere(bt0, q.slopeB, q.hb, q.lb - q.hb, -1, left, right, inLoB, inHiB);
    int first = std::max(loA, loB), last = std::min(hiA, hiB);
    if (first > last) return false;
    if (tex.spans && !limitToSpans(q, tex, a0, b0, first, last)) return false;
    r.first = first, r.last = last;
    r.inFirst = std::max({first, inLoA, inLoB}), r.inLast = std::min({last, inHiA, inHiB});
    if (r.inFirst > r.inLast) r.inFirst = last + 1, r.inLast = last;  // none: all of it is rim
    rowValues(q, target, y, a0, b0, r);
    return true;
}

// Where pixel x of a row samples the texels, in 256ths of a texel.
struct Sample {
    uint32_t fu, fv;
};

template <bool Upright>
inline Sample sampleAt(const QuadSetup& q, const Row& r, const Columns& c, int x) {
    if constexpr (Upright) {
        return Sample{c.fu[x - c.x0], r.fv};
    } else {
        const float k = float(x - q.originX);
        const float u = std::clamp(r.u0 + q.uX * k, q.uMin, q.uMax), v = std::clamp(r.v0 + q.vX * k, q.vMin, q.vMax);
        return Sample{static_cast<uint32_t>(u * 256.0f), static_cast<uint32_t>(v * 256.0f)};
    }
}

// How much of the quad's width (along a) and height (along b) pixel x of a row holds.
template <bool Upright>
inline void coverParts(const QuadSetup& q, const Row& r, const Columns& c, int x, float& ca, float& cb) {
    if constexpr (Upright) {
        ca = c.ca[x - c.x0], cb = r.cb;
    } else {
        const float k = float(x - q.originX);
        const float sa = r.sa0 + q.saX * k, sb = r.sb0 + q.sbX * k;
        // Between two parallel edges: what lies inside both.
        ca = q.rampA.area(sa) + q.rampA.area(q.fla - sa) - 1;
        cb = q.rampB.area(sb) + q.rampB.area(q.flb - sb) - 1;
    }
}

// One pixel, covered `cover` (1..256) by the quad.
template <bool Sse2, class Pixels>
inline void blendOne(const QuadSetup& q, const Texels& tex, Sample s, uint32_t cover, uint32_t* out,
                     const Pixels& pixels) {
    const int texW = tex.width;
    const int tx = static_cast<int>(s.fu >> 8), ty = static_cast<int>(s.fv >> 8);
    const uint32_t* row0 = tex.pixels + ty * texW;
#if defined(FROTHWELL_SSE2_RASTER)
    if (Sse2 && tx < q.lastTexelX && ty < q.lastTexelY) {
        // Both pairs of neighbours in one load each.
        const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + tx));
        const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + texW + tx));
        const __m128i all = _mm_or_si128(upper, lower);
        if (_mm_cvtsi128_si32(_mm_or_si128(all, _mm_srli_si128(all, 4))) == 0) return;  // all see-through
        const uint32_t d = *out;
        *out = pixels.fromArgb(overPairs(upper, lower, s.fu & 0xFF, s.fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
        return;
    }
#endif
    const int tx1 = std::min(tx + 1, q.lastTexelX), ty1 = std::min(ty + 1, q.lastTexelY);
    const uint32_t* row1 = tex.pixels + ty1 * texW;
    const uint32_t t00 = row0[tx], t01 = row0[tx1], t10 = row1[tx], t11 = row1[tx1];
    if ((t00 | t01 | t10 | t11) == 0) return;  // all see-through
    const uint32_t d = *out;
#if defined(FROTHWELL_SSE2_RASTER)
    if (Sse2) {
        *out = pixels.fromArgb(overSse2(t00, t01, t10, t11, s.fu & 0xFF, s.fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
        return;
    }
#endif
    *out = pixels.fromArgb(overScalar(t00, t01, t10, t11, s.fu & 0xFF, s.fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
}

// A pixel at the quad's rim: weighed by how much of it the quad covers.
template <bool Sse2, bool Upright, class Pixels>
inline void blendRim(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x,
                     const Pixels& pixels) {
    float ca, cb;
    coverParts<Upright>(q, r, c, x, ca, cb);
    if (!(ca > 0 && cb > 0)) return;
    const auto cover = static_cast<uint32_t>(ca * cb * 256.0f + 0.5f);
    if (cover == 0) return;
    blendOne<Sse2>(q, tex, sampleAt<Upright>(q, r, c, x), cover, r.at(x), pixels);
}

// The ways of working out the pixels the quad wholly covers, x0..x1 of a row.
struct ScalarWay {
    static constexpr bool sse2 = false;
    template <bool Upright, class Pixels>
    static void inside(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x0, int x1,
                       const Pixels& pixels) {
        for (int x = x0; x <= x1; ++x) blendOne<false>(q, tex, sampleAt<Upright>(q, r, c, x), 256, r.at(x), pixels);
    }
};

#if defined(FROTHWELL_SSE2_RASTER)
struct Sse2Way {
    static constexpr bool sse2 = true;
    template <bool Upright, class Pixels>
    static void inside(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x0, int x1,
                       const Pixels& pixels) {
        const int texW = tex.width;
        for (int x = x0; x <= x1; ++x) {
            const Sample a = sampleAt<Upright>(q, r, c, x);
            if (x < x1) {
                // This pixel and the next at once, when the samples of both have their
                // right and lower neighbours in the source.
                const Sample b = sampleAt<Upright>(q, r, c, x + 1);
                const int txa = static_cast<int>(a.fu >> 8), tya = static_cast<int>(a.fv >> 8);
                const int txb = static_cast<int>(b.fu >> 8), tyb = static_cast<int>(b.fv >> 8);
                if (txa < q.lastTexelX && tya < q.lastTexelY && txb < q.lastTexelX && tyb < q.lastTexelY) {
                    const uint32_t* rowA = tex.pixels + tya * texW + txa;
                    const uint32_t* rowB = tex.pixels + tyb * texW + txb;
                    const __m128i upperA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowA));
                    const __m128i lowerA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowA + texW));
                    const __m128i upperB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowB));
                    const __m128i lowerB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowB + texW));
                    const __m128i any = _mm_or_si128(_mm_unpacklo_epi64(upperA, upperB), _mm_unpacklo_epi64(lowerA, lowerB));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) {  // not all see-through
                        uint32_t* out = r.at(x);
                        const uint32_t dA = out[0], dB = out[1];
                        const __m128i d2 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pixels.toArgb(dA))),
                                                              _mm_cvtsi32_si128(static_cast<int>(pixels.toArgb(dB))));
                        const __m128i m = overTwo(upperA, lowerA, a.fu & 0xFF, a.fv & 0xFF, upperB, lowerB, b.fu & 0xFF,
                                                  b.fv & 0xFF, q.tint, d2);
                        out[0] = pixels.fromArgb(static_cast<uint32_t>(_mm_cvtsi128_si32(m)), dA);
                        out[1] = pixels.fromArgb(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(m, 4))), dB);
                    }
                    ++x;
                    continue;
                }
            }
            blendOne<true>(q, tex, a, 256, r.at(x), pixels);
        }
    }
};
#endif

#if defined(FROTHWELL_SSE2_RASTER) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define FROTHWELL_AVX2_RASTER 1
// Compiled for AVX2 on its own, picked at run time when the processor has it; the rest
// of the build stays at the baseline.
#define FROTHWELL_AVX2 __attribute__((target("avx2")))

// A target's pixels as ARGB8888 and back, eight at a time, as the scalar ways do.
FROTHWELL_AVX2 inline __m256i toArgb8(const ArgbPixels&, __m256i d) { return d; }
FROTHWELL_AVX2 inline __m256i fromArgb8(const ArgbPixels&, __m256i p, __m256i) { return p; }
FROTHWELL_AVX2 inline __m256i toArgb8(const XrgbPixels&, __m256i d) { return d; }
FROTHWELL_AVX2 inline __m256i fromArgb8(const XrgbPixels&, __m256i p, __m256i d) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm256_or_si256(_mm256_andnot_si256(alpha, p), _mm256_and_si256(alpha, d));
}
FROTHWELL_AVX2 inline __m256i toArgb8(const OtherPixels& o, __m256i d) {
    return _mm256_shuffle_epi8(d, _mm256_load_si256(reinterpret_cast<const __m256i*>(o.toOrder)));
}
FROTHWELL_AVX2 inline __m256i fromArgb8(const OtherPixels& o, __m256i p, __m256i d) {
    return _mm256_or_si256(_mm256_and_si256(d, _mm256_set1_epi32(static_cast<int>(o.kept))),
                           _mm256_shuffle_epi8(p, _mm256_load_si256(reinterpret_cast<const __m256i*>(o.fromOrder))));
}

// The pairs of neighbouring texels at a, b (low half) and c, d (high half), as 32-bit
// lanes: left of a, left of b, right of a, right of b; the same for c, d.
FROTHWELL_AVX2 inline __m256i fourPairs(const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d) {
    auto pair = [](const uint32_t* p) { return reinterpret_cast<const __m128i*>(p); };
    const __m128i lo = _mm_unpacklo_epi32(_mm_loadl_epi64(pair(a)), _mm_loadl_epi64(pair(b)));
    const __m128i hi = _mm_unpacklo_epi32(_mm_loadl_epi64(pair(c)), _mm_loadl_epi64(pair(d)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// a * (256 - w) / 256 + b * w / 256, rounded, in every 16-bit lane (a, b 0..255; `w7`
// is w * 128, w 0..255): as a + (b - a) * w / 256, whose rounding multiply works in
// 32 bits and shifts arithmetically, so it is the very sum of the other ways.
FROTHWELL_AVX2 inline __m256i mix16(__m256i a, __m256i b, __m256i w7) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w7));
}

// Filtered pixels `s` (16-bit lanes) over the target's `d`: source + target * (1 -
// source alpha). (t + (t >> 8)) >> 8 is the high half of t * 257.
FROTHWELL_AVX2 inline __m256i overTarget(__m256i s, __m256i d) {
    const __m256i alpha = _mm256_shuffle_epi8(
        s, _mm256_set_epi64x(0x0F0E0F0E0F0E0F0Ell, 0x0706070607060706ll, 0x0F0E0F0E0F0E0F0Ell, 0x0706070607060706ll));
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)),
                                       _mm256_set1_epi16(128));
    return _mm256_add_epi16(s, _mm256_mulhi_epu16(t, _mm256_set1_epi16(257)));  // / 255
}

// Eight neighbouring pixels wholly covered by the quad, sampled at fu, fv (256ths of a
// texel, left pixel first), at `out`; those before `from` are left as they are. Gives
// what overPairs() gives each, in the same places. False (nothing drawn) when a sample
// lacks its right or lower neighbour in the source.
template <class Pixels>
FROTHWELL_AVX2 inline bool blendEight(const QuadSetup& q, const Texels& tex, __m256i fu, __m256i fv, uint32_t* out,
                                      int from, const Pixels& pixels) {
    const __m256i tx = _mm256_srli_epi32(fu, 8), ty = _mm256_srli_epi32(fv, 8);
    const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(q.lastTexelX), tx),
                                            _mm256_cmpgt_epi32(_mm256_set1_epi32(q.lastTexelY), ty));
    if (_mm256_movemask_epi8(inside) != -1) return false;
    const int texW = tex.width;
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_mullo_epi32(ty, _mm256_set1_epi32(texW)), tx));
    const uint32_t *t = tex.pixels, *t1 = tex.pixels + texW;  // a row and the next
    // Pixels 0, 1, 4, 5 and 2, 3, 6, 7: the order the results come back in from the
    // halves' 16-bit lanes packed to bytes.
    const __m256i upper01 = fourPairs(t + at[0], t + at[1], t + at[4], t + at[5]);
    const __m256i upper23 = fourPairs(t + at[2], t + at[3], t + at[6], t + at[7]);
    const __m256i lower01 = fourPairs(t1 + at[0], t1 + at[1], t1 + at[4], t1 + at[5]);
    const __m256i lower23 = fourPairs(t1 + at[2], t1 + at[3], t1 + at[6], t1 + at[7]);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(upper01, upper23), _mm256_or_si256(lower01, lower23));
    if (_mm256_testz_si256(any, any)) return true;  // all see-through

    // Each pixel's weights (times 128) spread over its four lanes.
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i across = _mm256_slli_epi32(_mm256_and_si256(fu, byte), 7);
    const __m256i down = _mm256_slli_epi32(_mm256_and_si256(fv, byte), 7);
    const __m256i of01 = _mm256_set_epi64x(0x0504050405040504ll, 0x0100010001000100ll, 0x0504050405040504ll,
                                           0x0100010001000100ll);
    const __m256i of23 = _mm256_set_epi64x(0x0D0C0D0C0D0C0D0Cll, 0x0908090809080908ll, 0x0D0C0D0C0D0C0D0Cll,
                                           0x0908090809080908ll);
    const __m256i zero = _mm256_setzero_si256();
    // Down the left and the right texels, then across.
    const __m256i down01 = _mm256_shuffle_epi8(down, of01), down23 = _mm256_shuffle_epi8(down, of23);
    __m256i s01 = mix16(mix16(_mm256_unpacklo_epi8(upper01, zero), _mm256_unpacklo_epi8(lower01, zero), down01),
                        mix16(_mm256_unpackhi_epi8(upper01, zero), _mm256_unpackhi_epi8(lower01, zero), down01),
                        _mm256_shuffle_epi8(across, of01));
    __m256i s23 = mix16(mix16(_mm256_unpacklo_epi8(upper23, zero), _mm256_unpacklo_epi8(lower23, zero), down23),
                        mix16(_mm256_unpackhi_epi8(upper23, zero), _mm256_unpackhi_epi8(lower23, zero), down23),
                        _mm256_shuffle_epi8(across, of23));
    if (!q.tint.plain) {
        uint64_t lanes;
        std::memcpy(&lanes, q.tint.lanes, sizeof lanes);
        const __m256i m = _mm256_set1_epi64x(static_cast<long long>(lanes)), half = _mm256_set1_epi16(128);
        s01 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s01, m), half), 8);
        s23 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s23, m), half), 8);
    }

    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    __m256i result;
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (q.tint.plain &&
        _mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(upper01, upper23), _mm256_and_si256(lower01, lower23)),
                           alphaBytes)) {
        result = _mm256_packus_epi16(s01, s23);  // every texel opaque: so is every result
    } else {
        // A see-through result leaves a pixel as it was (d * 255 / 255 is exact), an
        // opaque one replaces it.
        const __m256i dArgb = toArgb8(pixels, d);
        result = _mm256_packus_epi16(overTarget(s01, _mm256_unpacklo_epi8(dArgb, zero)),
                                     overTarget(s23, _mm256_unpackhi_epi8(dArgb, zero)));
    }
    result = fromArgb8(pixels, result, d);
    if (from > 0)
        result = _mm256_blendv_epi8(d, result, _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                                  _mm256_set1_epi32(from - 1)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
    return true;
}

template <bool Upright, class Pixels>
FROTHWELL_AVX2 void insideAvx2(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x0, int x1,
                               const Pixels& pixels) {
    // Eight at a time; the last eight end at x1, leaving those already drawn as they are.
    if (x1 - x0 < 7) return Sse2Way::inside<Upright>(q, tex, r, c, x0, x1, pixels);
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int x = x0; x <= x1;) {
        const int bx = std::min(x, x1 - 7), from = x - bx;
        __m256i fu, fv;
        if constexpr (Upright) {
            fu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.fu + (bx - c.x0)));
            fv = _mm256_set1_epi32(static_cast<int>(r.fv));
        } else {
            // As sampleAt(): the same single-precision sums, clamped, in 256ths.
            const __m256 k = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(bx - q.originX), steps));
            const __m256 scale = _mm256_set1_ps(256.0f);
            const __m256 u = _mm256_min_ps(
                _mm256_max_ps(_mm256_add_ps(_mm256_set1_ps(r.u0), _mm256_mul_ps(_mm256_set1_ps(q.uX), k)),
                              _mm256_set1_ps(q.uMin)),
                _mm256_set1_ps(q.uMax));
            const __m256 v = _mm256_min_ps(
                _mm256_max_ps(_mm256_add_ps(_mm256_set1_ps(r.v0), _mm256_mul_ps(_mm256_set1_ps(q.vX), k)),
                              _mm256_set1_ps(q.vMin)),
                _mm256_set1_ps(q.vMax));
            fu = _mm256_cvttps_epi32(_mm256_mul_ps(u, scale));
            fv = _mm256_cvttps_epi32(_mm256_mul_ps(v, scale));
        }
        if (!blendEight(q, tex, fu, fv, r.at(bx), from, pixels)) {
            _mm256_zeroupper();
            Sse2Way::inside<Upright>(q, tex, r, c, x, bx + 7, pixels);
        }
        x = bx + 8;
    }
    // The compiler leaves the upper halves of the registers in use; legacy SSE code after
    // (the rim pixels, SDL's blitters) would run far slower beside them.
    _mm256_zeroupper();
}

struct Avx2Way {
    static constexpr bool sse2 = true;
    template <bool Upright, class Pixels>
    static void inside(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x0, int x1,
                       const Pixels& pixels) {
        insideAvx2<Upright>(q, tex, r, c, x0, x1, pixels);
    }
};
#endif

template <class Way, bool Upright, class Pixels>
void fillRows(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area, const Columns& c,
              const Pixels& pixels) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        Row r;
        if (!rowAt(q, tex, target, area, y, r)) continue;
        if constexpr (Upright) {
            float ca;
            r.fv = sampleAt<false>(q, r, c, area.x).fv;
            coverParts<false>(q, r, c, area.x, ca, r.cb);
        }
        for (int x = r.first; x < r.inFirst; ++x) blendRim<Way::sse2, Upright>(q, tex, r, c, x, pixels);
        if (r.inFirst <= r.inLast) Way::template inside<Upright>(q, tex, r, c, r.inFirst, r.inLast, pixels);
        for (int x = std::max(r.inLast + 1, r.first); x <= r.last; ++x)
            blendRim<Way::sse2, Upright>(q, tex, r, c, x, pixels);
    }
}

template <class Way, bool Upright>
void fillAs(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area, const Columns& c) {
    const int rs = target.rShift, gs = target.gShift, bs = target.bShift, as = target.aShift;
    if (rs == 16 && gs == 8 && bs == 0 && as == 24) {
        fillRows<Way, Upright>(q, tex, target, area, c, ArgbPixels{});
    } else if (rs == 16 && gs == 8 && bs == 0 && as < 0) {
        fillRows<Way, Upright>(q, tex, target, area, c, XrgbPixels{});
    } else {
        const uint32_t written = (0xFFu << rs) | (0xFFu << gs) | (0xFFu << bs) | (as >= 0 ? 0xFFu << as : 0u);
        fillRows<Way, Upright>(q, tex, target, area, c, OtherPixels(rs, gs, bs, as, ~written));
    }
}

template <class Way>
void fillWith(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
              const Columns* upright) {
    if (upright)
        fillAs<Way, true>(q, tex, target, area, *upright);
    else
        fillAs<Way, false>(q, tex, target, area, Columns{});
}

}  // namespace

bool rasterWayAvailable(RasterWay way) {
    switch (way) {
        case RasterWay::Scalar:
            return true;
        case RasterWay::Sse2:
#if defined(FROTHWELL_SSE2_RASTER)
            return true;
#else
            return false;
#endif
        case RasterWay::Avx2:
#if defined(FROTHWELL_AVX2_RASTER)
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
    }
    return false;
}

RasterWay fastestRasterWay() {
    static const RasterWay fastest = rasterWayAvailable(RasterWay::Avx2)   ? RasterWay::Avx2
                                     : rasterWayAvailable(RasterWay::Sse2) ? RasterWay::Sse2
                                                                           : RasterWay::Scalar;
    return fastest;
}

bool drawableQuad(const engine::Quad& dst) {
    const PointF* p = dst.p;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return true;
    const double e1x = double(p[1].x) - p[0].x, e1y = double(p[1].y) - p[0].y;
    const double e2x = double(p[3].x) - p[0].x, e2y = double(p[3].y) - p[0].y;
    const double gap = std::hypot(double(p[2].x) - p[1].x - e2x, double(p[2].y) - p[1].y - e2y);
    return gap <= 0.01 + 1e-4 * (std::hypot(e1x, e1y) + std::hypot(e2x, e2y));
}

bool drawTexturedQuad(const Texels& tex, const engine::RectF& src, const engine::Quad& dst, SDL_Color tint,
                      const RasterTarget& target, const RectI& clip) {
    return drawTexturedQuad(tex, src, dst, tint, target, clip, fastestRasterWay());
}

bool drawTexturedQuad(const Texels& tex, const engine::RectF& src, const engine::Quad& dst, SDL_Color tint,
                      const RasterTarget& target, const RectI& clip, RasterWay way) {
    const PointF* p = dst.p;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return true;
    if (!drawableQuad(dst)) return false;
    const double e1x = double(p[1].x) - p[0].x, e1y = double(p[1].y) - p[0].y;  // along the image's top
    const double e2x = double(p[3].x) - p[0].x, e2y = double(p[3].y) - p[0].y;  // down its left side
    const double len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
    const double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-6) || tint.a == 0 || tex.width <= 0 || tex.height <= 0 || !(src.w > 0) ||
        !(src.h > 0))
        return true;

    // The quad's pixels inside the clip and the target.
    const int x0 = std::max(target.area.x, clip.x), y0 = std::max(target.area.y, clip.y);
    const int x1 = std::min(target.area.x + target.area.w, clip.x + clip.w);
    const int y1 = std::min(target.area.y + target.area.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return true;
    const std::optional<RectI> area = quadPixelBounds(dst, RectI{x0, y0, x1 - x0, y1 - y0});
    if (!area) return true;

    QuadSetup q{};
    // Within the target, which every clip of it shares, so that steps stay short.
    q.originX = static_cast<int>(std::clamp(std::floor(double(std::min({p[0].x, p[1].x, p[2].x, p[3].x}))),
                                            double(target.area.x), double(target.area.x) + target.area.w));
    q.p0x = p[0].x, q.p0y = p[0].y;
    q.daX = e2y / det, q.daY = -e2x / det;
    q.dbX = -e1y / det, q.dbY = e1x / det;
    q.la = std::fabs(det) / len2, q.lb = std::fabs(det) / len1;
    q.rampA = EdgeRamp::across(e2y / len2, e2x / len2);
    q.rampB = EdgeRamp::across(e1y / len1, e1x / len1);
    q.ha = q.rampA.half, q.hb = q.rampB.half;
    q.srcX = src.x, q.srcY = src.y, q.srcW = src.w, q.srcH = src.h;
    q.slopeA = Slope::of(q.daX * q.la), q.slopeB = Slope::of(q.dbX * q.lb), q.slopeU = Slope::of(q.daX * q.srcW);
    q.fla = float(q.la), q.flb = float(q.lb);
    q.saX = float(q.daX * q.la), q.sbX = float(q.dbX * q.lb);
    q.uX = float(q.daX * q.srcW), q.vX = float(q.dbX * q.srcH);
    const int firstX = static_cast<int>(std::clamp(std::floor(double(src.x)), 0.0, tex.width - 1.0));
    const int firstY = static_cast<int>(std::clamp(std::floor(double(src.y)), 0.0, tex.height - 1.0));
    q.lastTexelX = static_cast<int>(std::clamp(std::ceil(double(src.x) + src.w) - 1, double(firstX), tex.width - 1.0));
    q.lastTexelY = static_cast<int>(std::clamp(std::ceil(double(src.y) + src.h) - 1, double(firstY), tex.height - 1.0));
    q.uMin = float(firstX), q.uMax = float(q.lastTexelX), q.vMin = float(firstY), q.vMax = float(q.lastTexelY);

    const auto opacity = static_cast<uint16_t>((tint.a * 256u + 127u) / 255u);
    // Never more than the opacity, which keeps the colour within the alpha.
    auto colour = [&](Uint8 c) {
        return std::min(opacity, static_cast<uint16_t>((uint32_t(c) * tint.a * 256u + 32512u) / 65025u));
    };
    q.tint = Tint{{colour(tint.b), colour(tint.g), colour(tint.r), opacity, 0, 0, 0, 0},
                  tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255};

    // Upright (only scaled, perhaps mirrored): a is the same down every column and b
    // along every row, so each column's u and edge cover are worked out once, as a row
    // would work them out, into buffers kept from one draw to the next.
    Columns columns;
    const bool upright = e1y == 0 && e2x == 0;
    if (upright) {
        thread_local std::vector<uint32_t> fu;
        thread_local std::vector<float> ca;
        fu.resize(static_cast<std::size_t>(area->w));
        ca.resize(static_cast<std::size_t>(area->w));
        Row r;
        const double dy = area->y + 0.5 - q.p0y;  // as rowAt()
        rowValues(q, target, area->y, -q.p0x * q.daX + dy * q.daY, -q.p0x * q.dbX + dy * q.dbY, r);
        const Columns none;
        for (int i = 0; i < area->w; ++i) {
            float cb;
            fu[static_cast<std::size_t>(i)] = sampleAt<false>(q, r, none, area->x + i).fu;
            coverParts<false>(q, r, none, area->x + i, ca[static_cast<std::size_t>(i)], cb);
        }
        columns = Columns{fu.data(), ca.data(), area->x};
    }

    way = std::min(way, fastestRasterWay());
    const Columns* byColumn = upright ? &columns : nullptr;
#if defined(FROTHWELL_AVX2_RASTER)
    if (way == RasterWay::Avx2) return fillWith<Avx2Way>(q, tex, target, *area, byColumn), true;
#endif
#if defined(FROTHWELL_SSE2_RASTER)
    if (way == RasterWay::Sse2) return fillWith<Sse2Way>(q, tex, target, *area, byColumn), true;
#endif
    fillWith<ScalarWay>(q, tex, target, *area, byColumn);
    return true;
}

void unpremultiplyArgb(uint8_t* pixels, int pitch, int width, int height) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + y * pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = row[x];
            const uint32_t a = px >> 24;
            if (a == 255 || a == 0) continue;
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            row[x] = (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
        }
    }
}

}  // namespace backends::sdl
