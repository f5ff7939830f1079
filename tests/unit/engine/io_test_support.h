#pragma once
// Helpers for the engine's file, network, audio and device tests: a scratch folder
// and a view of the console lines written during a test.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/console.h"

namespace engine::testing {

// A fresh folder under /tmp, removed with everything in it at the end of scope.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/frothwell-engine-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

// The console lines written since construction; silences the echo meanwhile.
class ConsoleCapture {
public:
    ConsoleCapture() : start_(core::consoleLineCount()) { core::setConsoleEcho(false); }
    ~ConsoleCapture() { core::setConsoleEcho(true); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<std::string> lines() const { return core::consoleLinesSince(start_); }

private:
    size_t start_;
};

}  // namespace engine::testing
