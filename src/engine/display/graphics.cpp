/*
 * Fits a fixed content area into the canvas and picks image files to suit the resulting pixel
 * scale. updateViewport() raises a generation number when that scale changes; an ImageSource
 * compares its own number with it and goes back to the cache only when they differ.
 */
#include "engine/display/graphics.h"

#include <algorithm>

namespace engine {

namespace {
std::string hiResPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}
}  // namespace

Viewport Viewport::fit(float contentW, float contentH, int pixelW, int pixelH) {
    Viewport v;
    v.contentWidth = contentW;
    v.contentHeight = contentH;
    v.pixelWidth = std::max(1, pixelW);
    v.pixelHeight = std::max(1, pixelH);
    // The smaller ratio makes both sides fit. 480 x 320 on 1136 x 640 gives scale 2 and side
    // margins of (1136 - 960) / 2 = 88.
    v.scale = std::min(v.pixelWidth / contentW, v.pixelHeight / contentH);
    v.offsetX = (v.pixelWidth - contentW * v.scale) / 2;
    v.offsetY = (v.pixelHeight - contentH * v.scale) / 2;
    return v;
}

Graphics::Graphics(Canvas& canvas, float contentWidth, float contentHeight) : canvas_(canvas) {
    viewport_.contentWidth = contentWidth;
    viewport_.contentHeight = contentHeight;
    updateViewport();
}

void Graphics::updateViewport() {
    const int w = canvas_.pixelWidth(), h = canvas_.pixelHeight();
    if (w == viewport_.pixelWidth && h == viewport_.pixelHeight && generation_ > 0) return;
    const float oldScale = viewport_.scale;
    viewport_ = Viewport::fit(viewport_.contentWidth, viewport_.contentHeight, w, h);
    // The first fit counts even at an unchanged scale, so generations start at 1 and 0 can mean
    // "not looked up" in an ImageSource.
    if (generation_ == 0 || viewport_.scale != oldScale) ++generation_;
}

ImageRef Graphics::image(const std::string& path) {
    CacheEntry& e = cache_[path];
    if (hiRes()) {
        if (!e.hiTried) {
            e.hiTried = true;
            e.hi = {canvas_.loadImage(hiResPath(path)), 2};
        }
        // Without an "@2x" texture the plain file serves instead.
        if (e.hi.texture) return e.hi;
    }
    if (!e.loTried) {
        e.loTried = true;
        e.lo = {canvas_.loadImage(path), 1};
    }
    return e.lo;
}

ImageSource::ImageSource(Graphics& gfx, std::string path) : gfx_(gfx), path_(std::move(path)) { get(); }

const ImageRef& ImageSource::get() {
    if (generation_ != gfx_.scaleGeneration()) {
        ref_ = gfx_.image(path_);
        generation_ = gfx_.scaleGeneration();
    }
    return ref_;
}

}  // namespace engine
