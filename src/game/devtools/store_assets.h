#pragma once
// Material for the app-store listings, written into the documents folder by developer
// keys in the desktop simulator: JPEG screenshots of everything globalGroup holds, filed
// by package, screen size and language, and each language's app-name files for iOS
// (InfoPlist.strings) and Android (strings.xml).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/key_event.h"
#include "game/lang/bf_strings.h"

namespace game::devtools {

// "screenshots/PACKAGE/WxH/LANG/LANG_WxH_TIME.jpg", relative to the documents folder.
std::string screenshotName(std::string_view package, int width, int height, std::string_view language,
                           int64_t unixSeconds);

// Saves globalGroup, all of its extent (also what lies off screen), as a JPEG under
// screenshotName for Package_Name, the screen's pixel size now, deviceLang (English while
// there is none, as every text then is) and the calendar second, creating the folders. Two shots in one second share a name; the later one
// replaces the earlier. A name that would leave the documents folder, or a failed save,
// is one console line. True when the file was written.
bool snapScreenshot();

// The screenshot key: "a" going down takes one screenshot. Never consumes the event.
bool screenshotKey(const engine::KeyEvent& event);

// The iOS folder of a language: "zh-Hans" for zh-CN and "zh-Hant" for zh-TW (in any
// case), the code itself for every other language.
std::string iosFolderName(std::string_view code);

// The two files' contents, with the app name written unchanged.
std::string infoPlistText(std::string_view appName);
std::string stringsXmlText(std::string_view appName);

// For every language of `common`: writes the code and the app name (the edition
// table's `app_name` for it, else its English one) to the console, then
// "plists/N.lproj/InfoPlist.strings" and "android-strings/values-CODE/strings.xml",
// creating the folders. A file that cannot be written is one console line; the other
// languages are still written.
void writeAppNameFiles(const StringTable& edition, const StringTable& common);

}  // namespace game::devtools
