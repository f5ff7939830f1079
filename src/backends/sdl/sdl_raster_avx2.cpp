// The AVX2 way of the rasteriser: eight neighbouring pixels wholly covered at once, the
// rims and what it cannot take eight at a time left to the SSE2 way. Compiled for AVX2
// on its own (a function attribute), picked at run time when the processor has it; the
// rest of the build stays at the baseline.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "backends/sdl/sdl_raster_sse2.h"

#if defined(FROTHWELL_AVX2_RASTER)
#include <immintrin.h>

namespace backends::sdl::raster {
namespace {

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

// Filtered pixels s01 (pixels 0, 1, 4, 5 in 16-bit lanes) and s23 (2, 3, 6, 7) tinted
// and blended over the eight target pixels at `out`, those before `from` left as they
// are. `opaque`: all of what they were filtered from is opaque, so are they, and they
// replace the target's pixels.
template <class Pixels>
FROTHWELL_AVX2 inline void storeEight(const QuadSetup& q, __m256i s01, __m256i s23, bool opaque, uint32_t* out,
                                      int from, const Pixels& pixels) {
    if (!q.tint.plain) {
        uint64_t lanes;
        std::memcpy(&lanes, q.tint.lanes, sizeof lanes);
        const __m256i m = _mm256_set1_epi64x(static_cast<long long>(lanes)), half = _mm256_set1_epi16(128);
        s01 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s01, m), half), 8);
        s23 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s23, m), half), 8);
    }
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    __m256i result;
    if (q.tint.plain && opaque) {
        result = _mm256_packus_epi16(s01, s23);  // every texel opaque: so is every result
    } else {
        // A see-through result leaves a pixel as it was (d * 255 / 255 is exact), an
        // opaque one replaces it.
        const __m256i zero = _mm256_setzero_si256(), dArgb = toArgb8(pixels, d);
        result = _mm256_packus_epi16(overTarget(s01, _mm256_unpacklo_epi8(dArgb, zero)),
                                     overTarget(s23, _mm256_unpackhi_epi8(dArgb, zero)));
    }
    result = fromArgb8(pixels, result, d);
    if (from > 0)
        result = _mm256_blendv_epi8(d, result, _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                                  _mm256_set1_epi32(from - 1)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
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
    const __m256i texels = _mm256_and_si256(_mm256_and_si256(upper01, upper23), _mm256_and_si256(lower01, lower23));
    storeEight(q, s01, s23, _mm256_testc_si256(texels, _mm256_set1_epi32(static_cast<int>(0xFF000000u))), out, from,
               pixels);
    return true;
}

// The pixels `from`..7 of eight neighbouring pixels of an upright quad's row, wholly
// covered, sampled at fu (256ths of a texel, left pixel first) across `mixed`: the row's
// two texel rows already mixed down by its weight, one texel a column from column
// `mixedX` on, with a last column that repeats the one before (so that every sample has
// a right neighbour). Mixing down once a column rather than twice a pixel gives the same
// sums as blendEight(), in the same order, so the very bits.
template <class Pixels>
FROTHWELL_AVX2 inline void blendEightMixed(const QuadSetup& q, const uint32_t* mixed, int mixedX, __m256i fu,
                                           uint32_t* out, int from, const Pixels& pixels) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_sub_epi32(_mm256_srli_epi32(fu, 8), _mm256_set1_epi32(mixedX)));
    const uint32_t* m = mixed;
    const __m256i pairs01 = fourPairs(m + at[0], m + at[1], m + at[4], m + at[5]);
    const __m256i pairs23 = fourPairs(m + at[2], m + at[3], m + at[6], m + at[7]);
    const __m256i any = _mm256_or_si256(pairs01, pairs23);
    if (_mm256_testz_si256(any, any)) return;  // all see-through

    const __m256i across = _mm256_slli_epi32(_mm256_and_si256(fu, _mm256_set1_epi32(0xFF)), 7);
    const __m256i of01 = _mm256_set_epi64x(0x0504050405040504ll, 0x0100010001000100ll, 0x0504050405040504ll,
                                           0x0100010001000100ll);
    const __m256i of23 = _mm256_set_epi64x(0x0D0C0D0C0D0C0D0Cll, 0x0908090809080908ll, 0x0D0C0D0C0D0C0D0Cll,
                                           0x0908090809080908ll);
    const __m256i zero = _mm256_setzero_si256();
    __m256i s01 = mix16(_mm256_unpacklo_epi8(pairs01, zero), _mm256_unpackhi_epi8(pairs01, zero),
                        _mm256_shuffle_epi8(across, of01));
    __m256i s23 = mix16(_mm256_unpacklo_epi8(pairs23, zero), _mm256_unpackhi_epi8(pairs23, zero),
                        _mm256_shuffle_epi8(across, of23));
    storeEight(q, s01, s23,
               _mm256_testc_si256(_mm256_and_si256(pairs01, pairs23), _mm256_set1_epi32(static_cast<int>(0xFF000000u))),
               out, from, pixels);
}

