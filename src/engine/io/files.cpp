/*
 * Builds paths under the resource and documents folders, wraps basic file operations, and picks
 * those two folders at startup. Failures come back as false, an empty optional or a FileRead that
 * is not ok, and some also print a console warning. The file methods take absolute paths, which
 * callers get from resourcePath or documentsPath; the latter also creates the documents folder on
 * first use.
 */
#include "engine/io/files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/console.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// root + "/" + rel with exactly one slash between them.
std::string joinPath(std::string_view root, std::string_view rel) {
    while (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
    if (rel.empty()) return std::string(root);
    std::string out(root);
    // "/data/" with "//a.txt" gives "/data/a.txt"; an empty root gives the relative "a.txt".
    if (!out.empty() && out.back() != '/') out += '/';
    out += rel;
    return out;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

Files::Files(std::string resourceRoot, std::string documentsRoot)
    : resourceRoot_(std::move(resourceRoot)), documentsRoot_(std::move(documentsRoot)) {}

std::string Files::resourcePath(std::string_view rel) const { return joinPath(resourceRoot_, rel); }

std::string Files::documentsPath(std::string_view rel) const {
    if (!documentsChecked_) {
        documentsChecked_ = true;  // tried once; a failed save then reports itself
        if (!makeDirectories(documentsRoot_))
            core::print("WARNING: could not create the documents folder " + documentsRoot_);
    }
    return joinPath(documentsRoot_, rel);
}

std::optional<std::string> Files::readFile(const std::string& absPath, size_t cap) const {
    FileRead r = readRegularFile(absPath, cap);
    if (!r.ok()) return std::nullopt;
    // The move is spelled out because a member of a local is not moved implicitly on return.
    return std::move(r.data);
}

FileRead Files::read(const std::string& absPath, size_t cap) const { return readRegularFile(absPath, cap); }

// Rewrites the file in place, with no temporary file or backup, unlike replaceFileAtomically.
bool Files::writeFile(const std::string& absPath, std::string_view data) const {
    FilePtr f(std::fopen(absPath.c_str(), "wb"));
    bool ok = f && std::fwrite(data.data(), 1, data.size(), f.get()) == data.size();
    // Closing flushes buffered data, so a full disk may show only here. fclose stands left of &&
    // to run even after a short write, and release() keeps the deleter from closing twice.
    if (f) ok = std::fclose(f.release()) == 0 && ok;
    if (!ok) core::print("WARNING: could not write " + absPath + ": " + std::strerror(errno));
    return ok;
}

bool Files::exists(const std::string& absPath) const {
    std::error_code ec;
    return fs::exists(absPath, ec);
}

bool Files::makeDirectory(const std::string& absPath) const {
    if (::mkdir(absPath.c_str(), 0755) == 0) return true;
    // An existing folder counts as success, but a file of that name does not.
    return errno == EEXIST && isDirectory(absPath);
}

bool Files::makeDirectories(const std::string& absPath) const {
    std::error_code ec;
    fs::create_directories(absPath, ec);
    // The result is judged by what is on disk, not by ec.
    return isDirectory(absPath);
}

std::string resolveDocumentsFolder(const std::string& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value such as "data" is ignored and HOME is tried next.
    if (xdg && xdg[0] == '/') return joinPath(xdg, kAppFolderName);
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return joinPath(joinPath(home, ".local/share"), kAppFolderName);
    const std::string fallback = "." + std::string(kAppFolderName);
    core::print("WARNING: neither XDG_DATA_HOME nor HOME is set; saving under ./" + fallback);
    return fallback;
}

// Takes the first candidate that contains the marker as a folder. If none does, it still returns a
// path, which may not exist.
std::string findResourceFolder(const std::string& exeDir, const std::string& sourceResDir,
                               std::string_view marker) {
    const std::string installed = joinPath(exeDir, "../share/algebra-frothwell");
    const std::string candidates[] = {joinPath(exeDir, "res"), installed, joinPath(exeDir, "../res"),
                                      sourceResDir};
    for (const std::string& dir : candidates) {
        // An empty sourceResDir is skipped, since joining it would look for the marker in the
        // working directory. Normalizing turns "/opt/bin/../res" into "/opt/res" by text alone.
        if (!dir.empty() && isDirectory(joinPath(dir, marker))) return fs::path(dir).lexically_normal().string();
    }
    const std::string fallback = fs::path(sourceResDir.empty() ? installed : sourceResDir).lexically_normal().string();
    core::print("WARNING: no resource folder with " + std::string(marker) + " found; using " + fallback);
    return fallback;
}

}  // namespace engine
