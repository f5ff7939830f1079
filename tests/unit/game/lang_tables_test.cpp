// The common and category string tables: the English texts as the screens must show
// them, and a complete translation of every key in every language.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/lang/bf_cat_strings.h"
#include "game/lang/bf_strings.h"

namespace {

using game::StringTable;

// The exact set of language codes each table must have: a new language has to be added here and to
// both tables, or the language comparison fails. Two tests below also walk this list and look each
// code up with at(), which throws if the table lacks it.
const std::vector<std::string> kLanguages = {"en", "es", "pt", "ru", "ko", "zh-CN", "zh-TW",
                                             "de", "fr", "it", "nl", "pl", "tr", "uk", "ja"};

// Drops the texts and keeps the keys, so that two languages can be compared by what they
// translate, not by how.
std::set<std::string> keysOf(const StringTable::mapped_type& texts) {
    std::set<std::string> keys;
    for (const auto& [key, text] : texts) keys.insert(key);
    return keys;
}

// Every table holds every language of the game, each with exactly the English keys, none empty.
void expectCompleteTranslations(const StringTable& table) {
    // Comparing whole sets catches a missing language as well as an extra one. A mismatch doesn't
    // end the helper, so the languages present still have their keys checked.
    std::set<std::string> languages;
    for (const auto& [code, texts] : table) languages.insert(code);
    EXPECT_EQ(languages, std::set<std::string>(kLanguages.begin(), kLanguages.end()));
    // Must come before table.at("en"), which would throw without that entry. The ASSERT leaves
    // only this helper, so the calling test still goes on to its next table.
    ASSERT_TRUE(table.contains("en"));
    const std::set<std::string> english = keysOf(table.at("en"));
    for (const auto& [code, texts] : table) {
        SCOPED_TRACE(code);
        // Equality works both ways: a key not yet translated fails, and so does one left behind
        // after its English text was removed.
        EXPECT_EQ(keysOf(texts), english);
        // An empty text still has its key and would pass the comparison above. English is checked
        // here too.
        for (const auto& [key, text] : texts) EXPECT_FALSE(text.empty()) << key;
    }
}

// Each table has its own block so that its trace ends with it; otherwise failures in the category
// table would also carry the "common table" label.
TEST(StringTables, EveryKeyIsTranslatedIntoEveryLanguage) {
    {
        SCOPED_TRACE("common table");
        expectCompleteTranslations(game::BFStrings());
    }
    {
        SCOPED_TRACE("category table");
        expectCompleteTranslations(game::BFCatStrings());
    }
}

// A count or a name goes where the English text has its %d or %s: a translation without
// it would drop the number the child is told.
TEST(StringTables, TranslationsKeepTheirPlaceholders) {
    // Counts the places where a two-character mark occurs. The step of 2 is the mark's length: in
    // "%d of %d" it finds 0, searches on from 2, finds 6, then nothing from 8, so the result is 2.
    const auto count = [](const std::string& text, const char* mark) {
        size_t n = 0;
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 2)) ++n;
        return n;
    };
    const auto& table = game::BFStrings();
    for (const auto& [key, english] : table.at("en"))
        for (const char* mark : {"%d", "%s"}) {
            // Only marks that the English text has are compared. "%d to go" is checked for %d and
            // skipped for %s.
            if (count(english, mark) == 0) continue;
            for (const auto& [code, texts] : table) {
                // Uses find() because at() would throw on a missing key and end the test. Missing
                // keys are reported by the completeness test, so this one reports placeholders
                // alone.
                const auto it = texts.find(key);
                if (it == texts.end()) continue;
                EXPECT_EQ(count(it->second, mark), count(english, mark)) << code << " " << key;
            }
        }
}

