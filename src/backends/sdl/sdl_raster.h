#pragma once
// Draws a turned (or slanted) textured quad on the CPU with bilinear filtering and
// anti-aliased edges, for SDL's software renderer: it draws such quads with triangles
// sampled nearest-neighbour, which makes the rims of slowly turning images shimmer.
//
// The texture is kept as premultiplied ARGB8888. What is drawn is premultiplied and
// blended "over" what the target holds (also premultiplied where it is see-through),
// the same sum SDL's BLEND mode makes for the upright images beside it.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/render/canvas.h"

namespace backends::sdl {

// Premultiplied ARGB8888 texels, rows packed. `spans`, when there are any, gives for each
// row the first and last column whose texel is not wholly see-through (the first in the
// high 16 bits; none: first > last), so that drawing can pass over the clear margins.
struct Texels {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    const uint32_t* spans = nullptr;
};

// How many 32-bit values premultipliedCopy writes for an image of the size: the texels,
// then a span for each row.
std::size_t texelStorage(int width, int height);
// The texels premultipliedCopy wrote to `storage`, spans and all.
Texels texelsIn(const uint32_t* storage, int width, int height);

// 32-bit pixels with one byte per channel: a window surface, an offscreen surface or a
// locked piece of a texture. `area` is the part of the whole target these pixels hold,
// in target pixels (the first pixel is at area.x, area.y).
struct RasterTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    engine::RectI area;
    int rShift = 16, gShift = 8, bShift = 0;
    int aShift = 24;  // -1: no alpha channel (the byte is left as it is)
};

// The target for a surface, when its pixels are 32 bits with a byte per channel.
std::optional<RasterTarget> rasterTarget(SDL_Surface* surface);

// Converts a surface of any format to premultiplied ARGB8888 texels, written to `out`
// (texelStorage of them: the texels, then the row spans). False when SDL cannot convert it.
bool premultipliedCopy(SDL_Surface* surface, uint32_t* out);

// Draws the part `src` (texture pixels) of the texels onto `dst`, multiplied by `tint`
// (its alpha is the opacity), only inside `clip` (target pixels). Samples the texture
// bilinearly, clamped to the texels under `src` so that a neighbouring frame of a sheet
// never bleeds in, and weighs each pixel by how much of it the quad covers.
// False (and nothing drawn) when `dst` is not a parallelogram, i.e. not an affine image
// of the rectangle; a parallelogram with no area draws nothing and gives true.
bool drawTexturedQuad(const Texels& tex, const engine::RectF& src, const engine::Quad& dst, SDL_Color tint,
                      const RasterTarget& target, const engine::RectI& clip);
// Whether drawTexturedQuad draws `dst` (a parallelogram, or a quad it passes over as
// drawing nothing) rather than giving false.
bool drawableQuad(const engine::Quad& dst);

// The ways drawTexturedQuad can work its pixels out, slowest first: with plain integers,
// with SSE2 two pixels at a time, with AVX2 eight at a time. All give the very same
// bits; the quickest the build and the processor have is taken.
enum class RasterWay { Scalar, Sse2, Avx2 };
bool rasterWayAvailable(RasterWay way);
RasterWay fastestRasterWay();
// As above, by `way` (or the quickest there is, when the processor lacks it).
bool drawTexturedQuad(const Texels& tex, const engine::RectF& src, const engine::Quad& dst, SDL_Color tint,
                      const RasterTarget& target, const engine::RectI& clip, RasterWay way);

// Divides the colour of each partly transparent ARGB8888 pixel by its alpha.
void unpremultiplyArgb(uint8_t* pixels, int pitch, int width, int height);

}  // namespace backends::sdl
