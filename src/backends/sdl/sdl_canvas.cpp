// The engine's canvas on an SDL_Renderer, and the offscreen canvas factory: a frame's
// calls kept until it ends (engine/render/frame_damage.h finds where they differ from
// the last frame's) and run whole or only where they changed (each call is drawn by
// sdl_canvas_draw.cpp), then presented; images loaded and texts rendered into textures
// (sdl_texture.h); frames saved to files.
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

#include "backends/sdl/sdl_canvas_shapes.h"
#include "backends/sdl/sdl_factory.h"
#include "backends/sdl/sdl_runtime.h"
#include "core/console.h"
#include "engine/render/pixel_rect.h"
#include "engine/render/pixel_snap.h"

namespace backends::sdl {
namespace {

using engine::Color;
using engine::PointF;
using engine::Quad;
using engine::RectF;
using engine::intersect;
using engine::isEmpty;
using engine::sameClip;

// The colour's bytes as one number, the same for the same colour.
uint32_t packed(SDL_Color c) {
    return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, SDL_Surface* surface)
    : owner_(std::make_shared<TextureOwner>(TextureOwner{renderer, false, 0, 0, {}, {}})), surface_(surface) {
    ensureImageAndText();
    touches_.reserve(1024);  // as many calls as the damage keeps room for
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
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

engine::TexturePtr SdlCanvas::wrap(SDL_Texture* texture, const std::string& file, bool opaque) {
    if (!texture) return nullptr;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(owner_, texture, w, h, std::vector<uint32_t>{},
                                        software_ ? file : std::string(), opaque);
}

// On the software renderer over a surface of 32-bit XRGB or ARGB pixels (a window
// surface, or the offscreen one), images are kept in that very format: ARGB with alpha,
// XRGB when every pixel is opaque. SDL then copies and blends them without turning each
// pixel's channels around, and copies an opaque one without blending at all.
engine::TexturePtr SdlCanvas::loadImage(const std::string& path) {
    owner_->loaded = true;
    SDL_Surface* loaded = owner_->decode(path);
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
    engine::TexturePtr tex = wrap(t, path, opaque);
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

engine::RenderedText SdlCanvas::renderText(std::string_view utf8, const engine::TextStyle& style) {
    if (utf8.empty()) return {};
    const std::string* file = fonts_.chooseFile(style.family, utf8);
    if (!file) return {};
    // Opened at the pixel size asked for (to the nearest whole pixel), so text is drawn
    // crisp at every window size rather than scaled.
    const long px = std::lround(style.pixelSize);
    TTF_Font* font = fonts_.font(*file, px < 1 ? 1 : static_cast<int>(std::min(px, 4096L)));
    if (!font) return {};
    int align = TTF_WRAPPED_ALIGN_LEFT;
    if (style.align == engine::TextAlign::Center) align = TTF_WRAPPED_ALIGN_CENTER;
    if (style.align == engine::TextAlign::Right) align = TTF_WRAPPED_ALIGN_RIGHT;
    TTF_SetFontWrappedAlign(font, align);
    // The lines are laid out once, by the glyphs' own widths; the text and its outline
    // are both rendered from them with no wrap width of their own, so both have the same
    // lines (the outline's wider glyphs would wrap sooner).
    const std::string lines = layOutLines(font, utf8, style.wrapPixels);
    const auto render = [&]() -> engine::TexturePtr {
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), SDL_Color{255, 255, 255, 255}, 0);
        if (!s) return nullptr;
        // On the software renderer its pixels can be read where they lie: its
        // premultiplied copy is made from them when it is first drawn turned.
        SDL_Texture* t = textureOf(renderer(), s, software_);
        engine::TexturePtr tex = wrap(t, {}, false);
        SDL_FreeSurface(s);
        return tex;
    };
    engine::RenderedText out;
    out.glyphs = render();
    // An outline is rendered once, as a texture of its own, rather than drawn as copies
    // of the text around it every frame.
    if (out.glyphs && style.outlinePixels > 0) {
        TTF_SetFontOutline(font, std::min(style.outlinePixels, 64));
        out.outline = render();
        TTF_SetFontOutline(font, 0);
    }
    return out;
}

// The clear waits for the first drawing: when that is an opaque image that covers the
// whole target (the background), there is nothing to clear.
void SdlCanvas::beginFrame(Color clear) {
    setClipNow(std::nullopt);
    const float a = std::clamp(clear.a, 0.0f, 1.0f);
    pendingClear_ = SDL_Color{toByte(clear.r * a), toByte(clear.g * a), toByte(clear.b * a), toByte(a)};
    // Only frames of the window (or the offscreen surface) are kept for comparing.
    keeping_ = SDL_GetRenderTarget(renderer()) == nullptr;
    frameClear_ = *pendingClear_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer(), &w, &h);
    if (w != damage_.width() || h != damage_.height()) stretcher_.reserve(w, h);
    damage_.beginFrame(w, h, packed(frameClear_));
}

void SdlCanvas::run(const engine::DrawCommand& c) {
    std::optional<engine::RectI> clip = c.clip;
    if (region_) clip = clip ? intersect(*clip, *region_) : *region_;
    if (!sameClip(clip, clip_)) setClipNow(clip);
    switch (c.kind) {
        case engine::DrawCommand::Kind::Texture: drawTextureNow(*c.texture, c.src, c.quad, c.color); break;
        case engine::DrawCommand::Kind::Fill: fillQuadNow(c.quad, c.color); break;
    }
}

void SdlCanvas::runFrame(std::optional<engine::RectI> region, const engine::RectI* pieces, int count, bool first) {
    region_ = region;
    pendingClear_ = frameClear_;
    setClipNow(region);
    const std::vector<engine::DrawCommand>& commands = damage_.commands();
    if (pieces && first) {
        touches_.assign(commands.size(), 0);
        for (size_t i = 0; i < commands.size(); ++i)
            for (int p = 0; p < count && !touches_[i]; ++p)
                touches_[i] = !isEmpty(intersect(commands[i].bounds, pieces[p]));
    }
    // The part drawn again is cleared (while the clip is just it) by the first call that
    // does not cover it with opaque pixels, or at the end. A call that touches nothing of
    // it is passed over, unless it touches no piece at all: that one runs in the first.
    for (size_t i = 0; i < commands.size(); ++i)
        if (!region || !isEmpty(intersect(commands[i].bounds, *region)) || (pieces && first && !touches_[i]))
            run(commands[i]);
    flushClear();
    region_.reset();
    setClipNow(std::nullopt);
}

void SdlCanvas::drawKept() {
    if (!keeping_) return;
    keeping_ = false;
    damage_.invalidate();  // what the target holds is this frame, not the last one kept
    runFrame(std::nullopt);
    setClipNow(damage_.clip());  // the rest of the frame draws at once, under its clip
}

void SdlCanvas::flushClear() {
    if (!pendingClear_) return;
    const SDL_Color c = *pendingClear_;
    pendingClear_.reset();
    SDL_SetRenderDrawColor(renderer(), c.r, c.g, c.b, c.a);
    if (region_) {
        // Only the part drawn again: the clear colour put in place, not blended, under
        // no clip but the part's own.
        const std::optional<engine::RectI> clip = clip_;
        if (!sameClip(clip, region_)) setClipNow(region_);
        const SDL_Rect r{region_->x, region_->y, region_->w, region_->h};
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer(), &r);
        SDL_SetRenderDrawBlendMode(renderer(), SDL_BLENDMODE_BLEND);
        if (!sameClip(clip, region_)) setClipNow(clip);
    } else {
        SDL_RenderClear(renderer());
    }
}

