#pragma once
// Paths that come from data (a speech file named in the category list or an overlay, an
// image name built from the language code) resolved so that they cannot reach outside
// the folder they are meant for.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files;

// True when `rel` is plain name components joined by single slashes: not empty, not
// absolute, no empty component (so no doubled or trailing slash), no "." or ".."
// component, and no backslash or NUL anywhere.
bool isPlainRelativePath(std::string_view rel);

// root + "/" + rel when `rel` is a plain relative path and what it names lies under
// `root` once symbolic links are followed: the file itself when it exists, else its
// nearest existing folder. Otherwise nothing and one console line. When `root` itself
// does not exist, nothing can be reached through it and the lexical check decides.
std::optional<std::string> resolveUnder(const std::string& root, std::string_view rel);

// resolveUnder the resource folder: the path to load a data-named resource from.
std::optional<std::string> safeResourcePath(const Files& files, std::string_view rel);

// resolveUnder the documents folder: the path to write a file whose name is built from
// data (the developer exports' language and package folders).
std::optional<std::string> safeDocumentsPath(const Files& files, std::string_view rel);

}  // namespace engine
