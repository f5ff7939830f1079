/*
 * Checks how category data reaches the game record: decoding attribute text, cutting phrases in
 * two, reading the category XML, taking levels and scores from legacy files, and replacing item
 * lists from an overlay. The first two are plain functions run through tables of cases. The others
 * write into the shared gameData, so a test puts a fresh record there, loads, then compares the
 * record and the captured console lines. The overlay changes categories that are already loaded,
 * so it has to run after the XML parse.
 */
#include "game/data/category_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data_test_support.h"
#include "game/data/game_data.h"

namespace game {
namespace {

using engine::Json;
using testing::ConsoleCapture;
using testing::GameDataTest;
using testing::kDataFixtures;
using testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Decoding is a single pass: text produced by one reference is not scanned again. So "&amp;lt;"
// ends as "&lt;", not "<", and "&#38;#65;" ends as "&#65;", not "A". Decimal and hexadecimal codes
// part ways from 1000 up: &#8217; becomes a plain apostrophe through the table, while &#x2019;,
// the same code point, comes out as its three UTF-8 bytes.
TEST(DecodeAttribute, FollowsTheGameTableAndDecodesEachReferenceOnce) {
    struct Case {
        const char* raw;
        const char* want;
    } cases[] = {
        {"", ""},
        {"Fish &amp; Chips", "Fish & Chips"},
        {"&lt;&gt;&quot;&apos;", "<>\"'"},
        {"It&#8217;s &#8216;a&#8218;", "It's 'a'"},
        {"&#8220;q&#8221;&#8222;", "\"q\"\""},
        {"a&#8211;b&#8212;c", "a-b--c"},
        {"wait&#8230; &#8226;dot", "wait... .dot"},
        {"Brand&#8214;", "Brand(tm)"},
        {"x&#8364;y&#1000;z", "xyz"},                        // other codes of 1000 or more vanish
        {"&#99999999999999999999;", ""},                      // however many digits
        {"Square&#10;Root", "Square\nRoot"},
        {"&#0010;&#65;&#241;&#999;", "\nA\xC3\xB1\xCF\xA7"},  // below 1000: the character, in UTF-8
        {"&#x41;&#xf1;", "A\xC3\xB1"},
        {"&#x2019;&#x2026;", "\xE2\x80\x99\xE2\x80\xA6"},     // hexadecimal: never the table
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#xD800;&#x110000;&#xFFFFFFFFFFFF;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&amp;lt;", "&lt;"},
        {"&#38;#65;", "&#65;"},
        {"AT&T, a & b, &&amp;", "AT&T, a & b, &&"},
        {"&nbsp;&copy;", "&nbsp;&copy;"},                    // not one of the five: left as written
        {"&#; &#x; &#12a; &#X41; &# 65; &#65", "&#; &#x; &#12a; &#X41; &# 65; &#65"},
    };
    // Streaming the raw text names the failing row, since EXPECT lets the loop go on to the
    // others.
    for (const Case& c : cases) EXPECT_EQ(decodeAttribute(c.raw), c.want) << c.raw;
}

// The space stays at the end of the first part, so joining the parts gives back the input. The
// number of parts depends on whether there is a space, not on what follows it: "a " gives two
// parts, the second empty, while "apple" and "" give one.
TEST(SplitForm, CutsJustAfterTheFirstSpaceOnly) {
    struct Case {
        const char* text;
        Json want;
    } cases[] = {
        {"apple", {"apple"}},
        {"x + 4 = 9", {"x ", "+ 4 = 9"}},
        {"a ", {"a ", ""}},
        {" lead", {" ", "lead"}},
        {"", {""}},
        {"tab\there", {"tab\there"}},  // only code 32 counts
    };
    for (const Case& c : cases) EXPECT_EQ(splitForm(c.text), c.want) << c.text;
}

class CategoryLoader : public GameDataTest {
protected:
    // Starts from a fresh record because the loader appends to the categories it finds; without
    // the reset, a second call in the same test would leave six categories instead of three.
    void parse() {
        gameData = freshRecord();
        parseXmlForWords(files, categoryXml);
    }
    // Zero-based, in the order of the XML. The reference points into gameData, so don't hold it
    // across another parse().
    const Json& category(size_t i) const { return gameData["categories"][i]; }
};

TEST_F(CategoryLoader, BuildsOneRecordPerCategoryElementWithDecodedNamesAndSplitItems) {
    ConsoleCapture console;
    parse();

    EXPECT_EQ(gameData["translateTolanguage1"], "English");
    EXPECT_EQ(gameData["translateTolanguage2"], "Espa\xC3\xB1ol");
    EXPECT_FALSE(gameData.contains("translateTolanguage3"));
    EXPECT_EQ(txtScoreTable, "scoreTable.json");

    // ASSERT rather than EXPECT: the lines below index up to category 2 and must not run on a
    // shorter list.
    ASSERT_THAT(gameData["categories"], SizeIs(3));
    EXPECT_EQ(category(0)["name"], "Add\nThings");
    EXPECT_EQ(category(1)["name"], "Bob's & Co");
    EXPECT_EQ(category(2)["id"], "mul");
    EXPECT_EQ(category(2)["words"], Json::array());

    const Json& words = category(0)["words"];
    ASSERT_THAT(words, SizeIs(2));
    // Comparing the whole object also catches any extra field, which checks of single fields would
    // miss.
    EXPECT_EQ(words[0], (Json{{"mainText", {"5"}},
                              {"translatedText1", {"x ", "+ 4 = 9"}},
                              {"speechFileName", "res_algebra/Audio_algebra/add/q1"}}))
        << "no translatedText2 or 3 field at all when the attributes are missing";
    EXPECT_EQ(words[1]["mainText"], Json({"apple"}));
    EXPECT_EQ(words[1]["translatedText1"], Json({"a ", ""}));
    EXPECT_EQ(words[1]["translatedText2"], Json({"uno ", "dos"}));
    EXPECT_EQ(words[1]["translatedText3"], Json({"tres ", "cuatro"}));
    EXPECT_FALSE(words[1].contains("note"));

    // The item without an answer is left out; the one without mp3 has no speech.
    ASSERT_THAT(category(1)["words"], SizeIs(1));
    // The field is still there but empty, unlike the translated texts, which are left out when
    // missing.
    EXPECT_EQ(category(1)["words"][0]["speechFileName"], "");

    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(category(i)["levels"], firstLaunchLevels());
        EXPECT_EQ(category(i)["scores"], firstLaunchScores());
    }
    // The console lines follow the order of the items: one from category "add", then two from
    // "sub".
    const std::vector<std::string> lines = console.lines();
    ASSERT_THAT(lines, SizeIs(3));
    // The label's [1] goes with the first part of the split text, "tres ". The other item of the
    // category has no translatedText3 and prints no such line.
    EXPECT_EQ(lines[0], "newWord.translatedText3[1].....tres ");
    EXPECT_THAT(lines[1], HasSubstr("item 1 of category \"sub\" has no mainLanguage"));
    // Item numbers in messages count from 1 in the source list, left-out items included: this is
    // item 2 there but words[0] in the record.
    EXPECT_THAT(lines[2], HasSubstr("item 2 of category \"sub\" has no mp3"));
}

// Calls the loader directly instead of parse(), whose reset would wipe the category planted here.
// The old entry keeps index 0 and the three loaded ones follow it.
TEST_F(CategoryLoader, AddsToTheCategoriesAlreadyThere) {
    gameData = freshRecord();
    gameData["categories"].push_back({{"id", "old"}});
    ConsoleCapture console;
    parseXmlForWords(files, categoryXml);
    ASSERT_THAT(gameData["categories"], SizeIs(4));
    EXPECT_EQ(gameData["categories"][0]["id"], "old");
    EXPECT_EQ(gameData["categories"][1]["id"], "add");
}

TEST_F(CategoryLoader, AMissingOrBrokenListLeavesAnEmptyCategoryListAndOneLine) {
    TempDir res;
    // The cat element is never closed, so the document is malformed after a category has already
    // begun; not even that one may end up in the record.
    std::ofstream(res / "broken.xml") << "<list><cat id=\"add\"></list>";
    engine::Files scratch(res.path(), docs.path());
    for (const char* rel : {"missing.xml", "broken.xml"}) {
        // A new capture for each file, so that the count of one line applies to that file alone.
        ConsoleCapture console;
        gameData = freshRecord();
        parseXmlForWords(scratch, rel);
        EXPECT_EQ(gameData["categories"], Json::array()) << rel;
        ASSERT_THAT(console.lines(), SizeIs(1)) << rel;
        EXPECT_THAT(console.lines()[0], HasSubstr(rel));
    }
}

// Entry i of each file belongs to category i; no ids are involved. The two files are independent,
// so a missing or unusable one leaves the values of the other in force.
TEST_F(CategoryLoader, LegacyFilesGiveLevelsAndScoresByPositionEachOnItsOwn) {
    const Json defaultLevels = firstLaunchLevels(), defaultScores = firstLaunchScores();
    const Json levels1 = {true, true, true, false, false, false, false, false, false, false};
    const Json levels2 = {true, true, false, false, false, false, false, false, false, false};
    const Json levels3 = {true, true, true, true, true, true, true, true, true, true};
    const Json scores1 = {50, 40, 0, 0, 0, 0, 0, 0, 0, 0};
    const Json scores2 = {10, 0, 0, 0, 0, 0, 0, 0, 0, 7.5};
    const Json scores3 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        const char* name;
        const char* levelFile;  // null: no file
        const char* scoreFile;
        Json wantLevels[3];
        Json wantScores[3];
        int wantLines;
    } cases[] = {
        {"neither", nullptr, nullptr, {defaultLevels, defaultLevels, defaultLevels},
         {defaultScores, defaultScores, defaultScores}, 0},
        {"levels only", R"([[true,true,true,false,false,false,false,false,false,false],
                            [true,true,false,false,false,false,false,false,false,false],
                            [true,true,true,true,true,true,true,true,true,true]])",
         nullptr, {levels1, levels2, levels3}, {defaultScores, defaultScores, defaultScores}, 0},
        {"scores only", nullptr, R"([[50,40,0,0,0,0,0,0,0,0],[10,0,0,0,0,0,0,0,0,7.5],[1,2,3,4,5,6,7,8,9,10]])",
         {defaultLevels, defaultLevels, defaultLevels}, {scores1, scores2, scores3}, 0},
        // Two entries for three categories, one entry of three values: the gaps take the
        // first-launch values, and each file says so once.
        {"short", "[[true,true,true],[true,true,false,false,false,false,false,false,false,false]]",
         "[[50,40],[10,0,0,0,0,0,0,0,0,7.5,99]]",
         {levels1, levels2, defaultLevels}, {scores1, scores2, defaultScores}, 2},
        {"not lists", R"({"a":1})", R"([5, null, [1,2,3,4,5,6,7,8,9,10]])",
         {defaultLevels, defaultLevels, defaultLevels}, {defaultScores, defaultScores, scores3}, 2},
    };
    // In the "short" case [50,40] is filled up to ten scores with first-launch zeros, and the
    // eleventh value, 99, is dropped. In "not lists" the scores 5 and null fall back to the
    // defaults, yet the third entry still reaches category 3 because positions don't shift.
    for (const Case& c : cases) {
        // Files written by the previous case would otherwise leak into one that expects none.
        // Removing a file that doesn't exist is not an error.
        std::filesystem::remove(docs / "level.json");
        std::filesystem::remove(docs / "scoreTable.json");
        if (c.levelFile) writeDoc("level.json", c.levelFile);
        if (c.scoreFile) writeDoc("scoreTable.json", c.scoreFile);
        ConsoleCapture console;
        parse();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(category(i)["levels"], c.wantLevels[i]) << c.name << " category " << i + 1;
            EXPECT_EQ(category(i)["scores"], c.wantScores[i]) << c.name << " category " << i + 1;
        }
        int legacyLines = 0;
        // Counts only the legacy messages, because parsing the fixture list prints lines of its
        // own.
        for (const std::string& line : console.lines())
            legacyLines += line.find("no full entry") != std::string::npos;
        EXPECT_EQ(legacyLines, c.wantLines) << c.name;
    }
}

