#pragma once
// The player's choice of language, kept in the progress record under the top-level key
// `language`: one of the game's language codes ("de", "zh-TW", ...). Without the key the
// game speaks the device's language, as it always has; a value that is not one of the
// codes counts as no choice (with a console line) and is left as it is until a choice
// is made.
#include <span>
#include <string>
#include <string_view>

#include "engine/io/json_store.h"

namespace game {

// A language of the game, in its own name and script (the same in every language).
struct GameLanguage {
    const char* code;
    const char* ownName;
};

// The game's languages in the order the list shows them.
std::span<const GameLanguage> gameLanguages();

// The record's chosen language, or the empty text when it has none (or a bad one).
// Says nothing: start-up reports a bad one.
std::string chosenLanguage(const engine::Json& record);

// At start-up, after the record is read: a chosen language takes the place of the
// device's (nothing happens without one).
void applyChosenLanguage();

// The player's choice (empty: the device's language): saved at once, every text and the
// read-aloud switched to it, the screens built anew (the one showing too).
void chooseLanguage(std::string_view code);

}  // namespace game
