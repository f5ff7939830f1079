#include "game/play/first_answer_guide.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/play/game_screen.h"
#include "game/screens/key_focus.h"
#include "game/screens/screen_kit.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr float kHandW = 40, kHandH = 48;
// The fingertip in the picture, as a fraction of its size: the point placed on a target.
constexpr float kTipX = 14.f / kHandW, kTipY = 2.5f / kHandH;
constexpr float kBubbleRadius = GameScreen::kBubbleSide / 2;
constexpr float kTextY = 72;          // under the clouds, above the rising bubbles' top
constexpr float kFollowMs = 70;       // how quickly the hand catches up with its target
constexpr float kFadeMs = 180;

}  // namespace

void FirstAnswerGuide::build(engine::Group& view) {
    active_ = !guideDone(gameData);
    if (!active_) return;
    auto& gfx = platform().runtime.graphics();
    auto& g = view.create<engine::Group>();
    g.name = "guide";
    auto& text = g.create<engine::Text>(gfx, "", fontName, 14.f * textScale(), static_cast<float>(_W) * 0.55f,
                                        engine::TextAlign::Center);
    text.name = "guide_text";
    text.fillColor = toColor(bubbleTextColor);
    text.x = static_cast<float>(_W) / 2, text.y = kTextY;
    text.alpha = 0;
    addOutline(text);
    if (comfort.largeText) plate_ = addContrastPlate(text);
    auto& hand = g.create<engine::Image>(gfx, imagePath("guide_hand.png"), kHandW, kHandH);
    hand.name = "guide_hand";
    hand.anchorX = kTipX, hand.anchorY = kTipY;
    hand.alpha = 0;
    group_ = g, hand_ = hand, text_ = text;
    platform().runtime.addEnterFrame([this](int64_t now) { frame(now); }, engine::Handle<engine::Trackable>(g));
}

void FirstAnswerGuide::end() {
    if (!active_) return;
    active_ = false;
    pointing_ = nullptr;
    setGuideDone(gameData);
    if (auto* g = group_.get()) g->isVisible = false;
}

// Moves the hand's fingertip towards (x, y), turned by `rotation`; it jumps there when it
// has just appeared, and otherwise glides, so that it follows a rising bubble smoothly and
// travels visibly from the bubble to its answer.
void FirstAnswerGuide::place(float x, float y, float rotation, float dt) {
    const float k = placed_ ? std::min(1.f, dt / kFollowMs) : 1.f;
    handX_ += (x - handX_) * k;
    handY_ += (y - handY_) * k;
    handRotation_ += (rotation - handRotation_) * k;
    placed_ = true;
}

void FirstAnswerGuide::frame(int64_t now) {
    engine::Image* hand = hand_.get();
    engine::Text* text = text_.get();
    if (!active_ || !hand || !text) return;
    const float dt = static_cast<float>(std::clamp<int64_t>(now - lastFrame_, 0, 100));
    const bool playing = screen_.playing();
    pointing_ = nullptr;
    if (playing && screen_.selectionActive()) {
        // The slot that answers the selection, pointed at from the play area's side.
        if (const engine::DisplayObject* slot = screen_.slotObject(screen_.rightSlot(screen_.selectedBubble()))) {
            const engine::RectF b = slot->contentBounds();
            const bool left = b.x + b.w / 2 < static_cast<float>(_W) / 2;
            place(left ? b.x + b.w - 6 : b.x + 6, b.y + b.h / 2, left ? -90.f : 90.f, dt);
            pointing_ = "answer";
        }
    } else if (playing) {
        // The lowest bubble wholly in view, pointed at from its right (beyond its
        // equation's plate, where large text makes that wider than the bubble).
        screen_.bubblesInPlay(inPlay_);
        for (int bubble : inPlay_) {
            const engine::DisplayObject* g = screen_.bubbleObject(bubble);
            if (!g || g->y + kBubbleRadius > static_cast<float>(_H) || g->y - kBubbleRadius < 0) continue;
            const engine::RectF b = g->contentBounds();
            place(std::max(g->x + kBubbleRadius, b.x + b.w + 2) - 4, g->y + 4, -90.f, dt);
            pointing_ = "bubble";
            break;
        }
    }
    lastFrame_ = now;
    const float step = dt / kFadeMs;
    hand->alpha = std::clamp(hand->alpha + (pointing_ ? step : -step), 0.f, 1.f);
    if (hand->alpha <= 0) placed_ = false;  // it appears at its next target, not on the way there
    // A gentle bob along the finger, so that the eye finds it.
    const float bob = 2.5f * static_cast<float>(std::sin(static_cast<double>(now) / 160.0));
    const float turn = handRotation_ * static_cast<float>(M_PI) / 180.f;
    hand->x = handX_ - bob * std::sin(turn);
    hand->y = handY_ + bob * std::cos(turn);
    hand->rotation = handRotation_;

    const bool keys = keyFocus::inUse();
    if (keys != keysShown_ || text->text().empty()) {
        keysShown_ = keys;
        text->setText(lang->getString(keys ? "guide_keys" : "guide_tap"));
        fitPlate(plate_.get(), *text);
    }
    text->alpha = std::clamp(text->alpha + (playing ? step : -step), 0.f, 1.f);
    if (auto* plate = plate_.get()) plate->alpha = text->alpha;
}

}  // namespace game
