#pragma once
// The device language as the platform reports it, from the tag a system gives.
#include <string>
#include <string_view>

namespace engine {

// `tag` as the platform reports it: Chinese by its script, "zh-Hans" for the script Hans
// or the regions CN and SG, "zh-Hant" for Hant or TW, HK and MO; a script named beats
// the region ("zh-Hans-TW" is "zh-Hans"). Subtags may be parted by "-" or "_"
// ("zh_Hant_TW"), in any case. Any other tag, and a Chinese one that names neither
// ("zh", "zh-US"), comes back as it is.
std::string platformLanguageTag(std::string_view tag);

}  // namespace engine
