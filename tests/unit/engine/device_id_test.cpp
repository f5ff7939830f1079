#include "engine/device/device_id.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
