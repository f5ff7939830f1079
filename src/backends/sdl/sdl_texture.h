#pragma once
// The forms of an image on the SDL canvas: the texture at the image's own size, its
// premultiplied copy (for the rasteriser), its quarter-turned copy and its scaled copy,
// each made when first needed and let go of when unused for a while (made again from
// the image file). Also the decoding of image files into the pixel format the window
// uses, and the textures made of such pixels.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/sdl/sdl_raster.h"
#include "engine/render/canvas.h"

namespace backends::sdl {

class SdlTexture;

// Shared by a canvas with its textures, so that one outliving its canvas does not free
// into a destroyed renderer (destroying the renderer already freed it).
struct TextureOwner {
    SDL_Renderer* renderer;
    // Image files were read (and their decoding buffers freed) during this frame.
    bool loaded = false;
    // Frames ended so far, and the textures that can read their pixels from their
    // image file again: one not drawn for a while lets go of its pixels.
    uint64_t frames = 0;
    uint64_t shownFrame = 0;  // the frame the window shows (drawn, or equal to the last)
    std::vector<SdlTexture*> reloadable;
    // How many times each image file has been decoded.
    std::unordered_map<std::string, int> decodes;
    // The file decoded (nullptr when that fails), counted in `decodes`.
    SDL_Surface* decode(const std::string& file);
};

// How often (in frames) the canvas looks for images that have gone undrawn long enough
// to let go of their pixels.
constexpr uint64_t kIdleCheckEvery = 60;

// An image scaled to this many bytes or more is stretched every time it is drawn (only
// the part a frame draws again) rather than kept scaled: on a large window a scaled copy
// of the background alone would hold several megabytes more than the image.
constexpr long kLargeScaledBytes = 1L << 20;

// A decoded image's pixels in one 32-bit format, and the surface that holds them: the
// decoder's own when its pixels could be put in that format where they lie, else a
// converted copy. Frees what it holds.
class Decoded {
public:
    Decoded() = default;
    Decoded(SDL_Surface* owner, SDL_Surface* view) : owner_(owner), view_(view) {}
    Decoded(Decoded&& o) noexcept : owner_(std::exchange(o.owner_, nullptr)), view_(std::exchange(o.view_, nullptr)) {}
    Decoded& operator=(Decoded&&) = delete;
    Decoded(const Decoded&) = delete;
    ~Decoded() {
        if (view_ && view_ != owner_) SDL_FreeSurface(view_);
        if (owner_) SDL_FreeSurface(owner_);
    }
    SDL_Surface* get() const { return view_; }

private:
    SDL_Surface* owner_ = nullptr;
    SDL_Surface* view_ = nullptr;
};

// `loaded` (taken over; may be nullptr) in `format`. The decoder's RGBA pixels become
// ARGB8888, or RGB888 for an opaque image, by swapping red and blue where they lie, so
// that a large image is never held twice while it loads.
Decoded inFormat(SDL_Surface* loaded, Uint32 format);

// A texture of the surface. With `readable` (the software renderer), a streaming one in
// the surface's own format when it has 32-bit pixels and no colour key, whose pixels can
// then be read where they lie (locking a streaming texture of the software renderer hands
// out its own pixels); otherwise SDL's own.
SDL_Texture* textureOf(SDL_Renderer* renderer, SDL_Surface* s, bool readable);

class SdlTexture final : public engine::Texture {
public:
    // `texels`: premultiplied pixels (w x h) made already, or empty: then the copy is
    // made the first time the texture is drawn turned (or scaled by the rasteriser), from
    // the texture's own pixels where they can be read, else from the file. `file`: the
    // image file the texture was loaded from (software renderer only; empty for a text):
    // an image makes its forms from it again, its quarter-turned copy the first time it
    // is drawn a quarter turned, so that images only ever drawn upright keep neither in
    // memory. `opaque`: every
    // pixel is opaque, so the texture is copied without blending when drawn opaque.
    SdlTexture(std::shared_ptr<TextureOwner> owner, SDL_Texture* texture, int w, int h, std::vector<uint32_t> texels,
               std::string file, bool opaque);
    ~SdlTexture() override;

