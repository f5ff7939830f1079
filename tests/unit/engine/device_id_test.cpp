/*
 * Checks that a device identifier is created once, stored in a file in the documents folder and
 * read back from then on. Each test works in temporary folders and compares the returned
 * identifier with the file's content. Unusable content is replaced with a fresh identifier and one
 * console line, while a failed write must leave the old content in place.
 */
#include "engine/device/device_id.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "io_test_support.h"

namespace engine {
namespace {

using testing::ConsoleCapture;
using testing::TempDir;
using ::testing::MatchesRegex;
using ::testing::SizeIs;

TEST(DeviceId, IsMadeOnceAndKeptInTheDocumentsFolder) {
    TempDir dir, other;
    Files files("/res", dir.path());
    const std::string id = deviceIdentifier(files);
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(files.readFile(files.documentsPath(kDeviceIdFile)), id);
    EXPECT_EQ(deviceIdentifier(files), id);
    // The resource folder differs and the documents folder is the same, so the identifier must
    // depend on the latter alone. The next check swaps the documents folder instead and expects
    // another identifier.
    EXPECT_EQ(deviceIdentifier(Files("/elsewhere", dir.path())), id) << "a later run reads it back";
    EXPECT_NE(deviceIdentifier(Files("/res", other.path())), id);
}

TEST(DeviceId, ASpoiltFileIsReplacedWithOneLine) {
    TempDir dir;
    Files files("/res", dir.path());
    const std::string path = files.documentsPath(kDeviceIdFile);
    ASSERT_TRUE(files.writeFile(path, "not an identifier"));
    ConsoleCapture console;
    const std::string id = deviceIdentifier(files);
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(files.readFile(path), id);
    EXPECT_THAT(console.lines(), SizeIs(1));

    ASSERT_TRUE(files.writeFile(path, id + "\n"));
    EXPECT_EQ(deviceIdentifier(files), id) << "a trailing newline from hand editing is fine";
}

// What stands at the name is read only when it is a small regular file; an empty one, a
// FIFO or a link to an endless device is replaced, each with one line.
TEST(DeviceId, AnEmptyOrSpecialFileIsReplacedOnceWithOneLine) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    } cases[] = {
        {"empty", [](const std::string& p) { std::ofstream{p}; }},
        {"FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Files files("/res", dir.path());
        const std::string path = files.documentsPath(kDeviceIdFile);
        // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never
        // reaches an end. Reading either one the plain way would hang the test instead of failing
        // it.
        c.make(path);
        ConsoleCapture console;
        const std::string id = deviceIdentifier(files);
        EXPECT_THAT(id, MatchesRegex("[0-9a-f]{32}")) << c.name;
        EXPECT_THAT(console.lines(), SizeIs(1)) << c.name;
        EXPECT_EQ(files.readFile(path), id) << c.name;
        EXPECT_EQ(deviceIdentifier(files), id) << c.name << ": kept from then on";
        EXPECT_THAT(console.lines(), SizeIs(1)) << c.name;
    }
}

// A full disk fails the write; the file then keeps what it had instead of going empty.
TEST(DeviceId, AFailedWriteLeavesTheFileAsItWas) {
    // Only write() is replaced, so opening and the other calls keep the base behaviour and the
    // failure comes at the point where data is stored.
    struct DiskFull : FileSystemCalls {
        ssize_t write(int, const void*, size_t) override {
            errno = ENOSPC;
            return -1;
        }
    } diskFull;
    TempDir dir;
    Files files("/res", dir.path());
    const std::string path = files.documentsPath(kDeviceIdFile);
    ASSERT_TRUE(files.writeFile(path, "spoilt"));
    ConsoleCapture console;
    // Installed after the spoilt file was written, since that write has to succeed. It is taken
    // out again before diskFull goes out of scope, because the setter is given a bare pointer.
    setFileSystemCalls(&diskFull);
    deviceIdentifier(files);
    setFileSystemCalls(nullptr);
    EXPECT_EQ(files.readFile(path), "spoilt");
}

}  // namespace
}  // namespace engine