void SdlCanvas::drawTexture(const engine::Texture& tex, const RectF& src, const Quad& dst, Color tint) {
    if (!keeping_) return drawTextureNow(tex, src, dst, tint);
    const auto* t = dynamic_cast<const SdlTexture*>(&tex);
    if (!t || t->owner() != owner_.get() || toSdl(tint).a == 0) return;
    const std::optional<engine::RectI> bounds = damage_.reach(dst);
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
    damage_.addTexture(tex, t->serial(), src, dst, tint, *bounds, exact);
}

// An upright fill is kept with its edges where fillQuadNow puts them, so that one moved by
// less than a pixel leaves the frame as it was.
void SdlCanvas::fillQuad(const Quad& quad, Color color) {
    const Quad dst = engine::snapFillQuad(quad);
    if (!keeping_) return fillQuadNow(dst, color);
    if (toSdl(color).a == 0) return;
    const std::optional<engine::RectI> bounds = damage_.reach(dst);
    if (!bounds) return;
    damage_.addFill(dst, color, *bounds, upright(dst).has_value());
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
    damage_.setClip(clip);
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
        const engine::Damage changed = damage_.changed();
        if (changed.count == 0) {
            pendingClear_.reset();
            // Not drawn, yet shown: what its calls used in the frame drawn last is in use.
            for (const engine::DrawCommand& c : damage_.commands())
                if (c.kind == engine::DrawCommand::Kind::Texture)
                    static_cast<const SdlTexture*>(c.texture)->stillShown();
            frameEnded();
            return;  // the target already shows this very frame
        }
        // Only what changed is drawn again and put to the window, on the software
        // renderer (the accelerated one keeps no picture between frames); when most of
        // the frame changed, all of it.
        const bool part = software_ && drawnSurface() && damage_.worthDrawingInPart(changed);
        if (part) {
            // Each pixel drawn once, where the rectangles overlap too.
            engine::RectI pieces[engine::Damage::kMaxDisjoint];
            const int n = changed.disjoint(pieces, engine::Damage::kMaxDisjoint);
            if (n < 0)
                for (int i = 0; i < changed.count; ++i) runFrame(changed.rects[i], changed.rects, changed.count, i == 0);
            else
                for (int i = 0; i < n; ++i) runFrame(pieces[i], pieces, n, i == 0);
            if (checkRedraw_) checkAgainstFullRedraw();
        } else {
            runFrame(std::nullopt);
        }
        damage_.drawn();
        if (part) {
            SDL_RenderFlush(renderer());
            if (SDL_Window* window = SDL_RenderGetWindow(renderer())) {
                SDL_Rect rects[engine::Damage::kMaxRects];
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
