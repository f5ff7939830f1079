#pragma once
// Where the developer tools write: files in the documents folder whose names are built
// from data (language codes, the package name), kept inside that folder.
#include <optional>
#include <string>
#include <string_view>

namespace game::devtools {

// The absolute path of `rel` in the documents folder, with its folders created, when
// `rel` is a plain relative path that stays inside the folder; else nothing, with one
// console line.
std::optional<std::string> documentFile(std::string_view rel);

}  // namespace game::devtools
