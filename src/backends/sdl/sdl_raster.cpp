#include "backends/sdl/sdl_raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// Narrows the columns first..last to those whose centre X has `at0 + slope * X`
// between `min` and `max`, give or take `slack` columns on each side (negative: fewer);
// leaves first > last when there is none.
void limitColumns(double at0, double slope, double min, double max, int slack, int& first, int& last) {
    if (!(max > min)) {
        first = last + 1;
        return;
    }
    if (std::fabs(slope) < 1e-12) {
        if (!(at0 >= min && at0 <= max)) first = last + 1;
        return;
    }
    double x1 = (min - at0) / slope, x2 = (max - at0) / slope;
    if (x1 > x2) std::swap(x1, x2);
    // Pixel x has its centre at x + 0.5.
    const double lo = std::ceil(x1 - 0.5) - slack, hi = std::floor(x2 - 0.5) + slack;
    if (lo > first) first = static_cast<int>(std::min(lo, static_cast<double>(last) + 1));
    if (hi < last) last = static_cast<int>(std::max(hi, static_cast<double>(first) - 1));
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
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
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
    SDL_FreeSurface(argb);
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
// target * (1 - source alpha). All premultiplied ARGB8888. Both ways of working it out
// below give the same bits.
#if defined(__SSE2__) && !defined(FROTHWELL_SCALAR_RASTER)
#define FROTHWELL_SSE2_RASTER 1
// As over() below, with the texels given as the upper and lower pair of pixels, each in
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

inline uint32_t over(uint32_t t00, uint32_t t01, uint32_t t10, uint32_t t11, uint32_t across, uint32_t down,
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
#else
inline uint32_t over(uint32_t t00, uint32_t t01, uint32_t t10, uint32_t t11, uint32_t across, uint32_t down,
                     const Tint& tint, uint32_t cover, uint32_t d) {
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
        // As above: no lane passes 255 in the sum.
        uint64_t t = spread(d) * keep + kLaneHalf;
        t = ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;  // / 255
        s += t;
    }
    return gather(s);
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
    // Texel coordinates (texel centres at whole numbers) are kept between the first
    // and last texel under the source rectangle.
    float uMin, uMax, vMin, vMax;
    int lastTexelX, lastTexelY;
    int originX;  // the quad's leftmost pixel column, or the target's when it lies further out
    Tint tint;
};

// Narrows the columns first..last of a row to those whose samples may touch a texel
// that is not wholly see-through, by the spans of the texel rows the row samples; false
// when none may. `a0`, `b0`: the row's a and b at X = 0.
bool limitToSpans(const QuadSetup& q, const Texels& tex, double a0, double b0, int& first, int& last) {
    // Texel coordinates at the pixel centre X + 0.5 are at0 + slope * (X + 0.5).
    const double u0 = q.srcX + a0 * q.srcW - 0.5, uSlope = q.daX * q.srcW;
    const double v0 = q.srcY + b0 * q.srcH - 0.5, vSlope = q.dbX * q.srcH;
    const double vA = v0 + vSlope * (first + 0.5), vB = v0 + vSlope * (last + 0.5);
    // The texel rows sampled, each sample reading its row and the next.
    const int rowFirst = static_cast<int>(std::clamp(std::floor(std::min(vA, vB)), double(q.vMin), double(q.vMax)));
    const int rowLast =
        std::min(q.lastTexelY, static_cast<int>(std::clamp(std::floor(std::max(vA, vB)), double(q.vMin), double(q.vMax))) + 1);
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
    limitColumns(u0, uSlope, uLo, uHi, 1, first, last);
    return first <= last;
}

template <class Pixels>
void fillRows(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
              const Pixels& pixels) {
    const float fla = float(q.la), flb = float(q.lb);
    const float saX = float(q.daX * q.la), sbX = float(q.dbX * q.lb);
    const float uX = float(q.daX * q.srcW), vX = float(q.dbX * q.srcH);
    const int texW = tex.width;

    for (int y = area.y; y < area.y + area.h; ++y) {
        const double dy = y + 0.5 - q.p0y;
        const double a0 = -q.p0x * q.daX + dy * q.daY, b0 = -q.p0x * q.dbX + dy * q.dbY;  // at X = 0
        int first = area.x, last = area.x + area.w - 1;
        limitColumns(a0 * q.la, q.daX * q.la, -q.ha, q.la + q.ha, 1, first, last);
        limitColumns(b0 * q.lb, q.dbX * q.lb, -q.hb, q.lb + q.hb, 1, first, last);
        if (first > last) continue;
        if (tex.spans && !limitToSpans(q, tex, a0, b0, first, last)) continue;
        // The columns the quad wholly covers (less one each side, for the rounding).
        int inFirst = first, inLast = last;
        limitColumns(a0 * q.la, q.daX * q.la, q.ha, q.la - q.ha, -1, inFirst, inLast);
        limitColumns(b0 * q.lb, q.dbX * q.lb, q.hb, q.lb - q.hb, -1, inFirst, inLast);

        // Values at the quad's leftmost column; along the row they are stepped by
        // multiples (sums would drift on wide quads). Counted from there, not from the
        // first pixel drawn, a pixel comes out the same under any clip.
        const double aFirst = a0 + q.daX * (q.originX + 0.5), bFirst = b0 + q.dbX * (q.originX + 0.5);
        const float sa0 = float(aFirst * q.la), sb0 = float(bFirst * q.lb);
        const float u0 = float(q.srcX + aFirst * q.srcW - 0.5), v0 = float(q.srcY + bFirst * q.srcH - 0.5);
        auto* out = reinterpret_cast<uint32_t*>(target.pixels + (y - target.area.y) * target.pitch) +
                    (first - target.area.x);

        for (int x = first; x <= last; ++x, ++out) {
            const float k = float(x - q.originX);
#if defined(FROTHWELL_SSE2_RASTER)
            if (x >= inFirst && x < inLast) {
                // This pixel and the next both wholly covered: both at once, when the
                // samples of both have their right and lower neighbours in the source.
                const float k1 = float(x + 1 - q.originX);
                const float ua = std::clamp(u0 + uX * k, q.uMin, q.uMax), va = std::clamp(v0 + vX * k, q.vMin, q.vMax);
                const float ub = std::clamp(u0 + uX * k1, q.uMin, q.uMax), vb = std::clamp(v0 + vX * k1, q.vMin, q.vMax);
                const auto fua = static_cast<uint32_t>(ua * 256.0f), fva = static_cast<uint32_t>(va * 256.0f);
                const auto fub = static_cast<uint32_t>(ub * 256.0f), fvb = static_cast<uint32_t>(vb * 256.0f);
                const int txa = static_cast<int>(fua >> 8), tya = static_cast<int>(fva >> 8);
                const int txb = static_cast<int>(fub >> 8), tyb = static_cast<int>(fvb >> 8);
                if (txa < q.lastTexelX && tya < q.lastTexelY && txb < q.lastTexelX && tyb < q.lastTexelY) {
                    const uint32_t* rowA = tex.pixels + tya * texW + txa;
                    const uint32_t* rowB = tex.pixels + tyb * texW + txb;
                    const __m128i upperA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowA));
                    const __m128i lowerA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowA + texW));
                    const __m128i upperB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowB));
                    const __m128i lowerB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rowB + texW));
                    const __m128i any = _mm_or_si128(_mm_unpacklo_epi64(upperA, upperB), _mm_unpacklo_epi64(lowerA, lowerB));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF) {  // not all see-through
                        const uint32_t dA = out[0], dB = out[1];
                        const __m128i d2 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pixels.toArgb(dA))),
                                                              _mm_cvtsi32_si128(static_cast<int>(pixels.toArgb(dB))));
                        const __m128i r = overTwo(upperA, lowerA, fua & 0xFF, fva & 0xFF, upperB, lowerB, fub & 0xFF,
                                                  fvb & 0xFF, q.tint, d2);
                        out[0] = pixels.fromArgb(static_cast<uint32_t>(_mm_cvtsi128_si32(r)), dA);
                        out[1] = pixels.fromArgb(static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r, 4))), dB);
                    }
                    ++x, ++out;
                    continue;
                }
            }