TEST(StringTables, EnglishCommonTextsAreExact) {
    // The comparator is part of a map's type, and == needs the same type on both sides, so
    // std::less<> has to match the table's. The map isn't const because the numbered keys are
    // added below.
    std::map<std::string, std::string, std::less<>> want = {
        {"start", "START"},
        {"stat", "STATS"},
        {"rate", "RATE"},
        {"easy", "Easy"},
        {"medium", "Medium"},
        {"hard", "Hard"},
        {"privacypolicy", "Privacy Policy"},
        {"no_record", "No Record Found"},
        {"high_score", "High Score"},
        {"score", "Score"},
        {"resume", "Resume"},
        {"quit", "Quit"},
        {"game_paused", "Game Paused"},
        {"next_level", "Next Level"},
        {"home", "Home"},
        {"replay", "Replay"},
        {"cleared_all_levels", "You have cleared all levels"},
        {"guide_tap", "Tap a bubble, then the answer that solves it"},
        {"guide_keys", "Tab, then type the answer"},
        {"turn_device", "Turn your device to play"},
        {"win_msg_1", "Awesome!"},
        {"win_msg_2", "You did it!"},
        {"win_msg_3", "Have you done this before?"},
        {"win_msg_4", "Are you, like, a native speaker?"},
        {"win_msg_5", "You're making the rest of us look bad."},
        {"fail_msg_1", "Nope!"},
        {"fail_msg_2", "Keep studying!"},
        {"fail_msg_3", "Try again!"},
        {"fail_msg_4", "So close!"},
        {"fail_msg_5", "Go on, click replay."},
        {"exit", "Do you want to exit?"},
        {"yes", "Yes"},
        {"no", "No"},
        {"comfort", "Comfort"},
        {"comfort_read_aloud", "Read aloud"},
        {"comfort_pace", "Pace"},
        {"comfort_pace_normal", "Normal"},
        {"comfort_pace_relaxed", "Relaxed"},
        {"comfort_text", "Text"},
        {"comfort_text_normal", "Normal"},
        {"comfort_text_large", "Large"},
        {"comfort_music", "Music"},
        {"comfort_effects", "Effects"},
        {"comfort_voice", "Voice"},
        {"comfort_calm_motion", "Calm motion"},
        {"comfort_speech_unavailable", "Speech is not available on this device"},
        {"comfort_speech_no_voice", "This device has no voice for this language"},
        {"language", "Language"},
        {"language_device", "Device language"},
        {"cute_splash_1", "We in da App Bidness."},
        {"cute_splash_2", "Their rules don't apply anymore."},
        {"cute_splash_3", "Comfort zone? We don't need a comfort zone."},
        {"cute_splash_4", "Has anyone seen my keys?"},
        {"cute_splash_5", "Have we told you how great you look today?"},
        {"cute_splash_6", "Just wait . . . it's coming."},
        {"cute_splash_7", "Just wait . . . here comes the good part!"},
        {"help_title", "How to play"},
        {"help_step1", "Tap a bubble to pick it."},
        {"help_step2", "Tap its answer to pop it. The sooner, the more points: 20, 10, 5."},
        {"help_step3", "Wrong answers and escaped bubbles cost a heart. Keep one to win!"},
        {"help_keys",
         "Keys: arrows and Enter in the menus. In play, Tab picks a bubble; type the answer and press Enter. P pauses."},
        {"report", "Report"},
        {"report_title", "Progress report"},
        {"report_player", "Player"},
        {"report_category", "Category"},
        {"report_won", "Levels won"},
        {"report_stars", "Stars"},
        {"report_accuracy", "Right (30 days)"},
        {"report_time", "Time played"},
        {"report_chart", "Minutes played, last 14 days"},
        {"report_missed", "Missed most often (30 days)"},
        {"report_missed_count", "Missed"},
        {"report_right_answer", "Right answer"},
        {"report_none", "No answers yet"},
        {"report_generated", "Made on"},
        {"report_export", "Export"},
        {"report_min", "min"},
        {"report_h", "h"},
        // review in the report
        {"report_review", "Review boxes"},
        {"report_review_box", "Box"},
        {"report_review_due", "Due today"},
        {"report_review_mastered", "Mastered this month"},
        {"report_review_none", "Nothing to review yet"},
        {"players", "Players"},
        {"players_add", "Add"},
        {"players_new", "New player"},
        {"players_rename", "Rename"},
        {"players_remove", "Remove"},
        {"players_name", "Name"},
        {"players_ok", "OK"},
        {"players_cancel", "Cancel"},
        {"players_remove_ask_1", "Remove this player from this device?"},
        {"players_remove_ask_2", "Really remove %s? Their progress is put aside on this device, not deleted."},
        // the review round
        {"review_practice", "Practice"},
        {"review_left", "%d to go"},
        {"review_title", "Practice done!"},
        {"review_learned", "%d learned"},
        {"review_again", "%d to practise again"},
        {"review_next_today", "Next practice: today"},
        {"review_next_tomorrow", "Next practice: tomorrow"},
        {"review_next_days", "Next practice in %d days"},
        {"review_next_none", "Nothing left to practise!"},
        {"review_again_button", "Again"},
    };
    // The order sets the numbers: animal_1 is "Cat" and animal_5 is animals[4], "Panda". The
    // loop's bound of 12 is written out separately and must change along with this list.
    const char* animals[] = {"Cat", "Dog",  "Fox", "Bear", "Panda", "Rabbit",
                             "Frog", "Owl", "Lion", "Pig", "Mouse", "Penguin"};
    for (int n = 1; n <= 12; ++n) want["animal_" + std::to_string(n)] = animals[n - 1];
    for (int n = 1; n <= 10; ++n) want["level_" + std::to_string(n)] = "Level " + std::to_string(n);
    // Compares the whole map, so adding, removing or rewording any English text fails here until
    // the expected list is changed too.
    EXPECT_EQ(game::BFStrings().at("en"), want);
}

