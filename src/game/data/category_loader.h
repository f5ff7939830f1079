#pragma once
// The edition's category list (an XML file in the resource folder) turned into the
// category records of gameData, and the optional item overlay "wordData_new.json".
//
// parseXmlForWords runs only while a fresh record is being built; applyWordOverlay
// runs at every start, right after loadGameData. A category list that is missing or
// not well-formed leaves `categories` an empty list (the XML reader has said why on
// the console), so the game still starts.
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/json_store.h"

namespace engine {
class Files;
}

namespace game {

// Adds one category record per category element of the list at `relPath` (relative to
// the resource folder) to gameData's `categories`, and sets its translateTolanguage1
// to 3 from the root's tolanguage, tolanguage2 and tolanguage3. Levels and scores come
// from the legacy files "level.json" and txtScoreTable ("scoreTable.json") in the
// documents folder when they exist, position by position; what they lack (a short
// file or entry, or a value that is not a boolean in "level.json" or not a number in
// "scoreTable.json") takes the first-launch value, reported in one line per file. A
// legacy file over the progress file's size or depth limit is not used (one line). An item
// without mainLanguage or translatedLanguage is skipped, one without mp3 has no
// speech; each is reported.
void parseXmlForWords(const std::string& relPath);
void parseXmlForWords(engine::Files& files, const std::string& relPath);

// The items that parseXmlForWords gives the first category of the list at `relPath`
// whose id is `id`; nothing when the list has no such category or cannot be read.
std::optional<engine::Json> listedWords(const engine::Files& files, const std::string& relPath, std::string_view id);

// Sets every category's `words` to the overlay's list under the category's id, taken as
// it is; a category whose id the overlay lacks is left with no `words`. Nothing happens
// when Resource_Folder + "/wordData_new.json" is missing, and nothing but one console
// line when it cannot be read or is not a JSON object.
void applyWordOverlay();
void applyWordOverlay(engine::Files& files);

// An attribute value as written in the file, with its entities and character
// references decoded by the game's table: the five XML entities; decimal 8216 to 8218
// give "'", 8220 to 8222 '"', 8211 "-", 8212 "--", 8230 "...", 8226 ".", 8214 "(tm)";
// any other decimal reference of 1000 or more is removed; every other decimal
// reference and every hexadecimal one gives its character in UTF-8 (U+FFFD for a code
// that is no character). Each reference is decoded once, and anything that is not a
// well-formed reference stays as written.
std::string decodeAttribute(std::string_view raw);

// The split form: a list of one text when `text` has no space (code 32), else of two,
// cut just after the first space ("x + 4 = 9" gives "x " and "+ 4 = 9").
engine::Json splitForm(std::string_view text);

}  // namespace game
