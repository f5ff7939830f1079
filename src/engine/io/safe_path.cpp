/*
 * Decides whether a path taken from data may be used below a root folder. The text is checked
 * first, without touching the disk; then symbolic links are resolved on the target, or on its
 * nearest existing ancestor, and the result is compared with the resolved root. A refusal prints
 * one console line and yields nothing. The resource and documents variants differ just in the root
 * they pass.
 */
#include "engine/io/safe_path.h"

#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/console.h"
#include "engine/io/files.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Why `rel` is not a plain relative path, or null when it is one.
const char* lexicalFault(std::string_view rel) {
    if (rel.empty()) return "it is empty";
    if (rel.front() == '/') return "it is absolute";
    if (rel.find('\0') != std::string_view::npos) return "it contains a NUL";
    if (rel.find('\\') != std::string_view::npos) return "it contains a backslash";
    size_t start = 0;
    for (;;) {
        const size_t end = rel.find('/', start);
        // "a/b/" splits into "a", "b" and an empty part, which is how a trailing slash is refused.
        const std::string_view part = rel.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty()) return "it has an empty component";
        if (part == "." || part == "..") return "it has a '.' or '..' component";
        if (end == std::string_view::npos) return nullptr;
        start = end + 1;
    }
}

void refuse(std::string_view rel, std::string_view why) {
    std::string shown;
    // A NUL is spelled out as \0 so that the console line shows where it is.
    for (char c : rel) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    core::print("WARNING: refused the path \"" + shown + "\": " + std::string(why));
}

// Compares whole components, so /data/res2 is not under /data/res; a path counts as under itself.
bool isUnder(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

}  // namespace

bool isPlainRelativePath(std::string_view rel) { return lexicalFault(rel) == nullptr; }

std::optional<std::string> resolveUnder(const std::string& root, std::string_view rel) {
    if (const char* why = lexicalFault(rel)) {
        refuse(rel, why);
        return std::nullopt;
    }
    std::string joined = root;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += rel;

    std::error_code ec;
    // An empty root means the working directory, which is also where `joined` then starts.
    const fs::path realRoot = fs::canonical(root.empty() ? "." : root, ec);
    if (ec) return joined;  // no root: nothing exists under it that a link could lead out of

    // The deepest existing ancestor of the target (the target itself when it exists).
    const fs::path relPath(rel);
    fs::path probe = joined;
    // For "a/b/c" this tries root/a/b/c, root/a/b and root/a, and stops before the root itself.
    for (auto depth = std::distance(relPath.begin(), relPath.end()); depth > 0;
         --depth, probe = probe.parent_path()) {
        const fs::path real = fs::canonical(probe, ec);
        if (ec) continue;
        // The caller gets the path as joined; the resolved one serves just the comparison.
        if (isUnder(real, realRoot)) return joined;
        refuse(rel, "it leads outside " + root);
        return std::nullopt;
    }
    return joined;  // nothing below the root exists yet
}

std::optional<std::string> safeResourcePath(const Files& files, std::string_view rel) {
    return resolveUnder(files.resourceRoot(), rel);
}

std::optional<std::string> safeDocumentsPath(const Files& files, std::string_view rel) {
    return resolveUnder(files.documentsRoot(), rel);
}

}  // namespace engine
