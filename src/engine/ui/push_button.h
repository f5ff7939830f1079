#pragma once
// A button drawn from a default image and a pressed ("over") image at a given size, with
// an optional centred label. onRelease gets the button's id when a touch that began on
// it is released on it.
#include <functional>
#include <string>

#include "engine/display/graphics.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/ui/pressable.h"

namespace engine {

struct PushButtonOptions {
    std::string id;
    std::string defaultFile, overFile;
    Color overTint{1, 1, 1, 1};  // multiplies the pressed image (the same file can then serve for both)
    float width = 0, height = 0;
    std::string label;
    std::string font = "system";
    float fontSize = 14;
    Color labelColor{0, 0, 0, 1}, labelOverColor{0, 0, 0, 1};
    std::function<void(const std::string& id)> onPress, onRelease;
};

class PushButton : public Pressable {
public:
    PushButton(Graphics& gfx, PushButtonOptions options);

    const std::string& id() const { return options_.id; }
    void setLabel(std::string_view text);
    Text* label() { return label_; }
    const std::string* shownText() const override;

private:
    void showPressed(bool pressed) override;
    void began() override;
    void activated() override;

    PushButtonOptions options_;
    Image* default_ = nullptr;
    Image* over_ = nullptr;
    Text* label_ = nullptr;
};

}  // namespace engine