    // The window shows the frame drawn last again: the forms used then are used now.
    void stillShown() const;
    // Each of the image's forms (the texture at its own size, the premultiplied copy,
    // the quarter-turned and the scaled copies) not used for a while (kIdleFrames; for a
    // form let go of before, kRecurringIdleFrames) is let
    // go: all of them are made from the file, which is read again when the form is next
    // needed. An image not drawn at all lets go of everything; one drawn only one way
    // keeps that way alone. True when something went.
    bool letGoIfIdle() const;
    int width() const override { return w_; }
    int height() const override { return h_; }
    // The texture at its own size; read from the file again if it was let go of for a
    // scaled copy (nullptr when that fails).
    SDL_Texture* sdl() const;
    const TextureOwner* owner() const { return owner_.get(); }
    // Its texture at its own size is one whose pixels can be read (see textureOf), so that
    // the canvas scales what it draws of it itself.
    bool readable() const { return readable_; }
    bool opaque() const { return opaque_; }
    // Its premultiplied copy is held now: the rasteriser draws it in every way, and no
    // second copy of its pixels is kept beside it.
    bool drawsFromTexels() const { return !texels_.empty(); }
    uint64_t serial() const { return serial_; }  // never reused, unlike an address
    // The premultiplied copy, made now from the file when there is one to make it from;
    // nothing when there is none (then SDL draws the turned quad).
    std::optional<Texels> texels() const;
    // The image turned a quarter clockwise (h x w), in the texture's own pixel format and
    // blending, made from the file on first use; nullptr when there is no file.
    SDL_Texture* quarterTurn() const;

    // The whole image scaled to w x h pixels once, for an image drawn upright at one size
    // frame after frame (the background and buttons at the window's scale): SDL then
    // copies it without scaling it again every frame. Made once the same size has been
    // asked for a few frames running, so that an image that grows and shrinks is left to
    // SDL's scaling; nullptr until then, without a file, or at kLargeScaledBytes and more
    // (such an image is stretched where it is drawn instead) unless the part kept holds
    // fewer pixels than the image: a large image reaching out of the window, at its own
    // size or scaled, then keeps only what the window shows in place of its texture.
    //
    // Of an image reaching out of the target, only the part in `visible` (its own w x h
    // pixels inside the target) is kept: the Stretcher gives those pixels exactly as SDL's
    // linear stretch does in the whole. `part` is set to the part kept, in the same
    // pixels. An image drawn at one size in more than one place keeps the whole.
    bool hasScaled(int w, int h) const { return scaled_ && scaledW_ == w && scaledH_ == h; }
    SDL_Texture* scaledTo(int w, int h, const SDL_Rect& visible, SDL_Rect& part) const;

private:
    static constexpr int kStableFrames = 3;

    void destroyTextures() const;
    // Whether a copy scaled to w x h, of which `want` is kept, is kept (see scaledTo).
    bool worthKeeping(int w, int h, const SDL_Rect& want) const;
    // The copy scaled to w x h, of which `want` is kept (see scaledTo).
    SDL_Texture* makeScaled(int w, int h, const SDL_Rect& want, SDL_Rect& part) const;
    // The file read again, in the texture's pixel format; nullptr when that fails.
    Decoded loadInOwnFormat() const;
    // The part of the image scaled to w x h to keep (see scaledTo): what `visible` shows,
    // or all of it when that leaves out little.
    SDL_Rect partToKeep(int w, int h, const SDL_Rect& visible) const;
    // A texture of the part `want` of the surface stretched to w x h, filtered like this
    // one, blended as one made from such a surface would be. The software renderer hands
    // out a texture's own pixels to lock, so the surface is stretched straight into them
    // with no copy between.
    SDL_Texture* stretched(SDL_Surface* s, int w, int h, const SDL_Rect& want) const;
    // A texture of the surface, filtered like this one; nullptr for no surface.
    SDL_Texture* madeFrom(SDL_Surface* s) const;

    std::shared_ptr<TextureOwner> owner_;
    mutable SDL_Texture* texture_;
    Uint32 format_ = 0;
    int w_, h_;
    mutable std::vector<uint32_t> texels_;
    std::string file_;
    bool opaque_;
    uint64_t serial_ = 0;
    mutable bool texelsTried_ = false, turnedTried_ = false;
    mutable SDL_Texture* turned_ = nullptr;
    mutable SDL_Texture* scaled_ = nullptr;
    mutable int scaledW_ = 0, scaledH_ = 0, askedW_ = 0, askedH_ = 0, asked_ = 0;
    mutable SDL_Rect part_{}, askedPart_{};
    mutable bool moves_ = false;  // drawn scaled at more than one place
    bool readable_ = false;               // see readable()
    mutable bool rebuildScaled_ = false;  // its scaled copy was let go of while idle
    // The owner's frame count when each form was last used.
    enum Form { kOwnSize, kTexels, kTurned, kScaled, kForms };
    mutable uint64_t used_[kForms] = {};
    mutable bool wentBefore_[kForms] = {};  // let go of once already: kept longer
};

}  // namespace backends::sdl
