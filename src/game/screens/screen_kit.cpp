#include "game/screens/screen_kit.h"

#include <algorithm>

#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/platform.h"

namespace game {

engine::Color toColor(const ColorTriple& c) {
    return {static_cast<float>(c.red) / 255.f, static_cast<float>(c.green) / 255.f,
            static_cast<float>(c.blue) / 255.f, 1.f};
}

engine::Color bubbleLabelColor() { return toColor(bubbleTextColor); }

std::string imagePath(const std::string& name) { return platform().files.resourcePath(drawableFolder + name); }

float cornerRightX(float size, int slot, float gap) {
    return static_cast<float>(_W - _X) - kCornerMargin - size / 2 - static_cast<float>(slot) * (size + gap);
}

float cornerBottomY(float size) { return static_cast<float>(_H - _Y) - kCornerMargin - size / 2; }

namespace {

// The largest size up to `size` at which every word of `text` (or the whole text, when it
// does not wrap) is at most `width` points wide.
float fittedSize(const std::string& text, float size, float width, bool byWord) {
    auto& gfx = platform().runtime.graphics();
    float widest = 0;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = byWord ? text.find_first_of(" \n", begin) : std::string::npos;
        if (end == std::string::npos) end = text.size();
        if (end > begin) {
            const engine::Text probe(gfx, text.substr(begin, end - begin), fontName, size);
            widest = std::max(widest, probe.width());
        }
        begin = end + 1;
    }
    return widest > width ? size * width / widest : size;
}

}  // namespace

engine::PushButton& bubbleButton(engine::Group& parent, float x, float y, BubbleButtonSpec spec,
                                 engine::Text** label) {
    auto& gfx = platform().runtime.graphics();
    engine::PushButtonOptions o;
    o.id = spec.id;
    o.defaultFile = o.overFile = imagePath(spec.file);
    o.overTint = {0.8f, 0.86f, 1.f, 1.f};  // a pressed bubble darkens a little
    o.width = spec.width, o.height = spec.height;
    if (spec.onPress) o.onPress = [f = std::move(spec.onPress)](const std::string&) { f(); };
    if (spec.onRelease) o.onRelease = [f = std::move(spec.onRelease)](const std::string&) { f(); };
    auto& button = parent.create<engine::PushButton>(gfx, std::move(o));
    button.name = spec.name;
    button.x = x, button.y = y;
    const float size = spec.fitWidth > 0 ? fittedSize(spec.text, spec.fontSize, spec.fitWidth, spec.wrapWidth > 0)
                                         : spec.fontSize;
    auto& text = parent.create<engine::Text>(gfx, spec.text, fontName, size, spec.wrapWidth, engine::TextAlign::Center);
    text.name = spec.name + "_label";
    text.fillColor = spec.labelColor.value_or(bubbleLabelColor());
    text.x = x, text.y = y + spec.labelDy;
    if (label) *label = &text;
    return button;
}

}  // namespace game
