#pragma once
// The engine's canvas on the page's WebGL context (page.js draws): images decoded by
// the browser, texts laid out and rendered by its 2D canvas in the bundled fonts, at
// the canvas's own pixels, which are the page's CSS pixels times the device pixel ratio.
#include <memory>

#include "engine/render/canvas.h"

namespace backends::web {

std::unique_ptr<engine::Canvas> createWebCanvas();

}  // namespace backends::web
