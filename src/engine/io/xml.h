#pragma once
// Element trees read from XML files (level layouts, text tables). Attribute values
// come back exactly as written: entities and character references such as &amp; or
// &#8217; are left as they are, because the game decodes them with rules of its own.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // document order
    std::vector<XmlElement> children;                              // elements only, document order

    // The value of the first attribute called `attrName`, or null.
    const std::string* attr(std::string_view attrName) const;
};

// The first element of the document at absPath; nothing, and one console line with
// the reason, when the file cannot be opened or is not well-formed.
std::optional<XmlElement> loadXml(const std::string& absPath);

}  // namespace engine
