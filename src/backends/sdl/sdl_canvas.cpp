// The engine's canvas on an SDL_Renderer, and the offscreen canvas factory.
//
// Colours are blended with SDL's BLEND mode on straight-alpha textures. A frame starts
// cleared to the premultiplied clear colour, which keeps what the target holds
// premultiplied even where it is see-through (BLEND's colour and alpha equations are
// then exactly "over"); saving divides the colour by the alpha again, so a picture drawn
// on a transparent background comes out with its true colours. The filtered drawing of
// turned images on the software renderer blends the same way.
#include "backends/sdl/sdl_canvas.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "backends/sdl/sdl_factory.h"
#include "backends/sdl/sdl_runtime.h"
#include "core/console.h"

namespace backends::sdl {
namespace {

using engine::Color;
using engine::PointF;
using engine::Quad;
using engine::RectF;

Uint8 toByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color toSdl(Color c) { return SDL_Color{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

constexpr float kAlignEps = 1e-3f;

bool near(float a, float b) { return std::fabs(a - b) <= kAlignEps; }

bool integral(float v) { return std::fabs(v - std::round(v)) <= 1e-4f; }

// The quad as an upright rectangle (p0 and p2 opposite corners, p1 beside p0 along x),
// which SDL can draw without triangles; flips are allowed.
struct Upright {
    SDL_FRect rect;
    int flip;  // SDL_RendererFlip bits
};

std::optional<Upright> upright(const Quad& q) {
    const PointF* p = q.p;
    if (!(near(p[0].y, p[1].y) && near(p[1].x, p[2].x) && near(p[2].y, p[3].y) && near(p[3].x, p[0].x)))
        return std::nullopt;
    const float w = p[1].x - p[0].x;
    const float h = p[3].y - p[0].y;
    Upright u{};
    u.rect = SDL_FRect{std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::fabs(w), std::fabs(h)};
    u.flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
    return u;
}

// The quad as a quarter turn of an upright rectangle (each edge along an axis, the
// image's top running up or down the screen): the same quad with its corners in the
// order of the image turned a quarter clockwise, which upright() then takes.
std::optional<Quad> quarterTurnOf(const Quad& q) {
    const PointF* p = q.p;
    if (!(near(p[0].x, p[1].x) && near(p[1].y, p[2].y) && near(p[2].x, p[3].x) && near(p[3].y, p[0].y)))
        return std::nullopt;
    return Quad{{p[3], p[0], p[1], p[2]}};
}

bool emptyRect(const engine::RectI& r) { return r.w <= 0 || r.h <= 0; }

engine::RectI intersect(const engine::RectI& a, const engine::RectI& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return engine::RectI{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The smallest rectangle holding both; an empty one adds nothing.
engine::RectI unite(const engine::RectI& a, const engine::RectI& b) {
    if (emptyRect(a)) return b;
    if (emptyRect(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return engine::RectI{x0, y0, x1 - x0, y1 - y0};
}

bool contains(const engine::RectI& outer, const engine::RectI& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool sameClip(const std::optional<engine::RectI>& a, const std::optional<engine::RectI>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h);
}

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Pixel size of what the renderer draws into now: its render target, else its output.
void targetSize(SDL_Renderer* r, int& w, int& h) {
    if (SDL_Texture* target = SDL_GetRenderTarget(r))
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(r, &w, &h);
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, SDL_Surface* surface)
    : owner_(std::make_shared<TextureOwner>(TextureOwner{renderer, false, 0, 0, {}})), surface_(surface) {
    ensureImageAndText();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
    frame_.reserve(1024);
    last_.reserve(1024);
    // FROTHWELL_CHECK_REDRAW=1: every frame drawn in part is checked against a full redraw.
    if (const char* check = std::getenv("FROTHWELL_CHECK_REDRAW")) checkRedraw_ = std::strcmp(check, "1") == 0;
}

SdlCanvas::~SdlCanvas() {
    if (staging_) SDL_DestroyTexture(staging_);
    for (const Scratch& s : {scratchArgb_, scratchXrgb_})
        if (s.texture) SDL_DestroyTexture(s.texture);
    SDL_DestroyRenderer(owner_->renderer);  // frees every texture still alive too
    owner_->renderer = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
}

int SdlCanvas::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer(), &w, &h);
    return w;
}

int SdlCanvas::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer(), &w, &h);
    return h;
}

engine::TexturePtr SdlCanvas::wrap(SDL_Texture* texture, SDL_Surface* pixels, const std::string& file,
                                   bool opaque) {
    if (!texture) return nullptr;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    std::vector<uint32_t> texels;
    if (software_ && file.empty() && pixels && pixels->w == w && pixels->h == h && w > 0 && h > 0) {
        texels.resize(texelStorage(w, h));
        // Without the copy, turned quads of this texture are left to SDL.
        if (!premultipliedCopy(pixels, texels.data())) texels.clear();
    }
    return std::make_shared<SdlTexture>(owner_, texture, w, h, std::move(texels), software_ ? file : std::string(),
                                        opaque);
}

// On the software renderer over a surface of 32-bit XRGB or ARGB pixels (a window
// surface, or the offscreen one), images are kept in that very format: ARGB with alpha,
// XRGB when every pixel is opaque. SDL then copies and blends them without turning each
// pixel's channels around, and copies an opaque one without blending at all.
engine::TexturePtr SdlCanvas::loadImage(const std::string& path) {
    owner_->loaded = true;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    const bool windowFormat = software_ && surfaceIsXrgbOrArgb();
    Decoded image = windowFormat ? inFormat(loaded, SDL_PIXELFORMAT_ARGB8888) : Decoded(loaded, loaded);
    SDL_Surface* s = image.get();
    if (!s) return nullptr;
    // An opaque image: the same pixels read as XRGB (the alpha byte is not looked at).
    SDL_Surface* xrgb = nullptr;
    if (windowFormat && s->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(s) && everyPixelOpaque(s))
        xrgb = SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, SDL_PIXELFORMAT_RGB888);
    const bool opaque = xrgb != nullptr;
    SDL_Surface* used = xrgb ? xrgb : s;
    SDL_Texture* t = textureOf(renderer(), used, windowFormat);
    engine::TexturePtr tex = wrap(t, used, path, opaque);
    if (xrgb) SDL_FreeSurface(xrgb);
    return tex;
}

bool SdlCanvas::everyPixelOpaque(SDL_Surface* argb) {
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

SDL_Surface* SdlCanvas::drawnSurface() const {
    if (surface_) return surface_;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer())) return SDL_GetWindowSurface(window);
    return nullptr;
}

bool SdlCanvas::surfaceIsXrgbOrArgb() const {
    const SDL_Surface* surface = drawnSurface();
    if (!surface) return false;
    const Uint32 f = surface->format->format;
    return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

void SdlCanvas::registerFontFamily(const std::string& family, const std::vector<std::string>& fontFiles) {
    fonts_.registerFamily(family, fontFiles);
}

engine::TexturePtr SdlCanvas::renderText(std::string_view utf8, const engine::TextStyle& style) {
    if (utf8.empty()) return nullptr;
    const std::string* file = fonts_.chooseFile(style.family, utf8);
    if (!file) return nullptr;
    // Opened at the pixel size asked for (to the nearest whole pixel), so text is drawn
    // crisp at every window size rather than scaled.
    const long px = std::lround(style.pixelSize);
    TTF_Font* font = fonts_.font(*file, px < 1 ? 1 : static_cast<int>(std::min(px, 4096L)));
    if (!font) return nullptr;
    int align = TTF_WRAPPED_ALIGN_LEFT;
    if (style.align == engine::TextAlign::Center) align = TTF_WRAPPED_ALIGN_CENTER;
    if (style.align == engine::TextAlign::Right) align = TTF_WRAPPED_ALIGN_RIGHT;
    TTF_SetFontWrappedAlign(font, align);
    const std::string text(utf8);
    const Uint32 wrapLength = style.wrapPixels > 0 ? static_cast<Uint32>(style.wrapPixels) : 0;  // 0: line breaks only
    // An outline is rendered once, as a texture of its own, rather than drawn as copies
    // of the text around it every frame.
    if (style.outlinePixels > 0) TTF_SetFontOutline(font, std::min(style.outlinePixels, 64));
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapLength);
    if (style.outlinePixels > 0) TTF_SetFontOutline(font, 0);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer(), s);
    engine::TexturePtr tex = wrap(t, s, {}, false);
    SDL_FreeSurface(s);
    return tex;
}

// The clear waits for the first drawing: when that is an opaque image that covers the
// whole target (the background), there is nothing to clear.
void SdlCanvas::beginFrame(Color clear) {
    setClipNow(std::nullopt);
    const float a = std::clamp(clear.a, 0.0f, 1.0f);
    pendingClear_ = SDL_Color{toByte(clear.r * a), toByte(clear.g * a), toByte(clear.b * a), toByte(a)};
    // Only frames of the window (or the offscreen surface) are kept for comparing.
    keeping_ = SDL_GetRenderTarget(renderer()) == nullptr;
    frame_.clear();
    recordClip_.reset();
    frameClear_ = *pendingClear_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer(), &w, &h);
    if (w != frameW_ || h != frameH_) stretcher_.reserve(w, h);
    frameW_ = w, frameH_ = h;
}

