// The sizes the web canvas takes from image headers before the browser decodes them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "backends/web/image_size.h"

namespace {

using backends::web::imageSizeOf;

// Assembles minimal PNG and JPEG headers byte by byte and checks the size imageSizeOf reads from
// them, with 0 x 0 expected for data that is cut short or is no image. The builders put in no
// pixel data, so the size has to come from the header alone. A last test reads a real picture from
// the resources.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += static_cast<char>(c);
    return s;
}

// A PNG signature and an IHDR chunk of width x height.
std::string png(unsigned w, unsigned h) {
    std::string s = bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    // Big-endian, width first: 800 is 0x320 and becomes 0, 0, 3, 0x20.
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    return s + bytes({8, 6, 0, 0, 0});
}

// A JPEG start of image, `before` (segments), a start of frame of the given kind.
std::string jpeg(const std::string& before, int frame, unsigned w, unsigned h) {
    // Here height comes before width, two bytes each: 360 is 0x168 and becomes 1, 0x68. The frame
    // stops after its component count, short of the 17 bytes it declares.
    return bytes({0xFF, 0xD8}) + before +
           bytes({0xFF, frame, 0, 17, 8, int(h >> 8), int(h & 0xFF), int(w >> 8), int(w & 0xFF), 3});
}

const std::string kApp0 = bytes({0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
// 0xC4 lies among the start-of-frame codes 0xC0 to 0xCF, so a plain range check would take it for
// a frame.
const std::string kHuffman = bytes({0xFF, 0xC4, 0, 4, 0, 0});  // DHT: a segment, not a frame

TEST(WebImageSize, HeadersGiveTheSizeAndAnythingElseGivesNone) {
    struct Case {
        const char* what;
        std::string data;
        int w, h;
    };
    // The cuts are exact: 20 bytes of PNG end after the width, and the cut JPEG ends after the
    // first byte of its height. In the segment case, length 4 covers itself and two bytes, so 0x12
    // stands where a marker's 0xFF must be.
    const Case cases[] = {
        {"PNG", png(800, 430), 800, 430},
        {"large PNG", png(70000, 3), 70000, 3},
        {"PNG whose first chunk is not IHDR", png(8, 8).replace(12, 4, "IDAT"), 0, 0},
        {"PNG cut in its header", png(8, 8).substr(0, 20), 0, 0},
        {"baseline JPEG after APP0", jpeg(kApp0, 0xC0, 640, 360), 640, 360},
        {"progressive JPEG", jpeg(kApp0, 0xC2, 1280, 720), 1280, 720},
        {"JPEG with a Huffman table first", jpeg(kHuffman, 0xC1, 33, 44), 33, 44},
        {"JPEG with fill bytes before a marker", jpeg(bytes({0xFF, 0xFF}) + kApp0, 0xC0, 5, 6), 5, 6},
        {"JPEG cut inside its frame header", jpeg(kApp0, 0xC0, 640, 360).substr(0, 2 + kApp0.size() + 6), 0, 0},
        {"JPEG whose segments run into data", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0x12, 0x34, 0, 0}), 0, 0},
        {"text", "not an image at all", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = imageSizeOf(c.data);
        EXPECT_EQ(size.width, c.w) << c.what;
        EXPECT_EQ(size.height, c.h) << c.what;
    }
}

TEST(WebImageSize, AGameImageGivesItsOwnSize) {
    std::ifstream in(FROTHWELL_SOURCE_RES "/res_algebra/images/home_text@2x.png", std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    // If the file did not open, the data would be empty and the size checks would fail.
    const auto size = imageSizeOf(data.str());
    EXPECT_EQ(size.width, 800);
    EXPECT_EQ(size.height, 430);
}

}  // namespace
