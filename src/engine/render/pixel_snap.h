#pragma once
// Where a drawn quad lands on the device's pixels. A motion slower than a pixel a frame
// (a bob, a drift, a slow turn) would otherwise give a slightly different quad every
// frame, each drawn again though it shows the same pixels; snapped, a quad changes only
// when what the player sees moves by a pixel, and a frame whose quads all snap to those of
// the last one draws nothing.
#include "engine/render/canvas.h"

namespace engine {

// A quad of an image or text:
// - upright, flipped or a quarter turn (edges along the axes): its box on whole pixels,
//   each corner where a renderer that cuts positions and sizes to whole pixels puts it
//   (the top-left edge and the size each cut down, a thousandth of a pixel spared), so
//   that a size stays one size wherever it stands;
// - turned: its centre on a whole pixel, its sides whole pixels long, and its angle a
//   whole number of steps that each move a point of its inscribed circle by one pixel;
// - anything else (slanted, too small, not finite): as it is.
Quad snapImageQuad(const Quad& q);

// A quad of a flat colour: upright, each edge on its nearest pixel boundary (where the
// fill lands); otherwise as it is.
Quad snapFillQuad(const Quad& q);

}  // namespace engine
