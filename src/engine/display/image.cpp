/*
 * Stretches a whole texture over the object's size in points, asking source_ for it at each draw,
 * so that a new pixel scale or released pixels are dealt with there.
 */
#include "engine/display/image.h"

#include "core/console.h"
#include "engine/render/pixel_snap.h"

namespace engine {

void warnMissingImage(const std::string& path) { core::print("WARNING: Failed to find image '" + path + "'"); }

Image::Image(Graphics& gfx, std::string path, float width, float height)
    : source_(gfx, std::move(path)), w_(width), h_(height) {
    if (!loaded()) warnMissingImage(source_.path());
}

Image::Image(Graphics& gfx, std::string path) : Image(gfx, std::move(path), 0, 0) {
    // The size is taken once, here: 200 pixels at density 2 make 100 points. A missing file leaves
    // it 0 by 0.
    if (const ImageRef& r = source_.get(); r.texture) setSize(r.texture->width() / r.density, r.texture->height() / r.density);
}

void Image::draw(Canvas& canvas, const Affine& toPixels, float opacity) {
    const ImageRef& r = source_.get();
    if (!r.texture) return;
    const Texture& t = *r.texture;
    const RectF src{0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())};
    canvas.drawTexture(t, src, snapImageQuad(quadOf(toPixels, localBounds())), {tint.r, tint.g, tint.b, tint.a * opacity});
}

}  // namespace engine
