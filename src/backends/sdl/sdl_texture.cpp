// The forms of an image (sdl_texture.h): each made when first needed, from the image
// file when it was let go of, and let go of again when idle.
#include "backends/sdl/sdl_texture.h"

#include <SDL_image.h>

#include <algorithm>

#include "backends/sdl/sdl_stretch.h"

namespace backends::sdl {

SDL_Surface* TextureOwner::decode(const std::string& file) {
    ++decodes[file];
    return IMG_Load(file.c_str());
}
namespace {

// The pixels of a surface turned a quarter clockwise: what is at the source's bottom-left
// comes to the top-left. Same pixel format; nullptr when SDL cannot make the surface.
SDL_Surface* quarterTurned(SDL_Surface* src) {
    if (src->format->BytesPerPixel != 4 || SDL_MUSTLOCK(src)) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, src->h, src->w, 32, src->format->format);
    if (!out) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < out->w; ++x)
            row[x] = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                       (src->h - 1 - x) * src->pitch)[y];
    }
    return out;
}

// How long an image may go undrawn before it lets go of its pixels (about two seconds
// at 60 frames a second).
constexpr uint64_t kIdleFrames = 120;
// A form let go of once and needed again (a picture that comes and goes, such as the
// home screen's rising bubbles) is kept through longer pauses, so that it is not decoded
// again every few seconds.
constexpr uint64_t kRecurringIdleFrames = 1800;

}  // namespace

Decoded inFormat(SDL_Surface* loaded, Uint32 format) {
    if (!loaded) return {};
    if (loaded->format->format == format) return {loaded, loaded};
    if (loaded->format->format == SDL_PIXELFORMAT_ABGR8888 && loaded->pixels && !SDL_MUSTLOCK(loaded) &&
        !SDL_HasColorKey(loaded) && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888))
        if (SDL_Surface* view =
                SDL_CreateRGBSurfaceWithFormatFrom(loaded->pixels, loaded->w, loaded->h, 32, loaded->pitch, format)) {
            for (int y = 0; y < loaded->h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(loaded->pixels) + y * loaded->pitch);
                for (int x = 0; x < loaded->w; ++x) {
                    const uint32_t p = row[x];
                    row[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
                }
            }
            return {loaded, view};
        }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    return {converted, converted};
}

SDL_Texture* textureOf(SDL_Renderer* renderer, SDL_Surface* s, bool readable) {
    if (readable && s->format->BytesPerPixel == 4 && !SDL_HasColorKey(s) && !SDL_MUSTLOCK(s) && s->pixels)
        if (SDL_Texture* t = SDL_CreateTexture(renderer, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h)) {
            if (SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) == 0) {
                SDL_SetTextureBlendMode(t, SDL_ISPIXELFORMAT_ALPHA(s->format->format) ? SDL_BLENDMODE_BLEND
                                                                                       : SDL_BLENDMODE_NONE);
                return t;
            }
            SDL_DestroyTexture(t);
        }
    return SDL_CreateTextureFromSurface(renderer, s);
}

SdlTexture::SdlTexture(std::shared_ptr<TextureOwner> owner, SDL_Texture* texture, int w, int h,
                       std::vector<uint32_t> texels, std::string file, bool opaque)
    : owner_(std::move(owner)), texture_(texture), w_(w), h_(h), texels_(std::move(texels)),
      file_(std::move(file)), opaque_(opaque) {
    static uint64_t next = 0;
    serial_ = ++next;
    int access = 0;
    SDL_QueryTexture(texture_, &format_, &access, nullptr, nullptr);
    readable_ = access == SDL_TEXTUREACCESS_STREAMING &&
                (format_ == SDL_PIXELFORMAT_ARGB8888 || format_ == SDL_PIXELFORMAT_RGB888);
    for (uint64_t& u : used_) u = owner_->frames;
    if (!file_.empty()) owner_->reloadable.push_back(this);
}

SdlTexture::~SdlTexture() {
    if (!file_.empty()) {
        auto& all = owner_->reloadable;
        if (const auto at = std::find(all.begin(), all.end(), this); at != all.end()) {
            *at = all.back();
            all.pop_back();
        }
    }
    destroyTextures();
}

