// The item text accessors: the prompt and answer of an item, read from the progress
// record, with their fall-backs for numbers that have no item and for fields of the
// wrong kind.
#include "game/lang/language_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "game/globals.h"

namespace {

using engine::Json;
using game::languageSettings::getMainWord;
using game::languageSettings::getTranslatedWord;

// Puts hand-made progress records into the global gameData and checks the texts read back from
// them. getTranslatedWord() gives the prompt from "translatedText1"; getMainWord() gives the
// answer from "mainText", or from a field named after deviceLang if that holds a text. Small
// builders nest items into word lists, lists into categories and categories into the record.
// Categories and items are numbered from 1 in the calls but from 0 in the JSON arrays, so item 3
// is words[2]. Since the accessors read globals, the fixture saves and restores both of them.
Json generated(const std::string& eq, const Json& ans) {
    return {{"mainText", ans}, {"translatedText1", eq}, {"speechFileName", ""}};
}

// Items "x + 1 = 2" .. "x + n = n+1", each with the answer 1.
Json items(int count) {
    Json words = Json::array();
    for (int n = 1; n <= count; ++n)
        words.push_back(generated("x + " + std::to_string(n) + " = " + std::to_string(n + 1), 1));
    return words;
}

// A null argument leaves "words" out altogether, whereas an empty array stores an empty list; the
// tests need both forms.
Json category(const Json& words) {
    Json c = {{"name", "Addition"}, {"id", "add"}};
    if (!words.is_null()) c["words"] = words;
    return c;
}

class ItemTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::setConsoleEcho(false);
        saved_ = game::gameData;
        savedLang_ = game::deviceLang;
        // The items made by generated() have no "en" field, so under this code the answer comes
        // from "mainText" unless a test changes the language.
        game::deviceLang = "en";
    }
    void TearDown() override {
        game::gameData = saved_;
        game::deviceLang = savedLang_;
        core::setConsoleEcho(true);
    }
    // Replaces the whole record, so nothing from an earlier call in the same test remains.
    void setCategories(Json categories) { game::gameData = {{"categories", std::move(categories)}}; }

private:
    Json saved_;
    std::string savedLang_;
};

TEST_F(ItemTextTest, PromptFallsBackToTheNearestLowerItem) {
    Json gaps = items(5);
    gaps[2].erase("translatedText1");          // item 3: no prompt
    gaps[3]["translatedText1"] = Json::object();  // item 4: a prompt of no usable kind
    gaps[4]["translatedText1"] = true;         // item 5: likewise
    setCategories(Json::array({category(items(10)), category(items(9)), category(Json::array()), category(nullptr),
                               category(gaps)}));
    struct Case {
        int category, item;
        std::string want;
    };
    // A number past the end starts at the last item, and from there the search goes down until a
    // prompt is usable. In category 5, item 5 passes over items 5, 4 and 3 and ends at item 2, "x
    // + 2 = 3". Numbers below 1 give an empty text instead of the first item.
    const std::vector<Case> cases = {
        {1, 4, "x + 4 = 5"},   {1, 10, "x + 10 = 11"}, {1, 1, "x + 1 = 2"},
        {2, 10, "x + 9 = 10"},  // nine items: the last one answers for 10
        {2, 1000000, "x + 9 = 10"},
        {1, 0, ""},            {1, -3, ""},
        {3, 1, ""},            // an empty list
        {4, 1, ""},            // no list at all
        {5, 5, "x + 2 = 3"},   {5, 3, "x + 2 = 3"},
        {0, 1, ""},            {6, 1, ""},  // no such category
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category) + " item " + std::to_string(c.item));
        EXPECT_EQ(getTranslatedWord(c.category, c.item), c.want);
    }
}

TEST_F(ItemTextTest, AnswerIsTheNumberInShortestFormFollowedByASpace) {
    // The values cover the number formatting: 10.0 loses its fraction, 1e-7 is written without an
    // exponent and negative zero loses its sign. The last one, 2^53 + 1, cannot be held exactly by
    // a double, so it comes out right only if integers are not converted to floating point on the
    // way.
    setCategories(Json::array({category(Json::array({
        generated("x + 3 = 10", 7),
        generated("x + 10 = 3", -7),
        generated("x = 10.89", 10.89),
        generated("x = 2.5", 2.5),
        generated("x = 10", 10.0),
        generated("x + 1 = 1", 0),
        generated("x = -0.05", -0.05),
        generated("x = 0.125", 0.125),
        generated("x = 1e-7", 1e-7),
        generated("x = -0", -0.0),
        generated("x = 2^53 + 1", int64_t{9007199254740993}),
    }))}));
    const std::vector<std::string> want = {"7 ",     "-7 ",        "10.89 ", "2.5 ", "10 ",
                                           "0 ",     "-0.05 ",     "0.125 ", "0.0000001 ",
                                           "0 ",     "9007199254740993 "};
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(getMainWord(1, static_cast<int>(i) + 1), want[i]) << "item " << i + 1;
}