#endif
            uint32_t cover = 256;
            if (x < inFirst || x > inLast) {
                const float sa = sa0 + saX * k, sb = sb0 + sbX * k;
                // Between two parallel edges: what lies inside both.
                const float ca = q.rampA.area(sa) + q.rampA.area(fla - sa) - 1;
                const float cb = q.rampB.area(sb) + q.rampB.area(flb - sb) - 1;
                if (!(ca > 0 && cb > 0)) continue;
                cover = static_cast<uint32_t>(ca * cb * 256.0f + 0.5f);
                if (cover == 0) continue;
            }

            const float u = std::clamp(u0 + uX * k, q.uMin, q.uMax), v = std::clamp(v0 + vX * k, q.vMin, q.vMax);
            const auto fu = static_cast<uint32_t>(u * 256.0f), fv = static_cast<uint32_t>(v * 256.0f);
            const int tx = static_cast<int>(fu >> 8), ty = static_cast<int>(fv >> 8);
            const uint32_t* row0 = tex.pixels + ty * texW;
#if defined(FROTHWELL_SSE2_RASTER)
            if (tx < q.lastTexelX && ty < q.lastTexelY) {
                // Both pairs of neighbours in one load each.
                const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + tx));
                const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + texW + tx));
                const __m128i all = _mm_or_si128(upper, lower);
                if (_mm_cvtsi128_si32(_mm_or_si128(all, _mm_srli_si128(all, 4))) == 0) continue;  // all see-through
                const uint32_t d = *out;
                *out = pixels.fromArgb(overPairs(upper, lower, fu & 0xFF, fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
                continue;
            }
#endif
            const int tx1 = std::min(tx + 1, q.lastTexelX), ty1 = std::min(ty + 1, q.lastTexelY);
            const uint32_t* row1 = tex.pixels + ty1 * texW;
            const uint32_t t00 = row0[tx], t01 = row0[tx1], t10 = row1[tx], t11 = row1[tx1];
            if ((t00 | t01 | t10 | t11) == 0) continue;  // all see-through
            const uint32_t d = *out;
            *out = pixels.fromArgb(over(t00, t01, t10, t11, fu & 0xFF, fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
        }
    }
}

}  // namespace

