/*
 * Checks that print keeps recent lines in a bounded buffer addressed by running line number, and
 * that one cleaned text goes both to stdout and to that buffer. The console is shared by the whole
 * process, so the first test measures counts against values read at its start and restores the
 * capacity and the echo, which the second test needs to capture output.
 */
#include "core/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

using Lines = std::vector<std::string>;

TEST(Console, KeepsARingOfTheLatestLinesAndCountsTheOnesDropped) {
    setConsoleEcho(false);
    const size_t capacity = consoleCapacity();
    const size_t written = consoleLineCount(), dropped = consoleLinesDropped();
    setConsoleCapacity(3);
    // Shrinking can itself drop lines printed earlier, so those are counted apart; of the five
    // prints below, 5 - 3 = 2 are dropped.
    const size_t droppedByShrinking = consoleLinesDropped() - dropped;
    for (const char* line : {"one", "two", "three", "four", "five"}) print(line);
    EXPECT_EQ(Lines(consoleLines().begin(), consoleLines().end()), (Lines{"three", "four", "five"}));
    EXPECT_EQ(consoleLineCount(), written + 5);
    EXPECT_EQ(consoleLinesDropped() - dropped - droppedByShrinking, 2u);
    EXPECT_EQ(consoleLinesSince(written + 3), (Lines{"four", "five"}));
    EXPECT_EQ(consoleLinesSince(written), (Lines{"three", "four", "five"})) << "as far as they are kept";
    EXPECT_EQ(consoleLinesSince(written + 5), Lines{});

    // A long line is kept to its first bytes, never cut inside a character.
    setConsoleCapacity(capacity);
    // The two-byte character starts on the last byte that may be kept, so it goes entirely and the
    // kept line is one byte short of the limit.
    const std::string longLine = std::string(kConsoleKeptLineBytes - 1, 'x') + "\xC3\xA9" + std::string(5000, 'y');
    print(longLine);
    EXPECT_EQ(consoleLines().back(), std::string(kConsoleKeptLineBytes - 1, 'x'));
    setConsoleEcho(true);
}

TEST(Console, WhatReachesTheTerminalHasNoControlCharactersButTabAndLineFeed) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"x + 4 = 9\tok", "x + 4 = 9\tok"},
        {"two\nlines", "two\nlines"},
        {"\x1b[2J\x1b]0;title\x07gone", "[2J]0;titlegone"},  // escape sequences lose their ESC and BEL
        {"over\rwrite\b\x7f", "overwrite"},
        {std::string("nul\0byte", 8), "nulbyte"},
        {"c1 \xC2\x9B" "31m csi", "c1 31m csi"},  // U+009B, the one-byte CSI
        {"\xC3\xA9 \xE6\x95\xB0 \xC2\xA0", "\xC3\xA9 \xE6\x95\xB0 \xC2\xA0"},  // é 数 and a no-break space stay
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        print(c.in);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out + "\n") << c.in;
        // A line feed inside the text does not split the entry: "two\nlines" is kept as one line.
        EXPECT_EQ(consoleLines().back(), c.out);
    }
    // A long line still reaches the terminal whole.
    const std::string longLine(3 * kConsoleKeptLineBytes, 'z');
    ::testing::internal::CaptureStdout();
    print(longLine);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), longLine + "\n");
}

}  // namespace
}  // namespace core
