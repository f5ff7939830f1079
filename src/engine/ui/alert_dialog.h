#pragma once
// The engine's own modal alert: a dimmed layer over the whole screen that takes every
// touch, and a white rounded panel with a bold title, a message (line breaks kept) and
// one to three buttons side by side. Choosing a button closes the alert and calls back
// once with the button's 1-based index.
#include <functional>
#include <string>
#include <vector>

#include "engine/display/graphics.h"
#include "engine/display/group.h"

namespace engine {

struct AlertStyle {
    std::string font = "system", boldFont = "system-bold";
    float titleSize = 18, messageSize = 15, buttonSize = 17;
    float panelWidth = 270;
    Color buttonColor{0, 0.478f, 1, 1};
};

class AlertDialog : public Group {
public:
    using Callback = std::function<void(int button)>;

    // Lays itself out around the centre of the content area.
    AlertDialog(Graphics& gfx, std::string title, std::string message, std::vector<std::string> buttons,
                Callback onAnswer, const AlertStyle& style = {});

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& buttons() const { return buttons_; }

    // Closes the alert (removeSelf) and calls back; false for an index out of range or
    // when it was answered already.
    bool answer(int button);

private:
    std::string title_, message_;
    std::vector<std::string> buttons_;
    Callback onAnswer_;
    bool answered_ = false;
};

}  // namespace engine
