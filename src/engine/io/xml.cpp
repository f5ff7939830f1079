#include "engine/io/xml.h"

#include <pugixml.hpp>

#include "core/console.h"

namespace engine {
namespace {

// The usual parse, less the decoding of entities and character references.
constexpr unsigned kParseFlags = pugi::parse_default & ~pugi::parse_escapes;

XmlElement convert(const pugi::xml_node& node) {
    XmlElement out;
    out.name = node.name();
    for (const pugi::xml_attribute& a : node.attributes()) out.attributes.emplace_back(a.name(), a.value());
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element) out.children.push_back(convert(child));
    }
    return out;
}

}  // namespace

const std::string* XmlElement::attr(std::string_view attrName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attrName) return &value;
    }
    return nullptr;
}

std::optional<XmlElement> loadXml(const std::string& absPath) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_file(absPath.c_str(), kParseFlags);
    if (!result) {
        std::string line = "WARNING: could not load XML " + absPath + ": " + result.description();
        if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error)
            line += " at offset " + std::to_string(result.offset);
        core::print(line);
        return std::nullopt;
    }
    return convert(doc.document_element());
}

}  // namespace engine
