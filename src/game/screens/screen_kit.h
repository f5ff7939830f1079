#pragma once
// Small pieces every screen uses: colours of the edition, image paths in the edition's
// image folder, the corner buttons' place, and the labelled bubble buttons of the
// choosers. (blurScreen and clearScreen are the shell's, in game/shell/splash.h.)
#include <functional>
#include <optional>
#include <string>

#include "engine/display/graphics.h"
#include "engine/display/group.h"
#include "engine/display/text.h"
#include "engine/ui/push_button.h"
#include "game/globals.h"

namespace game {

// A colour triple (0..255 per channel) as a display colour.
engine::Color toColor(const ColorTriple& c);

// The colour of texts on bubble buttons: the edition's bubbleTextColor (this edition
// defines no separate colour for category and level names).
engine::Color bubbleLabelColor();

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

// A bubble push button of the choosers, with its name text laid over it as a text of its
// own (named NAME_label), both in `parent` centred at (x, y). The button's id is `id`;
// onPress runs when a touch begins on it, onRelease when a touch that began on it is
// released on it.
struct BubbleButtonSpec {
    std::string name, id, file, text;
    float width = 0, height = 0;
    float fontSize = 15;
    float wrapWidth = 0;   // 0: one line
    // When above 0, the text is made smaller, where it has to be, so that its widest word
    // (the whole text when it does not wrap) is at most this wide: no word is cut.
    float fitWidth = 0;
    float labelDy = 0;     // the text's centre below the bubble's
    std::optional<engine::Color> labelColor;  // bubbleLabelColor() unless given
    std::function<void()> onPress, onRelease;
};
engine::PushButton& bubbleButton(engine::Group& parent, float x, float y, BubbleButtonSpec spec,
                                 engine::Text** label = nullptr);

}  // namespace game
