#include "engine/io/json_store.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

#include "core/console.h"
#include "engine/io/files.h"

namespace engine {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Follows JSON text character by character, telling those outside every string from
// those of a string (its quotes included).
class StringTracker {
public:
    bool outside(char c) {
        if (inString_) {
            if (escaped_) escaped_ = false;
            else if (c == '\\') escaped_ = true;
            else if (c == '"') inString_ = false;
            return false;
        }
        inString_ = c == '"';
        return !inString_;
    }

private:
    bool inString_ = false, escaped_ = false;
};

// Whether `token` is a whole JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view token) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < token.size() && isDigit(token[i])) ++i;
        return i > from;
    };
    if (i < token.size() && token[i] == '-') ++i;
    if (i < token.size() && token[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < token.size() && token[i] == '.' && (++i, !digits())) return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == token.size();
}

// Whether the JSON number `token` lies beyond the range of a double, read as the JSON
// parser reads it (strtod, with the locale's decimal point in place of '.').
bool overflowsDouble(std::string_view token) {
    std::string copy(token);
    const char point = *std::localeconv()->decimal_point;
    for (char& c : copy)
        if (c == '.') c = point;
    return std::isinf(std::strtod(copy.c_str(), nullptr));
}

// `text` with every number beyond the range of a double written as null, the JSON
// parser refusing the whole text for one such number. Nothing when there is none.
struct Overflows {
    std::string text;
    size_t count = 0;
    std::string first;
};
std::optional<Overflows> nullOverflows(std::string_view text) {
    Overflows out;
    size_t copied = 0;
    StringTracker strings;
    char before = ' ';  // the character before this one
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A number starts a value, so it follows a bracket, a separator or white space.
        if (strings.outside(c) && (c == '-' || isDigit(c)) &&
            std::string_view("[{,: \t\r\n").find(before) != std::string_view::npos) {
            size_t end = i;
            while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos)
                ++end;
            const std::string_view token = text.substr(i, end - i);
            if (isJsonNumber(token) && overflowsDouble(token)) {
                out.text.append(text.substr(copied, i - copied)).append("null");
                copied = end;
                if (out.count++ == 0) out.first = std::string(token.substr(0, 24)) + (token.size() > 24 ? "..." : "");
            }
            i = end - 1;
        }
        before = text[i];
    }
    if (out.count == 0) return std::nullopt;
    out.text.append(text.substr(copied));
    return out;
}

// The value of `text` when only numbers beyond the range of a double kept it from
// parsing: those read as null, which every reader takes as out of range for its field,
// and one console line names `source` and the first of them. Discarded otherwise.
Json parseWithOverflowsAsNull(std::string_view text, std::string_view source) {
    const std::optional<Overflows> overflows = nullOverflows(text);
    if (!overflows) return Json(Json::value_t::discarded);
    Json value = Json::parse(overflows->text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return value;
    const bool one = overflows->count == 1;
    core::print("WARNING: " + (source.empty() ? std::string("JSON text") : std::string(source)) + " holds " +
                (one ? "a number" : std::to_string(overflows->count) + " numbers") +
                " beyond the range of a double (" + (one ? "" : "the first ") + overflows->first + "); " +
                (one ? "it reads" : "each reads") + " as out of range for its field");
    return value;
}

}  // namespace

std::string encode(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<Json> decode(std::string_view text, std::string_view source) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        if (Json value = parseWithOverflowsAsNull(text, source); !value.is_discarded()) return value;
        std::string line = "WARNING: could not decode JSON";
        if (!source.empty()) line += " in " + std::string(source);
        core::print(line + ": " + e.what());
        return std::nullopt;
    }
}

bool nestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    StringTracker strings;
    for (const char c : text) {
        if (!strings.outside(c)) continue;
        if (c == '[' || c == '{') {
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
    out.file.data.clear();
    if (nestsDeeperThan(text, maxDepth)) {
        out.why = "nested more than " + std::to_string(maxDepth) + " levels deep";
        return out;
    }
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) value = parseWithOverflowsAsNull(text, absPath);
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
