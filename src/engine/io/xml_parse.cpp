// The XML parse itself, on pugixml. A build may supply parseXml from elsewhere (the
// browser's own parser) in place of this file.
#include <algorithm>

#include <pugixml.hpp>

#include "core/console.h"
#include "engine/io/xml.h"

namespace engine {
namespace {

// The usual parse, less the decoding of entities and character references.
constexpr unsigned kParseFlags = pugi::parse_default & ~pugi::parse_escapes;

// The depth of the deepest element under `root` (root itself is 1), walked without
// recursion; stops counting once past `limit`.
int elementDepth(const pugi::xml_node& root, int limit) {
    int depth = 1, deepest = 1;
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.type() == pugi::node_element) {
            ++depth;
            deepest = std::max(deepest, depth);
            if (deepest > limit) return deepest;
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            --depth;
        }
        // Next in document order: a sibling, else the next sibling of the nearest
        // ancestor that has one.
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            if (node != root) --depth;
        }
        if (node != root) node = node.next_sibling();
    }
    return deepest;
}

// Recursion is bounded by kMaxXmlDepth, checked before.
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

std::optional<XmlElement> parseXml(std::string_view text, const std::string& source) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), kParseFlags);
    if (!result) {
        core::print("WARNING: could not load XML " + source + ": " + result.description() + " at offset " +
                    std::to_string(result.offset));
        return std::nullopt;
    }
    const pugi::xml_node root = doc.document_element();
    if (elementDepth(root, kMaxXmlDepth) > kMaxXmlDepth) {
        core::print("WARNING: could not load XML " + source + ": elements nest more than " +
                    std::to_string(kMaxXmlDepth) + " levels deep");
        return std::nullopt;
    }
    return convert(root);
}

}  // namespace engine
