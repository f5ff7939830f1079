// The stretcher (sdl_stretch.h): SDL's linear stretch, bit for bit, of any part of a
// scaled image.
#include "backends/sdl/sdl_stretch.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace backends::sdl {
namespace {


// Where each of `count` scaled pixels from `first` on samples a line of `n` source pixels
// scaled to `scaled` (see Stretcher).
void samplesAlong(int first, int count, int n, int scaled, StretchSamples& s) {
    s.index.resize(static_cast<std::size_t>(count));
    s.frac.resize(static_cast<std::size_t>(count));
    s.paired.resize(static_cast<std::size_t>(count));
    const int64_t step = (int64_t{n} << 16) / scaled;
    const int64_t x0 = ((step * 32768 + 0x8000) >> 16) - 32768;
    for (int i = 0; i < count; ++i) {
        const int64_t at = x0 + (first + i) * step;
        auto k = static_cast<std::size_t>(i);
        if (at < 0) {
            s.index[k] = 0, s.frac[k] = 0, s.paired[k] = 0;
        } else if ((at >> 16) > n - 2) {
            s.index[k] = n - 1, s.frac[k] = 0, s.paired[k] = 0;
        } else {
            s.index[k] = static_cast<int>(at >> 16), s.frac[k] = static_cast<uint32_t>((at >> 9) & 127), s.paired[k] = 1;
        }
    }
}

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define FROTHWELL_AVX2_STRETCH 1
#define FROTHWELL_AVX2 __attribute__((target("avx2")))

// The two source rows mixed for `columns` columns (as the plain loop below does), four
// columns a step; gives how many it did.
FROTHWELL_AVX2 int mixRowsAvx2(const uint8_t* upper, const uint8_t* lower, uint16_t gy, uint16_t fy, int columns,
                               uint16_t* m) {
    const __m256i wu = _mm256_set1_epi16(static_cast<short>(gy)), wl = _mm256_set1_epi16(static_cast<short>(fy));
    int c = 0;
    for (; c + 4 <= columns; c += 4) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c * 4)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c * 4)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(m + c * 4),
                            _mm256_add_epi16(_mm256_mullo_epi16(a, wu), _mm256_mullo_epi16(b, wl)));
    }
    return c;
}

// Two scaled pixels of a row, x and x + 1, as 32-bit sums a channel (one pixel a half):
// each reads its mixed column and the next in one load (an unpaired column has weight 0
// on the next, which is always in the buffer) and weighs the pair in one step.
FROTHWELL_AVX2 inline __m256i twoColumnsAvx2(const uint16_t* m, const int* lefts, const uint32_t* weights, int x) {
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + lefts[x]))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + lefts[x + 1])), 1);
    const __m256i pairs = _mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8));
    const __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(static_cast<int>(weights[x]))),
                                              _mm_set1_epi32(static_cast<int>(weights[x + 1])), 1);
    return _mm256_srli_epi32(_mm256_madd_epi16(pairs, w), 14);
}

// The scaled pixels of a row from its mixed columns, eight a step; gives how many it did.
FROTHWELL_AVX2 int mixColumnsAvx2(const uint16_t* m, const int* lefts, const uint32_t* weights, int count,
                                  uint32_t* to) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        // Lanes: pixels 0, 2, 4, 6 in the low half, 1, 3, 5, 7 in the high one.
        const __m256i a = _mm256_packs_epi32(twoColumnsAvx2(m, lefts, weights, x), twoColumnsAvx2(m, lefts, weights, x + 2));
        const __m256i b =
            _mm256_packs_epi32(twoColumnsAvx2(m, lefts, weights, x + 4), twoColumnsAvx2(m, lefts, weights, x + 6));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order));
    }
    _mm256_zeroupper();
    return x;
}
#endif

}  // namespace


