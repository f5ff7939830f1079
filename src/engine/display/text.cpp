/*
 * Turns a string into glyph and outline textures through the canvas and draws them tinted with the
 * object's colours. Setters only mark the rendering stale; the next bounds query or draw renders
 * again, so several changes in a row cost one rendering. Textures are sized in pixels, and
 * dividing by the pixel scale brings them back to points for layout.
 */
#include "engine/display/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/pixel_snap.h"

namespace engine {

Text::Text(Graphics& gfx, std::string text, std::string font, float size, float wrapWidth, TextAlign align)
    : gfx_(gfx), text_(std::move(text)), font_(std::move(font)), size_(size), wrap_(wrapWidth), align_(align) {}

void Text::setText(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    generation_ = -1;
}

void Text::setFont(std::string_view font, float size) {
    if (font == font_ && size == size_) return;
    font_ = font;
    size_ = size;
    generation_ = -1;
}

void Text::setWrapWidth(float points) {
    if (points == wrap_) return;
    wrap_ = points;
    generation_ = -1;
}

void Text::setAlign(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    generation_ = -1;
}

void Text::ensureRendered() const {
    const float s = gfx_.pixelScale();
    // At least one pixel when an outline is wanted: 1.5 points at scale 2 give 3 pixels, 1 point
    // at scale 0.4 still gives 1.
    const int outline = outlineColor.a > 0 && outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * s))) : 0;
    const bool fresh = generation_ == gfx_.scaleGeneration();
    // The outline fields are public and have no setter to mark the text stale, so the width in
    // pixels is compared here. Colours are applied when drawing and need no new rendering.
    if (fresh && outline == outlinePixels_) return;
    // The text and its outline in one layout, so that they always have the same lines.
    const TextStyle style{font_, size_ * s, static_cast<int>(wrap_ * s + 0.5f), align_, outline};
    RenderedText rendered = gfx_.canvas().renderText(text_, style);
    texture_ = std::move(rendered.glyphs);
    outline_ = std::move(rendered.outline);
    outlinePixels_ = outline;
    generation_ = gfx_.scaleGeneration();
}

void Text::releaseRendered() {
    texture_.reset();
    outline_.reset();
    // Without this, the text would count as fresh and draw nothing after the textures are gone.
    generation_ = -1;
}

RectF Text::localBounds() const {
    // The size comes from the texture, so measuring may render the text before it is ever drawn.
    ensureRendered();
    const float s = gfx_.pixelScale();
    const float w = texture_ ? texture_->width() / s : 0, h = texture_ ? texture_->height() / s : 0;
    return {0, 0, wrap_ > 0 ? wrap_ : w, h};
}

void Text::draw(Canvas& canvas, const Affine& toPixels, float opacity) {
    ensureRendered();
    if (!texture_) return;
    const float s = gfx_.pixelScale();
    const float w = texture_->width() / s, h = texture_->height() / s;
    // With a wrap width of 200 and a texture 120 wide, 80 are left over: x0 is 0, 40 or 80 for
    // left, centre or right.
    const float room = wrap_ > 0 ? wrap_ - w : 0;
    const float x0 = align_ == TextAlign::Left ? 0 : align_ == TextAlign::Center ? room / 2 : room;
    const RectF src{0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
    if (shadowColor.a > 0) {
        const float d = shadowOffset;
        canvas.drawTexture(*texture_, src, snapImageQuad(quadOf(toPixels, {x0 + d, d, w, h})),
                           {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * opacity});
    }
    // If the text is 100 wide and the outline 104, the outline starts 2 points further left.
    if (outline_) {
        // Centred under the text: it is larger by the outline's width on every side.
        const float ow = outline_->width() / s, oh = outline_->height() / s;
        const RectF osrc{0, 0, static_cast<float>(outline_->width()), static_cast<float>(outline_->height())};
        canvas.drawTexture(*outline_, osrc, snapImageQuad(quadOf(toPixels, {x0 - (ow - w) / 2, -(oh - h) / 2, ow, oh})),
                           {outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * opacity});
    }
    canvas.drawTexture(*texture_, src, snapImageQuad(quadOf(toPixels, {x0, 0, w, h})),
                       {fillColor.r, fillColor.g, fillColor.b, fillColor.a * opacity});
}

}  // namespace engine
