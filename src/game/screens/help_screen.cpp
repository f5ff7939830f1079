#include "game/screens/help_screen.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/rect.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/play/game_screen.h"
#include "game/screens/screen_kit.h"
#include "game/shell/analytics.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr int64_t kFadeMs = 200;
constexpr float kTitleY = 24, kTitleSize = 24;
// Three panels side by side, each a picture with its line of text under it.
constexpr float kPanelStep = 152, kPanelW = 140, kPanelH = 112, kPanelY = 110;
constexpr float kStepTextTop = kPanelY + kPanelH / 2 + 8, kStepTextSize = 13, kStepTextH = 64;
constexpr float kStepTextWrap = kPanelW - 4;
constexpr float kKeysSize = 12, kKeysH = 34, kKeysWrap = 360;
constexpr float kBubbleSide = GameScreen::kBubbleSide;
// The lines of text are dark ink, which reads on the pale sea as it is.
constexpr engine::Color kInk{0.1f, 0.16f, 0.42f, 1.f};

// One frame of the play screen's bubble sheet (1 normal, 2 selected, 3 to 6 the pop).
engine::Sprite& bubbleFrame(engine::Group& parent, int frame, float side, float x, float y) {
    std::vector<engine::SpriteSequence> shown(1);
    shown[0].name = "shown", shown[0].start = frame, shown[0].count = 1;
    auto& s = parent.create<engine::Sprite>(platform().runtime.graphics(), imagePath("bubble_effects.png"),
                                            kBubbleSide, kBubbleSide, std::move(shown));
    s.xScale = s.yScale = side / kBubbleSide;
    s.x = x, s.y = y;
    return s;
}

// A text of the pictures: light, outlined, centred on (x, y).
engine::Text& pictureText(engine::Group& parent, const std::string& text, float size, const ColorTriple& color,
                          float x, float y) {
    auto& t = addText(parent, "", text, size, color, x, y);
    addOutline(t);
    return t;
}

}  // namespace

void HelpScreen::create() {
    auto& v = view();
    auto& title = addText(v, "help_title", lang->getString("help_title"), kTitleSize, primaryTextColor,
                          static_cast<float>(_W / 2), kTitleY);
    addOutline(title);
    // The three lines share one size: the largest at which the longest fits under its pane.
    float size = kStepTextSize * textScale();
    for (int n = 1; n <= 3; ++n)
        size = std::min(size, fittedHeight(lang->getString("help_step" + std::to_string(n)), size, kStepTextWrap,
                                           kStepTextH));
    for (int n = 1; n <= 3; ++n) {
        auto& panel = addStep(n, static_cast<float>(_W / 2) + kPanelStep * static_cast<float>(n - 2), size);
        (n == 1 ? pictureOfSelecting : n == 2 ? pictureOfPopping : pictureOfHearts)(panel);
    }
    // The keys, left of the back button.
    const float keysX = (static_cast<float>(_W) - kBackButtonSize - kCornerMargin) / 2;
    const std::string keys = lang->getString("help_keys");
    auto& gfx = platform().runtime.graphics();
    auto& line = v.create<engine::Text>(gfx, keys, fontName, fittedHeight(keys, kKeysSize * textScale(), kKeysWrap, kKeysH),
                                        kKeysWrap, engine::TextAlign::Center);
    line.name = "help_keys";
    line.fillColor = kInk;
    line.x = keysX, line.y = cornerBottomY(kBackButtonSize);
    if (comfort.largeText && line.size() < kKeysSize * textScale()) addContrastPlate(line);  // drawn smaller to fit
    back_ = addBackButton(v, [this] {
        if (leaving_) return;
        leaving_ = true;
        fadeOutThenGo(view(), kFadeMs, "home", 20);
    });
}

engine::Group& HelpScreen::addStep(int n, float x, float textSize) {
    auto& gfx = platform().runtime.graphics();
    auto& v = view();
    const std::string name = "help_step" + std::to_string(n);
    auto& panel = v.create<engine::Group>();
    panel.name = name;
    panel.x = x, panel.y = kPanelY;
    // A pale pane, as the play screen's answer panels stand on.
    auto& pane = panel.create<engine::Rect>(kPanelW, kPanelH, engine::Color{1, 1, 1, 0.28f});
    pane.stroke = {1, 1, 1, 0.6f};
    pane.strokeWidth = 1;
    pane.cornerRadius = 14;
    auto& line = v.create<engine::Text>(gfx, lang->getString(name), fontName, textSize, kStepTextWrap,
                                        engine::TextAlign::Center);
    line.name = name + "_text";
    line.fillColor = kInk;
    line.anchorY = 0;  // the lines hang from just under the pane, however many there are
    line.x = x, line.y = kStepTextTop;
    if (comfort.largeText && textSize < kStepTextSize * textScale()) addContrastPlate(line);  // drawn smaller to fit
    return panel;
}