bool drawTexturedQuad(const Texels& tex, const engine::RectF& src, const engine::Quad& dst, SDL_Color tint,
                      const RasterTarget& target, const RectI& clip) {
    const PointF* p = dst.p;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return true;
    const double e1x = double(p[1].x) - p[0].x, e1y = double(p[1].y) - p[0].y;  // along the image's top
    const double e2x = double(p[3].x) - p[0].x, e2y = double(p[3].y) - p[0].y;  // down its left side
    const double len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
    const double gap = std::hypot(double(p[2].x) - p[1].x - e2x, double(p[2].y) - p[1].y - e2y);
    if (gap > 0.01 + 1e-4 * (len1 + len2)) return false;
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

    const int rs = target.rShift, gs = target.gShift, bs = target.bShift, as = target.aShift;
    if (rs == 16 && gs == 8 && bs == 0 && as == 24) {
        fillRows(q, tex, target, *area, ArgbPixels{});
    } else if (rs == 16 && gs == 8 && bs == 0 && as < 0) {
        fillRows(q, tex, target, *area, XrgbPixels{});
    } else {
        const uint32_t written = (0xFFu << rs) | (0xFFu << gs) | (0xFFu << bs) | (as >= 0 ? 0xFFu << as : 0u);
        fillRows(q, tex, target, *area, OtherPixels{rs, gs, bs, as, ~written});
    }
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
