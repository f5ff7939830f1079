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

std::optional<Json> loadTable(const Files& files, std::string_view fileName) {
    const std::string path = files.documentsPath(fileName);
    if (!files.exists(path)) return std::nullopt;
    std::optional<std::string> text = files.readFile(path);
    if (!text) {
        core::print("WARNING: could not read " + path);
        return std::nullopt;
    }
    return decode(*text, path);
}

}  // namespace engine
