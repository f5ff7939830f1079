#pragma once
// A one-line text entry: a box with the text in it, left-aligned, and a caret after the
// last character while the field has the keyboard's focus. It holds at most `maxChars`
// characters (counted as Unicode code points, not bytes) of valid UTF-8 without control
// characters. The field takes no input by itself: its screen hands it what is typed
// (type(), backspace()) or what the device's input box answered (setText()).
//
// Named NAME, its parts are NAME_box (the box, which takes the taps), NAME_text and
// NAME_caret. The field's shown text is its content, so the dump lists it as its `text`.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/display/graphics.h"
#include "engine/display/group.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"

namespace engine {

struct TextFieldStyle {
    float width = 160, height = 26;
    std::string font = "system";
    float fontSize = 14;
    Color ink{0, 0, 0, 1}, fill{1, 1, 1, 1}, edge{0, 0, 0, 1}, focusEdge{0, 0, 1, 1};
};

class TextField : public Group {
public:
    TextField(Graphics& gfx, const std::string& fieldName, size_t maxChars, TextFieldStyle style = {});

    const std::string& text() const { return text_; }
    // Replaces the content (what does not fit, and control characters, left out).
    void setText(std::string_view text);
    // Adds typed text at the caret (the end), as much of it as fits; false when nothing
    // could be added.
    bool type(std::string_view typed);
    // Takes the last character back; false when there was none.
    bool backspace();
    size_t length() const;

    void setFocused(bool focused);
    bool focused() const { return focused_; }
    Rect& box() { return *box_; }

    const std::string* shownText() const override { return &text_; }

private:
    void show();

    size_t maxChars_;
    TextFieldStyle style_;
    std::string text_;
    bool focused_ = false;
    Rect* box_ = nullptr;
    Text* label_ = nullptr;
    Rect* caret_ = nullptr;
};

}  // namespace engine
