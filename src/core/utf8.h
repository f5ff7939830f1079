#pragma once
// UTF-8 in and out: decoding text into code points, encoding a code point, making any
// bytes valid text, and ASCII case folding. Malformed input never fails; it gives U+FFFD.
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes UTF-8 into code points. A malformed or truncated sequence, an overlong form,
// a surrogate or a value past U+10FFFF gives one U+FFFD and decoding goes on after it.
std::vector<char32_t> decodeUtf8(std::string_view text);

// Appends the UTF-8 form of `code`; a surrogate or a value past U+10FFFF as U+FFFD.
void appendUtf8(std::string& out, char32_t code);

// `bytes` as valid UTF-8: well-formed characters as they are, the rest as U+FFFD.
std::string validUtf8(std::string_view bytes);

// `text` with the ASCII letters A to Z turned to lower case; every other byte, and so
// every non-ASCII character, as it is.
std::string asciiLower(std::string_view text);
// The longest start of `text` of at most `maxBytes` bytes that does not end inside a
// character (for valid UTF-8; other bytes count as characters of their own).
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace core
