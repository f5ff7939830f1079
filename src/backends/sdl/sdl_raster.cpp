// The rasteriser's entry (sdl_raster.h): the target's and the texels' forms, the setup
// of a quad for the row loop (sdl_raster_rows.h) and the choice of the way that fills it
// (sdl_raster_plain.cpp, sdl_raster_sse2.cpp, sdl_raster_avx2.cpp).
#include "backends/sdl/sdl_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/sdl/sdl_raster_rows.h"
#include "engine/render/pixel_rect.h"

namespace backends::sdl {

using namespace raster;

namespace {

using engine::PointF;
using engine::RectI;

// v / 255 rounded, for v up to 255 * 255.
inline uint32_t div255(uint32_t v) {
    // Adding 128 rounds to nearest, and the second shift corrects dividing by 256 instead of 255.
    // For 128 * 255 = 32640: 32768 + 128 = 32896, and 32896 >> 8 gives 128.
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Where a channel of one byte sits in a 32-bit pixel (-1: nowhere), given its mask.
int byteShift(Uint32 mask) {
    // Only a mask of exactly eight bits on a byte boundary matches: 0x00FF0000 gives 16, while a
    // ten-bit channel or an empty mask gives -1.
    for (int s = 0; s <= 24; s += 8)
        if (mask == (0xFFu << s)) return s;
    return -1;
}

}  // namespace

std::optional<RasterTarget> rasterTarget(SDL_Surface* surface) {
    if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4) return std::nullopt;
    const SDL_PixelFormat* f = surface->format;
    RasterTarget t;
    t.rShift = byteShift(f->Rmask);
    t.gShift = byteShift(f->Gmask);
    t.bShift = byteShift(f->Bmask);
    // A missing alpha mask is acceptable and stays -1, whereas the check below turns down an alpha
    // mask that is there but not a whole byte.
    t.aShift = f->Amask ? byteShift(f->Amask) : -1;
    if (t.rShift < 0 || t.gShift < 0 || t.bShift < 0 || (f->Amask && t.aShift < 0)) return std::nullopt;
    t.pixels = static_cast<uint8_t*>(surface->pixels);
    t.pitch = surface->pitch;
    t.area = RectI{0, 0, surface->w, surface->h};
    return t;
}

std::size_t texelStorage(int width, int height) {
    // Widened before multiplying so the product is not worked out in int. A 4 by 3 image needs 12
    // + 3 = 15 values.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + static_cast<std::size_t>(height);
}

Texels texelsIn(const uint32_t* storage, int width, int height) {
    // The spans begin right after the last texel, so width and height must be those of the surface
    // premultipliedCopy was given; other sizes would read texels as spans.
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
        // These starting values survive a row with nothing visible and pack to 0xFFFF0000, whose
        // first column is greater than its last.
        int first = 0xFFFF, last = 0;
        for (int x = 0; x < argb->w; ++x) {
            const uint32_t p = row[x], a = p >> 24;
            // Opaque texels pass unchanged. Otherwise each channel is scaled by the alpha:
            // 0x80FF0000 becomes 0x80800000, and a texel with alpha 0 becomes 0 whatever its
            // colour was.
            const uint32_t t = a == 255 ? p
                                        : (a << 24) | (div255(((p >> 16) & 0xFF) * a) << 16) |
                                              (div255(((p >> 8) & 0xFF) * a) << 8) | div255((p & 0xFF) * a);
            *out++ = t;
            if (t != 0) first = std::min(first, x), last = x;
        }
        // Columns 2 to 5 pack as 0x00020005, so both columns have to fit in 16 bits.
        spans[y] = (static_cast<uint32_t>(first) << 16) | static_cast<uint32_t>(last);
    }
    // Only a converted copy belongs to this function; a surface read directly remains the
    // caller's.
    if (!direct) SDL_FreeSurface(argb);
    return true;
}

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
            // The build having the AVX2 code is not enough: the processor is asked too, as running
            // it without support would be an illegal instruction.
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
    }
    return false;
}

