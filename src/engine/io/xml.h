#pragma once
// Element trees read from XML files (level layouts, text tables). Attribute values
// come back exactly as written: entities and character references such as &amp; or
// &#8217; are left as they are, because the game decodes them with rules of its own.
#include <cstddef>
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

// Limits on what is read: the file's size, and how deep elements may nest (the tree
// is built, copied and freed recursively, so a deeper document is refused rather than
// allowed to exhaust the stack).
inline constexpr size_t kMaxXmlBytes = 16u << 20;
inline constexpr int kMaxXmlDepth = 256;

// The first element of the document at absPath, read by engine::readRegularFile;
// nothing, and one console line with the reason, when the file is missing, not a
// regular file, over kMaxXmlBytes, not well-formed or nested deeper than kMaxXmlDepth.
std::optional<XmlElement> loadXml(const std::string& absPath);
// The same for a document already in memory; `source` names it in the console line.
std::optional<XmlElement> parseXml(std::string_view text, const std::string& source);

}  // namespace engine
