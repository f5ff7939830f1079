#pragma once
// The common string table: the texts of the screens shared by every edition of the
// bubble game, in the languages of the game. Screens never read it directly; they
// ask the language object (bf_language.h) for a key in the current language.
#include "editions/res_algebra/strings.h"

namespace game {

// Language code -> key -> UTF-8 text; the same shape as the edition's table.
using StringTable = res_algebra::StringTable;

// en, es, pt, ru, ko, zh-CN, zh-TW, de, fr, it, nl, pl, tr, uk and ja, each with every
// key of the English map.
const StringTable& BFStrings();

}  // namespace game
