#pragma once
// Small pieces every screen uses: colours of the edition, image paths in the edition's
// image folder, and the corner buttons' place. (blurScreen and
// clearScreen are the shell's, in game/shell/splash.h.)
#include <cstdint>
#include <functional>
#include <string>

#include "engine/display/graphics.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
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

// Makes `view` transparent and fades it in over `ms`.
void fadeIn(engine::Group& view, int64_t ms);
// Fades `view` out over `ms`; when that completes, asks for `scene` with a fade of
// `sceneFadeMs` and then runs `after` (when given).
void fadeOutThenGo(engine::Group& view, int64_t ms, const std::string& scene, int64_t sceneFadeMs,
                   std::function<void()> after = {});

// The back button ("back.png", named `back`) in the bottom-right corner of `parent`;
// `onTap` runs on a tap.
inline constexpr float kBackButtonSize = 44;
engine::Image& addBackButton(engine::Group& parent, std::function<void()> onTap);

// A text of the edition's font in `color`, named `name`, centred on (x, y).
engine::Text& addText(engine::Group& parent, const std::string& name, const std::string& text, float size,
                      const ColorTriple& color, float x, float y);
// Gives light text a soft dark shadow, so that it reads on the light background.
void addShadow(engine::Text& text);
// Scales `text` down evenly so that it is no wider than `maxWidth` (never up).
void fitWidth(engine::Text& text, float maxWidth);

}  // namespace game