// Only values of each table's own kind are taken, position by position, and a table over
// the progress file's limits is not read at all: whatever the legacy files hold, the
// record built from them is one that saves and loads again.
TEST_F(CategoryLoader, OnlyLegacyValuesOfTheRightKindAreTaken) {
    // The depths are 50,001 and 102 lists, both over the limit of 64. The long string holds 5 ×
    // 1,048,576 characters, which puts its file over 4 MiB although it is nested only two deep.
    const std::string deep = "[" + std::string(50000, '[') + std::string(50000, ']') + "]";
    const std::string nested102 = "[[" + std::string(100, '[') + std::string(100, ']') + "]]";
    const std::string bigString = R"([["x)" + std::string(5u << 20, 'x') + R"("]])";
    const Json defaultLevels = firstLaunchLevels();
    const Json defaultScores = firstLaunchScores();
    struct Case {
        const char* name;
        std::string levelFile, scoreFile;
        Json wantLevels, wantScores;  // of category 1
        const char* line;             // part of a console line
    } cases[] = {
        {"mixed kinds", R"([[1,"yes",true,false,false,false,false,false,false,null]])",
         R"([[true,"7",30,{"a":1},[2],2.5,-4,0,0,1e3]])",
         Json::parse("[true,false,true,false,false,false,false,false,false,false]"),
         Json::parse("[0,0,30,0,0,2.5,-4,0,0,1000]"), "no full entry of usable values"},
        {"nested 50,000 deep", deep, deep, defaultLevels, defaultScores, "nested more than 64"},
        {"nested inside an entry", nested102, nested102, defaultLevels, defaultScores, "nested more than 64"},
        {"a 5 MiB string", bigString, bigString, defaultLevels, defaultScores, "larger than 4 MiB"},
    };
    // In "mixed kinds" the level 1 is a number, not a boolean, so position one keeps its
    // first-launch true; "yes" gives way to false in the same manner. Among the scores true, "7",
    // the object and the list become 0, while 2.5, -4 and 1e3 are numbers and stay.
    for (const Case& c : cases) {
        writeDoc("level.json", c.levelFile);
        writeDoc("scoreTable.json", c.scoreFile);
        ConsoleCapture console;
        parse();
        EXPECT_EQ(category(0)["levels"], c.wantLevels) << c.name;
        EXPECT_EQ(category(0)["scores"], c.wantScores) << c.name;
        // Contains has no using declaration above; it is found by argument-dependent lookup
        // through the type HasSubstr returns.
        EXPECT_THAT(console.lines(), Contains(HasSubstr(c.line))) << c.name;
        const std::string encoded = engine::encode(gameData);
        // An empty reason means the record can be saved. The check covers the whole record, not
        // just category 1.
        EXPECT_EQ(unsaveableBecause(gameData, encoded), "") << c.name;
    }
}

