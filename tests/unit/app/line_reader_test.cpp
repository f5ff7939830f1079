#include "app/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

using Status = app::LineReader::Status;

// A writer that sends a line in pieces, and ends the input in the middle of a line.
TEST(LineReader, GivesWholeLinesAsTheyArriveAndTheLastPieceAtTheEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    app::LineReader reader(fds[0]);
    const auto send = [&](const std::string& text) {
        ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    std::string line;
    EXPECT_EQ(reader.next(line, 0), Status::Pending);
    send("wait 100\ndu");
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "wait 100");
    EXPECT_EQ(reader.next(line, 0), Status::Pending);  // "du" is no line yet
    send("mp -\n\nqu");
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "dump -");
    ASSERT_EQ(reader.next(line, 0), Status::Line);
    EXPECT_EQ(line, "");
    send("it");
    close(fds[1]);
    ASSERT_EQ(reader.next(line, -1), Status::Line);
    EXPECT_EQ(line, "quit");
    EXPECT_EQ(reader.next(line, -1), Status::End);
    close(fds[0]);
}

}  // namespace
