#include "game/play/answer_feedback.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "game/globals.h"
#include "game/platform.h"

namespace game {
namespace {

const engine::Color kFlash{0.93f, 0.16f, 0.14f, 1.f};
const engine::Color kGlow{1.f, 0.84f, 0.22f, 1.f};   // the game's warm yellow
constexpr float kShakePoints = 5;

}  // namespace

void AnswerFeedback::addSlot(engine::Group& panel, engine::PushButton& slot, engine::Text& label) {
    const engine::RectF size = slot.localBounds();
    const float slotW = size.w, slotH = size.h;
    auto& glow = panel.create<engine::Rect>(slotW + 4, slotH + 8, engine::Color{kGlow.r, kGlow.g, kGlow.b, 0.25f});
    glow.name = slot.name + "_right";
    glow.cornerRadius = (slotH + 8) / 2;
    glow.stroke = kGlow;
    glow.strokeWidth = 3;
    glow.x = slot.x, glow.y = slot.y;
    glow.isVisible = false;
    panel.insertAt(panel.indexOf(slot), glow);  // behind the slot: a halo round its rim
    auto& flash = panel.create<engine::Rect>(slotW - 4, slotH - 4, engine::Color{kFlash.r, kFlash.g, kFlash.b, 0.6f});
    flash.name = slot.name + "_wrong";
    flash.cornerRadius = (slotH - 4) / 2;
    flash.x = slot.x, flash.y = slot.y;
    flash.isVisible = false;
    panel.insertAt(panel.indexOf(label), flash);  // over the button, under its text
    Slot s;
    s.button = slot, s.label = label, s.flash = flash, s.glow = glow;
    s.restX = slot.x;
    slots_.push_back(std::move(s));
    if (!clock_) {
        clock_ = &platform().runtime.graphics().clock();
        clock_->add(this);
    }
}

AnswerFeedback::~AnswerFeedback() {
    if (clock_) clock_->remove(this);
}

// The app was away for `ms`: every effect keeps the time it had left (one already over
// stays over).
void AnswerFeedback::postpone(int64_t ms) {
    for (Slot& s : slots_) s.wrongUntil += ms, s.rightUntil += ms;
    busyUntil_ += ms;
}

void AnswerFeedback::wrongAnswer(int wrong, int right) {
    const int64_t now = platform().runtime.now();
    if (wrong >= 1 && static_cast<size_t>(wrong) <= slots_.size()) slots_[static_cast<size_t>(wrong - 1)].wrongUntil = now + kWrongMs;
    if (right >= 1 && static_cast<size_t>(right) <= slots_.size()) slots_[static_cast<size_t>(right - 1)].rightUntil = now + kRightMs;
    busyUntil_ = std::max(busyUntil_, now + std::max(kWrongMs, kRightMs));
    busy_ = true;
    advance(now);  // shown from this frame on
}

void AnswerFeedback::advance(int64_t now) {
    if (!busy_) return;  // everything is at rest and hidden
    busy_ = now < busyUntil_;  // this pass puts everything back when the last effect ends
    for (Slot& s : slots_) {
        engine::Rect* flash = s.flash.get();
        engine::Rect* glow = s.glow.get();
        if (flash) {
            const bool on = now < s.wrongUntil;
            const float left = on ? static_cast<float>(s.wrongUntil - now) / static_cast<float>(kWrongMs) : 0.f;
            flash->isVisible = on;
            flash->alpha = 0.35f + 0.65f * left;
            // A shake that dies away: a few quick swings to either side of the slot's place.
            const float dx = on ? kShakePoints * left * static_cast<float>(std::sin(static_cast<double>(now) / 12.0)) : 0.f;
            for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(s.button.get()),
                                             static_cast<engine::DisplayObject*>(s.label.get()),
                                             static_cast<engine::DisplayObject*>(flash)})
                if (o) o->x = s.restX + dx;
        }
        if (glow) {
            const bool on = now < s.rightUntil;
            glow->isVisible = on;
            // Two soft pulses over its time.
            const double t = on ? static_cast<double>(kRightMs - (s.rightUntil - now)) / static_cast<double>(kRightMs) : 0;
            glow->alpha = on ? static_cast<float>(0.6 + 0.4 * std::cos(t * 4 * M_PI)) : 0.f;
        }
    }
}

}  // namespace game
