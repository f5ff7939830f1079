/*
 * Checks how UTF-8 bytes are decoded, repaired and shortened when some are malformed or a limit
 * falls inside a character. Decoding and repairing share one rule, a single U+FFFD for each
 * malformed piece, while shortening adds no replacement and only picks where to stop.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

// A surrogate's three bytes give one U+FFFD, not three, and a sequence cut short does not swallow
// the "z" after it.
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

// The explicit lengths keep the embedded zero byte. Bytes 80 and FF are separate pieces, each
// growing from one byte to three: 11 + 2 * 2 = 15.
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

// The result can be empty although text and limit are not: a limit of 2 falls inside the first,
// four-byte character.
TEST(Utf8, APrefixEndsOnACharacterBoundary) {
    struct Case {
        std::string text;
        size_t max;
        std::string want;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"a\xE6\x95\xB0", 3, "a"},                  // 数 would be cut
        {"a\xE6\x95\xB0", 4, "a\xE6\x95\xB0"},
        {"\xF0\x9F\x98\x80z", 2, ""},
        {"\x80\x80\x80\x80\x80", 4, "\x80\x80\x80\x80"},  // no character to respect: the bytes
        {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8Prefix(c.text, c.max), c.want) << c.text << " " << c.max;
}

}  // namespace
}  // namespace core
