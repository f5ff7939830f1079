#pragma once
// What display objects draw with: the canvas, the letterboxed mapping of the content area
// onto the canvas's pixels, the image cache and the frame clock. The runtime owns one;
// objects that show images or texts keep a reference to it.
#include <string>
#include <unordered_map>

#include "engine/anim/frame_clock.h"
#include "engine/display/affine.h"
#include "engine/render/canvas.h"

namespace engine {

// The content area scaled uniformly to fit the canvas and centred (letterboxing): a
// content point p is at pixel p * scale + offset.
struct Viewport {
    float contentWidth = 480, contentHeight = 320;
    int pixelWidth = 480, pixelHeight = 320;
    float scale = 1, offsetX = 0, offsetY = 0;

    static Viewport fit(float contentW, float contentH, int pixelW, int pixelH);
    Affine contentToPixels() const { return {scale, 0, 0, scale, offsetX, offsetY}; }
    PointF toContent(float px, float py) const { return {(px - offsetX) / scale, (py - offsetY) / scale}; }
    // Content coordinates of the visible screen's left/top edge (negative in margins).
    float screenOriginX() const { return -offsetX / scale; }
    float screenOriginY() const { return -offsetY / scale; }
    // Size of the visible screen in content points (content area plus margins).
    float screenWidth() const { return pixelWidth / scale; }
    float screenHeight() const { return pixelHeight / scale; }
};

// A cached image; `density` is its pixels per point (2 for a "@2x" file).
struct ImageRef {
    TexturePtr texture;
    float density = 1;
};

class Graphics {
public:
    explicit Graphics(Canvas& canvas, float contentWidth = 480, float contentHeight = 320);

    Canvas& canvas() { return canvas_; }
    FrameClock& clock() { return clock_; }
    const FrameClock& clock() const { return clock_; }
    const Viewport& viewport() const { return viewport_; }
    float pixelScale() const { return viewport_.scale; }
    // Changes whenever the pixel scale does: texts re-render, images re-resolve.
    int scaleGeneration() const { return generation_; }
    // Whether "name@2x.ext" files are preferred (pixel scale of 1.5 or more).
    bool hiRes() const { return viewport_.scale >= 1.5f; }

    // Refits the content area to the canvas's current pixel size.
    void updateViewport();

    // The image at `path` for the current resolution: "name@2x.ext" when hiRes() and that
    // file exists. Each file is read once; a missing one gives a null texture.
    ImageRef image(const std::string& path);
    // Forgets the file at `path`: its pixels are freed once no object holds them, and the
    // next image(path) reads the file again.
    void release(const std::string& path) { cache_.erase(path); }

private:
    struct CacheEntry {
        bool loTried = false, hiTried = false;
        ImageRef lo, hi;
    };

    Canvas& canvas_;
    FrameClock clock_;
    Viewport viewport_;
    int generation_ = 0;
    std::unordered_map<std::string, CacheEntry> cache_;
};

// An image file as the current resolution wants it: looked up again when the pixel
// scale changes (the "@2x" file may apply or stop applying).
class ImageSource {
public:
    ImageSource(Graphics& gfx, std::string path);
    const ImageRef& get();
    const std::string& path() const { return path_; }
    // Lets go of the pixels (the cache's too); the next get() reads the file again.
    void release() {
        ref_ = {};
        generation_ = 0;
        gfx_.release(path_);
    }

private:
    Graphics& gfx_;
    std::string path_;
    ImageRef ref_;
    int generation_ = 0;
};

}  // namespace engine