TEST_F(CategoryLoader, TheShippedListGivesSixCategoriesAndOnlyTheFirstTranslationLanguage) {
    // Resources come from the source tree but documents from the test's own folder. parse() can't
    // be used here, since it reads through the fixture's files.
    engine::Files shipped(FROTHWELL_SOURCE_RES, docs.path());
    categoryXml = "res_algebra/Categories_algebra.xml";
    ConsoleCapture console;
    gameData = freshRecord();
    parseXmlForWords(shipped, categoryXml);
    // No output also means that no shipped item lacks its mainLanguage or mp3, as either would
    // print a line.
    EXPECT_THAT(console.lines(), IsEmpty());
    std::vector<std::string> ids;
    for (const Json& c : gameData["categories"]) ids.push_back(c["id"]);
    EXPECT_THAT(ids, ElementsAre("add", "sub", "mul", "div", "expo", "root"));
    EXPECT_EQ(gameData["translateTolanguage1"], "English");
    EXPECT_FALSE(gameData.contains("translateTolanguage2"));
    EXPECT_FALSE(gameData.contains("translateTolanguage3"));
    EXPECT_EQ(gameData["categories"][5]["name"], "Square\nRoot");
}

TEST_F(CategoryLoader, OverlayReplacesItemsWholesaleByIdAndDropsTheListWhereItHasNone) {
    {
        // This capture swallows the lines printed by parse() and ends with the block, so the one
        // below sees only what the overlay prints.
        ConsoleCapture quiet;
        parse();
    }
    const Json overlay = Json::parse(*read(kDataFixtures + "/overlay/wordData_new.json"));
    ConsoleCapture console;
    applyWordOverlay(files);
    EXPECT_THAT(console.lines(), IsEmpty());
    EXPECT_EQ(category(0)["words"], overlay["add"]) << "taken as it is, with no split form";
    EXPECT_EQ(category(1)["words"], Json::array()) << "an empty list replaces too";
    // The three categories show the three outcomes: a filled list replaces, an empty list leaves
    // an empty array, and a missing id removes the field itself. Code reading words afterwards
    // must cope with its absence, as wordCount does by giving 0.
    EXPECT_FALSE(category(2).contains("words")) << "no entry for mul: no item list";
    EXPECT_EQ(wordCount(category(2)), 0u);
    EXPECT_THAT(gameData["categories"], SizeIs(3)) << "an id without a category adds none";
}