bool SdlCanvas::Command::operator==(const Command& o) const {
    if (kind != o.kind || serial != o.serial || !sameClip(clip, o.clip)) return false;
    if (kind == Kind::Texture && !(src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h))
        return false;
    for (int i = 0; i < 4; ++i)
        if (quad.p[i].x != o.quad.p[i].x || quad.p[i].y != o.quad.p[i].y) return false;
    return color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a;
}

void SdlCanvas::run(const Command& c) {
    std::optional<engine::RectI> clip = c.clip;
    if (region_) clip = clip ? intersect(*clip, *region_) : *region_;
    if (!sameClip(clip, clip_)) setClipNow(clip);
    switch (c.kind) {
        case Command::Kind::Texture: drawTextureNow(*c.texture, c.src, c.quad, c.color); break;
        case Command::Kind::Fill: fillQuadNow(c.quad, c.color); break;
    }
}

void SdlCanvas::runFrame(std::optional<engine::RectI> region) {
    region_ = region;
    pendingClear_ = frameClear_;
    setClipNow(region);
    if (region) flushClear();  // the part drawn again, cleared while the clip is just it
    for (const Command& c : frame_) run(c);
    flushClear();
    region_.reset();
    setClipNow(std::nullopt);
}

void SdlCanvas::Changed::add(const engine::RectI& r) {
    if (emptyRect(r)) return;
    engine::RectI merged = r;
    // Whatever it meets is taken into it (and again with what the union then meets).
    for (bool met = true; met;) {
        met = false;
        for (int i = 0; i < count; ++i)
            if (!emptyRect(intersect(rects[i], merged))) {
                merged = unite(merged, rects[i]);
                rects[i] = rects[--count];
                met = true;
                break;
            }
    }
    if (count < kMaxRects) {
        rects[count++] = merged;
        return;
    }
    // Full: into the one it grows least.
    int best = 0;
    long growth = -1;
    for (int i = 0; i < count; ++i) {
        const engine::RectI u = unite(rects[i], merged);
        const long g = static_cast<long>(u.w) * u.h - static_cast<long>(rects[i].w) * rects[i].h;
        if (growth < 0 || g < growth) best = i, growth = g;
    }
    const engine::RectI u = unite(rects[best], merged);
    rects[best] = rects[--count];
    add(u);
}

