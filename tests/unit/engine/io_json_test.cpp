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
    EXPECT_EQ(text, R"({"done":true,"level":3,"names":["Ann","Bo"]})");
    EXPECT_EQ(decode(text), value);
}

TEST(IoJson, EncodeDoesNotFailOnBytesThatAreNotUtf8) {
    std::string text;
    EXPECT_NO_THROW(text = encode(Json{{"name", "caf\xe9"}}));
    EXPECT_EQ(text, "{\"name\":\"caf\xef\xbf\xbd\"}");
}

TEST(IoJson, TextThatIsNotJsonGivesNothingAndOneLine) {
    for (const char* text : {"", "{", "[1,]", "nul", "{\"a\":1} trailing"}) {
        ConsoleCapture console;
        EXPECT_EQ(decode(text, "scores.json"), std::nullopt) << text;
        ASSERT_THAT(console.lines(), SizeIs(1)) << text;
        EXPECT_THAT(console.lines()[0], HasSubstr("scores.json"));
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
    EXPECT_THAT(console.lines(), SizeIs(1));
}

}  // namespace
}  // namespace engine
