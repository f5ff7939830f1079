/*
 * Cleans each line, echoes it and stores a shortened copy in one process-wide history that the
 * query functions read. After each print, the written count equals the dropped count plus the
 * lines held, which lets a count taken earlier be turned into a position in the queue.
 */
#include "core/console.h"

#include <algorithm>
#include <cstdio>

#include "core/utf8.h"

namespace core {
namespace {
struct History {
    std::deque<std::string> lines;
    std::size_t written = 0;
    std::size_t dropped = 0;
    std::size_t capacity = kConsoleKeptLines;
    bool echo = true;

    void trim() {
        while (lines.size() > capacity) {
            lines.pop_front();
            ++dropped;
        }
    }
};

History& history() {
    static History h;
    return h;
}

bool isControl(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F); }

std::string terminalSafe(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (const char32_t c : decodeUtf8(line)) {
        if (!isControl(c)) appendUtf8(out, c);
    }
    return out;
}
}  // namespace

void print(std::string_view raw) {
    History& h = history();
    const std::string line = terminalSafe(raw);
    if (h.echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // The echo above shows the whole cleaned line; only this stored copy is cut. Cleaning first
    // means the cut works on valid UTF-8.
    h.lines.emplace_back(utf8Prefix(line, kConsoleKeptLineBytes));
    ++h.written;
    h.trim();
}

const std::deque<std::string>& consoleLines() { return history().lines; }

std::size_t consoleLineCount() { return history().written; }

std::size_t consoleLinesDropped() { return history().dropped; }

std::vector<std::string> consoleLinesSince(std::size_t count) {
    const History& h = history();
    // With 1200 written and 1000 kept, firstKept is 200: a count of 1150 skips 950 and returns 50
    // lines, while 100 skips none. The min keeps a count beyond the total from passing the end.
    const std::size_t firstKept = h.written - h.lines.size();
    const std::size_t skip = count > firstKept ? std::min(count - firstKept, h.lines.size()) : 0;
    return {h.lines.begin() + static_cast<std::ptrdiff_t>(skip), h.lines.end()};
}

void setConsoleCapacity(std::size_t lines) {
    History& h = history();
    h.capacity = std::max<std::size_t>(1, lines);
    h.trim();
}

std::size_t consoleCapacity() { return history().capacity; }

void setConsoleEcho(bool e) { history().echo = e; }

}  // namespace core
