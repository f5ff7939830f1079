#pragma once
// The size an image file gives in its header. The browser decodes images later, out of
// the frame; the engine needs the size at once. Needs no browser: unit-tested on the
// desktop too.
#include <string_view>

namespace backends::web {

struct ImageSize {
    int width = 0, height = 0;
};

// The width and height of a PNG (from IHDR) or a JPEG (from its first start-of-frame
// segment), or {0, 0} when the bytes are neither or end too soon.
ImageSize imageSizeOf(std::string_view bytes);

}  // namespace backends::web
