#include "game/screens/screen_kit.h"

#include <algorithm>

#include "engine/anim/tween.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/platform.h"

namespace game {

engine::Color toColor(const ColorTriple& c) {
    return {static_cast<float>(c.red) / 255.f, static_cast<float>(c.green) / 255.f,
            static_cast<float>(c.blue) / 255.f, 1.f};
}

std::string imagePath(const std::string& name) { return platform().files.resourcePath(drawableFolder + name); }

float cornerRightX(float size, int slot, float gap) {
    return static_cast<float>(_W - _X) - kCornerMargin - size / 2 - static_cast<float>(slot) * (size + gap);
}

float cornerBottomY(float size) { return static_cast<float>(_H - _Y) - kCornerMargin - size / 2; }

void fadeIn(engine::Group& view, int64_t ms) {
    view.alpha = 0;
    engine::TweenParams in;
    in.alpha = 1;
    in.time = ms;
    platform().runtime.tweens().to(view, std::move(in));
}

void fadeOutThenGo(engine::Group& view, int64_t ms, const std::string& scene, int64_t sceneFadeMs,
                   std::function<void()> after) {
    engine::TweenParams fade;
    fade.alpha = 0;
    fade.time = ms;
    fade.onComplete = [scene, sceneFadeMs, after = std::move(after)] {
        platform().runtime.scenes().gotoScene(scene, engine::Effect::Fade, sceneFadeMs);
        if (after) after();
    };
    platform().runtime.tweens().to(view, std::move(fade));
}

engine::Image& addBackButton(engine::Group& parent, std::function<void()> onTap) {
    auto& back = parent.create<engine::Image>(platform().runtime.graphics(), imagePath("back.png"), kBackButtonSize,
                                              kBackButtonSize);
    back.name = "back";
    back.x = cornerRightX(kBackButtonSize);
    back.y = cornerBottomY(kBackButtonSize);
    back.addTapListener([onTap = std::move(onTap)](engine::TapEvent&) {
        onTap();
        return true;
    });
    return back;
}

engine::Text& addText(engine::Group& parent, const std::string& name, const std::string& text, float size,
                      const ColorTriple& color, float x, float y) {
    auto& t = parent.create<engine::Text>(platform().runtime.graphics(), text, fontName, size);
    t.name = name;
    t.fillColor = toColor(color);
    t.x = x, t.y = y;
    return t;
}

void addShadow(engine::Text& text) {
    text.shadowColor = {0.1f, 0.2f, 0.45f, 0.45f};
    text.shadowOffset = std::max(0.75f, text.size() / 20);
}

void fitWidth(engine::Text& text, float maxWidth) {
    const float w = text.width();
    const float scale = w > maxWidth && w > 0 ? maxWidth / w : 1.f;
    text.xScale = text.yScale = scale;
}

}  // namespace game
