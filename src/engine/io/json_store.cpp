/*
 * Turns JSON text into values and back, and reads JSON files in stages: the bytes through Files, a
 * scan of the nesting depth, then the parse. A stage that fails fills `why` and skips the rest, so
 * text that is too deep does not reach the parser. loadTable puts a documents path in front of
 * those stages and decides which failures are worth a console line.
 */
#include "engine/io/json_store.h"

#include "core/console.h"
#include "engine/io/files.h"

namespace engine {

std::string encode(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Json> decode(std::string_view text, std::string_view source) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        std::string line = "WARNING: could not decode JSON";
        if (!source.empty()) line += " in " + std::string(source);
        core::print(line + ": " + e.what());
        return std::nullopt;
    }
}

bool nestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // One character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, [[1]] passes, while the third bracket of [[[1]]] returns true at
            // once.
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

JsonFile readJsonFile(const Files& files, const std::string& absPath, size_t maxBytes, int maxDepth) {
    JsonFile out;
    out.file = files.read(absPath, maxBytes);
    if (!out.file.ok()) {
        out.why = out.file.why(maxBytes);
        return out;
    }
    const std::string text = std::move(out.file.data);
    // A moved-from string has an unspecified value; clearing it makes it empty for the caller.
    out.file.data.clear();
    if (nestsDeeperThan(text, maxDepth)) {
        out.why = "nested more than " + std::to_string(maxDepth) + " levels deep";
        return out;
    }
    // With exceptions off, bad text comes back as a discarded value.
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        out.why = "it is not JSON";
        return out;
    }
    out.value = std::move(value);
    return out;
}

std::optional<Json> loadTable(const Files& files, std::string_view fileName) {
    const std::string path = files.documentsPath(fileName);
    JsonFile table = readJsonFile(files, path);
    if (table.file.status == ReadStatus::missing) return std::nullopt;
    if (!table.value) core::print("WARNING: could not use " + path + ": " + table.why);
    return std::move(table.value);
}

}  // namespace engine