long SdlCanvas::Changed::area() const {
    long a = 0;
    for (int i = 0; i < count; ++i) a += static_cast<long>(rects[i].w) * rects[i].h;
    return a;
}

// Compares the frame with the last one drawn: the calls of both matched in order (each
// call of this frame to the next equal one of the last), and the rectangles that hold
// every call without its match in the other frame. A pixel outside them sees the same
// calls in the same order in both frames, so it already shows this frame. Calls whose
// pixels might come out otherwise when SDL draws them cut by a clip (scaled, turned or
// flipped images, slanted fills) are kept whole inside a rectangle, or wholly outside.
// None when the frames are equal; the whole target when they cannot be compared.
SdlCanvas::Changed SdlCanvas::changedArea() const {
    Changed changed;
    const engine::RectI whole{0, 0, frameW_, frameH_};
    if (!lastValid_ || frameW_ != lastW_ || frameH_ != lastH_ || frameClear_.r != lastClear_.r ||
        frameClear_.g != lastClear_.g || frameClear_.b != lastClear_.b || frameClear_.a != lastClear_.a) {
        changed.add(whole);
        return changed;
    }
    std::size_t j = 0;
    for (const Command& c : frame_) {
        std::size_t k = j;
        while (k < last_.size() && !(last_[k] == c)) ++k;
        if (k == last_.size()) {
            changed.add(c.bounds);  // new in this frame
            continue;
        }
        for (; j < k; ++j) changed.add(last_[j].bounds);  // gone from the last
        j = k + 1;
    }
    for (; j < last_.size(); ++j) changed.add(last_[j].bounds);
    for (bool grown = changed.count > 0; grown;) {
        grown = false;
        for (const Command& c : frame_) {
            if (c.exact) continue;
            for (int i = 0; i < changed.count; ++i)
                if (!emptyRect(intersect(c.bounds, changed.rects[i])) && !contains(changed.rects[i], c.bounds)) {
                    changed.add(c.bounds);
                    grown = true;
                    break;
                }
        }
    }
    for (int i = 0; i < changed.count; ++i) changed.rects[i] = intersect(changed.rects[i], whole);
    return changed;
}

