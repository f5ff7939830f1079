/*
 * Exercises reading, writing, path building and the choice of the resource and documents folders
 * against real files in temporary folders. Expected absences, such as a missing file, come back as
 * a status or an empty optional without a console line, while a failed write and a folder search
 * that finds nothing usable report one line. The folder tests depend on environment variables,
 * which ScopedEnv sets and puts back around each case. One failure that cannot be produced with
 * file modes is injected through setFileSystemCalls.
 */
#include "engine/io/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/io/atomic_file.h"
#include "io_test_support.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using testing::TempDir;
using ::testing::IsEmpty;
using ::testing::SizeIs;

TEST(IoFiles, PathsJoinRootAndRelativeNameWithOneSlash) {
    struct Case {
        const char* root;
        const char* rel;
        const char* want;
    } cases[] = {
        {"/res", "img/a.png", "/res/img/a.png"},
        {"/res/", "img/a.png", "/res/img/a.png"},
        {"/res", "/img/a.png", "/res/img/a.png"},
        {"/res", "", "/res"},
    };
    // A real folder is needed because documentsPath creates the documents folder when asked for a
    // path; resourcePath is checked as text, and /res need not exist.
    TempDir docs;
    for (const Case& c : cases) {
        Files files(c.root, docs.path());
        EXPECT_EQ(files.resourcePath(c.rel), c.want) << c.root << " + " << c.rel;
    }
    // The slash at the end of the root must not appear twice in the result.
    Files files("/res", docs.path() + "/");
    EXPECT_EQ(files.documentsPath("save.json"), docs / "save.json");
}

TEST(IoFiles, WriteReplacesTheWholeFileAndReadGivesItBackByteForByte) {
    TempDir dir;
    Files files("/res", dir.path());
    const std::string path = dir / "data.bin";
    ASSERT_TRUE(files.writeFile(path, "a much longer first version"));
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The seven bytes are a, b, 0, 0xff, newline, c and d.
    const std::string binary("ab\0\xff\ncd", 7);
    ASSERT_TRUE(files.writeFile(path, binary));
    EXPECT_EQ(files.readFile(path), binary);
    ASSERT_TRUE(files.writeFile(path, ""));
    // An empty file reads as an empty string, not as the empty optional that stands for failure.
    EXPECT_EQ(files.readFile(path), "");
    EXPECT_TRUE(files.exists(path));
}

TEST(IoFiles, FailuresGiveNothingAndOnlyAFailedWriteIsReported) {
    TempDir dir;
    Files files("/res", dir.path());
    ConsoleCapture console;
    EXPECT_EQ(files.readFile(dir / "missing.txt"), std::nullopt);
    EXPECT_EQ(files.readFile(dir.path()), std::nullopt) << "a folder is not a file";
    EXPECT_FALSE(files.exists(dir / "missing.txt"));
    // Asking for something that is not there is ordinary, so none of the three calls above may
    // print.
    EXPECT_THAT(console.lines(), IsEmpty());

    EXPECT_FALSE(files.writeFile(dir / "no/such/folder/x.txt", "x"));
    ASSERT_THAT(console.lines(), SizeIs(1));
    // The line has to name the path, so that the user can tell which write failed.
    EXPECT_NE(console.lines()[0].find("no/such/folder/x.txt"), std::string::npos);
}

