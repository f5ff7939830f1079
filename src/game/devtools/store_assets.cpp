/*
 * Produces store material from the running program: screenshots and the per-language files that
 * carry the app's name. The text and name builders are pure and return strings. The writers pass
 * each relative name through documentFile, which either gives an absolute path inside the
 * documents folder or refuses, and then nothing is written for that name.
 */
#include "game/devtools/store_assets.h"


#include "core/console.h"
#include "core/utf8.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/devtools/documents.h"
#include "game/globals.h"
#include "game/platform.h"

namespace game::devtools {
namespace {

// The edition's app name for a language: its own, else the English one.
std::string appNameFor(const StringTable& edition, const std::string& code) {
    // A language whose table lacks app_name falls back to English just like one without a table.
    // When English has none either, the result is empty.
    for (const std::string& language : {code, std::string("en")}) {
        auto texts = edition.find(language);
        if (texts == edition.end()) continue;
        auto name = texts->second.find("app_name");
        if (name != texts->second.end()) return name->second;
    }
    return {};
}

void writeNameFile(const std::string& rel, const std::string& content) {
    if (std::optional<std::string> path = documentFile(rel)) platform().files.writeFile(*path, content);
}

}  // namespace

// Package "sums" at 1080 by 1920 in "en" at second 1000 gives
// "screenshots/sums/1080x1920/en/en_1080x1920_1000.jpg".
std::string screenshotName(std::string_view package, int width, int height, std::string_view language,
                           int64_t unixSeconds) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string code(language);
    return "screenshots/" + std::string(package) + "/" + size + "/" + code + "/" + code + "_" + size + "_" +
           std::to_string(unixSeconds) + ".jpg";
}

bool snapScreenshot() {
    Platform& p = platform();
    engine::Group* root = globalGroup.get();
    if (!root) {
        core::print("WARNING: no screenshot: nothing is shown yet");
        return false;
    }
    // The screen's size now: a desktop window may have been resized since start-up.
    const engine::DeviceInfo device = p.backend.deviceInfo();
    // With no language every text falls back to English, so the shot is filed as English.
    const std::string language = deviceLang.empty() ? std::string("en") : deviceLang;
    const std::string rel = screenshotName(Package_Name, device.screenPixelWidth, device.screenPixelHeight, language,
                                           p.backend.unixTimeSeconds());
    const std::optional<std::string> path = documentFile(rel);
    // documentFile has already printed its reason, so no second warning is needed.
    if (!path) return false;
    if (!p.runtime.saveGroupImage(*root, *path, engine::ImageFormat::Jpeg)) {
        core::print("WARNING: could not save the screenshot " + *path);
        return false;
    }
    core::print("saved the screenshot " + rel);
    return true;
}

// Acts on the press alone, so the release takes no second picture. Returning false leaves the key
// to the other listeners.
bool screenshotKey(const engine::KeyEvent& event) {
    if (event.keyName == "a" && event.down()) snapScreenshot();
    return false;
}

// Case is ignored for the two Chinese codes, so "zh-CN" and "zh-cn" both give "zh-Hans". Other
// codes come back in their own spelling, not lowered.
std::string iosFolderName(std::string_view code) {
    const std::string folded = core::asciiLower(code);
    if (folded == "zh-cn") return "zh-Hans";
    if (folded == "zh-tw") return "zh-Hant";
    return std::string(code);
}

std::string infoPlistText(std::string_view appName) {
    const std::string name(appName);
    return "CFBundleDisplayName = \"" + name + "\";\nCFBundleName = \"" + name + "\";\n";
}

std::string stringsXmlText(std::string_view appName) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n    <string name=\"apptitle\">" +
           std::string(appName) + "</string>\n</resources>";
}

// The common table decides which languages get files, while the edition supplies just the names. A
// language found only in the edition is therefore not written, and one the edition lacks gets the
// English name.
void writeAppNameFiles(const StringTable& edition, const StringTable& common) {
    core::print("createing plist");
    for (const auto& [code, texts] : common) {
        (void)texts;
        const std::string name = appNameFor(edition, code);
        core::print(code + "\t" + name);
        writeNameFile("plists/" + iosFolderName(code) + ".lproj/InfoPlist.strings", infoPlistText(name));
        writeNameFile("android-strings/values-" + code + "/strings.xml", stringsXmlText(name));
    }
}

}  // namespace game::devtools