RasterWay fastestRasterWay() {
    // Worked out on the first call and kept, so later draws do not query the processor again.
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
    // In a parallelogram the side from p[1] to p[2] equals the one from p[0] to p[3]; the gap is
    // how far they differ. The tolerance grows with the size: sides of 100 and 50 pixels allow
    // 0.01 + 0.015 = 0.025 pixels.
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
    // Repeated here because drawableQuad gives true for such corners as well, and they must not
    // reach the setup below.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return true;
    if (!drawableQuad(dst)) return false;
    const double e1x = double(p[1].x) - p[0].x, e1y = double(p[1].y) - p[0].y;  // along the image's top
    const double e2x = double(p[3].x) - p[0].x, e2y = double(p[3].y) - p[0].y;  // down its left side
    const double len1 = std::hypot(e1x, e1y), len2 = std::hypot(e2x, e2y);
    const double det = e1x * e2y - e1y * e2x;
    // The determinant is the quad's signed area, negative when mirrored. Turning away tiny ones
    // also keeps det, len1 and len2 from being zero divisors below. The negated comparisons catch
    // NaN too.
    if (!(std::fabs(det) > 1e-6) || tint.a == 0 || tex.width <= 0 || tex.height <= 0 || !(src.w > 0) ||
        !(src.h > 0))
        return true;

    // The quad's pixels inside the clip and the target.
    const int x0 = std::max(target.area.x, clip.x), y0 = std::max(target.area.y, clip.y);
    const int x1 = std::min(target.area.x + target.area.w, clip.x + clip.w);
    const int y1 = std::min(target.area.y + target.area.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return true;
    const std::optional<RectI> area = engine::quadPixelBounds(dst, RectI{x0, y0, x1 - x0, y1 - y0});
    if (!area) return true;

    QuadSetup q{};
    // Within the target, which every clip of it shares, so that steps stay short.
    q.originX = static_cast<int>(std::clamp(std::floor(double(std::min({p[0].x, p[1].x, p[2].x, p[3].x}))),
                                            double(target.area.x), double(target.area.x) + target.area.w));
    q.p0x = p[0].x, q.p0y = p[0].y;
    // The inverse of p = p0 + a * e1 + b * e2: how much a and b change per pixel in x and y. For
    // an upright quad 200 by 100, det is 20000, daX is 100 / 20000 = 1/200 and dbY is 1/100.
    q.daX = e2y / det, q.daY = -e2x / det;
    q.dbX = -e1y / det, q.dbY = e1x / det;
    // The distances between opposite sides in pixels, so a * la is the distance from the side
    // where a is 0. A slanted quad has these smaller than its side lengths.
    q.la = std::fabs(det) / len2, q.lb = std::fabs(det) / len1;
    q.rampA = EdgeRamp::across(e2y / len2, e2x / len2);
    q.rampB = EdgeRamp::across(e1y / len1, e1x / len1);
    q.ha = q.rampA.half, q.hb = q.rampB.half;
    q.srcX = src.x, q.srcY = src.y, q.srcW = src.w, q.srcH = src.h;
    q.slopeA = Slope::of(q.daX * q.la), q.slopeB = Slope::of(q.dbX * q.lb), q.slopeU = Slope::of(q.daX * q.srcW);
    q.fla = float(q.la), q.flb = float(q.lb);
    q.saX = float(q.daX * q.la), q.sbX = float(q.dbX * q.lb);
    q.uX = float(q.daX * q.srcW), q.vX = float(q.dbX * q.srcH);
    // The texels that src touches, kept within the texture. From x 10.5 with width 4 they are 10
    // to 14; from 16 with width 16 they end at 31, leaving out column 32.
    const int firstX = static_cast<int>(std::clamp(std::floor(double(src.x)), 0.0, tex.width - 1.0));
    const int firstY = static_cast<int>(std::clamp(std::floor(double(src.y)), 0.0, tex.height - 1.0));
    q.lastTexelX = static_cast<int>(std::clamp(std::ceil(double(src.x) + src.w) - 1, double(firstX), tex.width - 1.0));
    q.lastTexelY = static_cast<int>(std::clamp(std::ceil(double(src.y) + src.h) - 1, double(firstY), tex.height - 1.0));
    q.uMin = float(firstX), q.uMax = float(q.lastTexelX), q.vMin = float(firstY), q.vMax = float(q.lastTexelY);

    // Scaled to 0..256 so that multiplying and shifting by 8 leaves full opacity exact: 255 gives
    // 256, 128 gives 129.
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
    // Exact zeros are required, so a quad turned by 90 degrees takes the general way.
    const bool upright = e1y == 0 && e2x == 0;
    if (upright) {
        thread_local std::vector<uint32_t> fu;
        thread_local std::vector<float> ca;
        fu.resize(static_cast<std::size_t>(area->w));
        ca.resize(static_cast<std::size_t>(area->w));
        Row r;
        const double dy = area->y + 0.5 - q.p0y;  // as rowAt()
        // The area's first row stands for all of them, since daY is 0 here and a does not change
        // from row to row.
        rowValues(q, target, area->y, -q.p0x * q.daX + dy * q.daY, -q.p0x * q.dbX + dy * q.dbY, r);
        const Columns none;
        for (int i = 0; i < area->w; ++i) {
            float cb;
            // The non-upright form computes from the row itself; the upright one would need the
            // very columns being filled here.
            fu[static_cast<std::size_t>(i)] = sampleAt<false>(q, r, none, area->x + i).fu;
            coverParts<false>(q, r, none, area->x + i, ca[static_cast<std::size_t>(i)], cb);
        }
        columns = Columns{fu.data(), ca.data(), area->x};
    }

    // Relies on RasterWay being declared slowest first: asking for Avx2 where only Sse2 is
    // available gives Sse2.
    way = std::min(way, fastestRasterWay());
    const Columns* byColumn = upright ? &columns : nullptr;
#if defined(FROTHWELL_AVX2_RASTER)
    if (way == RasterWay::Avx2) return raster::fillAvx2(q, tex, target, *area, byColumn), true;
#endif
#if defined(FROTHWELL_SSE2_RASTER)
    if (way == RasterWay::Sse2) return raster::fillSse2(q, tex, target, *area, byColumn), true;
#endif
    raster::fillPlain(q, tex, target, *area, byColumn);
    return true;
}

void unpremultiplyArgb(uint8_t* pixels, int pitch, int width, int height) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + y * pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t px = row[x];
            const uint32_t a = px >> 24;
            // Opaque pixels need no change, and alpha 0 would divide by zero.
            if (a == 255 || a == 0) continue;
            // Half the alpha is added to round: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
            // channel greater than its alpha is held at 255 so it cannot spill into the next one.
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            row[x] = (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
        }
    }
}

}  // namespace backends::sdl

