#pragma once
// The language object: detects the device language once, when it is made, and answers
// every text lookup of the screens in the current language from three tables, with
// English as the fallback:
//   - the edition's table (res_algebra::strings), which overrides the others key by key;
//   - the common table (BFStrings) of screen texts;
//   - the category table (BFCatStrings) of category names.
// Start-up makes the one instance and publishes it as game::lang (globals.h); the
// current language code is published as game::deviceLang.
#include <functional>
#include <string>
#include <string_view>

#include "editions/res_algebra/strings.h"
#include "engine/platform/backend.h"
#include "game/lang/bf_cat_strings.h"
#include "game/lang/bf_strings.h"

namespace engine {
class Runtime;
}

namespace game {

// The tables a language object reads; the game's own unless a test passes others. A
// null table counts as one without any language.
struct LanguageTables {
    const StringTable* edition = &res_algebra::strings();
    const StringTable* common = &BFStrings();
    const StringTable* category = &BFCatStrings();
};

class Language {
public:
    // Discards every screen that is not showing, so that it is built anew (with fresh
    // lookups) when next shown. Start-up passes the scene manager's removeHidden.
    using DiscardHiddenScreens = std::function<void()>;

    // Detects the language from what the device reports (the backend reports the
    // user-interface language, or on Android the device locale's language), writes
    // "language is .. CODE" and sets deviceLang. Also records the edition's resource
    // folder in Resource_Folder.
    Language(const engine::DeviceInfo& device, DiscardHiddenScreens discardHidden, LanguageTables tables = {});

    // The code the game uses for a reported language: lower case, the first two letters
    // ("en-gb" -> "en", "fil" -> "fi"), except that a value beginning with "zh" is
    // compared whole: "zh-hans" and "zh_rcn" give "zh-CN", "zh-hant" and "zh_rtw"
    // "zh-TW", anything else "zh-CN". "iw" gives "he".
    static std::string languageCode(std::string_view reported);

    // The text for a key in the current language: the edition table's map for the
    // language (or its English map when it has none for the language) first, then the
    // common table's map for the language, then the common English map. A key none of
    // them holds gives the empty text.
    std::string getString(std::string_view key) const;

    // A category's display name: the category table's map for the language, else its
    // English map; the empty text when neither has the key.
    std::string getCategoryName(std::string_view key) const;

    // Switches to another language (developer keys). An empty code leaves no current
    // language, so every lookup falls back to English, and deviceLang becomes empty.
    // Discards the hidden screens; the one showing is the caller's to rebuild.
    void resetLanguage(std::string_view code = {});

    // Store asset generation (desktop simulator): writes the iOS and Android app-name
    // files of every language of the common table (game/devtools/store_assets.h).
    void createPListStringsAndScreenshots() const;

    // The language object's own key handler, installed in the desktop simulator only:
    // the key "a" going down takes a screenshot (snapScreenshot). It never consumes keys.
    void installScreenshotKey(engine::Runtime& runtime) const;

    // The current language code; empty after a switch without a code.
    const std::string& currentLanguage() const { return current_; }
    // The code of the language the device reported, as detected at start.
    const std::string& deviceLanguage() const { return device_; }

private:
    DiscardHiddenScreens discardHidden_;
    LanguageTables tables_;
    std::string current_;
    std::string device_;
};

}  // namespace game
