/*
 * Checks how JSON values become text and how text is read back, first with encode and decode on
 * strings, then with readJsonFile and loadTable on files in a scratch folder. Input that breaks
 * the grammar gives no value, while bytes that are not UTF-8 and numbers too large for a double
 * are replaced and the rest is kept. A ConsoleCapture counts the lines written since its
 * construction, so the place where a test constructs it decides which calls are counted.
 */
#include "engine/io/json_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "io_test_support.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using testing::TempDir;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

TEST(IoJson, EncodeIsCompactAndDecodeReadsItBack) {
    const Json value = {{"level", 3}, {"names", {"Ann", "Bo"}}, {"done", true}};
    const std::string text = encode(value);
    // Keys come out in alphabetical order, not in the order given, so "done" moves ahead of
    // "level".
    EXPECT_EQ(text, R"({"done":true,"level":3,"names":["Ann","Bo"]})");
    EXPECT_EQ(decode(text), value);
}

TEST(IoJson, EncodeDoesNotFailOnBytesThatAreNotUtf8) {
    std::string text;
    // The byte e9 opens a multi-byte sequence in UTF-8 and nothing follows it, so it is swapped
    // for U+FFFD, the bytes ef bf bd.
    EXPECT_NO_THROW(text = encode(Json{{"name", "caf\xe9"}}));
    EXPECT_EQ(text, "{\"name\":\"caf\xef\xbf\xbd\"}");
}

TEST(IoJson, TextThatIsNotJsonGivesNothingAndOneLine) {
    for (const char* text : {"", "{", "[1,]", "nul", "{\"a\":1} trailing"}) {
        // A new capture for each text, so the count of one starts from zero every time.
        ConsoleCapture console;
        EXPECT_EQ(decode(text, "scores.json"), std::nullopt) << text;
        ASSERT_THAT(console.lines(), SizeIs(1)) << text;
        EXPECT_THAT(console.lines()[0], HasSubstr("scores.json"));
    }
}

TEST(IoJson, NumbersBeyondTheRangeOfADoubleReadAsNullAndTheRestIsKept) {
    // A 1 with 400 zeros: an integer in form, yet as far out of range as 1e400, since a double
    // ends near 1.8e308.
    const std::string huge = "1" + std::string(400, '0');
    struct Case {
        std::string text;
        Json value;
        std::string said;  // what the one console line holds, or empty for no line
    };
    // The second text has three numbers out of range: -1E+999, the long integer and 1.8e308. The
    // quoted "1e400" is a string and stays one. In the third, 1e-400 is merely too small and
    // becomes 0.0 without a line, and the other number is the largest finite double.
    const Case cases[] = {
        {R"({"comfort":{"music":1e400,"voice":25},"best":[40]})",
         {{"comfort", {{"music", nullptr}, {"voice", 25}}}, {"best", {40}}},
         "holds a number beyond the range of a double (1e400)"},
        {"[-1E+999, 2.5e-3, \"1e400\", " + huge + ",\n1.8e308]", {nullptr, 0.0025, "1e400", nullptr, nullptr},
         "holds 3 numbers beyond the range of a double (the first -1E+999)"},
        {"[1e-400, 1.7976931348623157e308]", {0.0, 1.7976931348623157e308}, ""},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(decode(c.text, "table.json"), c.value) << c.text;
        if (c.said.empty()) {
            EXPECT_THAT(console.lines(), IsEmpty()) << c.text;
        } else {
            ASSERT_THAT(console.lines(), SizeIs(1)) << c.text;
            EXPECT_THAT(console.lines()[0], HasSubstr("table.json " + c.said)) << c.text;
        }
    }
    // The file reader takes them the same way; text that is not JSON for another reason
    // stays refused.
    TempDir dir;
    Files files("/res", dir.path());
    const std::string path = files.documentsPath("table.json");
    ASSERT_TRUE(files.writeFile(path, R"({"music":1e400})"));
    ConsoleCapture console;
    EXPECT_EQ(readJsonFile(files, path).value, (Json{{"music", nullptr}}));
    // Counted before the loop below, whose refused texts go to this same capture.
    EXPECT_THAT(console.lines(), SizeIs(1));
    // Each text holds a number that is out of range but also breaks the grammar: a trailing comma,
    // a leading zero, a second exponent, a plus sign, a point without digits, a number as a key.
    // Reading huge numbers as null must not let these through.
    for (const char* bad : {"[1e400,]", "[01e400]", "[1e400e1]", "[+1e400]", "[1.e400]", "{1e400:1}"}) {
        ASSERT_TRUE(files.writeFile(path, bad));
        const JsonFile file = readJsonFile(files, path);
        EXPECT_FALSE(file.value) << bad;
        EXPECT_EQ(file.why, "it is not JSON") << bad;
        EXPECT_EQ(decode(bad), std::nullopt) << bad;
    }
}

TEST(IoJson, LoadTableIsQuietForAMissingFileAndReportsABrokenOne) {
    TempDir dir;
    Files files("/res", dir.path());
    ConsoleCapture console;
    EXPECT_EQ(loadTable(files, "progress.json"), std::nullopt);
    EXPECT_THAT(console.lines(), IsEmpty()) << "a first run has no saved table";

    ASSERT_TRUE(files.writeFile(files.documentsPath("progress.json"), R"({"stars":)"));
    EXPECT_EQ(loadTable(files, "progress.json"), std::nullopt);
    ASSERT_THAT(console.lines(), SizeIs(1));
    EXPECT_THAT(console.lines()[0], HasSubstr("progress.json"));

    ASSERT_TRUE(files.writeFile(files.documentsPath("progress.json"), encode(Json{{"stars", 7}})));
    EXPECT_EQ(loadTable(files, "progress.json"), (Json{{"stars", 7}}));
    // Still the line from the broken file: this capture spans the whole test, so a good load must
    // add none.
    EXPECT_THAT(console.lines(), SizeIs(1));
}

}  // namespace
}  // namespace engine