void HelpScreen::pictureOfSelecting(engine::Group& panel) {
    // A bubble as it glows once it is tapped, with its equation.
    bubbleFrame(panel, 2, 84, 0, -2);
    pictureText(panel, "x + 4 = 9", 15, bubbleTextColor, 0, 0);
}

void HelpScreen::pictureOfPopping(engine::Group& panel) {
    auto& gfx = platform().runtime.graphics();
    // The answer's slot, tapped, and the bubble above it bursting with its points.
    constexpr float kSlotW = 66, kSlotH = 30, kSlotX = -24, kSlotY = 34;
    auto& slot = panel.create<engine::Image>(gfx, imagePath("2.png"), kSlotW, kSlotH);
    slot.x = kSlotX, slot.y = kSlotY;
    pictureText(panel, "5", 14, primaryTextColor, kSlotX, kSlotY);
    bubbleFrame(panel, 4, 62, kSlotX, -12);
    pictureText(panel, "+20", 17, bubbleTextColor, kSlotX, -12);
    // The points by height: the lower a bubble still is when it pops, the more it gives.
    constexpr float kGaugeX = 44, kGaugeTop = -44, kGaugeBottom = 30;
    auto& gauge = panel.create<engine::Rect>(3, kGaugeBottom - kGaugeTop, engine::Color{1, 1, 1, 0.75f});
    gauge.cornerRadius = 1.5f;
    gauge.x = kGaugeX, gauge.y = (kGaugeTop + kGaugeBottom) / 2;
    const char* points[] = {"5", "10", "20"};
    for (int i = 0; i < 3; ++i) {
        const float y = kGaugeTop + 6 + (kGaugeBottom - kGaugeTop - 12) * static_cast<float>(i) / 2;
        bubbleFrame(panel, 1, 14, kGaugeX, y);
        pictureText(panel, points[i], 11 + 2 * static_cast<float>(i), bubbleTextColor, kGaugeX + 16, y);
    }
}

void HelpScreen::pictureOfHearts(engine::Group& panel) {
    auto& gfx = platform().runtime.graphics();
    // Five hearts, one of them lost; then the cloud of a level's end with its score.
    constexpr float kHeartW = 18, kHeartH = 16, kHeartGap = 21, kHeartsY = -36;
    for (int i = 0; i < 5; ++i) {
        auto& heart = panel.create<engine::Image>(gfx, imagePath("heart.png"), kHeartW, kHeartH);
        heart.x = kHeartGap * static_cast<float>(i - 2), heart.y = kHeartsY;
        if (i == 4) heart.alpha = 0.25f;
    }
    constexpr float kCloudW = 104, kCloudH = 65, kCloudY = 14;
    auto& cloud = panel.create<engine::Image>(gfx, platform().files.resourcePath(cloudImage), kCloudW, kCloudH);
    cloud.y = kCloudY;
    pictureText(panel, lang->getString("score") + " : 400", 11, primaryTextColor, 0, kCloudY - 4);
    auto& balloon = panel.create<engine::Image>(gfx, imagePath("baloon1.png"), 18, 31);
    balloon.x = -54, balloon.y = kCloudY + 2;
    auto& other = panel.create<engine::Image>(gfx, imagePath("baloon2.png"), 18, 31);
    other.x = 54, other.y = kCloudY - 6;
}

void HelpScreen::show(engine::Phase phase) {
    if (auto* root = globalGroup.get()) root->insert(view());
    if (phase == engine::Phase::Will) {
        leaving_ = false;
        return;
    }
    fadeIn(view(), kFadeMs);
    gAnalytics::track("help");
}

void HelpScreen::dumpState(nlohmann::json& out) const { keyFocus::dumpFocus(out); }

std::vector<engine::DisplayObject*> HelpScreen::focusTargets() { return {back_.get()}; }

}  // namespace game
