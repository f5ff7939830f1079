#include "game/data/category_loader.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/utf8.h"
#include "engine/io/files.h"
#include "engine/io/xml.h"
#include "game/data/game_data.h"
#include "game/data/player_folder.h"
#include "game/globals.h"
#include "game/platform.h"

namespace game {
namespace {

// The code of a reference's digits, saturating above any character so that a long run
// of digits cannot overflow. Nothing when `digits` is empty or holds another character.
std::optional<uint32_t> parseCode(std::string_view digits, int base) {
    if (digits.empty()) return std::nullopt;
    uint32_t code = 0;
    for (const char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        code = code > 0x10FFFF ? code : code * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    return code;
}

// What a decimal reference stands for in the game's texts.
void appendDecimal(std::string& out, uint32_t code) {
    switch (code) {
        case 8216: case 8217: case 8218: out += '\''; return;
        case 8220: case 8221: case 8222: out += '"'; return;
        case 8211: out += '-'; return;
        case 8212: out += "--"; return;
        case 8230: out += "..."; return;
        case 8226: out += '.'; return;
        case 8214: out += "(tm)"; return;
        default: break;
    }
    if (code < 1000) core::appendUtf8(out, code);  // 10 is the line break
}

// Decodes the reference whose body (between "&" and ";") is `body`; false when it is
// not one, and the text is then kept as written.
bool appendReference(std::string& out, std::string_view body) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, c] : kEntities) {
        if (body == name) {
            out += c;
            return true;
        }
    }
    if (body.size() < 2 || body[0] != '#') return false;
    if (body[1] == 'x') {
        const std::optional<uint32_t> code = parseCode(body.substr(2), 16);
        if (code) core::appendUtf8(out, *code);
        return code.has_value();
    }
    const std::optional<uint32_t> code = parseCode(body.substr(1), 10);
    if (code) appendDecimal(out, *code);
    return code.has_value();
}

std::optional<std::string> decodedAttr(const engine::XmlElement& e, std::string_view name) {
    const std::string* raw = e.attr(name);
    if (!raw) return std::nullopt;
    return decodeAttribute(*raw);
}

bool isFlag(const engine::Json& v) { return v.is_boolean(); }
bool isScore(const engine::Json& v) { return v.is_number(); }

// One legacy table ("level.json" or "scoreTable.json"): a list with one entry of ten
// values per category, matched by position. The file is read under the progress file's
// size and depth limits (engine::loadTable), and only values of the table's own kind
// (`accepts`: booleans or numbers) are taken from it; anything else at a position, like
// a missing position, gives the first-launch value there. So nothing the file holds can
// make the record one that its loader would reject.
class LegacyTable {
public:
    LegacyTable(const engine::Files& files, std::string name, bool (*accepts)(const engine::Json&),
                const char* defaultsSaid)
        : name_(std::move(name)), accepts_(accepts), defaultsSaid_(defaultsSaid),
          table_(engine::loadTable(files, playerFolder() + name_)) {}

    // The values for category `number` (from 1): the file's, position by position, with
    // `defaults` where it has none of the right kind (all of `defaults` with no file).
    engine::Json entryFor(int number, const engine::Json& defaults) {
        if (!table_) return defaults;
        const engine::Json* entry = nullptr;
        if (table_->is_array() && static_cast<size_t>(number) <= table_->size())
            entry = &(*table_)[static_cast<size_t>(number - 1)];
        engine::Json out = engine::Json::array();
        bool full = true;
        for (size_t i = 0; i < defaults.size(); ++i) {
            const bool has = entry && entry->is_array() && i < entry->size() && accepts_((*entry)[i]);
            out.push_back(has ? (*entry)[i] : defaults[i]);
            full = full && has;
        }
        if (!full) filled_.push_back(number);
        return out;
    }

    // One line naming the categories whose values were not all in the file.
    void reportGaps() const {
        if (filled_.empty()) return;
        std::string numbers;
        for (const int n : filled_) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
        core::print("WARNING: " + name_ + " has no full entry of usable values for categor" +
                    (filled_.size() == 1 ? "y " : "ies ") + numbers + "; " + defaultsSaid_ +
                    " in their place");
    }

private:
    std::string name_;
    bool (*accepts_)(const engine::Json&);
    const char* defaultsSaid_;
    std::optional<engine::Json> table_;
    std::vector<int> filled_;
};

engine::Json itemRecord(const engine::XmlElement& item, const std::string& categoryId, size_t itemNumber,
                        const std::string& relPath) {
    const std::optional<std::string> mainText = decodedAttr(item, "mainLanguage");
    const std::optional<std::string> prompt = decodedAttr(item, "translatedLanguage");
    const std::string where =
        relPath + ": item " + std::to_string(itemNumber) + " of category \"" + categoryId + "\"";
    if (!mainText || !prompt) {
        core::print("WARNING: " + where + " has no " + (mainText ? "translatedLanguage" : "mainLanguage") +
                    "; it is left out");
        return nullptr;
    }
    engine::Json word = engine::Json::object();
    word["translatedText1"] = splitForm(*prompt);
    if (std::optional<std::string> t2 = decodedAttr(item, "translatedLanguage2"))
        word["translatedText2"] = splitForm(*t2);
    if (std::optional<std::string> t3 = decodedAttr(item, "translatedLanguage3")) {
        word["translatedText3"] = splitForm(*t3);
        core::print("newWord.translatedText3[1]....." + word["translatedText3"][0].get<std::string>());
    }
    const std::optional<std::string> mp3 = decodedAttr(item, "mp3");
    if (!mp3) core::print("WARNING: " + where + " has no mp3; it has no speech");
    word["speechFileName"] = mp3 && !mp3->empty() ? Version_Audio + "/" + categoryId + "/" + *mp3 : std::string();
    word["mainText"] = splitForm(*mainText);
    return word;
}

