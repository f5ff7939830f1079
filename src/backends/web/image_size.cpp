/*
 * Reads an image's width and height from its leading bytes without decoding any pixels. The PNG
 * signature is tried first, then the JPEG one, and a JPEG is walked segment by segment until a
 * frame header turns up.
 */
#include "backends/web/image_size.h"

#include <cstddef>
#include <cstdint>

namespace backends::web {
namespace {

// The cast keeps a byte of 0x80 or more from being sign-extended over the bytes already gathered;
// 0x02 0x80 gives 640.
uint32_t bigEndian(std::string_view b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

ImageSize imageSizeOf(std::string_view b) {
    static constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n";
    if (b.size() >= 24 && b.substr(0, 8) == kPng && b.substr(12, 4) == "IHDR")
        return {static_cast<int>(bigEndian(b, 16, 4)), static_cast<int>(bigEndian(b, 20, 4))};
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8) return {};
    // JPEG: the segments up to the first start of frame (SOF0..SOF15 but DHT, JPG and DAC).
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return {};
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length after them.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const size_t length = bigEndian(b, at + 2, 2);
        if (length < 2) return {};
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return {};
            return {static_cast<int>(bigEndian(b, at + 7, 2)), static_cast<int>(bigEndian(b, at + 5, 2))};
        }
        // The length counts its own two bytes but not the marker's, so a length of 16 moves `at`
        // on by 18.
        at += 2 + length;
    }
    return {};
}

}  // namespace backends::web
