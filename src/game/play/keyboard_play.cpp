/*
 * Turns key presses on the play screen into the calls a touch would make: bubbleClick,
 * answerClick, pauseGame, or a press on the pause popup's first button. Typed characters gather in
 * entry_, which onKey edits and the per-frame callback draws in a small box beside the selected
 * bubble. The selection itself belongs to the screen, so frame asks for it afresh and drops the
 * entry once it is gone. build has to run first: until then the handles are empty and frame
 * returns at once.
 */
#include "game/play/keyboard_play.h"

#include <algorithm>
#include <cmath>

#include "core/decimal.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/platform.h"
#include "game/play/game_screen.h"
#include "game/screens/key_focus.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr float kBoxH = 26, kBoxMinW = 34, kBoxPadX = 9;
// Half of the 70-unit bubble frame, so 35; with the gap, the box's near edge stands 41 units from
// the bubble's centre.
constexpr float kBubbleRadius = GameScreen::kBubbleSide / 2, kGap = 6;
const engine::Color kInk{0.16f, 0.27f, 0.62f, 1.f};  // the score's dark blue
const engine::Color kWrong{0.86f, 0.12f, 0.1f, 1.f};

engine::Color edge() { return keyFocus::focusColor(); }

}  // namespace

void KeyboardPlay::build(engine::Group& view) {
    auto& gfx = platform().runtime.graphics();
    auto& g = view.create<engine::Group>();
    g.name = "answer_entry";
    g.isVisible = false;
    auto& box = g.create<engine::Rect>(kBoxMinW, kBoxH, engine::Color{1, 1, 1, 0.94f});
    box.name = "answer_entry_box";
    box.cornerRadius = 9;
    box.stroke = edge();
    box.strokeWidth = 2;
    auto& text = g.create<engine::Text>(gfx, "", fontName, 16.f * textScale(), 0, engine::TextAlign::Center);
    text.name = "answer_entry_text";
    text.fillColor = kInk;
    group_ = g, box_ = box, text_ = text;
    platform().runtime.addEnterFrame([this](int64_t now) { frame(now); }, engine::Handle<engine::Trackable>(g));
}

bool KeyboardPlay::onKey(const engine::KeyEvent& e) {
    const std::string& k = e.keyName;
    if (k == "p") {
        if (screen_.playing()) screen_.pauseGame();
        else if (screen_.popupKind() == "pause") screen_.popup().press(0);  // "Resume"
        return true;
    }
    const char c = keyFocus::typedChar(k);
    if (!screen_.playing()) return c != 0 || k == "tab" || k == "shift tab";  // kept, but nothing to do
    if (k == "tab" || k == "shift tab") {
        cycle(k == "tab" ? 1 : -1);
        return true;
    }
    if (c) {
        if (!screen_.selectionActive()) {
            // The digit is checked against the bubbles in play, so one that has popped or not yet
            // risen is not clicked. Other characters are taken and dropped.
            if (c >= '1' && c <= '3') {
                const auto inPlay = screen_.bubblesInPlay();
                if (std::find(inPlay.begin(), inPlay.end(), c - '0') != inPlay.end()) screen_.bubbleClick(c - '0');
            }
        } else {
            type(c);
        }
        return true;
    }
    if (k == "backspace") {
        // While the entry shakes it is frozen, as frame() clears it at the end of the shake.
        if (!entry_.empty() && !shaking_) entry_.pop_back();
        return true;
    }
    // With nothing typed, Enter is reported as not taken, which leaves it to the slot in focus.
    if (keyFocus::isEnter(k) && !entry_.empty()) {
        submit();
        return true;
    }
    return false;
}

void KeyboardPlay::cycle(int direction) {
    const auto inPlay = screen_.bubblesInPlay();
    if (inPlay.empty()) return;
    const auto n = static_cast<int>(inPlay.size());
    const auto at = std::find(inPlay.begin(), inPlay.end(), screen_.selectedBubble());
    int next = 0;
    // Without a selection still in play, Tab starts at the lowest bubble and Shift+Tab at the
    // highest. Otherwise the step wraps: from the first of three, going back gives ((0 - 1) % 3 +
    // 3) % 3 = 2. The added n is needed because % keeps the minus sign in C++.
    if (at == inPlay.end() || !screen_.selectionActive()) next = direction > 0 ? 0 : n - 1;
    else next = ((static_cast<int>(at - inPlay.begin()) + direction) % n + n) % n;
    screen_.bubbleClick(inPlay[static_cast<size_t>(next)]);
}

void KeyboardPlay::type(char c) {
    // "-12.25" fills the six places, and a seventh character is dropped.
    if (shaking_ || entry_.size() >= kMaxEntry) return;
    if (c == '-' && !entry_.empty()) return;  // a sign only in front
    if (c == '.' && entry_.find('.') != std::string::npos) return;
    entry_ += c;
}

void KeyboardPlay::submit() {
    if (shaking_) return;
    const auto number = core::Decimal::parse(entry_);
    // 0 stands for no slot, both for an entry that is no number (a lone "-") and for a number no
    // slot shows. Neither reaches answerClick.
    const int slot = number ? screen_.slotShowing(*number) : 0;
    if (!slot) {
        shaking_ = true;
        shakeUntil_ = platform().runtime.now() + kShakeMs;
        return;
    }
    entry_.clear();
    screen_.answerClick(slot);
}

void KeyboardPlay::frame(int64_t now) {
    engine::Group* g = group_.get();
    engine::Text* text = text_.get();
    engine::Rect* box = box_.get();
    if (!g || !text || !box) return;
    if (shaking_ && now >= shakeUntil_) {
        shaking_ = false;
        entry_.clear();
    }
    // The entry belongs to the selection: a pop, a new wave or the level's end clears it.
    if (!shaking_ && (!screen_.selectionActive() || !screen_.playing())) entry_.clear();
    engine::DisplayObject* bubble = screen_.bubbleObject(screen_.selectedBubble());
    const bool show = keyFocus::inUse() && bubble && !entry_.empty() && screen_.playing();
    g->isVisible = show;
    if (!show) return;
    if (text->text() != entry_) text->setText(entry_);
    const float w = std::max(kBoxMinW, text->width() + 2 * kBoxPadX);
    box->setSize(w, kBoxH);
    // Beside the bubble, on its left (the pause button stands at the bottom right), or
    // on its right when the play area has no room there; never below the screen.
    const float left = static_cast<float>(_W) / 5;
    // x is the box's centre. With w = 34 and the bubble at 200 it is 200 - 35 - 6 - 17 = 142, so
    // the box ends at 159, 6 short of the bubble's rim at 165.
    float x = bubble->x - kBubbleRadius - kGap - w / 2;
    if (x - w / 2 < left) x = bubble->x + kBubbleRadius + kGap + w / 2;
    const float y = std::clamp(bubble->y, kBoxH, static_cast<float>(_H) - kBoxH);
    if (shaking_) {
        // rest falls from 1 to 0, so the swing shrinks from 6 units to 3 halfway and then to none.
        // One swing lasts about 113 ms (2π × 18), which makes about three in a shake.
        const float rest = static_cast<float>(shakeUntil_ - now) / static_cast<float>(kShakeMs);
        x += 6 * rest * static_cast<float>(std::sin(static_cast<double>(now) / 18.0));
    }
    g->x = x, g->y = y;
    text->fillColor = shaking_ ? kWrong : kInk;
    box->stroke = shaking_ ? kWrong : edge();
}

}  // namespace game
