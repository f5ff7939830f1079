#pragma once
// The console: every diagnostic line the app writes. Lines go to stdout, and the latest
// ones are kept in memory, in order, for the scripted driver's state dump.
//
// What is written is made safe for a terminal: bytes that are not UTF-8 become U+FFFD,
// and control characters other than tab and line feed (C0, DEL, C1) are dropped, so a
// line from outside (a server's answer, a file name) cannot move the cursor, retitle the
// window or ring the bell.
//
// The history is bounded: a ring of the latest consoleCapacity() lines, each kept to
// its first kConsoleKeptLineBytes bytes; older lines are dropped and counted.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr std::size_t kConsoleKeptLines = 1000;
inline constexpr std::size_t kConsoleKeptLineBytes = 2048;

// Writes one line to the console (stdout) and records it.
void print(std::string_view line);

// The lines kept, oldest first.
const std::deque<std::string>& consoleLines();
// How many lines were written since launch, and how many of them were dropped.
std::size_t consoleLineCount();
std::size_t consoleLinesDropped();
// The lines written after the first `count` ones (a consoleLineCount() taken earlier),
// as far as they are still kept.
std::vector<std::string> consoleLinesSince(std::size_t count);

// How many lines the ring keeps (at least 1; kConsoleKeptLines at launch). Lowering it
// drops the oldest lines at once.
void setConsoleCapacity(std::size_t lines);
std::size_t consoleCapacity();

// When false, lines are recorded but not echoed to stdout (tests use this).
void setConsoleEcho(bool echo);

}  // namespace core
