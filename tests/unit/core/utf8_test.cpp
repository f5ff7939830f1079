#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

TEST(Utf8, DecodesCodePointsAndReplacesMalformedBytes) {
    struct Case {
        std::string bytes;
        std::u32string want;
    };
    const std::vector<Case> cases = {
        {"abc", U"abc"},
        {"\xC3\xA9", U"\u00E9"},                 // é
        {"\xE4\xBB\xA3", U"\u4EE3"},             // 代
        {"\xF0\x9F\x98\x80", U"\U0001F600"},     // four bytes
        {"a\xE4\xBB", U"a\uFFFD"},               // cut short at the end
        {"\xE4\xBBz", U"\uFFFDz"},               // cut short before another character
        {"\x80x", U"\uFFFDx"},                   // stray continuation byte
        {"\xC0\xAF", U"\uFFFD"},                 // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},             // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},         // past U+10FFFF
        {"a\xFF" "b", U"a\uFFFDb"},
        {"", U""},
    };
    for (const Case& tc : cases) {
        const std::vector<char32_t> got = decodeUtf8(tc.bytes);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), tc.want) << "bytes of length " << tc.bytes.size();
    }
}

TEST(Utf8, ValidTextStaysAndEveryMalformedPieceBecomesOneReplacement) {
    struct Case {
        std::string bytes, want;
    } cases[] = {
        {"x + 4 = 9", "x + 4 = 9"},
        {"代数 √x²", "代数 √x²"},
        {std::string("GIF89a\x01\x00\x80\xFF;", 11), std::string("GIF89a\x01\x00\xEF\xBF\xBD\xEF\xBF\xBD;", 15)},
        {"a\xE4\xBB", "a\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(validUtf8(c.bytes), c.want) << c.bytes;
}

}  // namespace
}  // namespace core