void SdlTexture::stillShown() const {
    for (uint64_t& u : used_)
        if (u == owner_->shownFrame) u = owner_->frames;
}

bool SdlTexture::letGoIfIdle() const {
    auto idle = [this](Form f) {
        return owner_->frames - used_[f] >= (wentBefore_[f] ? kRecurringIdleFrames : kIdleFrames);
    };
    bool went = false;
    auto destroy = [&](SDL_Texture*& t) {
        if (owner_->renderer && t) SDL_DestroyTexture(t);
        went = went || t != nullptr;
        t = nullptr;
    };
    if (idle(kOwnSize) && texture_) destroy(texture_), wentBefore_[kOwnSize] = true;
    if (idle(kTurned) && turned_) destroy(turned_), turnedTried_ = false, wentBefore_[kTurned] = true;
    if (idle(kScaled) && scaled_) {
        destroy(scaled_);
        rebuildScaled_ = true;  // drawn again at that size, made at once
        wentBefore_[kScaled] = true;
    }
    if (idle(kTexels) && !texels_.empty()) {
        std::vector<uint32_t>().swap(texels_);
        texelsTried_ = false;
        went = true;
        wentBefore_[kTexels] = true;
    }
    return went;
}

SDL_Texture* SdlTexture::sdl() const {
    if (!texture_) texture_ = madeFrom(loadInOwnFormat().get());
    used_[kOwnSize] = owner_->frames;
    return texture_;
}

std::optional<Texels> SdlTexture::texels() const {
    if (texels_.empty() && !texelsTried_ && (!file_.empty() || (texture_ && readable_))) {
        texelsTried_ = true;
        owner_->loaded = true;
        // From the texture at its own size where it is held (its pixels where they lie),
        // else from the file.
        auto copyOf = [this](SDL_Surface* s) {
            if (!s || s->w != w_ || s->h != h_) return;
            texels_.resize(texelStorage(w_, h_));
            if (!premultipliedCopy(s, texels_.data())) texels_.clear();
        };
        void* pixels = nullptr;
        int pitch = 0;
        if (texture_ && readable_ && SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w_, h_, 32, pitch, format_);
            copyOf(view);
            if (view) SDL_FreeSurface(view);
            SDL_UnlockTexture(texture_);
        }
        if (texels_.empty() && !file_.empty()) {
            const Decoded image = inFormat(owner_->decode(file_), SDL_PIXELFORMAT_ARGB8888);
            copyOf(image.get());
        }
        // A see-through image is drawn from this copy alone from now on (see
        // drawsFromTexels): the texture goes, so that its pixels are held once.
        if (!texels_.empty() && !opaque_ && texture_) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
    }
    if (texels_.empty()) return std::nullopt;
    used_[kTexels] = owner_->frames;
    return texelsIn(texels_.data(), w_, h_);
}

SDL_Texture* SdlTexture::quarterTurn() const {
    if (!turned_ && !turnedTried_) {
        turnedTried_ = true;
        const Decoded same = loadInOwnFormat();
        SDL_Surface* turned = same.get() ? quarterTurned(same.get()) : nullptr;
        turned_ = madeFrom(turned);
        if (turned) SDL_FreeSurface(turned);
        // Drawn a quarter turned from now on (the splash): the texture at its own size
        // goes, and is read again only if the image is drawn otherwise.
        if (turned_ && texture_) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
    }
    used_[kTurned] = owner_->frames;
    return turned_;
}

