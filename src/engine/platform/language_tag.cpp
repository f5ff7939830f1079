/*
 * Splits the tag into lowercased subtags, tells script from region by length and digits, and lets
 * the script decide before the region.
 */
#include "engine/platform/language_tag.h"

#include <vector>

#include "core/utf8.h"

namespace engine {

std::string platformLanguageTag(std::string_view tag) {
    std::vector<std::string> subtags;
    // With `<=`, an empty tag still yields one empty subtag, so subtags[0] exists.
    for (size_t at = 0; at <= tag.size();) {
        const size_t end = std::min(tag.find_first_of("-_", at), tag.size());
        subtags.push_back(core::asciiLower(tag.substr(at, end - at)));
        at = end + 1;
    }
    if (subtags[0] != "zh") return std::string(tag);
    std::string script, region;
    // Ends at the first region, so a script after it goes unread: "zh-TW-Hans" gives "zh-Hant".
    for (size_t i = 1; i < subtags.size() && region.empty(); ++i) {
        const std::string& s = subtags[i];
        const bool digits = s.find_first_not_of("0123456789") == std::string::npos;
        if (s.size() == 4 && !digits && script.empty()) script = s;
        else if (s.size() == 2 || (s.size() == 3 && digits)) region = s;
    }
    if (script == "hans") return "zh-Hans";
    if (script == "hant") return "zh-Hant";
    if (region == "cn" || region == "sg") return "zh-Hans";
    if (region == "tw" || region == "hk" || region == "mo") return "zh-Hant";
    return std::string(tag);
}

}  // namespace engine
