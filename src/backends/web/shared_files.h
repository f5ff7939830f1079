#pragma once
// Files the web build ships once for several names (tools/web/assets.py lists them).
#include <string>

namespace backends::web {

// The list's name inside the resource folder.
inline constexpr const char* kSharedFilesList = "shared-files.txt";

// Links each name of `root`/shared-files.txt ("NAME<TAB>ORIGINAL" lines, both relative
// to `root`) to its original, so that every name reads the original's bytes. A line
// that cannot be followed (a bad path, no original, a name that is there already) is
// skipped with a console line; the others are linked. No list links nothing. Returns
// how many names were linked.
int linkSharedFiles(const std::string& root);

}  // namespace backends::web