TEST_F(CategoryLoader, AnOverlayThatIsMissingOrUnusableChangesNothing) {
    TempDir res;
    std::filesystem::create_directories(res / "ok");
    std::filesystem::create_directories(res / "garbage");
    std::filesystem::create_directories(res / "list");
    // Creates a directory with the name of the overlay file, so the path exists but can't be read
    // as a file. That earns a console line, whereas "ok", which holds nothing at all, is passed
    // over silently.
    std::filesystem::create_directories(res / "folder/wordData_new.json");
    std::ofstream(res / "garbage/wordData_new.json") << "{\"add\": [";
    std::ofstream(res / "list/wordData_new.json") << "[1, 2]";
    engine::Files scratch(res.path(), docs.path());
    struct Case {
        const char* folder;
        size_t wantLines;
    } cases[] = {{"ok", 0}, {"garbage", 1}, {"list", 1}, {"folder", 1}};
    for (const Case& c : cases) {
        ConsoleCapture console;
        parse();
        const Json before = gameData;
        // One capture spans both steps, so the lines from parse() are counted here and subtracted
        // below.
        const size_t parseLines = console.lines().size();
        // The overlay is looked up as wordData_new.json in this folder under the resource root, so
        // changing the folder selects the case.
        Resource_Folder = c.folder;
        applyWordOverlay(scratch);
        EXPECT_EQ(gameData, before) << c.folder;
        EXPECT_EQ(console.lines().size() - parseLines, c.wantLines) << c.folder;
    }
}

}  // namespace
}  // namespace game
