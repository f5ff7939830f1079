#pragma once
// JSON text in and out, and the small tables the game keeps in its documents folder
// (progress, settings). Nothing here throws: text that does not decode gives nothing
// and one console line.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/io/read_file.h"

namespace engine {

class Files;

using Json = nlohmann::json;

// The limits every JSON file the game reads is held to: a table or record over either
// is refused before it is parsed. Parsing, copying, comparing and encoding a value
// recurse once per level, so the depth is checked on the text first.
inline constexpr size_t kMaxJsonFileBytes = 4u << 20;
inline constexpr int kMaxJsonNesting = 64;

// Compact text (no spaces or newlines). Strings that are not valid UTF-8 are written
// with U+FFFD in place of the bad bytes rather than failing.
std::string encode(const Json& value);

// The value in `text`, or nothing (and one console line naming `source`, when given,
// and the reason) when it is not valid JSON. A number beyond the range of a double,
// which the JSON parser would refuse the whole text for, reads as null (out of range
// for any field that wants a number), with one console line; the rest is kept.
std::optional<Json> decode(std::string_view text, std::string_view source = {});

// True when the arrays and objects in `text` nest deeper than maxDepth (brackets
// inside strings do not count).
bool nestsDeeperThan(std::string_view text, int maxDepth);

// A JSON file read under the limits above (numbers beyond the range of a double read as
// null, as by decode): the value, or nothing with `why` saying what
// was wrong ("it is not a regular file", "nested more than 64 levels deep", "it is not
// JSON", ...) and `file.status` telling a missing or unreadable file from a bad one.
struct JsonFile {
    std::optional<Json> value;
    FileRead file;  // its data is released once decoded
    std::string why;
};
JsonFile readJsonFile(const Files& files, const std::string& absPath, size_t maxBytes = kMaxJsonFileBytes,
                      int maxDepth = kMaxJsonNesting);

// The table saved as `fileName` in the documents folder, read by readJsonFile. Nothing,
// quietly, when the file does not exist (a first run); nothing and one console line when
// it exists but cannot be read, is not a regular file, is over the limits or does not
// decode.
std::optional<Json> loadTable(const Files& files, std::string_view fileName);

}  // namespace engine
