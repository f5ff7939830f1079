/*
 * Turns four bundled font files into paths and registers three family names on the canvas, each
 * with one marker face ahead of the same two fallbacks.
 */
#include "game/shell/fonts.h"

namespace game {

void registerFonts(engine::Canvas& canvas, const engine::Files& files) {
    const std::string marker = files.resourcePath("fonts/marker.ttf");
    const std::string markerBold = files.resourcePath("fonts/marker-bold.ttf");
    const std::string fallback = files.resourcePath("fonts/fallback.ttf");
    const std::string cjk = files.resourcePath("fonts/cjk.ttc");
    // This family leads with the bold file, so its list equals the system-bold one; only
    // kSystemFont starts with marker.ttf.
    canvas.registerFontFamily(kMarkerFont, {markerBold, fallback, cjk});
    canvas.registerFontFamily(kSystemFont, {marker, fallback, cjk});
    canvas.registerFontFamily(kSystemBoldFont, {markerBold, fallback, cjk});
}

}  // namespace game
