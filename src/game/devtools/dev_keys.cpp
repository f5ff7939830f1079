/*
 * Turns single key presses into development actions: opening the test scene, switching language,
 * creating plists, and exporting gameData as JSON. keyIsPressed picks the action. For an export,
 * the record first goes to the console category by category, then itemExport or categoryExport
 * builds a new JSON value from it, and publish prints that and writes it to the documents folder.
 * The builders only read the record they are given and step over fields that are missing or of the
 * wrong type.
 */
#include "game/devtools/dev_keys.h"

#include <array>
#include <optional>

#include "core/console.h"
#include "core/utf8.h"
#include "engine/io/atomic_file.h"
#include "engine/runtime.h"
#include "game/devtools/documents.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/lang/language_settings.h"
#include "game/platform.h"

namespace game::devtools {
namespace {

using engine::Json;

// `piece` must not be empty, since an empty match would be found at the same place forever. The
// search resumes where the piece was cut, so a match formed across the cut is not removed:
// ".m.mp3p3" without ".mp3" leaves ".mp3".
std::string withoutAll(std::string text, std::string_view piece) {
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
    return text;
}

// Returns a reference into `record`, which must outlive its use, or to a shared empty list, so
// that callers can loop without checking.
const Json& categoriesOf(const Json& record) {
    static const Json none = Json::array();
    if (!record.is_object()) return none;
    auto it = record.find("categories");
    return it != record.end() && it->is_array() ? *it : none;
}

// Null means no such field; a field holding JSON null still gives a pointer.
const Json* field(const Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// A category may have no `words` at all: applyWordOverlay erases the field when the overlay lacks
// the category's id.
const Json& wordsOf(const Json& category) {
    static const Json none = Json::array();
    const Json* words = field(category, "words");
    return words && words->is_array() ? *words : none;
}

// "working on ID" and the category's JSON, for every category in order.
void reportCategories(const Json& record) {
    for (const Json& category : categoriesOf(record)) {
        const Json* id = field(category, "id");
        // An id that is not text is shown as its JSON, and a missing one as null.
        core::print("working on " + (id && id->is_string() ? id->get<std::string>() : engine::encode(id ? *id : Json())));
        core::print(engine::encode(category));
    }
}

// Writes the export's JSON to the console and to its file in the documents folder.
void publish(const Json& exported, const char* fileName) {
    const std::string text = engine::encode(exported);
    core::print(text);
    if (std::optional<std::string> path = documentFile(fileName)) engine::replaceFileAtomically(*path, text);
}

// Language switch of keys 1 to 9, then home built anew in the new language.
void switchLanguage(std::string_view code) {
    // The language is set before home is rebuilt, so that the new scene is made under it.
    lang->resetLanguage(code);
    auto& scenes = platform().runtime.scenes();
    scenes.removeScene("home");
    scenes.gotoScene("home");
}

void openTestScreen() { platform().runtime.scenes().gotoScene("test"); }

}  // namespace

// ".mp3" is cut before lowercasing and ".wav" after it, so only the latter matches in any case:
// "Dog.WAV" gives "dog", but "Dog.MP3" gives "dog.mp3".
std::string exportedSpeechName(std::string_view speechFileName) {
    return withoutAll(core::asciiLower(withoutAll(std::string(speechFileName), ".mp3")), ".wav");
}

// The folder is cut before lowercasing because the match is case-sensitive. With versionAudio
// "Audio", "Audio/c1/Dog" gives "c1/dog.mp3". An empty name stays empty instead of becoming
// ".mp3".
std::string exportedMp3(std::string_view speechFileName, std::string_view versionAudio) {
    if (speechFileName.empty()) return {};
    return core::asciiLower(withoutAll(std::string(speechFileName), std::string(versionAudio) + "/")) + ".mp3";
}

// Builds an object from category id to item list, the shape applyWordOverlay reads. When two
// categories share an id, the later one's items replace the earlier one's.
Json itemExport(const Json& record) {
    Json out = Json::object();
    for (const Json& category : categoriesOf(record)) {
        const Json* id = field(category, "id");
        if (!id || !id->is_string()) continue;  // no key to file its items under
        Json items = Json::array();
        for (const Json& word : wordsOf(category)) {
            Json item = Json::object();
            // Texts are copied as they stand, so split forms remain lists.
            for (const char* name : {"mainText", "translatedText1", "translatedText2", "translatedText3"})
                if (const Json* text = field(word, name)) item[name] = *text;
            if (const Json* speech = field(word, "speechFileName"); speech && speech->is_string())
                item["speechFileName"] = exportedSpeechName(speech->get_ref<const std::string&>());
            items.push_back(std::move(item));
        }
        out[id->get<std::string>()] = std::move(items);
    }
    return out;
}

// Unlike itemExport, this gives a list in record order, so categories without an id or with a
// repeated one keep their own entries.
Json categoryExport(const Json& record, std::string_view versionAudio) {
    Json out = Json::array();
    for (const Json& category : categoriesOf(record)) {
        Json entry = Json::object();
        for (const char* name : {"name", "id"})
            if (const Json* value = field(category, name)) entry[name] = *value;
        Json words = Json::array();
        for (const Json& word : wordsOf(category)) {
            Json item = Json::object();
            const std::array<std::pair<const char*, const char*>, 3> texts{
                {{"en", "mainText"}, {"translatedText1", "translatedText1"}, {"translatedText2", "translatedText2"}}};
            for (const auto& [to, from] : texts) {
                const Json* value = field(word, from);
                if (!value) continue;
                // A text for which fieldText gives nothing is left out of the item.
                if (std::optional<std::string> text = languageSettings::fieldText(*value, " ")) item[to] = *text;
            }
            if (const Json* speech = field(word, "speechFileName"); speech && speech->is_string())
                item["mp3"] = exportedMp3(speech->get_ref<const std::string&>(), versionAudio);
            words.push_back(std::move(item));
        }
        entry["words"] = std::move(words);
        out.push_back(std::move(entry));
    }
    return out;
}

void writeItemExport() {
    reportCategories(gameData);
    publish(itemExport(gameData), "wordsData.json");
}

void writeCategoryExport() {
    reportCategories(gameData);
    publish(categoryExport(gameData, Version_Audio), "categories.json");
}

// Acts on key down only, so that the release does not repeat the action. The result is false even
// when a key was handled.
bool keyIsPressed(const engine::KeyEvent& event) {
    if (!event.down()) return false;
    static constexpr std::array<const char*, 7> kLanguages{"en", "es", "pt", "ru", "ko", "zh-CN", "zh-TW"};
    const std::string& key = event.keyName;
    if (key == "t") {
        openTestScreen();
    } else if (key == "p") {
        lang->createPListStringsAndScreenshots();
    } else if (key == "l") {
        core::print("creating plists");
        lang->createPListStringsAndScreenshots();
    } else if (key == "g") {
        writeItemExport();
    } else if (key == "h") {
        // The range must match the size of kLanguages: "1" takes index 0 and "7" index 6. The
        // length test comes first, so key[0] is not read from an empty name.
        writeCategoryExport();
    } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '7') {
        switchLanguage(kLanguages[static_cast<size_t>(key[0] - '1')]);
    } else if (key == "8" || key == "9") {
        switchLanguage({});
    }
    return false;
}

}  // namespace game::devtools