SDL_Texture* SdlTexture::scaledTo(int w, int h, const SDL_Rect& visible, SDL_Rect& part) const {
    const SDL_Rect whole{0, 0, w, h};
    SDL_Rect want = moves_ ? whole : partToKeep(w, h, visible);
    if (!worthKeeping(w, h, want)) return nullptr;
    if ((scaled_ || rebuildScaled_) && scaledW_ == w && scaledH_ == h) {
        // An image that moves at this size keeps all of its copy from then on.
        if (!SDL_RectEquals(&want, &part_)) moves_ = true, want = whole;
        if (!worthKeeping(w, h, want)) return nullptr;
        if (scaled_ && SDL_RectEquals(&want, &part_)) {
            part = part_;
            used_[kScaled] = owner_->frames;
            return scaled_;
        }
        // Let go of while idle, and drawn as before: made again at once.
        if (!scaled_) {
            rebuildScaled_ = false;
            return makeScaled(w, h, want, part);
        }
    }
    if (file_.empty() || w <= 0 || h <= 0 || w > 8192 || h > 8192) return nullptr;
    if (askedW_ != w || askedH_ != h) {
        askedW_ = w, askedH_ = h, asked_ = 0, askedPart_ = want;
        return nullptr;
    }
    if (!SDL_RectEquals(&want, &askedPart_)) moves_ = true, want = askedPart_ = whole;
    if (++asked_ < kStableFrames) return nullptr;
    return makeScaled(w, h, want, part);
}

bool SdlTexture::worthKeeping(int w, int h, const SDL_Rect& want) const {
    if (long(w) * h * 4 < kLargeScaledBytes) return true;
    // A large copy is kept only where the part of it kept holds fewer pixels than the
    // image itself, which it then replaces (the background reaching out of a window
    // smaller than it); otherwise it is stretched, or copied, where it is drawn.
    return long(want.w) * want.h < long(w_) * h_;
}

void SdlTexture::destroyTextures() const {
    if (!owner_->renderer) return;
    for (SDL_Texture* t : {texture_, turned_, scaled_})
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SdlTexture::makeScaled(int w, int h, const SDL_Rect& want, SDL_Rect& part) const {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = nullptr;
    // Drawn at this size from now on: the texture at its own size goes first, so that
    // it never stands beside the copies, and is read again only if the image is drawn
    // otherwise.
    if (texture_) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (const Decoded same = loadInOwnFormat(); same.get()) scaled_ = stretched(same.get(), w, h, want);
    scaledW_ = w, scaledH_ = h, part_ = want;
    askedW_ = askedH_ = 0;  // a failure is not tried again every frame
    part = part_;
    used_[kScaled] = owner_->frames;
    return scaled_;
}

Decoded SdlTexture::loadInOwnFormat() const {
    if (file_.empty() || !owner_->renderer) return {};
    owner_->loaded = true;
    Decoded same = inFormat(owner_->decode(file_), format_);
    const SDL_Surface* s = same.get();
    if (s && (s->w != w_ || s->h != h_ || SDL_MUSTLOCK(s))) return {};
    return same;
}

SDL_Rect SdlTexture::partToKeep(int w, int h, const SDL_Rect& visible) const {
    const SDL_Rect whole{0, 0, w, h};
    SDL_Rect part{};
    if (!SDL_IntersectRect(&visible, &whole, &part)) return whole;
    return long(part.w) * part.h * 10 > long(w) * h * 9 ? whole : part;
}

SDL_Texture* SdlTexture::stretched(SDL_Surface* s, int w, int h, const SDL_Rect& want) const {
    const Uint32 format = s->format->format;
    if (SDL_HasColorKey(s)) {  // made into alpha by SDL on the way to a texture
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, want.w, want.h, 32, format);
        if (out) stretchPart(s, w, h, want, static_cast<uint8_t*>(out->pixels), out->pitch);
        SDL_Texture* t = out ? madeFrom(out) : nullptr;
        if (out) SDL_FreeSurface(out);
        return t;
    }
    SDL_Texture* t = SDL_CreateTexture(owner_->renderer, format, SDL_TEXTUREACCESS_STREAMING, want.w, want.h);
    if (!t) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0 || s->format->BytesPerPixel != 4) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    stretchPart(s, w, h, want, static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(t);
    SDL_SetTextureBlendMode(t, SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* SdlTexture::madeFrom(SDL_Surface* s) const {
    SDL_Texture* t = s ? textureOf(owner_->renderer, s, !file_.empty()) : nullptr;
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace backends::sdl
