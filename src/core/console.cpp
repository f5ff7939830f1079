#include "core/console.h"

#include <cstdio>

namespace core {
namespace {
std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
}
bool& echo() {
    static bool e = true;
    return e;
}
}  // namespace

void print(std::string_view line) {
    lines().emplace_back(line);
    if (echo()) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

const std::vector<std::string>& consoleLines() { return lines(); }

void setConsoleEcho(bool e) { echo() = e; }

}  // namespace core
