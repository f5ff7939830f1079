#pragma once
// A UTF-8 text in a font family at a size in points, rendered by the canvas at the pixel
// scale so it stays sharp. It is rendered again only when its string, font, size, wrap
// width or alignment changes, or when the pixel scale does.
#include <string>
#include <string_view>

#include "engine/display/display_object.h"
#include "engine/display/graphics.h"

namespace engine {

class Text : public DisplayObject {
public:
    Text(Graphics& gfx, std::string text, std::string font, float size, float wrapWidth = 0,
         TextAlign align = TextAlign::Left);

    Color fillColor;
    // A copy of the text drawn first, `shadowOffset` points down and to the right, in
    // this colour, so that light text reads on a light background. Transparent (the
    // default): no shadow.
    Color shadowColor{0, 0, 0, 0};
    float shadowOffset = 1;
    // An outline `outlineWidth` points wide (at least one pixel) around every glyph, in
    // this colour, drawn under the text (and over the shadow): light text keeps its edge
    // on light and busy backgrounds alike. It is rendered once with the text, not drawn
    // as copies, laid out together with the text so that both have the same lines.
    // Transparent (the default): no outline.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 1;

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    void setFont(std::string_view font, float size);
    // Width in points at which lines wrap (0 = only at line breaks). With a wrap width
    // the object is that wide and lines are aligned within it.
    void setWrapWidth(float points);
    void setAlign(TextAlign align);
    const std::string& font() const { return font_; }
    float size() const { return size_; }

    RectF localBounds() const override;
    void draw(Canvas& canvas, const Affine& toPixels, float opacity) override;
    const std::string* shownText() const override { return &text_; }
    void releaseRendered() override;
    // Whether it holds a rendering (its glyphs or outline) now.
    bool holdsRendering() const { return texture_ != nullptr || outline_ != nullptr; }

private:
    void ensureRendered() const;

    Graphics& gfx_;
    std::string text_, font_;
    float size_, wrap_;
    TextAlign align_;
    mutable TexturePtr texture_, outline_;
    mutable int generation_ = -1;  // scale generation it was rendered at; -1 = stale
    mutable int outlinePixels_ = 0;  // of outline_, as rendered
};

}  // namespace engine
