/*
 * Loads an XML file as an element tree, reading the bytes under a size cap before parseXml sees
 * them, and looks attributes up by a linear scan in document order.
 */
#include "engine/io/xml.h"

#include "core/console.h"
#include "engine/io/read_file.h"

namespace engine {

const std::string* XmlElement::attr(std::string_view attrName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attrName) return &value;
    }
    return nullptr;
}

std::optional<XmlElement> loadXml(const std::string& absPath) {
    const FileRead file = readRegularFile(absPath, kMaxXmlBytes);
    if (!file.ok()) {
        core::print("WARNING: could not load XML " + absPath + ": " + file.why(kMaxXmlBytes));
        return std::nullopt;
    }
    return parseXml(file.data, absPath);
}

}  // namespace engine
