/*
 * An editable line of text made of a box, a label and a caret. The edits change text_, and show()
 * then brings the three children into line with the text and the focus, so each change has to end
 * there.
 */
#include "engine/ui/text_field.h"

#include <utility>
#include <vector>

#include "core/utf8.h"

namespace engine {
namespace {
constexpr float kPadding = 6;
constexpr float kCaretWidth = 1.5f;
}  // namespace

TextField::TextField(Graphics& gfx, const std::string& fieldName, size_t maxChars, TextFieldStyle style)
    : maxChars_(maxChars), style_(std::move(style)) {
    name = fieldName;
    box_ = &create<Rect>(style_.width, style_.height, style_.fill);
    box_->name = fieldName + "_box";
    box_->cornerRadius = 5;
    box_->strokeWidth = 1.5f;
    label_ = &create<Text>(gfx, "", style_.font, style_.fontSize);
    label_->name = fieldName + "_text";
    label_->fillColor = style_.ink;
    label_->anchorX = 0;
    // Measured from the middle of the field: a width of 200 puts the text's left edge at -94.
    label_->x = -style_.width / 2 + kPadding;
    caret_ = &create<Rect>(kCaretWidth, style_.fontSize * 1.2f, style_.ink);
    caret_->name = fieldName + "_caret";
    show();
}

size_t TextField::length() const { return core::decodeUtf8(text_).size(); }

void TextField::setText(std::string_view text) {
    text_.clear();
    // Goes through type() so that the length limit and the character filter hold here too.
    type(text);
    show();
}

bool TextField::type(std::string_view typed) {
    // Counts code points, not bytes: "é" as one code point takes two bytes but uses up one place.
    size_t count = length();
    bool added = false;
    for (char32_t c : core::decodeUtf8(core::validUtf8(typed))) {
        if (count >= maxChars_) break;
        if (c < 0x20 || (c >= 0x7f && c < 0xa0)) continue;  // no control characters
        core::appendUtf8(text_, c);
        ++count;
        added = true;
    }
    show();
    return added;
}

bool TextField::backspace() {
    // Decoded first, so that a character of several bytes goes as a whole.
    std::vector<char32_t> chars = core::decodeUtf8(text_);
    if (chars.empty()) return false;
    chars.pop_back();
    text_.clear();
    for (char32_t c : chars) core::appendUtf8(text_, c);
    show();
    return true;
}

void TextField::setFocused(bool focused) {
    focused_ = focused;
    show();
}

void TextField::show() {
    label_->setText(text_);
    box_->stroke = focused_ ? style_.focusEdge : style_.edge;
    caret_->alpha = focused_ ? 1.f : 0.f;
    // Needs the label's new text set above, since the caret stands just past its measured width.
    caret_->x = label_->x + (text_.empty() ? 0 : label_->width()) + kCaretWidth;
}

}  // namespace engine
