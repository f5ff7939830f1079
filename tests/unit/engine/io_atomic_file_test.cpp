/*
 * Checks that a save either puts the complete new content in place or leaves the previous file
 * readable, with the last version kept as a backup. The tests call replaceFileAtomically on files
 * in a temporary folder and then look at the file, its backup, its temporary name and the console
 * lines. Failures are produced by subclasses of FileSystemCalls, which change single system calls
 * and pass the rest on to the base class. CallsInstalled puts such an object in place for a scope,
 * and the replacement is global, so it has to be taken out again before the next test.
 */
#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/io/files.h"
#include "io_test_support.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using testing::TempDir;
using ::testing::HasSubstr;
using ::testing::SizeIs;
namespace fs = std::filesystem;

// A missing or unreadable file gives an empty optional, which differs from the empty string that
// an empty file gives, so comparing with "" also proves that the file exists.
std::optional<std::string> slurp(const std::string& path) { return Files("/", "/").readFile(path); }

// Installs `calls` for the scope of a test.
class CallsInstalled {
public:
    // Just the address is handed over, so the calls object must be declared before this one and
    // outlive it.
    explicit CallsInstalled(FileSystemCalls& calls) { setFileSystemCalls(&calls); }
    // Runs on an early return from a failed ASSERT too, so no pointer to a dead local stays
    // installed.
    ~CallsInstalled() { setFileSystemCalls(nullptr); }
};

TEST(IoAtomicFile, ReplacesTheWholeFileAndKeepsThePreviousOneAsTheBackup) {
    TempDir dir;
    const std::string path = dir / "save.json";
    ConsoleCapture console;
    ASSERT_TRUE(replaceFileAtomically(path, "a much longer first version"));
    EXPECT_FALSE(fs::exists(backupPathFor(path))) << "nothing to keep yet";
    ASSERT_TRUE(replaceFileAtomically(path, "second"));
    // Empty content is a valid save and must still replace the file. The backup moves on by one
    // version, from the first text to "second".
    ASSERT_TRUE(replaceFileAtomically(path, ""));
    EXPECT_EQ(slurp(path), "");
    EXPECT_EQ(slurp(backupPathFor(path)), "second");
    EXPECT_FALSE(fs::exists(tempPathFor(path)));
    // A hard link shares the file's data. If both names led to one file the count would be 2, and
    // the backup would hold the new content.
    EXPECT_EQ(fs::hard_link_count(path), 1u) << "the backup is the old file, not another name of the new one";
    EXPECT_TRUE(console.lines().empty());
}

TEST(IoAtomicFile, LeftoversOfAKilledSaveDoNotGetInTheWay) {
    TempDir dir;
    const std::string path = dir / "save.json";
    std::ofstream(path) << "current";
    std::ofstream(tempPathFor(path)) << "half a write from a killed process";
    // Both names now lead to the same file and link() refuses a name that exists, so the save has
    // to replace the old backup name before it can link again.
    fs::create_hard_link(path, backupPathFor(path));  // killed between the backup and the rename
    ASSERT_TRUE(replaceFileAtomically(path, "next"));
    EXPECT_EQ(slurp(path), "next");
    EXPECT_EQ(slurp(backupPathFor(path)), "current");
    EXPECT_FALSE(fs::exists(tempPathFor(path)));
}

