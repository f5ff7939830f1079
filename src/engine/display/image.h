#pragma once
// An image file drawn at a given size in points. A missing file writes one warning line
// and draws nothing; the object keeps its size.
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/graphics.h"

namespace engine {

class Image : public DisplayObject {
public:
    Image(Graphics& gfx, std::string path, float width, float height);
    // At the image's own size in points.
    Image(Graphics& gfx, std::string path);

    Color tint;  // multiplies the image's colours

    const std::string& path() const { return source_.path(); }
    bool loaded() { return source_.get().texture != nullptr; }
    void setSize(float w, float h) { w_ = w, h_ = h; }
    // Frees the pixels of an image that is hidden for good (it keeps its file and size);
    // shown again, it reads its file anew.
    void releasePixels() { source_.release(); }

    RectF localBounds() const override { return {0, 0, w_, h_}; }
    void draw(Canvas& canvas, const Affine& toPixels, float opacity) override;

private:
    ImageSource source_;
    float w_ = 0, h_ = 0;
};

// Warns on the console that an image file is missing.
void warnMissingImage(const std::string& path);

}  // namespace engine
