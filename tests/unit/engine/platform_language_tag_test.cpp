#include "engine/platform/language_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

// A browser's BCP 47 tags and a desktop's locale forms, as the platform reports them: the
// game's language rule tells simplified from traditional Chinese by the script alone.
TEST(PlatformLanguageTag, ChineseIsReportedByItsScript) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zh-TW", "zh-Hant"},      {"zh-HK", "zh-Hant"},      {"zh-MO", "zh-Hant"},
        {"zh-Hant-TW", "zh-Hant"}, {"zh-hant", "zh-Hant"},    {"ZH_tw", "zh-Hant"},
        {"zh_Hant_HK", "zh-Hant"}, {"zh-yue-HK", "zh-Hant"},  {"zh-CN", "zh-Hans"},
        {"zh-SG", "zh-Hans"},      {"zh-Hans-CN", "zh-Hans"}, {"zh-Hans", "zh-Hans"},
        // The script named beats the region.
        {"zh-Hans-TW", "zh-Hans"}, {"zh-Hant-CN", "zh-Hant"},
        // Neither named: as it came, for the game's rule to decide.
        {"zh", "zh"},              {"zh-US", "zh-US"},        {"zh-Latn", "zh-Latn"},
        // Other languages as they came.
        {"en-US", "en-US"},        {"pt-BR", "pt-BR"},        {"zha-TW", "zha-TW"},
        {"", ""},
    };
    for (const auto& [tag, want] : cases) EXPECT_EQ(platformLanguageTag(tag), want) << tag;
}

}  // namespace
}  // namespace engine