TEST_F(ItemTextTest, AnswerOfAMissingItemIsEmpty) {
    setCategories(Json::array({category(items(9)), category(Json::array()), category(nullptr)}));
    EXPECT_EQ(getMainWord(1, 9), "1 ");
    // Answers have no fall-back to a lower item: with nine items, item 10 is empty here, though
    // its prompt would be that of item 9. A missing answer also lacks the trailing space.
    EXPECT_EQ(getMainWord(1, 10), "");
    EXPECT_EQ(getMainWord(1, 0), "");
    EXPECT_EQ(getMainWord(2, 1), "");
    EXPECT_EQ(getMainWord(3, 1), "");
    EXPECT_EQ(getMainWord(4, 1), "");
}

TEST_F(ItemTextTest, AFieldNamedByTheLanguageIsShownUnchanged) {
    Json item = generated("x + 3 = 10", 7);
    item["es"] = "siete";
    item["ru"] = 7;  // not a text: the answer is shown instead
    setCategories(Json::array({category(Json::array({item}))}));
    struct Case {
        std::string language, want;
    };
    // A text found under the language code is returned without the added space, "siete" and not
    // "siete ". Russian has the field but with a number in it, and English and the empty code have
    // no field, so all three show "mainText".
    const std::vector<Case> cases = {{"es", "siete"}, {"en", "7 "}, {"ru", "7 "}, {"", "7 "}};
    for (const Case& c : cases) {
        game::deviceLang = c.language;
        EXPECT_EQ(getMainWord(1, 1), c.want) << "language '" << c.language << "'";
    }
}

TEST_F(ItemTextTest, SplitFormTextsAreJoinedWithNothingBetween) {
    auto item = [](Json mainText, Json prompt) {
        return Json{{"mainText", std::move(mainText)}, {"translatedText1", std::move(prompt)}};
    };
    // Prompts and answers may be lists of pieces. The answer's closing space is added after
    // joining, so a list holding one empty text gives " ", which differs from the "" of an
    // unusable answer. One piece that is not a text makes the whole list unusable.
    setCategories(Json::array({category(Json::array({
        item(Json::array({"apple"}), Json::array({"x ", "+ 4 = 9"})),
        item(Json::array({"red ", "apple"}), Json::array({"a ", ""})),
        item(Json::array({""}), Json::array({""})),
        item(Json::array({"a", 3}), Json::array({"b", nullptr})),  // a list holding a non-text
    }))}));
    EXPECT_EQ(getTranslatedWord(1, 1), "x + 4 = 9");
    EXPECT_EQ(getMainWord(1, 1), "apple ");
    EXPECT_EQ(getTranslatedWord(1, 2), "a ");
    EXPECT_EQ(getMainWord(1, 2), "red apple ");
    EXPECT_EQ(getTranslatedWord(1, 3), "");
    EXPECT_EQ(getMainWord(1, 3), " ");
    EXPECT_EQ(getTranslatedWord(1, 4), "");  // counts as missing: item 3's (empty) prompt answers
    EXPECT_EQ(getMainWord(1, 4), "");
}

TEST_F(ItemTextTest, RecordsOfTheWrongShapeGiveEmptyTexts) {
    const std::vector<Json> records = {
        Json(),                                            // null
        Json::array(),                                     // not an object
        Json::object(),                                    // no categories
        {{"categories", "none"}},                            // categories not a list
        {{"categories", Json::array({42})}},                 // a category that is not an object
        {{"categories", Json::array({{{"words", "none"}}})}},  // words not a list
        // items that are not objects
        {{"categories", Json::array({{{"words", Json::array({"x + 1 = 2", 3})}}})}},
        // fields of the wrong kind, but a number makes a prompt
        {{"categories",
          Json::array({{{"words", Json::array({{{"mainText", false}, {"translatedText1", 5}}})}}})}},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        game::gameData = records[i];
        SCOPED_TRACE("record " + std::to_string(i) + ": " + records[i].dump());
        EXPECT_EQ(getMainWord(1, 1), "");
        // Item 2 is asked for although the last record has a single item, so its "5" arrives
        // through the fall-back to item 1. The comparison picks that record by its position, so it
        // must stay last in the list.
        EXPECT_EQ(getTranslatedWord(1, 2), i + 1 == records.size() ? "5" : "");
    }
}

TEST_F(ItemTextTest, WritesTheItemNumberAndTheLanguage) {
    setCategories(Json::array({category(items(3))}));
    game::deviceLang = "zh-TW";
    const std::size_t before = core::consoleLineCount();
    getTranslatedWord(1, 4);
    getMainWord(1, 2);
    const std::vector<std::string> lines = core::consoleLinesSince(before);
    // The logged number is the one asked for, 4, although the list ends at item 3 and that item
    // answers.
    EXPECT_EQ(lines, (std::vector<std::string>{"word is 4", "zh-TW"}));
}

}  // namespace
