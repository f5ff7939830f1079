#pragma once
// Draws a display tree onto the canvas: skips invisible and fully transparent subtrees,
// multiplies opacity down the tree and clips the children of clipping groups.
#include <optional>

#include "engine/display/affine.h"
#include "engine/render/canvas.h"

namespace engine {

class DisplayObject;

// Draws `obj` and its children; `parentToPixels` maps the parent's space to pixels.
void drawTree(Canvas& canvas, DisplayObject& obj, const Affine& parentToPixels, float parentAlpha,
              std::optional<RectI> clip = std::nullopt);

}  // namespace engine
