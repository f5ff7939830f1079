#include "game/screens/screen_kit.h"

#include "engine/io/files.h"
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

}  // namespace game