// the pixels of `part` (in scaled pixels) to `out`, rows `outPitch` bytes apart. Each row
// first mixes its two source rows for the columns it needs (14 bits a channel), then
// mixes neighbouring columns of that; the buffers are kept, so that drawing the same
// image again allocates nothing.
void Stretcher::run(const uint32_t* pixels, int w0, int h0, int pitch, int w, int h, const SDL_Rect& part,
                    uint8_t* out, int outPitch) {
    if (part.w <= 0 || part.h <= 0 || w0 <= 0 || h0 <= 0) return;
    samplesAlong(part.x, part.w, w0, w, across_);
    samplesAlong(part.y, part.h, h0, h, down_);
    const int firstColumn = across_.index.front();
    const int lastColumn = std::min(w0 - 1, across_.index.back() + 1);
    const int columns = lastColumn - firstColumn + 1;
    // One column more than used: an unpaired column's load reads it, at weight 0.
    mixed_.resize(static_cast<std::size_t>(columns + 1) * 4);
    // Per scaled column: where its two mixed columns lie in `mixed_`, and their weights as
    // one pair of 16-bit numbers (the first's low).
    left_.resize(static_cast<std::size_t>(part.w));
    right_.resize(static_cast<std::size_t>(part.w));
    weights_.resize(static_cast<std::size_t>(part.w));
    for (int x = 0; x < part.w; ++x) {
        const auto kx = static_cast<std::size_t>(x);
        const int left = across_.index[kx] - firstColumn;
        left_[kx] = left * 4;
        right_[kx] = (across_.paired[kx] ? left + 1 : left) * 4;
        weights_[kx] = (across_.frac[kx] << 16) | (128 - across_.frac[kx]);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
#if defined(FROTHWELL_AVX2_STRETCH)
    const bool avx2 = avx2_;
#endif
    for (int y = 0; y < part.h; ++y) {
        const auto ky = static_cast<std::size_t>(y);
        const auto* upper = reinterpret_cast<const uint8_t*>(bytes + down_.index[ky] * pitch) + firstColumn * 4;
        const uint8_t* lower = down_.paired[ky] ? upper + pitch : upper;
        const auto fy = static_cast<uint16_t>(down_.frac[ky]), gy = static_cast<uint16_t>(128 - fy);
        uint16_t* m = mixed_.data();
        int c = 0;
#if defined(FROTHWELL_AVX2_STRETCH)
        if (avx2) c = mixRowsAvx2(upper, lower, gy, fy, columns, m);
#endif
#if defined(__SSE2__)
        {
            const __m128i zero = _mm_setzero_si128(), wu = _mm_set1_epi16(static_cast<short>(gy)),
                          wl = _mm_set1_epi16(static_cast<short>(fy));
            for (; c + 2 <= columns; c += 2) {  // two columns: eight channels
                const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + c * 4)), zero);
                const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + c * 4)), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m + c * 4),
                                 _mm_add_epi16(_mm_mullo_epi16(a, wu), _mm_mullo_epi16(b, wl)));
            }
        }
#endif
        for (; c < columns; ++c)
            for (int k = 0; k < 4; ++k)
                m[c * 4 + k] = static_cast<uint16_t>(upper[c * 4 + k] * gy + lower[c * 4 + k] * fy);
        auto* to = reinterpret_cast<uint32_t*>(out + y * outPitch);
        const int* lefts = left_.data();
        const int* rights = right_.data();
        const uint32_t* weights = weights_.data();
        int x = 0;
#if defined(FROTHWELL_AVX2_STRETCH)
        if (avx2) x = mixColumnsAvx2(m, lefts, weights, part.w, to);
#endif
#if defined(__SSE2__)
        // Both columns' channels side by side, each pair weighed and summed in one step;
        // two pixels a round.
        for (; x + 2 <= part.w; x += 2) {
            const __m128i l0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + lefts[x]));
            const __m128i r0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + rights[x]));
            const __m128i l1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + lefts[x + 1]));
            const __m128i r1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + rights[x + 1]));
            const __m128i s0 = _mm_srli_epi32(
                _mm_madd_epi16(_mm_unpacklo_epi16(l0, r0), _mm_set1_epi32(static_cast<int>(weights[x]))), 14);
            const __m128i s1 = _mm_srli_epi32(
                _mm_madd_epi16(_mm_unpacklo_epi16(l1, r1), _mm_set1_epi32(static_cast<int>(weights[x + 1]))), 14);
            const __m128i packed = _mm_packs_epi32(s0, s1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(packed, packed));
        }
#endif
        for (; x < part.w; ++x) {
            const uint32_t fx = weights[x] >> 16;
            uint32_t pixel = 0;
            for (int k = 0; k < 4; ++k)
                pixel |= ((m[lefts[x] + k] * (128 - fx) + m[rights[x] + k] * fx) >> 14) << (8 * k);
            to[x] = pixel;
        }
    }
}

bool Stretcher::avx2Available() {
#if defined(FROTHWELL_AVX2_STRETCH)
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

void Stretcher::useAvx2(bool on) { avx2_ = on && avx2Available(); }

void Stretcher::reserve(int w, int h) {
    const auto across = static_cast<std::size_t>(std::max(w, 0)), down = static_cast<std::size_t>(std::max(h, 0));
    for (StretchSamples* s : {&across_, &down_}) {
        const std::size_t n = s == &across_ ? across : down;
        s->index.reserve(n), s->frac.reserve(n), s->paired.reserve(n);
    }
    // A part as wide as the target samples at most as many source columns when the image
    // is scaled up; scaled down it may need more, and then grows once.
    mixed_.reserve((across + 2) * 4);
    left_.reserve(across), right_.reserve(across), weights_.reserve(across);
}

void stretchPart(const SDL_Surface* s, int w, int h, const SDL_Rect& part, uint8_t* out, int pitch) {
    Stretcher stretcher;
    stretcher.run(static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch, w, h, part, out, pitch);
}

}  // namespace backends::sdl
