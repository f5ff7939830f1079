// The names the web build ships once: each linked to its original before the game starts,
// a list line that cannot be followed skipped with a console line, the others linked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../engine/io_test_support.h"
#include "backends/web/shared_files.h"
#include "engine/io/read_file.h"

namespace {

using backends::web::linkSharedFiles;
using engine::testing::ConsoleCapture;
using engine::testing::TempDir;

// Lays out a resource folder in a temporary directory, runs linkSharedFiles on it, and checks
// three things: the number of links returned, what each name then reads as, and the exact console
// lines. The files and the list must be written before the call, since it reads the list and looks
// for originals and names already there.
void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(path, std::ios::binary) << text;
}

std::string read(const std::string& path) { return engine::readRegularFile(path, 1 << 20).data; }

TEST(WebSharedFiles, EachNameReadsItsOriginalAndABadLineIsSkippedAlone) {
    TempDir res;
    write(res / "images/title_es.png", "es-pt title");
    write(res / "images/title_ja.png", "ja-zh title");
    write(res / "images/title_fr.png", "fr title");
    write(res / "shared-files.txt",
          "images/title_pt.png\timages/title_es.png\n"
          "\n"
          "images/no tab here\n"
          "../outside.png\timages/title_es.png\n"
          "images/title_de.png\t/etc/passwd\n"
          "images/title_it.png\timages/title_missing.png\n"
          "images/title_fr.png\timages/title_es.png\n"
          "more/deeper/title_zh-CN.png\timages/title_ja.png");  // the last line without a newline
    ConsoleCapture console;
    EXPECT_EQ(linkSharedFiles(res.path()), 2);

    EXPECT_EQ(read(res / "images/title_pt.png"), "es-pt title");
    // Nothing above made more/deeper, so linking has to create missing folders.
    EXPECT_EQ(read(res / "more/deeper/title_zh-CN.png"), "ja-zh title");
    EXPECT_EQ(read(res / "images/title_fr.png"), "fr title") << "a name that is there keeps its own bytes";
    for (const char* absent : {"images/title_de.png", "images/title_it.png"})
        EXPECT_FALSE(std::filesystem::exists(res / absent)) << absent;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(res.path()).parent_path() / "outside.png"));

    const auto lines = console.lines();
    // ASSERT stops the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    const std::string list = res / "shared-files.txt";
    EXPECT_EQ(lines[0], "WARNING: " + list + " line 3 skipped: no tab between the name and its original");
    EXPECT_EQ(lines[1], "WARNING: " + list + " line 4 skipped: not a relative path inside the folder");
    EXPECT_EQ(lines[2], "WARNING: " + list + " line 5 skipped: not a relative path inside the folder");
    EXPECT_EQ(lines[3], "WARNING: " + list + " line 6 skipped: no file images/title_missing.png");
    EXPECT_EQ(lines[4], "WARNING: " + list + " line 7 skipped: images/title_fr.png is there already");
}

// A folder without a list is an ordinary case: the result is 0 and no warning is printed.
TEST(WebSharedFiles, NoListLinksNothingAndSaysNothing) {
    TempDir res;
    write(res / "images/title.png", "title");
    ConsoleCapture console;
    EXPECT_EQ(linkSharedFiles(res.path()), 0);
    EXPECT_TRUE(console.lines().empty());
}

}  // namespace
