/*
 * Creates the images and label once, then only switches visibility and colour as the press
 * changes. The options are kept because the callbacks, id and label colours are needed later.
 */
#include "engine/ui/push_button.h"

namespace engine {

PushButton::PushButton(Graphics& gfx, PushButtonOptions options)
    : Pressable(options.width, options.height), options_(std::move(options)) {
    const float w = options_.width, h = options_.height;
    default_ = &create<Image>(gfx, options_.defaultFile, w, h);
    default_->x = w / 2, default_->y = h / 2;
    // Without this file over_ stays null, and a press shows through the label colour alone.
    if (!options_.overFile.empty()) {
        over_ = &create<Image>(gfx, options_.overFile, w, h);
        over_->x = w / 2, over_->y = h / 2;
        over_->isVisible = false;
        over_->tint = options_.overTint;
    }
    label_ = &create<Text>(gfx, options_.label, options_.font, options_.fontSize, 0, TextAlign::Center);
    label_->x = w / 2, label_->y = h / 2;
    label_->fillColor = options_.labelColor;
}

void PushButton::setLabel(std::string_view text) { label_->setText(text); }

const std::string* PushButton::shownText() const { return label_->text().empty() ? nullptr : &label_->text(); }

void PushButton::showPressed(bool pressed) {
    if (over_) {
        default_->isVisible = !pressed;
        over_->isVisible = pressed;
    }
    label_->fillColor = pressed ? options_.labelOverColor : options_.labelColor;
}

void PushButton::began() {
    if (options_.onPress) options_.onPress(options_.id);
}

void PushButton::activated() {
    // A cancelled touch or one released elsewhere does not get here, so onPress can run without a
    // matching onRelease.
    if (options_.onRelease) options_.onRelease(options_.id);
}

}  // namespace engine
