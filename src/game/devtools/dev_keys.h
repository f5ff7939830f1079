#pragma once
// The developer's single-key commands of the desktop simulator, and the two item
// exports they write. Start-up installs keyIsPressed only when running as the
// simulator; on a device none of this is reachable.
//
//   t        the test screen
//   p        the app-name files of every language (store assets)
//   l        "creating plists", then the same as p
//   g        item export: "wordsData.json", in the form of the item overlay
//   h        category export: "categories.json"
//   1 to 7   switch to en, es, pt, ru, ko, zh-CN, zh-TW and rebuild home
//   8, 9     switch to no language (every text falls back to English) and rebuild home
#include <string>
#include <string_view>

#include "engine/input/key_event.h"
#include "engine/io/json_store.h"

namespace game::devtools {

// Acts on keys going down, ignores releases, and never consumes the event (false), so
// that the back key and the screenshot key see every key too.
bool keyIsPressed(const engine::KeyEvent& event);

// A speech name as the item export writes it: every ".mp3" removed, lower case, then
// every ".wav" removed ("res_algebra/Audio_algebra/add/q1.mp3" gives
// "res_algebra/audio_algebra/add/q1").
std::string exportedSpeechName(std::string_view speechFileName);

// The category export's `mp3`: the name with Version_Audio + "/" removed, lower case,
// then ".mp3". An item without speech (an empty name) keeps an empty one.
std::string exportedMp3(std::string_view speechFileName, std::string_view versionAudio);

// The item export of a progress record: category id -> its items, each reduced to
// mainText, translatedText1 to 3 (as they are; absent ones left out) and
// speechFileName (exportedSpeechName). A category without an item list gets [].
engine::Json itemExport(const engine::Json& record);

// The category export: one {name, id, words} per category; each word has `en`,
// `translatedText1` and `translatedText2` (split-form parts joined with one space, a
// text as it is, a number by the number rule; a missing field is left out) and `mp3`.
engine::Json categoryExport(const engine::Json& record, std::string_view versionAudio);

// Key g and key h: "working on ID" and the category's JSON for each category, then the
// export's JSON on the console and in its file in the documents folder (replaced whole,
// through the crash-safe writer). gameData is not changed.
void writeItemExport();
void writeCategoryExport();

}  // namespace game::devtools
