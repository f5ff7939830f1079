#pragma once
// The two texts of an item that the play screen and the glossary show: its prompt (in
// this edition the equation) and its answer. Items are read from the progress record,
// gameData["categories"][c - 1]["words"][n - 1]; nothing here changes them.
//
// A text field may hold a number (written in its shortest exact form, e.g. -7 or 10.89),
// a list of texts (the split form of the category list, joined with nothing between the
// parts) or a text. A field of any other type counts as missing, as does a category or
// item that is not where it should be.
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/json_store.h"

namespace game::languageSettings {

// A text field as shown: a number in its shortest exact form, a text as it is, a list of
// texts joined with `separator` between the parts. Nothing for any other type (or a
// number outside the exact range).
std::optional<std::string> fieldText(const engine::Json& value, std::string_view separator = {});

// The prompt (translatedText1) of item n of category c, both counted from 1. When item n
// has none, the nearest lower item that has one answers, so a number past the last item
// gives the last item's prompt; the empty text when no item at or below n has one.
// Writes "word is N" first.
std::string getTranslatedWord(int categoryIndex, int itemNumber);

// The answer of item n of category c: the item's field named by deviceLang, unchanged,
// when it has such a text; else its mainText followed by one space. The empty text when
// there is no item n, or it has neither. Writes the current deviceLang first.
std::string getMainWord(int categoryIndex, int itemNumber);

}  // namespace game::languageSettings