// The texel row ty and the one below it (the last held at itself) mixed down by `down`
// (0..255) into `mixed`, for the columns first..last and the right neighbour of the last
// (the last column once more when it is the source's last).
FROTHWELL_AVX2 inline void mixDown(const QuadSetup& q, const Texels& tex, int ty, uint32_t down, int first, int last,
                                   uint32_t* mixed) {
    const int end = std::min(last + 1, q.lastTexelX);
    const uint32_t* upper = tex.pixels + ty * tex.width;
    const uint32_t* lower = tex.pixels + std::min(ty + 1, q.lastTexelY) * tex.width;
    const __m256i w7 = _mm256_set1_epi16(static_cast<short>(down << 7)), zero = _mm256_setzero_si256();
    int x = first;
    for (; x + 8 <= end + 1; x += 8) {
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
        const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
        const __m256i lo = mix16(_mm256_unpacklo_epi8(u, zero), _mm256_unpacklo_epi8(l, zero), w7);
        const __m256i hi = mix16(_mm256_unpackhi_epi8(u, zero), _mm256_unpackhi_epi8(l, zero), w7);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixed + (x - first)), _mm256_packus_epi16(lo, hi));
    }
    for (; x <= end; ++x) {
        const __m128i u = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(upper[x])), _mm_setzero_si128());
        const __m128i l = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(lower[x])), _mm_setzero_si128());
        const __m128i m = _mm_add_epi16(u, _mm_mulhrs_epi16(_mm_sub_epi16(l, u), _mm_set1_epi16(static_cast<short>(down << 7))));
        mixed[x - first] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
    }
    if (end == last) mixed[last + 1 - first] = mixed[last - first];
}

template <bool Upright, class Pixels>
FROTHWELL_AVX2 void insideAvx2(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x0, int x1,
                               const Pixels& pixels) {
    // Eight at a time; the last eight end at x1, leaving those already drawn as they are.
    if (x1 - x0 < 7) return Sse2Way::inside<Upright>(q, tex, r, c, x0, x1, pixels);
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    if constexpr (Upright) {
        // Every pixel of the row samples the same two texel rows: they are mixed down once
        // for the columns the row reads, when that is no more work than mixing them for
        // each pixel (an image drawn larger, or not much smaller).
        const uint32_t a = c.fu[x0 - c.x0] >> 8, b = c.fu[x1 - c.x0] >> 8;
        const int first = static_cast<int>(std::min(a, b)), last = static_cast<int>(std::max(a, b));
        if (last - first < 2 * (x1 - x0 + 1)) {
            thread_local std::vector<uint32_t> mixed;
            if (mixed.size() < static_cast<std::size_t>(tex.width) + 1) mixed.resize(static_cast<std::size_t>(tex.width) + 1);
            mixDown(q, tex, static_cast<int>(r.fv >> 8), r.fv & 0xFF, first, last, mixed.data());
            for (int x = x0; x <= x1;) {
                const int bx = std::min(x, x1 - 7);
                blendEightMixed(q, mixed.data(), first,
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.fu + (bx - c.x0))), r.at(bx),
                                x - bx, pixels);
                x = bx + 8;
            }
            _mm256_zeroupper();
            return;
        }
    }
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
    template <class Pixels>
    static void one(const QuadSetup& q, const Texels& tex, Sample s, uint32_t cover, uint32_t* out,
                    const Pixels& pixels) {
        Sse2Way::one(q, tex, s, cover, out, pixels);
    }
    template <bool Upright, class Pixels>
    static void inside(const QuadSetup& q, const Texels& tex, const Row& r, const Columns& c, int x0, int x1,
                       const Pixels& pixels) {
        insideAvx2<Upright>(q, tex, r, c, x0, x1, pixels);
    }
};

}  // namespace

void fillAvx2(const QuadSetup& q, const Texels& tex, const RasterTarget& target, const RectI& area,
              const Columns* upright) {
    fillWith<Avx2Way>(q, tex, target, area, upright);
}

}  // namespace backends::sdl::raster
#endif
