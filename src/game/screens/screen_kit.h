#pragma once
// Small pieces every screen uses: colours of the edition, image paths in the edition's
// image folder, the corner buttons' place, fades, the back button, texts, and the
// labelled bubble buttons. (blurScreen and clearScreen are the shell's, in
// game/shell/splash.h.)
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/display/graphics.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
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
// The same for a button in the left column and in the top row of the visible screen.
float cornerLeftX(float size);
float cornerTopY(float size);

// Whether the player has turned the sound off (gameData's isMute).
bool muted();

// Plays an item's speech once on any free channel: `speech` is its speechFileName (a
// name in the resource folder without the extension), to which audioExtention is added.
// An empty name plays nothing, and nothing plays while muted (muted means silent, speech
// too); a name that would lead outside the resource folder is
// refused with a console line, as is a sound that cannot be loaded.
void playSpeech(const std::string& speech);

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
// A labelled button of the answer slots' image (`name`, its text NAME_label) in the
// bottom-left corner of `parent`; `onTap` runs when a touch on it is released on it.
engine::PushButton& addCornerButton(engine::Group& parent, const std::string& name, const std::string& label,
                                    std::function<void()> onTap);

// The small tortoise (tortoise.png, three wide to two tall) that marks a best score set at
// the relaxed pace, `width` points wide, named `name`, centred on (x, y) in `parent`.
engine::Image& addTortoise(engine::Group& parent, const std::string& name, float width, float x, float y);

// A text of the edition's font in `color`, named `name`, centred on (x, y), at `size`
// times the large-text scale.
engine::Text& addText(engine::Group& parent, const std::string& name, const std::string& text, float size,
                      const ColorTriple& color, float x, float y);
// Gives light text a soft dark shadow, so that it reads on the light background.
void addShadow(engine::Text& text);
// Gives light text a thin dark outline as well as the shadow, for text that stands on the
// pale bubbles, the clouds or the light sea itself, where a shadow alone leaves its edge
// lost.
void addOutline(engine::Text& text);
// Large high-contrast text (the comfort choice): dark ink on a light plate, more than
// 4.5:1 apart. addContrastPlate() puts a plate named NAME_plate just under `label` in its
// group and turns the label to that ink, without outline or shadow; fitPlate() sizes the
// plate to the label's text after each change (an empty text hides it).
inline constexpr engine::Color kContrastInk{0.07f, 0.1f, 0.22f, 1};
inline constexpr engine::Color kContrastPlate{1.f, 0.99f, 0.93f, 1};
engine::Rect& addContrastPlate(engine::Text& label);
// The golden ring (NAME_on) that marks a choice in force, just round a w x h button
// centred at x, y; made before the button, so it is drawn under it.
engine::Rect& addChoiceRing(engine::Group& parent, const std::string& name, float w, float h, float x, float y);
void fitPlate(engine::Rect* plate, const engine::Text& label);

// Scales `text` down evenly so that it is no wider than `maxWidth` (never up).
void fitWidth(engine::Text& text, float maxWidth);
// The same for a text that is set once; in large text, one drawn smaller that way stands
// on a contrast plate.
void fitWidthInPlace(engine::Text& text, float maxWidth);
// The largest size up to `size` (in half-point steps, no smaller than 8) at which `text`,
// wrapped at `wrap`, stands at most `height` tall.
float fittedHeight(const std::string& text, float size, float wrap, float height);
// A bubble push button of the choosers, with its name text laid over it as a text of its
// own (named NAME_label), both in `parent` centred at (x, y). The button's id is `id`;
// onPress runs when a touch begins on it, onRelease when a touch that began on it is
// released on it.
struct BubbleButtonOptions {
    std::string name, id, file, text;
    float width = 0, height = 0;
    float fontSize = 15;   // at normal text size: the label is drawn at it times the large-text scale
    float wrapWidth = 0;   // 0: one line
    // When above 0, the text is made smaller, where it has to be, so that its widest word
    // (the whole text when it does not wrap) is at most this wide: no word is cut. In
    // large text a label made smaller stands on a contrast plate.
    float fitWidth = 0;
    // When above 0 with a wrap width, the text is also made smaller, where it has to be,
    // so that its wrapped lines stand at most this tall.
    float fitHeight = 0;
    float labelDy = 0;     // the text's centre below the bubble's
    std::optional<engine::Color> labelColor;  // bubbleLabelColor() unless given
    std::function<void()> onPress, onRelease;
};
engine::PushButton& bubbleButton(engine::Group& parent, float x, float y, BubbleButtonOptions opts,
                                 engine::Text** label = nullptr);

}  // namespace game
