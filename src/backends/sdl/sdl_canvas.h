#pragma once
// The engine's canvas on an SDL_Renderer: a window's renderer (accelerated or software)
// or a software renderer on a surface in memory.
//
// On the software renderer, images that are turned or slanted are not left to SDL (which
// samples them nearest-neighbour, so their edges are jagged and shimmer as they turn):
// such a texture keeps a premultiplied copy of its pixels in memory, and the canvas draws
// such a quad itself, filtered, straight into the surface (sdl_raster.h); into a render
// target (renderToFile) by way of a staging texture, with the same result.
//
// Its files by job: sdl_canvas.cpp keeps a frame's calls and runs them, whole or only
// where they changed (the engine's FrameDamage finds where), and presents the frame;
// sdl_canvas_draw.cpp draws one call; sdl_texture.h holds the forms of an image,
// sdl_stretch.h the stretcher of scaled images and sdl_raster.h the rasteriser.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backends/sdl/sdl_fonts.h"
#include "backends/sdl/sdl_raster.h"
#include "backends/sdl/sdl_stretch.h"
#include "backends/sdl/sdl_texture.h"
#include "engine/render/canvas.h"
#include "engine/render/frame_damage.h"

namespace backends::sdl {

class SdlCanvas final : public engine::Canvas {
public:
    // Takes the renderer, and `surface` when the renderer draws into one made for it
    // (freed after the renderer); a window's renderer passes nullptr.
    SdlCanvas(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    int pixelWidth() const override;
    int pixelHeight() const override;
    engine::TexturePtr loadImage(const std::string& path) override;
    void registerFontFamily(const std::string& family, const std::vector<std::string>& fontFiles) override;
    engine::RenderedText renderText(std::string_view utf8, const engine::TextStyle& style) override;
    void beginFrame(engine::Color clear) override;
    void drawTexture(const engine::Texture& tex, const engine::RectF& src, const engine::Quad& dst,
                     engine::Color tint) override;
    void fillQuad(const engine::Quad& dst, engine::Color color) override;
    void drawLine(engine::PointF a, engine::PointF b, float width, engine::Color color) override;
    void setClip(std::optional<engine::RectI> clip) override;
    bool saveFrame(const std::string& path, engine::ImageFormat format) override;
    bool renderToFile(int width, int height, engine::Color clear, const std::function<void()>& draw,
                      const std::string& path, engine::ImageFormat format) override;
    void endFrame() override;

    SDL_Renderer* renderer() const { return owner_->renderer; }

    // The next frame is drawn and presented even when it equals the last one (the
    // window's pixels were lost).
    void invalidate() { damage_.invalidate(); }
    // Frames drawn and shown so far (those equal to the last one are not), and of those
    // the ones drawn only in part.
    long presentedFrames() const { return presented_; }
    long partialFrames() const { return partial_; }
    // Checking: every frame drawn in part is drawn again whole and compared, pixel for
    // pixel; a difference is one console line and counted here.
    void setCheckRedraw(bool on) { checkRedraw_ = on; }
    long redrawMismatches() const { return redrawMismatches_; }
    FontLibrary& fonts() { return fonts_; }
    // How many times each image file has been decoded so far (loaded, or read again for
    // a form of it let go of or made at another size).
    const std::unordered_map<std::string, int>& imageDecodes() const { return owner_->decodes; }

private:
    // Draws the frame's calls kept so far; later ones of this frame draw at once.
    void drawKept();
    void run(const engine::DrawCommand& c);
    // Draws the kept frame: cleared and drawn whole, or only inside `region`.
    // Runs the frame's calls inside `region` (all of it when none). With `pieces`, the
    // rectangles of this frame drawn in part, a call that touches none of them runs
    // (cut away by the clip) in the first piece alone, so that every call of the frame
    // runs once and keeps what its image draws from in use.
    void runFrame(std::optional<engine::RectI> region, const engine::RectI* pieces = nullptr, int count = 0,
                  bool first = false);
    void checkAgainstFullRedraw();
    void drawTextureNow(const engine::Texture& tex, const engine::RectF& src, const engine::Quad& dst,
                        engine::Color tint);
    void fillQuadNow(const engine::Quad& dst, engine::Color color);
    void setClipNow(std::optional<engine::RectI> clip);

    // `file`: the image file it was loaded from (see SdlTexture), empty for a text.
    engine::TexturePtr wrap(SDL_Texture* texture, const std::string& file, bool opaque);
    static bool everyPixelOpaque(SDL_Surface* argb);
    // The surface the software renderer draws into (ours offscreen, else the window's).
    SDL_Surface* drawnSurface() const;
    bool surfaceIsXrgbOrArgb() const;
    // Clears the target if the frame has not been cleared yet.
    void flushClear();
    bool coversTarget(const SDL_FRect& rect) const;
    void releaseFreedMemory();
    // The end of every frame, drawn or not: counts it and lets idle images go.
    void frameEnded();
    bool saveTarget(const std::string& path, engine::ImageFormat format);
    // On the software renderer, an upright quad that scales a part of a see-through image
    // (a frame of a sheet), or scales one to a large size (kept scaled it would hold
    // megabytes), is drawn by the rasteriser too, in one pass.
    bool scaledByRaster(const SdlTexture& t, const engine::RectF& src, const engine::Quad& dst) const;
    // Whether drawTextureNow draws the call with the rasteriser (drawFiltered), whose
    // pixels come out the same under any clip.
    bool rastered(const SdlTexture& t, const engine::RectF& src, const engine::Quad& dst) const;
    bool copyScaledPart(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& rect, SDL_Color tint, bool copy);
    struct Scratch {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    Scratch scratchArgb_, scratchXrgb_;  // the scaled parts copyScaledPart hands to SDL
    // The filtered drawing of a turned quad on the software renderer. False when it
    // cannot draw it (then SDL's triangles do).
    bool drawFiltered(const Texels& tex, const engine::RectF& src, const engine::Quad& dst, SDL_Color tint);
    bool drawFilteredIntoSurface(SDL_Surface* surface, const Texels& tex, const engine::RectF& src,
                                 const engine::Quad& dst, SDL_Color tint);
    bool drawFilteredThroughStaging(const Texels& tex, const engine::RectF& src, const engine::Quad& dst,
                                    SDL_Color tint);

    std::shared_ptr<TextureOwner> owner_;
    SDL_Surface* surface_;
    FontLibrary fonts_;
    std::vector<uint8_t> touches_;  // per call of the frame drawn in part: it meets a piece
    Stretcher stretcher_;  // its buffers kept from frame to frame
    std::optional<engine::RectI> clip_;
    bool clippedAway_ = false;  // an empty clip: nothing is drawn
    bool software_ = false;  // SDL's software renderer: turned textures are drawn here
    std::optional<SDL_Color> pendingClear_;  // the frame's clear, not done yet
    // The frame being kept (from beginFrame until drawn), compared with the last one
    // drawn to find what changed; and the frame's clear colour.
    bool keeping_ = false;
    engine::FrameDamage damage_;
    SDL_Color frameClear_{};
    std::optional<engine::RectI> region_;  // drawing the kept frame only here
    long presented_ = 0, partial_ = 0, redrawMismatches_ = 0;
    bool checkRedraw_ = false;
    // Into a texture target (renderToFile) a turned quad is drawn here first, then
    // copied on with SDL's blending. Grows to the largest quad drawn that way.
    SDL_Texture* staging_ = nullptr;
    int stagingW_ = 0, stagingH_ = 0;
};

}  // namespace backends::sdl