// The item records of one category element of the list at relPath.
engine::Json wordsOf(const engine::XmlElement& category, const std::string& id, const std::string& relPath) {
    engine::Json words = engine::Json::array();
    size_t itemNumber = 0;
    for (const engine::XmlElement& item : category.children) {
        engine::Json word = itemRecord(item, id, ++itemNumber, relPath);
        if (!word.is_null()) words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

std::string decodeAttribute(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] == '&') {
            // A reference ends at the first ";"; another "&" first means this one is bare.
            const size_t end = raw.find_first_of(";&", i + 1);
            if (end != std::string_view::npos && raw[end] == ';' &&
                appendReference(out, raw.substr(i + 1, end - i - 1))) {
                i = end + 1;
                continue;
            }
        }
        out += raw[i++];
    }
    return out;
}

engine::Json splitForm(std::string_view text) {
    const size_t space = text.find(' ');
    if (space == std::string_view::npos) return engine::Json::array({std::string(text)});
    return engine::Json::array({std::string(text.substr(0, space + 1)), std::string(text.substr(space + 1))});
}

void parseXmlForWords(engine::Files& files, const std::string& relPath) {
    if (!gameData.is_object()) gameData = freshRecord();
    engine::Json& categories = gameData["categories"];
    if (!categories.is_array()) categories = engine::Json::array();

    const std::optional<engine::XmlElement> root = engine::loadXml(files.resourcePath(relPath));
    if (!root) return;  // loadXml has said why; the game starts without categories

    static constexpr std::pair<const char*, const char*> kLanguages[] = {
        {"tolanguage", "translateTolanguage1"},
        {"tolanguage2", "translateTolanguage2"},
        {"tolanguage3", "translateTolanguage3"}};
    for (const auto& [attr, field] : kLanguages) {
        if (std::optional<std::string> value = decodedAttr(*root, attr)) gameData[field] = *value;
    }

    txtScoreTable = "scoreTable.json";
    LegacyTable levels(files, "level.json", isFlag, "level 1 open and the others locked");
    LegacyTable scores(files, txtScoreTable, isScore, "scores of 0");
    const engine::Json defaultLevels = firstLaunchLevels();
    const engine::Json defaultScores = firstLaunchScores();

    int number = 0;
    for (const engine::XmlElement& element : root->children) {
        ++number;
        const std::string id = decodedAttr(element, "id").value_or("");
        engine::Json category = {{"name", decodedAttr(element, "name").value_or("")}, {"id", id}};
        category["words"] = wordsOf(element, id, relPath);
        category["levels"] = levels.entryFor(number, defaultLevels);
        category["scores"] = scores.entryFor(number, defaultScores);
        categories.push_back(std::move(category));
    }
    levels.reportGaps();
    scores.reportGaps();
}

void parseXmlForWords(const std::string& relPath) { parseXmlForWords(platform().files, relPath); }

std::optional<engine::Json> listedWords(const engine::Files& files, const std::string& relPath, std::string_view id) {
    const std::optional<engine::XmlElement> root = engine::loadXml(files.resourcePath(relPath));
    if (!root) return std::nullopt;
    for (const engine::XmlElement& element : root->children) {
        const std::string elementId = decodedAttr(element, "id").value_or("");
        if (elementId == id) return wordsOf(element, elementId, relPath);
    }
    return std::nullopt;
}

void applyWordOverlay(engine::Files& files) {
    const std::string path = files.resourcePath(Resource_Folder + "/wordData_new.json");
    const engine::JsonFile file = engine::readJsonFile(files, path);
    if (file.file.status == engine::ReadStatus::missing) return;
    if (!file.value) {
        core::print("WARNING: the item overlay " + path + " is not used: " + file.why);
        return;
    }
    const std::optional<engine::Json>& overlay = file.value;
    if (!overlay->is_object()) {
        core::print("WARNING: the item overlay " + path + " is not a JSON object; it is not used");
        return;
    }
    if (!isGoodRecord(gameData)) return;
    for (engine::Json& category : gameData["categories"]) {
        if (!category.is_object()) continue;
        const auto id = category.find("id");
        const auto entry = id != category.end() && id->is_string() ? overlay->find(id->get<std::string>())
                                                                     : overlay->end();
        if (entry != overlay->end()) category["words"] = *entry;
        else category.erase("words");
    }
}

void applyWordOverlay() { applyWordOverlay(platform().files); }

}  // namespace game
