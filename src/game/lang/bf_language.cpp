#include "game/lang/bf_language.h"

#include <utility>

#include "core/console.h"
#include "core/utf8.h"
#include "engine/runtime.h"
#include "game/devtools/store_assets.h"
#include "game/globals.h"

namespace game {

Language* lang = nullptr;

namespace {

using Texts = StringTable::mapped_type;

const Texts* mapFor(const StringTable* table, std::string_view code) {
    if (!table) return nullptr;
    auto it = table->find(code);
    return it == table->end() ? nullptr : &it->second;
}

const std::string* textFor(const Texts* texts, std::string_view key) {
    if (!texts) return nullptr;
    auto it = texts->find(key);
    return it == texts->end() ? nullptr : &it->second;
}

// The language's map, and the English map for a language it lacks or a key it lacks.
std::string lookUpWithEnglishFallback(const StringTable* table, std::string_view code, std::string_view key) {
    if (const std::string* text = textFor(mapFor(table, code), key)) return *text;
    if (const std::string* text = textFor(mapFor(table, "en"), key)) return *text;
    return {};
}

}  // namespace

Language::Language(const engine::DeviceInfo& device, DiscardHiddenScreens discardHidden, LanguageTables tables)
    : discardHidden_(std::move(discardHidden)), tables_(tables) {
    // The edition's string table is compiled in; its folder is still the edition's own.
    Resource_Folder = res_algebra::resourceFolder;
    current_ = device_ = languageCode(device.language);
    core::print("language is .. " + current_);
    deviceLang = current_;
}

std::string Language::languageCode(std::string_view reported) {
    const std::string value = core::asciiLower(reported);
    std::string code;
    if (value.starts_with("zh")) {
        // Only these whole values name traditional Chinese; every other Chinese form
        // (zh-hant-tw, zh-hk, plain zh, ...) gets simplified.
        code = (value == "zh-hant" || value == "zh_rtw") ? "zh-TW" : "zh-CN";
    } else {
        code = value.substr(0, 2);
    }
    if (code == "iw") code = "he";  // the old code for Hebrew
    return code;
}

std::string Language::getString(std::string_view key) const {
    // A language the edition table serves takes only its own map; any other language
    // takes the edition's English. Either way a miss goes on to the common table.
    const Texts* edition = mapFor(tables_.edition, current_);
    if (!edition) edition = mapFor(tables_.edition, "en");
    if (const std::string* text = textFor(edition, key)) return *text;
    return lookUpWithEnglishFallback(tables_.common, current_, key);
}

std::string Language::getCategoryName(std::string_view key) const {
    return lookUpWithEnglishFallback(tables_.category, current_, key);
}

void Language::resetLanguage(std::string_view code) {
    core::print("resetting language to \t" + std::string(code));
    current_ = std::string(code);
    deviceLang = current_;
    if (discardHidden_) discardHidden_();
}

void Language::createPListStringsAndScreenshots() const {
    static const StringTable none;
    devtools::writeAppNameFiles(tables_.edition ? *tables_.edition : none, tables_.common ? *tables_.common : none);
}

void Language::installScreenshotKey(engine::Runtime& runtime) const {
    runtime.addKeyListener(devtools::screenshotKey);
}

}  // namespace game