// Whatever stands at a name, the read ends at once: a FIFO without a writer does not
// block, a link to an endless device is not read, and a file past the cap is refused
// from its size before any of it is read.
TEST(IoFiles, ReadsOnlyRegularFilesUpToTheirCap) {
    TempDir dir;
    std::ofstream(dir / "small") << "12345";
    std::ofstream(dir / "six") << "123456";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    std::filesystem::create_symlink(dir / "small", dir / "link");
    {
        // Creates the file empty and closes it at the end of the block, before it is resized.
        std::ofstream sparse(dir / "sparse");
    }
    // Resizing sets the length without writing data, so the file takes almost no disk space while
    // its reported size is far above the cap.
    std::filesystem::resize_file(dir / "sparse", 100u << 20);  // 100 MB of holes
    struct Case {
        const char* name;
        ReadStatus want;
        const char* data;
    } cases[] = {
        {"small", ReadStatus::ok, "12345"},       {"link", ReadStatus::ok, "12345"},
        {"six", ReadStatus::tooLarge, ""},        {"sparse", ReadStatus::tooLarge, ""},
        {"fifo", ReadStatus::notRegular, ""},     {"zero", ReadStatus::notRegular, ""},
        {"missing", ReadStatus::missing, ""},     {"", ReadStatus::notRegular, ""},  // the folder
    };
    for (const Case& c : cases) {
        // The cap of 5 is inclusive: the five bytes of small are read, the six bytes of six are
        // refused. Links are followed and judged by their target, so link is read and zero is
        // turned down as a device.
        const FileRead r = readRegularFile(dir / c.name, 5);
        EXPECT_EQ(r.status, c.want) << c.name;
        // A refused read hands back no partial data.
        EXPECT_EQ(r.data, c.data) << c.name;
    }
    // The cap is passed again because the message states it.
    EXPECT_EQ(readRegularFile(dir / "six", 5).why(5), "larger than 5 bytes");
}

// Root reads any file whatever its mode, so the permission failure is injected.
TEST(IoFiles, AFileThatCannotBeOpenedIsDeniedNotMissing) {
    struct Denying : FileSystemCalls {
        int open(const char*, int, mode_t) override {
            errno = EACCES;
            return -1;
        }
    } denying;
    TempDir dir;
    std::ofstream(dir / "x") << "x";
    // The replacement is global, so it is taken out right after the one read and before the
    // checks.
    setFileSystemCalls(&denying);
    const FileRead r = readRegularFile(dir / "x", 100);
    setFileSystemCalls(nullptr);
    // A caller that took this for a missing file could go on to start afresh over data that is
    // still there.
    EXPECT_EQ(r.status, ReadStatus::denied);
    EXPECT_EQ(r.why(100), "it cannot be opened: Permission denied");
}

TEST(IoFiles, MakeDirectoryMakesOneLevelAndMakeDirectoriesMakesParents) {
    TempDir dir;
    Files files("/res", dir.path());
    EXPECT_TRUE(files.makeDirectory(dir / "one"));
    EXPECT_TRUE(files.makeDirectory(dir / "one")) << "an existing folder is fine";
    // Just the last part of the path is created; with two missing the call fails instead of
    // filling in the parent.
    EXPECT_FALSE(files.makeDirectory(dir / "two/three")) << "parent missing";
    EXPECT_TRUE(files.makeDirectories(dir / "two/three"));
    // The second call finds the folders in place and still succeeds, so callers need no check
    // beforehand.
    EXPECT_TRUE(files.makeDirectories(dir / "two/three"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "two/three"));

    ASSERT_TRUE(files.writeFile(dir / "plain", "x"));
    EXPECT_FALSE(files.makeDirectory(dir / "plain")) << "a file is in the way";
    EXPECT_FALSE(files.makeDirectories(dir / "plain"));
}

TEST(IoFiles, DocumentsFolderIsCreatedOnFirstUse) {
    TempDir dir;
    const std::string root = dir / "deep/documents";
    Files files("/res", root);
    // Building the object leaves the disk alone; the folder, with its missing parents, appears at
    // the documentsPath call.
    EXPECT_FALSE(std::filesystem::exists(root));
    const std::string path = files.documentsPath("save.json");
    EXPECT_TRUE(std::filesystem::is_directory(root));
    EXPECT_TRUE(files.writeFile(path, "{}"));
}

