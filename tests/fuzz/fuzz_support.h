#pragma once
// Shared by the fuzz targets: a scratch folder per process, the game's edition settings
// as the loaders expect them, and splitting one input into several files.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "engine/io/atomic_file.h"
#include "game/globals.h"

namespace fuzz {

// Parts of one input are separated by this line, so that a seed is the files it stands
// for joined with it (see make_seeds.sh).
inline constexpr std::string_view kSeparator = "\n--8<--\n";

inline std::vector<std::string_view> splitParts(std::string_view input, size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const size_t at = input.find(kSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

// A folder under /tmp made once per process and removed when it ends.
inline const std::string& scratch() {
    static const std::string path = [] {
        char pattern[] = "/tmp/frothwell-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) std::abort();
        std::string p = made;
        static std::string removeAtExit = p;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return p;
    }();
    return path;
}

// Writes `data` to `path`, or removes the file when `present` is false.
inline void putFile(const std::string& path, std::string_view data, bool present = true) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (!present) return;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Saves without flushing to disk: durability is not under test, and a flush per input
// would slow the fuzzer a hundredfold.
struct UnflushedCalls : engine::FileSystemCalls {
    int fsync(int) override { return 0; }
};

// The edition's settings the loaders read, unflushed saves and a quiet console.
inline void setUpGame() {
    static UnflushedCalls unflushed;
    static const bool done = [] {
        engine::setFileSystemCalls(&unflushed);
        core::setConsoleEcho(false);
        game::Package_Name = "com.brightfen.algebra";
        game::Version_Audio = "res_algebra/Audio_algebra";
        game::categoryXml = "res_algebra/Categories_algebra.xml";
        game::Resource_Folder = "res_algebra";
        game::clearCache = false;
        return true;
    }();
    (void)done;
}

// Stops the fuzzer with a message when a property fails.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

}  // namespace fuzz
