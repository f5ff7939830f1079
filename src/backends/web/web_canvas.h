#pragma once
// The engine's canvas on the page's WebGL context (page.js draws): images decoded by
// the browser, texts laid out and rendered by its 2D canvas in the bundled fonts, at
// the canvas's own pixels, which are the page's CSS pixels times the device pixel ratio.
#include <memory>

#include "engine/render/canvas.h"

namespace backends::web {

std::unique_ptr<engine::Canvas> createWebCanvas();

// The width and height an image file gives in its header (PNG or JPEG), or {0, 0} when
// the bytes are neither. The browser decodes the image later; its size is known now.
struct ImageSize {
    int width = 0, height = 0;
};
ImageSize imageSizeOf(std::string_view bytes);

}  // namespace backends::web
