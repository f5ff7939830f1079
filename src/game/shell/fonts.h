#pragma once
// The font families texts are drawn in. Each family tries the bundled fonts in order,
// so that every glyph is found: the rounded marker face (Latin, Cyrillic, maths signs),
// a plain bold face, and the CJK face (Chinese and Korean).
#include "engine/io/files.h"
#include "engine/render/canvas.h"

namespace game {

// The family the edition's texts use, and the system families of the splash screen.
inline constexpr const char* kMarkerFont = "Marker Felt";
inline constexpr const char* kSystemFont = "system";
inline constexpr const char* kSystemBoldFont = "system-bold";

void registerFonts(engine::Canvas& canvas, const engine::Files& files);

}  // namespace game
