/*
 * Builds the alert in its constructor as one group centred on the content area, so child positions
 * are relative to the panel's middle. The texts are made before the panel because their measured
 * heights decide its size; the shadows and panel are then inserted beneath them, and separators
 * and buttons go on top. A released button reaches answer(), which removes the dialog before
 * calling back.
 */
#include "engine/ui/alert_dialog.h"

#include <algorithm>

#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "engine/ui/pressable.h"

namespace engine {

namespace {
constexpr float kPad = 16, kGap = 6, kButtonHeight = 44, kRadius = 13;
constexpr Color kSeparator{0.8f, 0.8f, 0.82f, 1};
constexpr Color kPressed{0.85f, 0.85f, 0.87f, 1};

// One button of the row: a highlight under a centred label.
class AlertButton : public Pressable {
public:
    AlertButton(Graphics& gfx, AlertDialog& dialog, int index, const std::string& label, float w,
                const AlertStyle& style)
        : Pressable(w, kButtonHeight), dialog_(dialog), index_(index) {
        highlight_ = &create<Rect>(w, kButtonHeight, kPressed);
        highlight_->anchorX = highlight_->anchorY = 0;
        highlight_->isVisible = false;
        label_ = &create<Text>(gfx, label, style.font, style.buttonSize, 0, TextAlign::Center);
        label_->fillColor = style.buttonColor;
        label_->x = w / 2, label_->y = kButtonHeight / 2;
        name = "alert.button" + std::to_string(index);
    }
    const std::string* shownText() const override { return &label_->text(); }

private:
    void showPressed(bool pressed) override { highlight_->isVisible = pressed; }
    // answer() may free the dialog and this button with it, so no member may be touched
    // afterwards.
    void activated() override { dialog_.answer(index_); }

    AlertDialog& dialog_;
    int index_;
    Rect* highlight_;
    Text* label_;
};

// Adds a rectangle by its top left corner, at position `at` of the group (default: on top).
Rect& placeRect(Group& g, float x, float y, float w, float h, Color c, size_t at = Group::npos) {
    auto& r = static_cast<Rect&>(g.insertAt(at, std::make_unique<Rect>(w, h, c)));
    r.anchorX = r.anchorY = 0;
    r.x = x, r.y = y;
    return r;
}
}  // namespace

AlertDialog::AlertDialog(Graphics& gfx, std::string title, std::string message, std::vector<std::string> buttons,
                         Callback onAnswer, const AlertStyle& style)
    : title_(std::move(title)), message_(std::move(message)), buttons_(std::move(buttons)),
      onAnswer_(std::move(onAnswer)) {
    name = "alert";
    // An empty list becomes a single "OK", and labels beyond the third are dropped, so the index
    // reported is 1 to 3.
    if (buttons_.empty()) buttons_.push_back("OK");
    buttons_.resize(std::min<size_t>(buttons_.size(), 3));
    const Viewport& vp = gfx.viewport();
    x = vp.contentWidth / 2, y = vp.contentHeight / 2;

    // The dim layer reaches well past any margin so a resized window stays covered.
    auto& dim = placeRect(*this, -4 * vp.contentWidth, -4 * vp.contentHeight, 8 * vp.contentWidth,
                          8 * vp.contentHeight, {0, 0, 0, 0.4f});
    // Both listeners claim their event, so a touch or tap that misses the buttons does not go on
    // to what lies behind the alert.
    dim.addTouchListener([](TouchEvent&) { return true; });
    dim.addTapListener([](TapEvent&) { return true; });

    const float w = style.panelWidth, textW = w - 2 * kPad;
    auto addText = [&](const std::string& str, const std::string& font, float size, const char* id) -> Text* {
        // An empty string makes no text object; its height then counts as 0 below.
        if (str.empty()) return nullptr;
        auto& t = create<Text>(gfx, str, font, size, textW, TextAlign::Center);
        t.name = id;
        t.fillColor = {0, 0, 0, 1};
        t.anchorY = 0;
        return &t;
    };
    Text* titleText = addText(title_, style.boldFont, style.titleSize, "alert.title");
    Text* messageText = addText(message_, style.font, style.messageSize, "alert.message");
    const float th = titleText ? titleText->height() : 0, mh = messageText ? messageText->height() : 0;
    // The gap is added only when both texts exist. With heights 22 and 36, bodyH is 16 + 22 + 6 +
    // 36 + 16 = 96 and h is 140, so top is -70. The title starts at -54 and ends at -32, and the
    // message starts 6 lower at -26.
    const float bodyH = kPad + th + (th > 0 && mh > 0 ? kGap : 0) + mh + kPad;
    const float h = bodyH + kButtonHeight, left = -w / 2, top = -h / 2;
    if (titleText) titleText->y = top + kPad;
    if (messageText) messageText->y = top + bodyH - kPad - mh;

    // Under the texts: a soft shadow (wider, fainter layers first), then the panel.
    size_t at = 1;
    // Index 0 is the dim layer. The shadows take 1, 2 and 3, each pushing the texts up by one, and
    // the panel takes 4. A layer sticks out i points on each side and sits 2 points lower; for a
    // 270 point panel the widest is 276.
    for (int i = 3; i >= 1; --i) {
        auto& shadow = placeRect(*this, left - i, top - i + 2, w + 2 * i, h + 2 * i, {0, 0, 0, 0.05f}, at++);
        shadow.cornerRadius = kRadius + i;
    }
    placeRect(*this, left, top, w, h, {1, 1, 1, 1}, at).cornerRadius = kRadius;

    placeRect(*this, left, top + bodyH, w, 0.5f, kSeparator);
    const int n = static_cast<int>(buttons_.size());
    // Buttons share the width equally: three in a 270 point panel are 90 each.
    const float bw = w / n;
    for (int i = 0; i < n; ++i) {
        auto& b = create<AlertButton>(gfx, *this, i + 1, buttons_[i], bw, style);
        b.anchorX = b.anchorY = 0;
        b.x = left + i * bw, b.y = top + bodyH;
        // Added after both buttons it divides, so neither one's highlight covers the line.
        if (i > 0) placeRect(*this, b.x, b.y, 0.5f, kButtonHeight, kSeparator);
    }
}

bool AlertDialog::answer(int button) {
    if (answered_ || button < 1 || button > static_cast<int>(buttons_.size())) return false;
    answered_ = true;
    // The callback is moved to a local because removeSelf() can free onAnswer_ with the dialog.
    // Calling it last means the alert has already left its group when the callback runs.
    auto callback = std::move(onAnswer_);
    removeSelf();  // `this` may be freed from here on
    if (callback) callback(button);
    return true;
}

}  // namespace engine
