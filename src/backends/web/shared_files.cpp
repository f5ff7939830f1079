/*
 * Makes symbolic links under a root folder from a tab-separated list read in one go. Each line has
 * its two paths checked, then the original, then the name, and only a line that passes changes the
 * folder. Lines are handled in order, so a later one sees the links made before it.
 */
#include "backends/web/shared_files.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "core/console.h"
#include "engine/io/read_file.h"
#include "engine/io/safe_path.h"

namespace backends::web {
namespace {

// The list's own size cap: far above any list of the web build.
constexpr size_t kListCap = 1u << 20;

// The folders above `path` made where missing.
void makeParents(const std::string& path) {
    // Starting at 1 passes over a leading slash; "a/b/c" makes "a", then "a/b". The result of
    // mkdir is not looked at, since it also fails for a folder already there; a parent that is
    // really missing makes the symlink fail.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
}

}  // namespace

int linkSharedFiles(const std::string& root) {
    const std::string list = root + "/" + kSharedFilesList;
    const engine::FileRead read = engine::readRegularFile(list, kListCap);
    if (read.status == engine::ReadStatus::missing) return 0;
    if (!read.ok()) {
        core::print("WARNING: " + list + " not read: " + read.why(kListCap));
        return 0;
    }
    int linked = 0;
    int number = 0;
    for (size_t start = 0; start < read.data.size();) {
        // Without a final newline find gives npos, which min turns into the end of the data.
        const size_t end = std::min(read.data.find('\n', start), read.data.size());
        const std::string line = read.data.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.empty()) continue;
        const auto skip = [&](const std::string& why) {
            core::print("WARNING: " + list + " line " + std::to_string(number) + " skipped: " + why);
        };
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            skip("no tab between the name and its original");
            continue;
        }
        const std::string name = line.substr(0, tab), original = line.substr(tab + 1);
        if (!engine::isPlainRelativePath(name) || !engine::isPlainRelativePath(original)) {
            skip("not a relative path inside the folder");
            continue;
        }
        const std::string from = root + "/" + name, to = root + "/" + original;
        struct stat st {};
        if (::stat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            skip("no file " + original);
            continue;
        }
        // lstat does not follow links, so even a link whose target is gone counts as there, and a
        // name linked by an earlier run is skipped.
        if (::lstat(from.c_str(), &st) == 0) {
            skip(name + " is there already");
            continue;
        }
        makeParents(from);
        if (::symlink(to.c_str(), from.c_str()) != 0) {
            skip("could not link " + name + ": " + ::strerror(errno));
            continue;
        }
        ++linked;
    }
    return linked;
}

}  // namespace backends::web
