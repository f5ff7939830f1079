/*
 * Checks a relative name before making any folder for it, so a refused name creates nothing beyond
 * the documents folder itself.
 */
#include "game/devtools/documents.h"

#include "core/console.h"
#include "engine/io/files.h"
#include "engine/io/safe_path.h"
#include "game/platform.h"
#include "game/globals.h"

namespace game::devtools {

std::optional<std::string> documentFile(std::string_view rel) {
    const engine::Files& files = platform().files;
    files.documentsPath({});  // the folder itself, made on first use
    std::optional<std::string> path = engine::safeDocumentsPath(files, rel);
    if (!path) return std::nullopt;  // safeDocumentsPath has said why
    // Only the part before the last slash becomes folders: "a/b/c.txt" needs "a/b", and a bare
    // "c.txt" needs none.
    const size_t slash = path->rfind('/');
    if (slash != std::string::npos && !files.makeDirectories(path->substr(0, slash))) {
        core::print("WARNING: could not create the folder " + path->substr(0, slash));
        return std::nullopt;
    }
    return path;
}

}  // namespace game::devtools