// Sets or clears an environment variable for the scope, then puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which is not the same as setting it to an empty
        // string.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty optional means that the variable was not set before, so it is removed again rather
    // than left empty.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Kept as a pointer and used again in the destructor, so the name must outlive the object;
    // string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(IoFiles, DocumentsFolderComesFromTheOptionThenXdgDataHomeThenHome) {
    struct Case {
        const char* explicitDir;
        const char* xdg;
        const char* home;
        const char* want;
    } cases[] = {
        {"/chosen", "/xdg", "/home/kid", "/chosen"},
        {"", "/xdg", "/home/kid", "/xdg/algebra-frothwell"},
        {"", "/xdg/", "/home/kid", "/xdg/algebra-frothwell"},
        {"", nullptr, "/home/kid", "/home/kid/.local/share/algebra-frothwell"},
        {"", "", "/home/kid", "/home/kid/.local/share/algebra-frothwell"},
        {"", "relative/dir", "/home/kid", "/home/kid/.local/share/algebra-frothwell"},
    };
    for (const Case& c : cases) {
        // Both variables are set in each case, so the result does not depend on the environment
        // the tests run in.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // The chosen option is taken as it stands, while the other sources get the application's
        // folder added. An empty or relative XDG_DATA_HOME counts as not set and leads on to HOME.
        EXPECT_EQ(resolveDocumentsFolder(c.explicitDir), c.want)
            << "option '" << c.explicitDir << "', XDG_DATA_HOME " << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(IoFiles, DocumentsFolderWithoutAnyHomeFallsBackWithOneLine) {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    ConsoleCapture console;
    // Just a usable answer is asked for; which folder it is stays open, and the single line tells
    // the user that a fallback was taken.
    EXPECT_FALSE(resolveDocumentsFolder("").empty());
    EXPECT_THAT(console.lines(), SizeIs(1));
}

TEST(IoFiles, ResourceFolderIsTheFirstCandidateHoldingTheMarker) {
    // Layout: <tmp>/app/bin is the executable's folder, <tmp>/app/share/algebra-frothwell an
    // installed prefix's resources, <tmp>/source/res the source tree's.
    enum Where { None = 0, BesideExe = 1, Installed = 2, AboveExe = 4, Source = 8 };
    struct Case {
        int marked;       // candidates holding res_algebra/
        int bare;         // candidates that exist without it
        bool offerSource; // the source tree is passed (a build-tree executable)
        const char* want; // relative to <tmp>
        size_t lines;
    } cases[] = {
        {BesideExe | Installed | AboveExe | Source, None, true, "app/bin/res", 0},
        {Installed | AboveExe | Source, BesideExe, true, "app/share/algebra-frothwell", 0},
        {AboveExe | Source, BesideExe | Installed, true, "app/res", 0},
        {Source, BesideExe | AboveExe, true, "source/res", 0},
        {None, BesideExe, true, "source/res", 1},
        // An installed executable never falls back to the source tree, even when it exists.
        {Source, None, false, "app/share/algebra-frothwell", 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Must stay in the order of the enum: Installed is 2, which is 1 << 1, so it belongs to
        // index 1.
        const std::string folders[] = {dir / "app/bin/res", dir / "app/share/algebra-frothwell",
                                       dir / "app/res", dir / "source/res"};
        for (int i = 0; i < 4; ++i) {
            // Creates the candidate together with its marker. For Installed | AboveExe | Source,
            // which is 14, the indexes 1, 2 and 3 get one, and the bare folder beside the
            // executable is passed over for index 1.
            if (c.marked & (1 << i)) std::filesystem::create_directories(folders[i] + "/res_algebra");
            if (c.bare & (1 << i)) std::filesystem::create_directories(folders[i]);
        }
        ConsoleCapture console;
        // An empty string means that no source tree is offered. In the last case source/res holds
        // the marker, yet the answer is the installed folder, which does not exist there.
        EXPECT_EQ(findResourceFolder(dir / "app/bin", c.offerSource ? folders[3] : std::string()), dir / c.want)
            << c.want;
        // A line is printed just when no offered candidate holds the marker and the answer is a
        // guess.
        EXPECT_THAT(console.lines(), SizeIs(c.lines)) << c.want;
    }
}

}  // namespace
}  // namespace engine
