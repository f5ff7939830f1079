/*
 * Keeps the progress record, the language object and the screens in step with the player's
 * language. A code from the record is accepted only when it matches an entry of kLanguages
 * exactly. Start-up must have created lang and loaded gameData before applyChosenLanguage or
 * chooseLanguage runs, because both use them directly.
 */
#include "game/lang/language_choice.h"

#include <algorithm>

#include "core/console.h"
#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"

namespace game {
namespace {

constexpr GameLanguage kLanguages[] = {
    {"en", "English"},    {"es", "Español"},  {"pt", "Português"},  {"ru", "Русский"}, {"ko", "한국어"},
    {"zh-CN", "简体中文"}, {"zh-TW", "繁體中文"}, {"de", "Deutsch"},    {"fr", "Français"}, {"it", "Italiano"},
    {"nl", "Nederlands"}, {"pl", "Polski"},   {"tr", "Türkçe"},     {"uk", "Українська"}, {"ja", "日本語"},
};

bool isGameLanguage(std::string_view code) {
    return std::any_of(std::begin(kLanguages), std::end(kLanguages),
                       [code](const GameLanguage& l) { return code == l.code; });
}

}  // namespace

std::span<const GameLanguage> gameLanguages() { return kLanguages; }

std::string chosenLanguage(const engine::Json& record) {
    if (!record.is_object()) return {};
    auto it = record.find("language");
    if (it == record.end()) return {};
    if (it->is_string() && isGameLanguage(it->get_ref<const std::string&>())) return it->get<std::string>();
    return {};
}

void applyChosenLanguage() {
    const std::string code = chosenLanguage(gameData);
    if (!code.empty()) {
        // Skipped when the language already matches, as a reset would discard the hidden screens
        // for nothing.
        if (code != lang->currentLanguage()) lang->resetLanguage(code);
    } else if (gameData.is_object() && gameData.contains("language")) {
        core::print("language: the record's choice " + engine::encode(gameData["language"]) +
                    " is not a language of the game; the device's is used");
    }
}

void chooseLanguage(std::string_view code) {
    if (gameData.is_object()) {
        if (code.empty()) gameData.erase("language");
        else gameData["language"] = std::string(code);
        saveGameData();
    }
    // The switch comes before the reload, so that the showing screen is rebuilt with the new
    // language. If gameData is not an object, the choice still applies but is not saved.
    lang->resetLanguage(code.empty() ? std::string_view(lang->deviceLanguage()) : code);
    platform().runtime.scenes().reloadCurrent();
}

}  // namespace game
