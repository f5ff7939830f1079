#pragma once
// The category table: the display names of the categories, by category key (the
// category's id in lower case, see the category screen), in the languages of the
// game. Read through the language object's getCategoryName.
#include "game/lang/bf_strings.h"

namespace game {

// The keys of this edition's operations: add, sub, mul, div, expo, root, poly.
const StringTable& BFCatStrings();

}  // namespace game