void SdlCanvas::drawKept() {
    if (!keeping_) return;
    keeping_ = false;
    lastValid_ = false;  // what the target holds is this frame, not the last one kept
    runFrame(std::nullopt);
    setClipNow(recordClip_);  // the rest of the frame draws at once, under its clip
}

void SdlCanvas::flushClear() {
    if (!pendingClear_) return;
    const SDL_Color c = *pendingClear_;
    pendingClear_.reset();
    SDL_SetRenderDrawColor(renderer(), c.r, c.g, c.b, c.a);
    if (region_) {
        // Only the part drawn again: the clear colour put in place, not blended.
        const SDL_Rect r{region_->x, region_->y, region_->w, region_->h};
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer(), &r);
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer());
    }
}

void SdlCanvas::drawTexture(const engine::Texture& tex, const RectF& src, const Quad& dst, Color tint) {
    if (!keeping_) return drawTextureNow(tex, src, dst, tint);
    const auto* t = dynamic_cast<const SdlTexture*>(&tex);
    if (!t || t->owner() != owner_.get() || toSdl(tint).a == 0) return;
    const std::optional<engine::RectI> bounds = recordedBounds(dst);
    if (!bounds) return;  // nothing of it is drawn
    // Copied pixel for pixel (upright, unflipped, at its own size or from its scaled
    // copy), it comes out the same whatever cuts it.
    // Drawn by the canvas's own rasteriser, it comes out the same whatever cuts it too.
    bool exact = rastered(*t, src, dst);
    if (const auto up = upright(dst); !exact && up && up->flip == 0 && integral(src.x) && integral(src.y) &&
                                      integral(src.w) && integral(src.h)) {
        const int w = static_cast<int>(up->rect.w), h = static_cast<int>(up->rect.h);
        const long sw = std::lround(src.w), sh = std::lround(src.h);
        exact = (w == sw && h == sh) || (std::lround(src.x) == 0 && std::lround(src.y) == 0 &&
                                         sw == t->width() && sh == t->height() && t->hasScaled(w, h)) ||
                (software_ && t->readable());
    }
    frame_.push_back(Command{Command::Kind::Texture, &tex, t->serial(), src, dst, tint, recordClip_, *bounds, exact});
}