// The writer owns its temporary name and its backup slot: whatever a stray process or a
// careless hand left there (a folder, a FIFO, a link) never blocks a save, and is moved
// aside rather than deleted when it might hold something.
TEST(IoAtomicFile, StrayThingsAtItsOwnNamesNeverBlockASave) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the path arrives
        // as an argument.
        void (*make)(const std::string& path);  // given the saved file's path
        // A suffix added to the saved file's path. Null stands for leftovers that need no keeping,
        // such as an empty folder, a FIFO or a link at the temporary name.
        const char* asideName;                  // where what was there ends up, or null
    } cases[] = {
        {"empty folder at .tmp", [](const std::string& p) { fs::create_directory(tempPathFor(p)); }, nullptr},
        {"full folder at .tmp",
         [](const std::string& p) {
             fs::create_directory(tempPathFor(p));
             // The file inside makes the folder worth keeping, so this one is moved aside while
             // the empty folder is not.
             std::ofstream(tempPathFor(p) + "/keep") << "k";
         },
         ".tmp.corrupt-1"},
        {"FIFO at .tmp", [](const std::string& p) { ::mkfifo(tempPathFor(p).c_str(), 0600); }, nullptr},
        {"link at .tmp", [](const std::string& p) { fs::create_symlink(p + ".outside", tempPathFor(p)); },
         nullptr},
        {"folder at .bak", [](const std::string& p) { fs::create_directory(backupPathFor(p)); }, ".bak.corrupt-1"},
        {"FIFO at .bak", [](const std::string& p) { ::mkfifo(backupPathFor(p).c_str(), 0600); }, ".bak.corrupt-1"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "save.json";
        std::ofstream(path) << "old";
        // The target of the link case. Opening the temporary name through the link would overwrite
        // this file, which the check on its content would show.
        std::ofstream(path + ".outside") << "not ours";
        c.make(path);
        ConsoleCapture console;
        // A FIFO at the temporary name would block a plain open for writing until a reader came,
        // so the save must not open what it finds there.
        ASSERT_TRUE(replaceFileAtomically(path, "new")) << c.name;
        EXPECT_EQ(slurp(path), "new") << c.name;
        EXPECT_EQ(slurp(backupPathFor(path)), "old") << c.name;
        // symlink_status looks at the name itself without following it, so a link left behind is
        // noticed even if its target is gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tempPathFor(path)))) << c.name;
        EXPECT_EQ(slurp(path + ".outside"), "not ours") << c.name;
        if (c.asideName) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(path + c.asideName))) << c.name;
        }
        EXPECT_THAT(console.lines(), SizeIs(1)) << c.name << ": says what it cleared";
        ASSERT_TRUE(replaceFileAtomically(path, "next")) << c.name << ": and the next save is a plain one";
    }
}

// Writes at most a few bytes per call and is interrupted now and then, as a slow or
// signalled write may be.
class ChoppyCalls : public FileSystemCalls {
public:
    ssize_t write(int fd, const void* data, size_t size) override {
        // Calls 3, 6, 9 and so on write nothing and report EINTR, which the writer has to answer
        // by trying again with the same bytes.
        if (++calls_ % 3 == 0) {
            errno = EINTR;
            return -1;
        }
        // A short count is a success, so the writer must go on from the byte after it.
        return FileSystemCalls::write(fd, data, std::min<size_t>(size, 7));
    }
    int fsync(int fd) override {
        // Just the first flush is interrupted; the retry goes through.
        if (!syncInterrupted_) {
            syncInterrupted_ = true;
            errno = EINTR;
            return -1;
        }
        return FileSystemCalls::fsync(fd);
    }

private:
    int calls_ = 0;
    bool syncInterrupted_ = false;
};

TEST(IoAtomicFile, ShortAndInterruptedWritesStillWriteEveryByte) {
    TempDir dir;
    const std::string path = dir / "save.json";
    std::string data;
    // The numbers with their commas come to 8890 bytes, so at 7 bytes a call at least 1270
    // successful writes are needed. The changing digits make a lost or repeated piece show up in
    // the comparison.
    for (int i = 0; i < 2000; ++i) data += std::to_string(i) + ",";
    ChoppyCalls calls;
    CallsInstalled installed(calls);
    ASSERT_TRUE(replaceFileAtomically(path, data));
    EXPECT_EQ(slurp(path), data);
}

// Listed in the order a save goes through them, with Rename as the point from which the new
// content is in place.
enum class Step { OpenTemp, Write, SyncTemp, CloseTemp, Link, Rename, OpenFolder, SyncFolder };

// Fails one chosen step with a chosen error; a failed write first writes part of the data.
class FaultyCalls : public FileSystemCalls {
public:
    FaultyCalls(Step step, int err) : step_(step), err_(err) {}

