#pragma once
// The SSE2 way of the rasteriser: a pixel's sums in the 16-bit lanes of one register,
// and two neighbouring pixels wholly covered at once. Its one-pixel blend also draws the
// rims for the AVX2 way, which falls back on this way where it cannot take eight.
#include "backends/sdl/sdl_raster_rows.h"

#if defined(FROTHWELL_SSE2_RASTER)
namespace backends::sdl::raster {
namespace {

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

struct Sse2Way {
    template <class Pixels>
    static void one(const QuadSetup& q, const Texels& tex, Sample s, uint32_t cover, uint32_t* out,
                    const Pixels& pixels) {
        const int tx = static_cast<int>(s.fu >> 8), ty = static_cast<int>(s.fv >> 8);
        if (tx < q.lastTexelX && ty < q.lastTexelY) {
            // Both pairs of neighbours in one load each.
            const uint32_t* row0 = tex.pixels + ty * tex.width;
            const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + tx));
            const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + tex.width + tx));
            const __m128i all = _mm_or_si128(upper, lower);
            if (_mm_cvtsi128_si32(_mm_or_si128(all, _mm_srli_si128(all, 4))) == 0) return;  // all see-through
            const uint32_t d = *out;
            *out = pixels.fromArgb(
                overPairs(upper, lower, s.fu & 0xFF, s.fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
            return;
        }
        const Around t = texelsAround(q, tex, tx, ty);
        if ((t.t00 | t.t01 | t.t10 | t.t11) == 0) return;  // all see-through
        const uint32_t d = *out;
        *out = pixels.fromArgb(
            overSse2(t.t00, t.t01, t.t10, t.t11, s.fu & 0xFF, s.fv & 0xFF, q.tint, cover, pixels.toArgb(d)), d);
    }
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
            one(q, tex, a, 256, r.at(x), pixels);
        }
    }
};

}  // namespace
}  // namespace backends::sdl::raster
#endif
