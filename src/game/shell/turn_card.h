#pragma once
// The card that asks for the device to be turned: held upright, a phone shows the game
// too small to play, so the runtime puts this card over everything and the game stands
// still under it (as under a suspend) until the device is turned back. It draws a
// device turning to landscape and one line in the game's language, laid out on the
// visible screen (the letterbox margins too) and fitted to it every frame.
#include "engine/runtime.h"

namespace game {

// Named objects: rotate_card (the whole card), rotate_card_device, rotate_card_text.
engine::Cover makeTurnCard(engine::Runtime& runtime);

// Makes it the runtime's card for the device held upright.
void installTurnCard(engine::Runtime& runtime);

}  // namespace game