    int open(const char* path, int flags, mode_t mode) override {
        // The flag is what tells the two kinds of open apart: the folder is opened with
        // O_DIRECTORY to be flushed, files are not.
        const bool folder = (flags & O_DIRECTORY) != 0;
        if (fail(folder ? Step::OpenFolder : Step::OpenTemp)) return -1;
        const int fd = FileSystemCalls::open(path, flags, mode);
        (folder ? folderFd_ : tempFd_) = fd;
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        // The first write gets through with at most 100 bytes and the second fails, so the data
        // must be longer than 100 bytes for this step to fail at all.
        if (written_ > 0 && fail(Step::Write)) return -1;
        const ssize_t n = FileSystemCalls::write(fd, data, std::min<size_t>(size, 100));
        written_ += n > 0 ? n : 0;
        return n;
    }
    int fsync(int fd) override {
        // Descriptors remembered by open() decide which flush this is.
        if (fail(fd == folderFd_ ? Step::SyncFolder : Step::SyncTemp)) return -1;
        return FileSystemCalls::fsync(fd);
    }
    int close(int fd) override {
        // The real close comes first, so the descriptor is released even when a failure is
        // reported, and the test leaks none.
        const int r = FileSystemCalls::close(fd);
        return fd == tempFd_ && fail(Step::CloseTemp) ? -1 : r;
    }
    int link(const char* from, const char* to) override {
        return fail(Step::Link) ? -1 : FileSystemCalls::link(from, to);
    }
    int rename(const char* from, const char* to) override {
        return fail(Step::Rename) ? -1 : FileSystemCalls::rename(from, to);
    }

private:
    // Sets errno just for the chosen step, and does so each time that step is reached, so a retry
    // fails as well.
    bool fail(Step step) {
        if (step != step_) return false;
        errno = err_;
        return true;
    }
    Step step_;
    int err_;
    int tempFd_ = -1, folderFd_ = -1;
    ssize_t written_ = 0;
};

TEST(IoAtomicFile, AFailedStepLeavesThePreviousFileRemovesTheTempFileAndSaysSoOnce) {
    struct Case {
        Step step;
        int err;
        const char* says;
        bool newContentInPlace;  // the folder flush fails only after the rename
    } cases[] = {
        {Step::OpenTemp, EACCES, "creating the temporary file", false},
        {Step::Write, ENOSPC, "writing the temporary file", false},
        {Step::SyncTemp, EIO, "flushing the temporary file", false},
        {Step::CloseTemp, EDQUOT, "closing the temporary file", false},
        {Step::Link, EACCES, "keeping the backup", false},
        {Step::Rename, EXDEV, "renaming the temporary file", false},
        {Step::OpenFolder, EMFILE, "flushing its folder", true},
        {Step::SyncFolder, EIO, "flushing its folder", true},
    };
    // 5000 bytes take at least 50 writes at 100 bytes each, which leaves a half written temporary
    // file for the Write case.
    std::string next(5000, 'n');
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir / "save.json";
        std::ofstream(path) << "previous";
        FaultyCalls calls(c.step, c.err);
        ConsoleCapture console;
        {
            // The inner scope ends before the checks, so they read the folder through the normal
            // calls.
            CallsInstalled installed(calls);
            EXPECT_FALSE(replaceFileAtomically(path, next)) << c.says;
        }
        // Once renamed, the new content stays although the save reports failure: the flush of the
        // folder failed, so the rename may not survive a power cut.
        EXPECT_EQ(slurp(path), c.newContentInPlace ? next : "previous") << c.says;
        EXPECT_FALSE(fs::exists(tempPathFor(path))) << c.says;
        ASSERT_THAT(console.lines(), SizeIs(1)) << c.says;
        EXPECT_THAT(console.lines()[0], HasSubstr(path));
        EXPECT_THAT(console.lines()[0], HasSubstr(c.says));
        // The error text must be that of the failed step, so errno has to be kept before the
        // cleanup makes further system calls.
        EXPECT_THAT(console.lines()[0], HasSubstr(std::strerror(c.err)));
    }
}

TEST(IoAtomicFile, WithoutHardLinksTheBackupIsAFlushedCopy) {
    TempDir dir;
    const std::string path = dir / "save.json";
    std::ofstream(path) << "previous";
    // EPERM means that the file system has no hard links, and the save goes on with a copy. EACCES
    // at the same step makes the save fail, as in the table of failed steps.
    FaultyCalls calls(Step::Link, EPERM);  // what FAT gives
    CallsInstalled installed(calls);
    ASSERT_TRUE(replaceFileAtomically(path, "next"));
    EXPECT_EQ(slurp(path), "next");
    EXPECT_EQ(slurp(backupPathFor(path)), "previous");
}

TEST(IoAtomicFile, AMissingFolderFailsWithOneLine) {
    TempDir dir;
    ConsoleCapture console;
    // The save does not create missing parent folders.
    EXPECT_FALSE(replaceFileAtomically(dir / "no/such/folder/save.json", "x"));
    EXPECT_THAT(console.lines(), SizeIs(1));
}

}  // namespace
}  // namespace engine
