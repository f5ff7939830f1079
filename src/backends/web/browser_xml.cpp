// engine::parseXml on the browser's own XML parser (page.js), in place of pugixml: the
// same tree, attribute values as written, the same depth limit and console line.
#include <emscripten.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/console.h"
#include "engine/io/xml.h"

namespace engine {
namespace {

// clang-format off
EM_JS(char*, js_parse_xml, (const char* text, int size, int maxDepth), {
    return Module.fw.toC(Module.fw.parseXml(UTF8ToString(text, size), maxDepth));
});
// clang-format on

// [name, [[key, value], ...], [children...]]; recursion bounded by the page's depth check.
XmlElement convert(const nlohmann::json& j) {
    XmlElement out;
    out.name = j.at(0).get<std::string>();
    for (const auto& kv : j.at(1)) out.attributes.emplace_back(kv.at(0).get<std::string>(), kv.at(1).get<std::string>());
    for (const auto& child : j.at(2)) out.children.push_back(convert(child));
    return out;
}

}  // namespace

std::optional<XmlElement> parseXml(std::string_view text, const std::string& source) {
    char* raw = js_parse_xml(text.data(), static_cast<int>(text.size()), kMaxXmlDepth);
    const std::string answer = raw ? raw : "";
    std::free(raw);
    // A tree comes back as a JSON array; anything else is the reason there is none.
    if (answer.empty() || answer[0] != '[') {
        core::print("WARNING: could not load XML " + source + ": " + answer);
        return std::nullopt;
    }
    const nlohmann::json tree = nlohmann::json::parse(answer, nullptr, false);
    try {
        return convert(tree);
    } catch (const nlohmann::json::exception&) {
        core::print("WARNING: could not load XML " + source + ": the page's parser gave no tree");
        return std::nullopt;
    }
}

}  // namespace engine
