#pragma once
// The drawing surface the engine renders onto. Everything here is in device pixels: the
// engine maps content points to pixels (letterboxing, pixel scale) before it calls in.
// A backend implements it (the SDL renderer on a window, or on an offscreen surface for
// headless runs); the engine never sees the library underneath.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;  // each 0..1
};

struct PointF {
    float x = 0, y = 0;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
};

// Four corners of a drawn quad in pixels, in the order top-left, top-right,
// bottom-right, bottom-left of the source image (any affine image of a rectangle).
struct Quad {
    PointF p[4];
};

// A loaded image or a rendered text, owned by the canvas that made it. Its pixel size
// is fixed at creation.
class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    std::string family;     // a registered family name, e.g. "Marker Felt" or "system-bold"
    float pixelSize = 16;   // font size in pixels (points times the pixel scale)
    int wrapPixels = 0;     // wrap width in pixels; 0 = one line per line break, no wrapping
    TextAlign align = TextAlign::Left;
    // When above 0: also the outline of each glyph, this many pixels wide, as a texture
    // of its own. It is larger by that much on every side, with the very lines of the
    // glyphs' texture (the words on each line and where each line stands), so that it
    // lies centred under the text.
    int outlinePixels = 0;
};

// A rendered text: its glyphs, and their outline when the style asks for one, laid out
// once, together.
struct RenderedText {
    TexturePtr glyphs, outline;
};

enum class ImageFormat { Png, Jpeg };

class Canvas {
public:
    virtual ~Canvas() = default;

    // Size of the surface in pixels (the window's drawable size, or the offscreen size).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Loads an image file (PNG or JPEG); nullptr when it is missing or cannot be decoded.
    // The caller caches; this always reads the file.
    virtual TexturePtr loadImage(const std::string& path) = 0;

    // A family is a list of font files tried in order: a text is rendered with the first
    // file that has a glyph for every character of it (the last one when none has all).
    virtual void registerFontFamily(const std::string& family, const std::vector<std::string>& fontFiles) = 0;

    // Renders UTF-8 text in white on transparent (drawTexture tints it), and its outline
    // when the style asks for one. An empty text, or an unknown family, gives nothing.
    // Line breaks ("\n") start new lines.
    virtual RenderedText renderText(std::string_view utf8, const TextStyle& style) = 0;

    // Starts a frame cleared to the colour.
    virtual void beginFrame(Color clear) = 0;

    // Draws the part `src` (in texture pixels) of the texture onto the quad, multiplied
    // by `tint` (its alpha is the opacity).
    virtual void drawTexture(const Texture& tex, const RectF& src, const Quad& dst, Color tint) = 0;

    // Fills a quad with a flat colour (alpha blended).
    virtual void fillQuad(const Quad& dst, Color color) = 0;

    // Draws a line `width` pixels thick.
    virtual void drawLine(PointF a, PointF b, float width, Color color) = 0;

    // Restricts drawing to a rectangle until cleared with std::nullopt.
    virtual void setClip(std::optional<RectI> clip) = 0;

    // Writes what has been drawn so far in this frame (the whole surface) to a file.
    virtual bool saveFrame(const std::string& path, ImageFormat format) = 0;

    // Draws into an offscreen image of the given pixel size instead of the surface while
    // `draw` runs, then writes that image to a file. Used to save a display group as an
    // image, including the parts that lie outside the visible screen.
    virtual bool renderToFile(int width, int height, Color clear, const std::function<void()>& draw,
                              const std::string& path, ImageFormat format) = 0;

    // Shows the finished frame (a no-op offscreen).
    virtual void endFrame() = 0;
};

}  // namespace engine