TEST(StringTables, LevelNamesCarryTheirNumber) {
    for (const std::string& code : kLanguages) {
        const auto& texts = game::BFStrings().at(code);
        // The same words around each number, and the number itself.
        const std::string& one = texts.at("level_1");
        // Takes the level_1 text as the pattern for its language: what stands before and after the
        // '1' must be the same for every other level.
        const std::size_t at = one.find('1');
        // Without a '1' there is no place to put the other numbers, so the test stops here and
        // leaves the remaining languages unchecked.
        ASSERT_NE(at, std::string::npos) << code;
        for (int n = 1; n <= 10; ++n) {
            const std::string number = std::to_string(n);
            // For "Level 1" the digit is at 6, so n = 10 expects "Level " + "10" + "", which is
            // "Level 10". The last part keeps any words a language puts after the number.
            EXPECT_EQ(texts.at("level_" + number), one.substr(0, at) + number + one.substr(at + 1)) << code;
        }
    }
}

TEST(StringTables, RandomMessagesAreDistinctInEveryLanguage) {
    for (const std::string& code : kLanguages) {
        const auto& texts = game::BFStrings().at(code);
        // The first entry spells out std::pair so that the list's element type can be deduced; the
        // braced entries after it convert to that type. The counts must follow the number of
        // messages in each series.
        for (const auto& [series, count] : {std::pair{"win_msg_", 5}, {"fail_msg_", 5}, {"cute_splash_", 7}}) {
            std::set<std::string> seen;
            for (int n = 1; n <= count; ++n) seen.insert(texts.at(series + std::to_string(n)));
            // A set keeps equal texts once, so two identical win messages leave 4 against the
            // expected 5. Each series has its own set, so a text shared between two series passes.
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(count)) << code << " " << series;
        }
    }
}

TEST(StringTables, CategoryNames) {
    // The order matters: names[i] below belongs to keys[i], so "div" at index 3 goes with
    // "Division" and "除法".
    const std::vector<std::string> keys = {"add", "sub", "mul", "div", "expo", "root", "poly"};
    // Compared as sets, so a category added to the table or dropped from it fails whatever its
    // position.
    EXPECT_EQ(keysOf(game::BFCatStrings().at("en")), std::set<std::string>(keys.begin(), keys.end()));
    const std::map<std::string, std::vector<std::string>> want = {
        {"en", {"Addition", "Subtraction", "Multiplication", "Division", "Exponents", "Square Root", "Polynomials"}},
        // Addition and division as the operations, not "bonus" and "army division".
        {"zh-CN", {"加法", "减法", "乘法", "除法", "指数", "平方根", "多项式"}},
        {"zh-TW", {"加法", "減法", "乘法", "除法", "指數", "平方根", "多項式"}},
    };
    // The inner loop runs over keys and indexes names unchecked, so every row of expected names
    // needs one entry per key.
    for (const auto& [code, names] : want)
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(game::BFCatStrings().at(code).at(keys[i]), names[i]) << code << " " << keys[i];
}

}  // namespace
