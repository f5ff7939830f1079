#pragma once
// The stretcher of scaled images: SDL's linear stretch made by the game itself, so that
// only the part a frame shows (or draws again) is made, with the very pixels SDL's
// stretch gives there. The canvas stretches large images into the window with it, and
// an image's scaled copy is made with it.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace backends::sdl {

// Bilinear scaling of 32-bit pixels as SDL's linear stretch does it, bit for bit, but able
// to make any part of the scaled image alone, so that a part drawn again (or a copy that
// keeps only what the window shows) has the very pixels SDL gives the whole.
//
// Along each axis the scaled pixel i samples the source at x0 + i * step in 16.16 fixed
// point (step = n / scaled, x0 half a step less half a pixel); a sample before the first
// pixel takes the first, one beyond the last pair takes the last; fractions have 7 bits,
// rows are mixed first and kept to 14 bits, then columns, rounding down.
struct StretchSamples {
    std::vector<int> index;       // the first source pixel of the pair
    std::vector<uint32_t> frac;   // the weight of the second, 0..128 (0 at the edges)
    std::vector<uint8_t> paired;  // 0: the first pixel alone (the edges)
};
class Stretcher {
public:
    void run(const uint32_t* pixels, int w0, int h0, int pitch, int w, int h, const SDL_Rect& part, uint8_t* out,
             int outPitch);
    // Room for parts up to w x h pixels (the target's size), so that no frame allocates.
    void reserve(int w, int h);
    // Whether the rows are worked out with AVX2 (when the processor has it, as it starts)
    // or with SSE2 alone; both give the same bits.
    void useAvx2(bool on);
    bool usesAvx2() const { return avx2_; }

private:
    bool avx2_ = avx2Available();
    static bool avx2Available();
    StretchSamples across_, down_;
    std::vector<uint16_t> mixed_;
    std::vector<int> left_, right_;
    std::vector<uint32_t> weights_;
};

// The surface (32-bit pixels) scaled to w x h, of which only the pixels in `part` are
// written to `out` (rows `pitch` bytes apart).
void stretchPart(const SDL_Surface* s, int w, int h, const SDL_Rect& part, uint8_t* out, int pitch);

}  // namespace backends::sdl
