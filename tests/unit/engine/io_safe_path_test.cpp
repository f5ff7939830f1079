/*
 * Checks that a relative path joined to a root folder cannot lead out of it. The text of the path
 * is judged first, by isPlainRelativePath, and then the place on disk to which its symbolic links
 * lead. resolveUnder applies both and gives the joined path, or nullopt with a console line, and
 * safeResourcePath does the same for the resource folder of a Files. The tests build real folders
 * and links, because the second check depends on what exists.
 */
#include "engine/io/safe_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/files.h"
#include "io_test_support.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using testing::TempDir;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
namespace fs = std::filesystem;

TEST(IoSafePath, RefusesAnythingButPlainNameComponentsWithOneLine) {
    TempDir root;
    // The last entry needs its explicit length: built from the literal alone it would stop at the
    // zero byte and become "a", a plain name.
    const std::string refused[] = {
        "", "/outside/secret", "..", ".", "../secret", "a/../../b", "a/./b", "./a", "a//b", "a/", "/",
        "a\\..\\b", std::string("a\0b", 3),
    };
    for (const std::string& rel : refused) {
        ConsoleCapture console;
        EXPECT_FALSE(isPlainRelativePath(rel)) << rel;
        EXPECT_EQ(resolveUnder(root.path(), rel), std::nullopt) << rel;
        // The count covers both calls above, so only one of them may report the refusal.
        ASSERT_THAT(console.lines(), SizeIs(1)) << rel;
        EXPECT_THAT(console.lines()[0], HasSubstr("refused")) << rel;
    }
}

TEST(IoSafePath, PlainPathsResolveUnderTheRootWhetherOrNotTheyExist) {
    TempDir root;
    fs::create_directories(root / "res_algebra/Audio_algebra/add");
    std::ofstream(root / "res_algebra/Audio_algebra/add/q1.ogg") << "x";
    ConsoleCapture console;
    // Only a component that is exactly "." or ".." is refused; dots within a name, as in
    // "a..b/c..", or at its start are ordinary characters.
    for (const char* rel : {"res_algebra/Audio_algebra/add/q1.ogg", "res_algebra/Audio_algebra/sub/q9.ogg",
                            "missing/deeper/file.png", ".hidden", "a..b/c.."}) {
        EXPECT_TRUE(isPlainRelativePath(rel)) << rel;
        EXPECT_EQ(resolveUnder(root.path(), rel), root / rel) << rel;
        // A root that already ends in a slash gives the same path, with no doubled slash.
        EXPECT_EQ(resolveUnder(root.path() + "/", rel), root / rel) << rel;
    }
    EXPECT_THAT(console.lines(), IsEmpty());
}

TEST(IoSafePath, ALinkThatLeadsOutOfTheRootIsRefused) {
    TempDir root, outside;
    std::ofstream(outside / "secret.txt") << "x";
    fs::create_directory(root / "inside");
    std::ofstream(root / "inside/ok.png") << "x";
    fs::create_directory_symlink(outside.path(), root / "out");
    fs::create_symlink(outside / "secret.txt", root / "secret.png");
    fs::create_symlink(root / "inside/ok.png", root / "alias.png");

    ConsoleCapture console;
    EXPECT_EQ(resolveUnder(root.path(), "out/secret.txt"), std::nullopt);
    // Neither "not" nor "there.png" exists, so the nearest existing folder is "out", a link that
    // leads outside.
    EXPECT_EQ(resolveUnder(root.path(), "out/not/there.png"), std::nullopt) << "judged by its nearest folder";
    EXPECT_EQ(resolveUnder(root.path(), "secret.png"), std::nullopt);
    EXPECT_THAT(console.lines(), SizeIs(3));
    // The result is the path of the link itself, not of the file it points to.
    EXPECT_EQ(resolveUnder(root.path(), "alias.png"), root / "alias.png") << "a link within the root is fine";

    // Reached through a linked root, the same checks hold.
    TempDir links;
    fs::create_directory_symlink(root.path(), links / "res");
    // The file really lies under root.path(), so the root's own link has to be followed too before
    // the two are compared. The answer still keeps the caller's spelling, links/res.
    EXPECT_EQ(resolveUnder(links / "res", "inside/ok.png"), links / "res/inside/ok.png");
    EXPECT_EQ(resolveUnder(links / "res", "out/secret.txt"), std::nullopt);
}

TEST(IoSafePath, ARootThatDoesNotExistLeavesTheLexicalCheck) {
    ConsoleCapture console;
    EXPECT_EQ(resolveUnder("/no/such/root", "a/b.png"), "/no/such/root/a/b.png");
    // With no folder on disk there are no links to follow, but the text alone is enough to refuse
    // "..".
    EXPECT_EQ(resolveUnder("/no/such/root", "../b.png"), std::nullopt);
}

TEST(IoSafePath, ResourcePathsAreResolvedUnderTheResourceFolder) {
    TempDir docs;
    // This root is the real resource folder, so the test fails if add1.ogg is moved or renamed.
    Files files(FROTHWELL_SOURCE_RES, docs.path());
    ConsoleCapture console;
    const std::optional<std::string> speech = safeResourcePath(files, "res_algebra/Audio_algebra/add/add1.ogg");
    ASSERT_TRUE(speech);
    EXPECT_EQ(*speech, files.resourcePath("res_algebra/Audio_algebra/add/add1.ogg"));
    EXPECT_TRUE(fs::exists(*speech));
    // The first ".." only undoes res_algebra; the second would step above the resource folder.
    EXPECT_EQ(safeResourcePath(files, "res_algebra/../../CMakeLists.txt"), std::nullopt);
}

}  // namespace
}  // namespace engine
