// The stretcher (sdl_stretch.h): SDL's linear stretch, bit for bit, of any part of a
// scaled image.
#include "backends/sdl/sdl_stretch.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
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
    for (int y = 0; y < part.h; ++y) {
        const auto ky = static_cast<std::size_t>(y);
        const auto* upper = reinterpret_cast<const uint8_t*>(bytes + down_.index[ky] * pitch) + firstColumn * 4;
        const uint8_t* lower = down_.paired[ky] ? upper + pitch : upper;
        const auto fy = static_cast<uint16_t>(down_.frac[ky]), gy = static_cast<uint16_t>(128 - fy);
        uint16_t* m = mixed_.data();
        int c = 0;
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
