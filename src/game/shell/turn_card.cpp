#include "game/shell/turn_card.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/display/line.h"
#include "engine/display/rect.h"
#include "engine/display/text.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/shell/fonts.h"

namespace game {
namespace {

// The game's colours: the ink of its menus, the splash's sky, the orange of its bars.
constexpr engine::Color kInk{31 / 255.f, 58 / 255.f, 104 / 255.f, 1};
constexpr engine::Color kSky{242 / 255.f, 251 / 255.f, 1, 1};
constexpr engine::Color kScreen{205 / 255.f, 227 / 255.f, 239 / 255.f, 1};
constexpr engine::Color kOrange{1, 159 / 255.f, 26 / 255.f, 1};

// The panel's own size in points; it is scaled down to fit a smaller screen.
constexpr float kPanelW = 360, kPanelH = 300, kMargin = 12;
// The device turns a quarter clockwise and back: upright, turning, on its side, back.
constexpr int64_t kUpright = 500, kTurn = 800, kSide = 1200, kBack = 500;
constexpr int64_t kCycle = kUpright + kTurn + kSide + kBack;

engine::Rect& addRect(engine::Group& g, float x, float y, float w, float h, engine::Color fill, float radius) {
    auto& r = g.create<engine::Rect>(w, h, fill);
    r.x = x, r.y = y;
    r.cornerRadius = radius;
    return r;
}

// An arc of the circle of `radius` from angle `from` to `to` (degrees, clockwise on the
// screen from the right), with an arrowhead at its end.
void addArrow(engine::Group& g, float radius, float from, float to) {
    constexpr float kDeg = std::numbers::pi_v<float> / 180;
    std::vector<engine::PointF> arc;
    for (int i = 0; i <= 12; ++i) {
        const float a = (from + (to - from) * static_cast<float>(i) / 12) * kDeg;
        arc.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    const engine::PointF tip = arc.back();
    const float a = to * kDeg;
    const float tx = -std::sin(a), ty = std::cos(a);  // the way the arc runs at its end
    const float nx = std::cos(a), ny = std::sin(a);
    constexpr float kHead = 11;
    g.create<engine::Line>(std::move(arc), 5, kOrange);
    g.create<engine::Line>(std::vector<engine::PointF>{{tip.x - kHead * (tx + 0.6f * nx), tip.y - kHead * (ty + 0.6f * ny)},
                                                       tip,
                                                       {tip.x - kHead * (tx - 0.6f * nx), tip.y - kHead * (ty - 0.6f * ny)}},
                           5, kOrange);
}

float easeInOut(float f) { return f * f * (3 - 2 * f); }

// The device's turn (degrees) at `ms` into the card's cycle.
float turnAt(int64_t ms) {
    const int64_t t = ms % kCycle;
    if (t < kUpright) return 0;
    if (t < kUpright + kTurn) return 90 * easeInOut(static_cast<float>(t - kUpright) / kTurn);
    if (t < kUpright + kTurn + kSide) return 90;
    return 90 * (1 - easeInOut(static_cast<float>(t - kUpright - kTurn - kSide) / kBack));
}

}  // namespace

engine::Cover makeTurnCard(engine::Runtime& rt) {
    auto card = std::make_unique<engine::Group>();
    card->name = "rotate_card";
    // The paused game shows dimly through the veil, which covers the whole screen.
    auto& veil = addRect(*card, 0, 0, 1, 1, {kInk.r, kInk.g, kInk.b, 0.82f}, 0);
    veil.anchorX = veil.anchorY = 0;
    auto& panel = card->create<engine::Group>();
    auto& plate = addRect(panel, 0, 0, kPanelW, kPanelH, kSky, 26);
    plate.stroke = kInk;
    plate.strokeWidth = 4;
    // The device in the panel's upper part, between two arrows that show the way it turns.
    auto& turning = panel.create<engine::Group>();
    turning.y = -38;
    addArrow(turning, 78, -150, -105);
    addArrow(turning, 78, 30, 75);
    auto& device = turning.create<engine::Group>();
    device.name = "rotate_card_device";
    addRect(device, 0, 0, 66, 114, kInk, 13);
    addRect(device, 0, -4, 54, 88, kScreen, 5);
    addRect(device, -8, 8, 22, 22, kOrange, 11);  // a bubble rising on its screen
    addRect(device, 10, -18, 14, 14, {1, 1, 1, 1}, 7);
    addRect(device, 0, 48, 8, 8, kScreen, 4);
    auto& line = panel.create<engine::Text>(rt.graphics(), lang ? lang->getString("turn_device") : "Turn your device to play",
                                            kMarkerFont, 24, kPanelW - 28, engine::TextAlign::Center);
    line.name = "rotate_card_text";
    line.fillColor = kInk;
    line.y = 100;

    // The card covers the visible screen as it is now (a resize while it is up moves it).
    auto animate = [&rt, &veil, &panel, &device](int64_t shownMs) {
        const engine::Viewport& vp = rt.graphics().viewport();
        const float x0 = vp.screenOriginX(), y0 = vp.screenOriginY(), w = vp.screenWidth(), h = vp.screenHeight();
        veil.x = x0, veil.y = y0;
        veil.setSize(w, h);
        const float s = std::max(0.1f, std::min({1.f, (w - 2 * kMargin) / kPanelW, (h - 2 * kMargin) / kPanelH}));
        panel.xScale = panel.yScale = s;
        panel.x = x0 + w / 2, panel.y = y0 + h / 2;
        device.rotation = turnAt(shownMs);
    };
    return {std::move(card), std::move(animate)};
}

void installTurnCard(engine::Runtime& rt) {
    rt.setUprightCover([&rt] { return makeTurnCard(rt); });
}

}  // namespace game