// The pixels a call may touch: its quad's, inside the clip it is drawn under and the
// target; nothing when that leaves none.
std::optional<engine::RectI> SdlCanvas::recordedBounds(const Quad& dst) const {
    engine::RectI limit{0, 0, frameW_, frameH_};
    if (recordClip_) limit = intersect(limit, *recordClip_);
    if (emptyRect(limit)) return std::nullopt;
    return quadPixelBounds(dst, limit);
}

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
        // SDL's software renderer copies into the rectangle cut to whole pixels.
        const int w = static_cast<int>(to.w), h = static_cast<int>(to.h);
        if (software_ && s.x == 0 && s.y == 0 && s.w == t->width() && s.h == t->height() &&
            (w != s.w || h != s.h)) {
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

// Whether SDL's copy into `rect` sets every pixel of the target, inside the clip if any:
// its corners a whole pixel beyond each side (SDL rounds the rectangle to pixels).
bool SdlCanvas::coversTarget(const SDL_FRect& rect) const {
    if (clip_) return false;
    int w = 0, h = 0;
    targetSize(renderer(), w, h);
    return rect.x <= -1 && rect.y <= -1 && rect.x + rect.w >= static_cast<float>(w) + 1 &&
           rect.y + rect.h >= static_cast<float>(h) + 1;
}

bool SdlCanvas::scaledByRaster(const SdlTexture& t, const RectF& src, const Quad& dst) const {
    if (!software_ || t.opaque()) return false;  // an opaque one is stretched into the window
    const auto up = upright(dst);
    if (!up || !integral(src.x) || !integral(src.y) || !integral(src.w) || !integral(src.h)) return false;
    const long sx = std::lround(src.x), sy = std::lround(src.y), sw = std::lround(src.w), sh = std::lround(src.h);
    const long w = static_cast<long>(up->rect.w), h = static_cast<long>(up->rect.h);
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
    if (emptyRect(area)) return true;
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

void SdlCanvas::fillQuad(const Quad& dst, Color color) {
    if (!keeping_) return fillQuadNow(dst, color);
    if (toSdl(color).a == 0) return;
    const std::optional<engine::RectI> bounds = recordedBounds(dst);
    if (!bounds) return;
    frame_.push_back(Command{Command::Kind::Fill, nullptr, 0, {}, dst, color, recordClip_, *bounds,
                             upright(dst).has_value()});
}

void SdlCanvas::fillQuadNow(const Quad& dst, Color color) {
    flushClear();
    if (clippedAway_) return;
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return;
    if (const auto up = upright(dst)) {
        if (up->rect.w <= 0 || up->rect.h <= 0) return;
        SDL_SetRenderDrawColor(renderer(), c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer(), &up->rect);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{dst.p[i].x, dst.p[i].y}, c, SDL_FPoint{0, 0}};
    SDL_RenderGeometry(renderer(), nullptr, v, 4, kQuadIndices, 6);
}

void SdlCanvas::drawLine(PointF a, PointF b, float width, Color color) {
    const float half = std::max(width, 1.0f) / 2;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Along the line and across it, each half the width long; a zero-length line is a dot.
    float ux = 1, uy = 0;
    if (len > 1e-6f) ux = dx / len, uy = dy / len;
    const float nx = -uy * half, ny = ux * half;
    if (len <= 1e-6f) a.x -= half, b.x += half;
    Quad q;
    q.p[0] = {a.x + nx, a.y + ny};
    q.p[1] = {b.x + nx, b.y + ny};
    q.p[2] = {b.x - nx, b.y - ny};
    q.p[3] = {a.x - nx, a.y - ny};
    fillQuad(q, color);
}

void SdlCanvas::setClip(std::optional<engine::RectI> clip) {
    if (!keeping_) return setClipNow(clip);
    recordClip_ = clip;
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

bool SdlCanvas::saveTarget(const std::string& path, engine::ImageFormat format) {
    drawKept();
    flushClear();
    SDL_Renderer* r = renderer();
    int w = 0, h = 0;
    targetSize(r, w, h);
    if (w <= 0 || h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        printSdlFailure("save image " + path);
        return false;
    }
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok) {
        unpremultiplyArgb(static_cast<uint8_t*>(s->pixels), s->pitch, s->w, s->h);
        ok = (format == engine::ImageFormat::Png ? IMG_SavePNG(s, path.c_str()) : IMG_SaveJPG(s, path.c_str(), 90)) == 0;
    }
    if (!ok) printSdlFailure("save image " + path);
    SDL_FreeSurface(s);
    return ok;
}

bool SdlCanvas::saveFrame(const std::string& path, engine::ImageFormat format) { return saveTarget(path, format); }

bool SdlCanvas::renderToFile(int width, int height, Color clear, const std::function<void()>& draw,
                             const std::string& path, engine::ImageFormat format) {
    if (width <= 0 || height <= 0) return false;
    drawKept();
    flushClear();  // the frame's own clear, before the target changes
    SDL_Renderer* r = renderer();
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        printSdlFailure("render to " + path);
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    const std::optional<engine::RectI> previousClip = clip_;
    if (SDL_SetRenderTarget(r, target) != 0) {
        printSdlFailure("render to " + path);
        SDL_DestroyTexture(target);
        return false;
    }
    // Puts the surface (and its clip) back even when `draw` throws.
    struct Restore {
        SdlCanvas* canvas;
        SDL_Texture* previous;
        SDL_Texture* target;
        std::optional<engine::RectI> clip;
        ~Restore() {
            SDL_SetRenderTarget(canvas->renderer(), previous);
            canvas->setClip(clip);
            SDL_DestroyTexture(target);
        }
    } restore{this, previous, target, previousClip};

    beginFrame(clear);
    draw();
    return saveTarget(path, format);
}

void SdlCanvas::endFrame() {
    if (keeping_) {
        keeping_ = false;
        const Changed changed = changedArea();
        if (changed.count == 0) {
            pendingClear_.reset();
            // Not drawn, yet shown: what its calls used in the frame drawn last is in use.
            for (const Command& c : frame_)
                if (c.kind == Command::Kind::Texture) static_cast<const SdlTexture*>(c.texture)->stillShown();
            frameEnded();
            return;  // the target already shows this very frame
        }
        // Only what changed is drawn again and put to the window, on the software
        // renderer (the accelerated one keeps no picture between frames); when most of
        // the frame changed, all of it.
        const long area = static_cast<long>(frameW_) * frameH_;
        const bool part = software_ && drawnSurface() && changed.area() * 10 < area * 9;
        if (part) {
            for (int i = 0; i < changed.count; ++i) runFrame(changed.rects[i]);
            if (checkRedraw_) checkAgainstFullRedraw();
        } else {
            runFrame(std::nullopt);
        }
        std::swap(frame_, last_);
        lastClear_ = frameClear_, lastW_ = frameW_, lastH_ = frameH_;
        lastValid_ = true;
        if (part) {
            SDL_RenderFlush(renderer());
            if (SDL_Window* window = SDL_RenderGetWindow(renderer())) {
                SDL_Rect rects[Changed::kMaxRects];
                for (int i = 0; i < changed.count; ++i)
                    rects[i] = SDL_Rect{changed.rects[i].x, changed.rects[i].y, changed.rects[i].w, changed.rects[i].h};
                SDL_UpdateWindowSurfaceRects(window, rects, changed.count);
            }
            ++presented_;
            ++partial_;
            frameEnded();
            return;
        }
    }
    flushClear();
    SDL_RenderPresent(renderer());
    ++presented_;
    frameEnded();
}

// Checking (setCheckRedraw): the frame just drawn in part is drawn again whole, and any
// pixel that comes out otherwise is reported, once a frame.
void SdlCanvas::checkAgainstFullRedraw() {
    SDL_RenderFlush(renderer());
    SDL_Surface* surface = drawnSurface();
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return;
    const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
    std::vector<uint32_t> partial(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&partial[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w)],
                    bytes + y * surface->pitch, static_cast<std::size_t>(surface->w) * 4);
    runFrame(std::nullopt);
    SDL_RenderFlush(renderer());
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bytes + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (row[x] != partial[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w) +
                                  static_cast<std::size_t>(x)]) {
                ++redrawMismatches_;
                core::print("WARNING: a partly redrawn frame differs from a full redraw at " + std::to_string(x) +
                            "," + std::to_string(y));
                return;
            }
    }
}

// After a frame that read image files, the memory their decoding used and gave back is
// returned to the system (the allocator keeps it otherwise). Steady frames load nothing
// and skip this.
void SdlCanvas::frameEnded() {
    owner_->shownFrame = owner_->frames;
    if (++owner_->frames % kIdleCheckEvery == 0)
        for (SdlTexture* t : owner_->reloadable)
            if (t->letGoIfIdle()) owner_->loaded = true;  // their memory goes back too
    releaseFreedMemory();
}

void SdlCanvas::releaseFreedMemory() {
    if (!owner_->loaded) return;
    owner_->loaded = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::unique_ptr<engine::Canvas> createOffscreenCanvas(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        printSdlFailure("offscreen canvas");
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        printSdlFailure("offscreen canvas");
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlCanvas>(renderer, surface);
}

}  // namespace backends::sdl
