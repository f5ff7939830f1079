#pragma once
// JSON text in and out, and the small tables the game keeps in its documents folder
// (progress, settings). Nothing here throws: text that does not decode gives nothing
// and one console line.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Files;

using Json = nlohmann::json;

// Compact text (no spaces or newlines). Strings that are not valid UTF-8 are written
// with U+FFFD in place of the bad bytes rather than failing.
std::string encode(const Json& value);

// The value in `text`, or nothing (and one console line naming `source`, when given,
// and the reason) when it is not valid JSON.
std::optional<Json> decode(std::string_view text, std::string_view source = {});

// The table saved as `fileName` in the documents folder. Nothing, quietly, when the
// file does not exist (a first run); nothing and one console line when it exists but
// cannot be read or decoded.
std::optional<Json> loadTable(const Files& files, std::string_view fileName);

}  // namespace engine
