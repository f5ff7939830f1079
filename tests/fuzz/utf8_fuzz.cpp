// The UTF-8 helpers: decoding never fails, validUtf8 gives valid text that it leaves as
// it is, and encoding the decoded code points gives validUtf8's text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/utf8.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<char32_t> codes = core::decodeUtf8(bytes);
    FUZZ_CHECK(codes.size() <= bytes.size());
    std::string encoded;
    for (const char32_t c : codes) {
        FUZZ_CHECK(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
        core::appendUtf8(encoded, c);
    }
    const std::string valid = core::validUtf8(bytes);
    FUZZ_CHECK(encoded == valid);
    FUZZ_CHECK(core::validUtf8(valid) == valid);
    FUZZ_CHECK(core::decodeUtf8(valid) == codes);
    // Any 32-bit value encodes to something that decodes to one character.
    if (size >= 4) {
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) code = code << 8 | data[i];
        std::string one;
        core::appendUtf8(one, code);
        const std::vector<char32_t> back = core::decodeUtf8(one);
        FUZZ_CHECK(back.size() == 1);
        const bool character = code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        FUZZ_CHECK(back[0] == (character ? code : core::kReplacementChar));
    }
    return 0;
}
