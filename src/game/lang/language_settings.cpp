/*
 * Looks up an item's prompt and answer in the progress record and turns the stored field into
 * text. Both getters find the category's list through itemsOf, pick a field with fieldOf and
 * convert it with fieldText; anything misplaced or of the wrong type ends in an empty text, not an
 * error. They treat a number past the end differently: the prompt search falls back to lower
 * items, the answer needs the exact item.
 */
#include "game/lang/language_settings.h"

#include <algorithm>
#include <optional>

#include "core/console.h"
#include "core/decimal.h"
#include "game/globals.h"

namespace game::languageSettings {
namespace {

using engine::Json;

// The item list of category c (from 1), or nullptr when there is none.
const Json* itemsOf(int categoryIndex) {
    const Json& record = gameData;  // only read: a const lookup never adds a field
    if (!record.is_object()) return nullptr;
    auto categories = record.find("categories");
    if (categories == record.end() || !categories->is_array()) return nullptr;
    if (categoryIndex < 1 || static_cast<std::size_t>(categoryIndex) > categories->size()) return nullptr;
    const Json& category = (*categories)[static_cast<std::size_t>(categoryIndex) - 1];
    if (!category.is_object()) return nullptr;
    auto words = category.find("words");
    if (words == category.end() || !words->is_array()) return nullptr;
    return &*words;
}

// Field `name` of item n (from 1) of the list, or nullptr.
const Json* fieldOf(const Json& items, int itemNumber, const char* name) {
    // The caller must keep itemNumber between 1 and the list's size; the index is not checked
    // here.
    const Json& item = items[static_cast<std::size_t>(itemNumber) - 1];
    if (!item.is_object()) return nullptr;
    auto field = item.find(name);
    return field == item.end() ? nullptr : &*field;
}

}  // namespace

std::optional<std::string> fieldText(const Json& value, std::string_view separator) {
    if (value.is_string()) return value.get<std::string>();
    // Whole numbers as stored (a double would round those past 2^53); others by their
    // shortest round-trip form, so 0.125 is 0.125 and 1e-7 is 0.0000001.
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    // Must follow the unsigned test: this one also accepts unsigned values, and one above the
    // int64_t maximum would turn negative.
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number()) return core::shortestText(value.get<double>());
    if (value.is_array()) {
        std::string joined;
        for (const Json& part : value) {
            if (!part.is_string()) return std::nullopt;
            // Compares addresses, not texts, so a later part equal to the first still gets its
            // separator.
            if (&part != &value.front()) joined += separator;
            joined += part.get_ref<const std::string&>();
        }
        return joined;
    }
    return std::nullopt;
}

std::string getTranslatedWord(int categoryIndex, int itemNumber) {
    core::print("word is " + std::to_string(itemNumber));
    const Json* items = itemsOf(categoryIndex);
    if (!items || itemNumber < 1) return {};
    // With 5 items, number 9 starts the search at item 5 and number 3 at item 3. An empty list
    // gives 0, and the loop does not run.
    const int last = static_cast<int>(std::min<std::size_t>(items->size(), static_cast<std::size_t>(itemNumber)));
    for (int n = last; n >= 1; --n) {
        if (const Json* prompt = fieldOf(*items, n, "translatedText1")) {
            if (std::optional<std::string> text = fieldText(*prompt)) return *text;
        }
    }
    return {};
}

std::string getMainWord(int categoryIndex, int itemNumber) {
    core::print(deviceLang);
    const Json* items = itemsOf(categoryIndex);
    if (!items || itemNumber < 1 || static_cast<std::size_t>(itemNumber) > items->size()) return {};
    if (!deviceLang.empty()) {
        // Only a text counts here; a number or list under the language's code falls through to
        // mainText.
        const Json* own = fieldOf(*items, itemNumber, deviceLang.c_str());
        if (own && own->is_string()) return own->get<std::string>();
    }
    if (const Json* answer = fieldOf(*items, itemNumber, "mainText")) {
        if (std::optional<std::string> text = fieldText(*answer)) return *text + " ";
    }
    return {};
}

}  // namespace game::languageSettings
