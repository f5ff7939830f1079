// The SDL canvas drawing one call now (sdl_canvas.cpp keeps a frame's calls and runs
// them): a texture copied by SDL, from its own or a scaled or quarter-turned form, or
// stretched by the Stretcher, or drawn by the rasteriser into the target's pixels; a
// filled quad; and the clip.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "backends/sdl/sdl_canvas.h"
#include "backends/sdl/sdl_canvas_shapes.h"
#include "engine/render/pixel_rect.h"

namespace backends::sdl {
namespace {

using engine::Color;
using engine::Quad;
using engine::RectF;
using engine::intersect;
using engine::isEmpty;

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

void SdlCanvas::drawTextureNow(const engine::Texture& tex, const RectF& src, const Quad& dst, Color tint) {
    const auto* t = dynamic_cast<const SdlTexture*>(&tex);
    if (!t || t->owner() != owner_.get() || clippedAway_) return;
    const SDL_Color c = toSdl(tint);
    if (c.a == 0) return;
    const bool copy = t->opaque() && c.a == 255;  // replaces what is under it
    const bool whole = integral(src.x) && integral(src.y) && integral(src.w) && integral(src.h);
    const SDL_Rect s{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                     static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};

    const auto up = upright(dst);
    if (up && whole && !scaledByRaster(*t, src, dst)) {
        if (up->rect.w <= 0 || up->rect.h <= 0) return;
        if (copy && coversTarget(up->rect))
            pendingClear_.reset();
        else
            flushClear();
        SDL_Texture* drawn = nullptr;
        const SDL_Rect* from = &s;
        SDL_FRect to = up->rect;
        // SDL's software renderer copies into the rectangle cut to whole pixels. A large
        // image at its own size may keep only the part the window shows, too.
        const int w = static_cast<int>(to.w), h = static_cast<int>(to.h);
        if (software_ && s.x == 0 && s.y == 0 && s.w == t->width() && s.h == t->height() &&
            (w != s.w || h != s.h || long(w) * h * 4 >= kLargeScaledBytes)) {
            const int x = static_cast<int>(to.x), y = static_cast<int>(to.y);
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(renderer(), &ow, &oh);
            // What of the scaled image lies inside the target, in its own pixels.
            const SDL_Rect placed{x, y, w, h}, target{0, 0, ow, oh};
            SDL_Rect visible{};
            if (!SDL_IntersectRect(&placed, &target, &visible)) visible = SDL_Rect{};
            visible.x -= x, visible.y -= y;
            SDL_Rect part{};
            if ((drawn = t->scaledTo(w, h, visible, part))) {
                from = nullptr;
                to = SDL_FRect{static_cast<float>(x + part.x), static_cast<float>(y + part.y),
                               static_cast<float>(part.w), static_cast<float>(part.h)};
            }
        }
        if (!drawn && !(drawn = t->sdl())) return;
        if (drawn != nullptr && from != nullptr && up->flip == 0 && (w != s.w || h != s.h) &&
            copyScaledPart(drawn, s, to, c, copy))
            return;
        SDL_SetTextureBlendMode(drawn, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(drawn, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(drawn, c.a);
        if (up->flip == 0)
            SDL_RenderCopyF(renderer(), drawn, from, &to);
        else
            SDL_RenderCopyExF(renderer(), drawn, from, &to, 0.0, nullptr, static_cast<SDL_RendererFlip>(up->flip));
        return;
    }
    flushClear();

    // A quarter turn (the portrait splash picture shown in landscape): an upright copy of
    // the image turned once, on the software renderer.
    if (software_ && whole)
        if (const std::optional<Quad> turned = quarterTurnOf(dst))
            if (const auto tup = upright(*turned); tup && tup->rect.w > 0 && tup->rect.h > 0)
                if (SDL_Texture* q = t->quarterTurn()) {
                    SDL_SetTextureBlendMode(q, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                    SDL_SetTextureColorMod(q, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(q, c.a);
                    const SDL_Rect qs{t->height() - s.y - s.h, s.x, s.h, s.w};
                    if (tup->flip == 0)
                        SDL_RenderCopyF(renderer(), q, &qs, &tup->rect);
                    else
                        SDL_RenderCopyExF(renderer(), q, &qs, &tup->rect, 0.0, nullptr,
                                          static_cast<SDL_RendererFlip>(tup->flip));
                    return;
                }

    if (software_)
        if (const std::optional<Texels> texels = t->texels(); texels && drawFiltered(*texels, src, dst, c)) return;

    const float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
    if (tw <= 0 || th <= 0) return;
    const float u0 = src.x / tw, u1 = (src.x + src.w) / tw;
    const float v0 = src.y / th, v1 = (src.y + src.h) / th;
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{dst.p[i].x, dst.p[i].y}, c, uv[i]};
    SDL_Texture* st = t->sdl();
    if (!st) return;
    SDL_SetTextureBlendMode(st, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer(), st, v, 4, kQuadIndices, 6);
}

// Whether SDL's copy into `rect` sets every pixel the pending clear would clear: the
// whole target, or the part of it drawn again (under a clip no smaller than that part).
// Its corners must lie a whole pixel beyond each side (SDL cuts the rectangle to pixels).
bool SdlCanvas::coversTarget(const SDL_FRect& rect) const {
    int w = 0, h = 0;
    targetSize(renderer(), w, h);
    engine::RectI area{0, 0, w, h};
    if (region_) area = intersect(area, *region_);
    if (clip_ && !engine::contains(*clip_, area)) return false;
    return rect.x <= static_cast<float>(area.x) - 1 && rect.y <= static_cast<float>(area.y) - 1 &&
           rect.x + rect.w >= static_cast<float>(area.x + area.w) + 1 &&
           rect.y + rect.h >= static_cast<float>(area.y + area.h) + 1;
}

bool SdlCanvas::scaledByRaster(const SdlTexture& t, const RectF& src, const Quad& dst) const {
    if (!software_ || t.opaque()) return false;  // an opaque one is stretched into the window
    const auto up = upright(dst);
    if (!up || !integral(src.x) || !integral(src.y) || !integral(src.w) || !integral(src.h)) return false;
    const long sx = std::lround(src.x), sy = std::lround(src.y), sw = std::lround(src.w), sh = std::lround(src.h);
    const long w = static_cast<long>(up->rect.w), h = static_cast<long>(up->rect.h);
    if (t.drawsFromTexels()) return true;
    if (w == sw && h == sh) return false;  // copied at its own size
    const bool part = sx != 0 || sy != 0 || sw != t.width() || sh != t.height();
    return (part || w * h * 4 >= kLargeScaledBytes) && t.texels();
}

bool SdlCanvas::rastered(const SdlTexture& t, const RectF& src, const Quad& dst) const {
    if (!software_) return false;
    if (scaledByRaster(t, src, dst)) return true;
    const bool whole = integral(src.x) && integral(src.y) && integral(src.w) && integral(src.h);
    if (upright(dst) && whole) return false;  // SDL copies it
    if (whole)
        if (const std::optional<Quad> turned = quarterTurnOf(dst))
            if (const auto tup = upright(*turned); tup && tup->rect.w > 0 && tup->rect.h > 0 && t.quarterTurn())
                return false;  // SDL copies its quarter-turned copy
    return drawableQuad(dst) && t.texels();
}

// A part `src` of a texture scaled into `rect` on the software renderer, as SDL would scale
// it, but only what the clip and the target let through: that part is stretched by the
// Stretcher (SDL's own linear sampling) into a scratch texture kept for it, and SDL copies
// that unscaled, blended and tinted as it would blend its own stretch. An opaque image
// drawn untinted (the background) is stretched straight into the window's pixels, with
// nothing to blend. No surface the size of the whole scaled image is made, and the pixels
// come out the same under any clip. False when the texture's pixels cannot be read (then
// SDL scales it).
namespace {
// The first pixel of `src` in locked 32-bit pixels.
const uint32_t* readAt(const void* pixels, int pitch, const SDL_Rect& src) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + src.y * pitch) + src.x;
}
}  // namespace

bool SdlCanvas::copyScaledPart(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& rect, SDL_Color tint,
                               bool copy) {
    if (!software_) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) || src.x < 0 || src.y < 0 ||
        src.w <= 0 || src.h <= 0 || src.x + src.w > tw || src.y + src.h > th)
        return false;
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
    if (w <= 0 || h <= 0) return true;
    int ow = 0, oh = 0;
    targetSize(renderer(), ow, oh);
    engine::RectI area = intersect(engine::RectI{x, y, w, h}, engine::RectI{0, 0, ow, oh});
    if (clip_) area = intersect(area, *clip_);
    if (isEmpty(area)) return true;
    const SDL_Rect part{area.x - x, area.y - y, area.w, area.h};
    void* from = nullptr;
    int fromPitch = 0;
    if (copy && tint.r == 255 && tint.g == 255 && tint.b == 255 && !SDL_GetRenderTarget(renderer()))
        if (SDL_Surface* surface = drawnSurface(); surface && surface->w == ow && surface->h == oh)
            if (const std::optional<RasterTarget> target = rasterTarget(surface);
                target && target->rShift == 16 && target->gShift == 8 && target->bShift == 0 &&
                !SDL_MUSTLOCK(surface)) {
                // What SDL still holds back goes down first, so that this lands on top of it.
                if (SDL_RenderFlush(renderer()) != 0 || SDL_LockTexture(texture, nullptr, &from, &fromPitch) != 0)
                    return false;
                stretcher_.run(readAt(from, fromPitch, src), src.w, src.h, fromPitch, w, h, part,
                               static_cast<uint8_t*>(surface->pixels) + area.y * surface->pitch + area.x * 4,
                               surface->pitch);
                SDL_UnlockTexture(texture);
                return true;
            }
    Scratch& scratch = format == SDL_PIXELFORMAT_ARGB8888 ? scratchArgb_ : scratchXrgb_;
    if (!scratch.texture || scratch.w < area.w || scratch.h < area.h) {
        const int sw = std::max(scratch.w, area.w), sh = std::max(scratch.h, area.h);
        SDL_Texture* grown = SDL_CreateTexture(renderer(), format, SDL_TEXTUREACCESS_STREAMING, sw, sh);
        if (!grown) return false;
        if (scratch.texture) SDL_DestroyTexture(scratch.texture);
        scratch = Scratch{grown, sw, sh};
    }
    void* to = nullptr;
    int toPitch = 0;
    const SDL_Rect piece{0, 0, area.w, area.h};
    // Locking first draws what SDL still holds back from an earlier use of either.
    if (SDL_LockTexture(texture, nullptr, &from, &fromPitch) != 0) return false;
    if (SDL_LockTexture(scratch.texture, &piece, &to, &toPitch) != 0) {
        SDL_UnlockTexture(texture);
        return false;
    }
    stretcher_.run(readAt(from, fromPitch, src), src.w, src.h, fromPitch, w, h, part, static_cast<uint8_t*>(to),
                   toPitch);
    SDL_UnlockTexture(scratch.texture);
    SDL_UnlockTexture(texture);
    SDL_SetTextureBlendMode(scratch.texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(scratch.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(scratch.texture, tint.a);
    const SDL_Rect placed{area.x, area.y, area.w, area.h};
    return SDL_RenderCopy(renderer(), scratch.texture, &piece, &placed) == 0;
}

bool SdlCanvas::drawFiltered(const Texels& tex, const RectF& src, const Quad& dst, SDL_Color tint) {
    SDL_Renderer* r = renderer();
    if (!SDL_GetRenderTarget(r)) {
        SDL_Surface* surface = drawnSurface();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        if (surface && surface->w == w && surface->h == h) return drawFilteredIntoSurface(surface, tex, src, dst, tint);
    }
    return drawFilteredThroughStaging(tex, src, dst, tint);
}

bool SdlCanvas::drawFilteredIntoSurface(SDL_Surface* surface, const Texels& tex, const RectF& src, const Quad& dst,
                                        SDL_Color tint) {
    // What SDL still holds back goes down first, so that this lands on top of it.
    if (SDL_RenderFlush(renderer()) != 0) return false;
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock && SDL_LockSurface(surface) != 0) return false;
    std::optional<bool> drawn;
    if (const std::optional<RasterTarget> target = rasterTarget(surface))
        drawn = drawTexturedQuad(tex, src, dst, tint, *target, clip_.value_or(target->area));
    if (lock) SDL_UnlockSurface(surface);
    // A surface of some other pixel format: as into a render target.
    return drawn ? *drawn : drawFilteredThroughStaging(tex, src, dst, tint);
}

// SDL gives no access to the pixels of a render target, so the quad is drawn onto a
// see-through piece of a streaming texture and that is blended on: the same pixels as
// drawing it in place, short of the rounding of one more straight-alpha step.
bool SdlCanvas::drawFilteredThroughStaging(const Texels& tex, const RectF& src, const Quad& dst, SDL_Color tint) {
    SDL_Renderer* r = renderer();
    int w = 0, h = 0;
    targetSize(r, w, h);
    engine::RectI limit{0, 0, w, h};
    if (clip_) {
        const int x0 = std::max(0, clip_->x), y0 = std::max(0, clip_->y);
        const int x1 = std::min(w, clip_->x + clip_->w), y1 = std::min(h, clip_->y + clip_->h);
        if (x1 <= x0 || y1 <= y0) return true;
        limit = engine::RectI{x0, y0, x1 - x0, y1 - y0};
    }
    const std::optional<engine::RectI> box = quadPixelBounds(dst, limit);
    if (!box) return true;
    if (!staging_ || stagingW_ < box->w || stagingH_ < box->h) {
        const int sw = std::max(stagingW_, box->w), sh = std::max(stagingH_, box->h);
        SDL_Texture* grown = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sw, sh);
        if (!grown) return false;
        if (staging_) SDL_DestroyTexture(staging_);
        staging_ = grown;
        stagingW_ = sw, stagingH_ = sh;
        SDL_SetTextureBlendMode(staging_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(staging_, SDL_ScaleModeNearest);
    }
    const SDL_Rect piece{0, 0, box->w, box->h};
    void* pixels = nullptr;
    int pitch = 0;
    // Locking first draws what SDL still holds back from an earlier use of the texture.
    if (SDL_LockTexture(staging_, &piece, &pixels, &pitch) != 0) return false;
    auto* bytes = static_cast<uint8_t*>(pixels);
    for (int y = 0; y < box->h; ++y) std::memset(bytes + y * pitch, 0, static_cast<std::size_t>(box->w) * 4);
    RasterTarget view;  // ARGB8888
    view.pixels = bytes;
    view.pitch = pitch;
    view.area = *box;
    const bool drawn = drawTexturedQuad(tex, src, dst, tint, view, *box);
    if (drawn) unpremultiplyArgb(bytes, pitch, box->w, box->h);  // SDL blends straight alpha
    SDL_UnlockTexture(staging_);
    if (!drawn) return false;
    const SDL_Rect to{box->x, box->y, box->w, box->h};
    return SDL_RenderCopy(r, staging_, &piece, &to) == 0;
}

void SdlCanvas::fillQuadNow(const Quad& dst, Color color) {
    flushClear();
    if (clippedAway_) return;
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return;
    if (const auto up = upright(dst)) {
        // Each edge goes to its nearest pixel boundary, so that quads sharing an edge
        // (the rows of a rounded rectangle) meet exactly; SDL would round the position and
        // the size apart, which leaves a row out now and then.
        const SDL_FRect& f = up->rect;
        const int x0 = static_cast<int>(std::lround(f.x)), y0 = static_cast<int>(std::lround(f.y));
        const SDL_Rect r{x0, y0, static_cast<int>(std::lround(f.x + f.w)) - x0, static_cast<int>(std::lround(f.y + f.h)) - y0};
        if (r.w <= 0 || r.h <= 0) return;
        SDL_SetRenderDrawColor(renderer(), c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer(), &r);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{dst.p[i].x, dst.p[i].y}, c, SDL_FPoint{0, 0}};
    SDL_RenderGeometry(renderer(), nullptr, v, 4, kQuadIndices, 6);
}

void SdlCanvas::setClipNow(std::optional<engine::RectI> clip) {
    clip_ = clip;
    clippedAway_ = false;
    if (!clip) {
        SDL_RenderSetClipRect(renderer(), nullptr);
        return;
    }
    // SDL treats an empty clip rectangle as "no clipping"; here it hides everything.
    if (clip->w <= 0 || clip->h <= 0) {
        clippedAway_ = true;
        SDL_RenderSetClipRect(renderer(), nullptr);
        return;
    }
    const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer(), &r);
}

}  // namespace backends::sdl
