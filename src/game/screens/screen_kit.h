#pragma once
// Small pieces every screen uses: colours of the edition, image paths in the edition's
// image folder, and the corner buttons' place. (blurScreen and
// clearScreen are the shell's, in game/shell/splash.h.)
#include <string>

#include "engine/display/graphics.h"
#include "game/globals.h"

namespace game {

// A colour triple (0..255 per channel) as a display colour.
engine::Color toColor(const ColorTriple& c);

// The path of an image of the edition's image folder (drawableFolder).
std::string imagePath(const std::string& name);

// Corner buttons (back, glossary, settings, ...) stand this far from the visible
// screen's edges.
inline constexpr float kCornerMargin = 8;

// The content x of the centre of a `size`-point button in the bottom-right corner of
// the visible screen, `slot` buttons to the left of the corner (0 = the corner itself),
// `gap` points apart; and the content y of the bottom row.
float cornerRightX(float size, int slot = 0, float gap = 15);
float cornerBottomY(float size);

}  // namespace game
