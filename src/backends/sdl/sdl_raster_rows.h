#pragma once
// What every way of the turned-image rasteriser shares (sdl_raster.cpp sets a quad up and
// picks the way; the plain way, SSE2 and AVX2 each have a file of their own): the setup
// of a quad, the columns of a row it touches and those it wholly covers, where a pixel
// samples the texels and how much of it the quad covers, the target's channel orders,
// and the row loop, which blends each rim pixel alone and hands the inside of the row
// to the way.
//
// A way is a struct with
//   template <class Pixels> static void one(q, tex, Sample, cover, uint32_t* out, pixels):
//       one pixel, covered `cover` (1..256) by the quad;
//   template <bool Upright, class Pixels> static void inside(q, tex, row, columns, x0, x1,
//       pixels): the pixels x0..x1 of a row, all wholly covered.
// The functions here are internal to each file that includes them, so that each way's
// loop is compiled with all of them in view.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "backends/sdl/sdl_raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define FROTHWELL_SSE2_RASTER 1
#endif
#if defined(FROTHWELL_SSE2_RASTER) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define FROTHWELL_AVX2_RASTER 1
#endif

namespace backends::sdl::raster {

using engine::PointF;
using engine::RectI;

// A value that runs linearly along a row, as its slope per column and the slope's
// inverse (0 when it is flat), so that finding columns by it needs no division.
struct Slope {
    double slope = 0, inverse = 0;
    static Slope of(double s) { return Slope{s, std::fabs(s) < 1e-12 ? 0.0 : 1 / s}; }
};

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

// The tint (colour times opacity, and opacity) in 256ths, in the lanes B G R A of a
// pixel; `plain` when it changes nothing (white, opaque).
struct Tint {
    alignas(16) uint16_t lanes[8];
    bool plain;
};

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

// Where pixel x of a row samples the texels, in 256ths of a texel.
struct Sample {
    uint32_t fu, fv;
};

// Each way's filling of the quad's pixels inside `area`, by column when `upright` is
// given (an upright quad), else pixel by pixel.
void fillPlain(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
               const Columns* upright);
#if defined(FROTHWELL_SSE2_RASTER)
void fillSse2(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
              const Columns* upright);
#endif
#if defined(FROTHWELL_AVX2_RASTER)
void fillAvx2(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
              const Columns* upright);
#endif

namespace {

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

// The texels a sample at texel (tx, ty) mixes: it, the one to its right, the one below
// and the one below that, those past the last texel under the source held at it.
struct Around {
    uint32_t t00, t01, t10, t11;
};
inline Around texelsAround(const QuadSetup& q, const Texels& tex, int tx, int ty) {
    const int tx1 = std::min(tx + 1, q.lastTexelX), ty1 = std::min(ty + 1, q.lastTexelY);
    const uint32_t* row0 = tex.pixels + ty * tex.width;
    const uint32_t* row1 = tex.pixels + ty1 * tex.width;
    return Around{row0[tx], row0[tx1], row1[tx], row1[tx1]};
}

// A pixel at the quad's rim: weighed by how much of it the quad covers.
template <class Way, bool Upright, class Pixels>
inline void blendRim(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x,
                     const Pixels& pixels) {
    float ca, cb;
    coverParts<Upright>(q, r, c, x, ca, cb);
    if (!(ca > 0 && cb > 0)) return;
    const auto cover = static_cast<uint32_t>(ca * cb * 256.0f + 0.5f);
    if (cover == 0) return;
    Way::one(q, tex, sampleAt<Upright>(q, r, c, x), cover, r.at(x), pixels);
}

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
        for (int x = r.first; x < r.inFirst; ++x) blendRim<Way, Upright>(q, tex, r, c, x, pixels);
        if (r.inFirst <= r.inLast) Way::template inside<Upright>(q, tex, r, c, r.inFirst, r.inLast, pixels);
        for (int x = std::max(r.inLast + 1, r.first); x <= r.last; ++x)
            blendRim<Way, Upright>(q, tex, r, c, x, pixels);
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
}  // namespace backends::sdl::raster
