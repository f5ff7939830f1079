/*
 * Converts between UTF-8 bytes and code points by moving six bits per continuation byte. The
 * decoder replaces whatever is malformed, so making text valid is just decoding and encoding
 * again. Cutting to a length works on the raw bytes instead and looks only near the cut.
 */
#include "core/utf8.h"

namespace core {

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // Each code point uses up at least one byte, so this is enough room for any input.
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // The smallest value that needs this sequence length. C0 80 decodes to 0, below 0x80, and
        // is thereby caught as overlong.
        char32_t minimum;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, minimum = 0x10000;
        } else {  // a stray continuation byte or an invalid lead byte
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        // The breaking byte is not consumed, since it may start a character: E2 82 41 gives U+FFFD
        // and then "A". As j is at least i + 1, the loop still advances.
        if (!complete) {  // resume at the byte that broke the sequence
            out.push_back(kReplacementChar);
            i = j;
            continue;
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
        out.push_back(cp);
        i = j;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacementChar;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // For example, U+20AC becomes E2 82 AC: its top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[cut] is the first byte left out, so a cut is clean when that byte is not a
    // continuation. A character has at most three of those, hence the floor. Cutting 61 E2 82 AC
    // to 3 bytes steps back to E2 and keeps only 61.
    std::size_t cut = maxBytes;
    // Back off over continuation bytes to the lead byte of the character cut through.
    const std::size_t floor = cut >= 3 ? cut - 3 : 0;
    while (cut > floor && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = maxBytes;  // no lead byte near: not UTF-8
    return text.substr(0, cut);
}

std::string validUtf8(std::string_view bytes) {
    std::string out;
    // Only a starting size: a single bad byte grows into the three bytes of U+FFFD.
    out.reserve(bytes.size());
    for (const char32_t c : decodeUtf8(bytes)) appendUtf8(out, c);
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace core
