/*
 * Printing strips control characters from a line once, then feeds the result to stdout and to a
 * single process-wide history. The remaining functions read or adjust that history, and its
 * written and dropped counts place the kept lines within the whole run.
 */
#include "core/console.h"

#include <algorithm>
#include <cstdio>

#include "core/kept_latest.h"
#include "core/utf8.h"

namespace core {
namespace {
struct History {
    KeptLatest<std::string> lines{kConsoleKeptLines};
    bool echo = true;
};

History& history() {
    // Built on first use, so printing works even during another file's static initialisation.
    static History h;
    return h;
}

bool isControl(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F); }

std::string terminalSafe(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    // Tested as code points, because bytes 0x80 to 0x9F also occur inside ordinary characters: "À"
    // is C3 80.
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
    h.lines.push(std::string(utf8Prefix(line, kConsoleKeptLineBytes)));
}

const std::deque<std::string>& consoleLines() { return history().lines.entries(); }

std::size_t consoleLineCount() { return history().lines.written(); }

std::size_t consoleLinesDropped() { return history().lines.dropped(); }

std::vector<std::string> consoleLinesSince(std::size_t count) {
    const std::deque<std::string>& kept = consoleLines();
    const std::size_t firstKept = consoleLinesDropped();
    // With 40 dropped, a count of 42 skips 2 kept lines; a count of 40 or less skips none.
    const std::size_t skip = count > firstKept ? std::min(count - firstKept, kept.size()) : 0;
    return {kept.begin() + static_cast<std::ptrdiff_t>(skip), kept.end()};
}

void setConsoleCapacity(std::size_t lines) { history().lines.setCapacity(lines); }

std::size_t consoleCapacity() { return history().lines.capacity(); }

void setConsoleEcho(bool e) { history().echo = e; }

}  // namespace core
