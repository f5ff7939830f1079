/*
 * Builds the popup's display objects under one hidden group, refills them for each kind of popup
 * and fades the group in and out. build() must run first: it fills the handles that the other
 * methods check and skip when empty. show() then writes texts and alphas, lays out large text,
 * stores the button actions and starts the fade. A button release ends in tapped(), which empties
 * the three actions before running the chosen one. The free fade functions work on a bare group,
 * so they can serve other popups too.
 */
#include "game/play/game_popup.h"

#include <cmath>

#include "engine/anim/easing.h"
#include "engine/anim/tween.h"
#include "engine/io/files.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/lang/bf_language.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"
#include "game/shell/comfort.h"

namespace game {
namespace {

constexpr float kCloudW = 340, kCloudH = 212;  // the cloud, at the content's centre
constexpr float kCloudY = 138;
constexpr float kButtonW = 100, kButtonH = 56;  // bubble_win.png
constexpr float kButtonY = 276;
// Buttons are 100 wide, so a step of 120 leaves 20 between neighbours: the middle one spans -50 to
// 50 around the centre, the right one 70 to 170.
constexpr float kButtonDx = 120;  // left and right buttons from the centre
constexpr float kTortoiseW = 18, kTortoiseGap = 5;  // beside the "High Score" marker
constexpr float kMessageSize = 16;
// In large text the title, the marker and the message stand one under the other between
// these heights, their plates this far apart, and the message wraps wider.
constexpr float kLargeTop = kCloudY - 72, kLargeBottom = kCloudY + 80, kLargeGap = 4;
// 258.4 wide, against about 226.7 for the normal wrap of two thirds.
constexpr float kLargeMessageWrap = kCloudW * 0.76f;

// The y is the height a balloon swings around, not a fixed place, unless calm motion is on.
struct BalloonPlace {
    const char* file;
    float x, y;
};
constexpr BalloonPlace kBalloons[3] = {{"baloon1.png", 58, 120}, {"baloon2.png", 424, 96}, {"baloon3.png", 432, 222}};

}  // namespace

// Sets only the y of the button and its label; build() gives both their x. The label starts empty
// and is handed back through `label`, because show() rewrites it for each kind.
engine::PushButton& GamePopup::makeButton(engine::Group& g, const char* name, engine::Handle<engine::Text>& label) {
    auto& gfx = platform().runtime.graphics();
    engine::PushButtonOptions o;
    o.id = name;
    o.defaultFile = o.overFile = imagePath("bubble_win.png");
    o.overTint = {0.8f, 0.86f, 1.f, 1.f};
    o.width = kButtonW, o.height = kButtonH;
    // "popup_" fills indexes 0 to 5, so index 6 is the first letter of the side. The result
    // indexes actions_, in the same order as press(); a name with any other letter there counts as
    // the middle button.
    const int which = name[6] == 'l' ? 0 : name[6] == 'r' ? 1 : 2;  // popup_left, popup_right, popup_middle
    // The callback holds a plain `this`, so the GamePopup must stay at its address for as long as
    // the button can be released.
    o.onRelease = [this, which](const std::string&) { tapped(which); };
    auto& b = g.create<engine::PushButton>(gfx, std::move(o));
    b.name = name;
    b.y = kButtonY;
    auto& text = g.create<engine::Text>(gfx, "", fontName, 15.f * textScale(), 0, engine::TextAlign::Center);
    text.name = std::string(name) + "_label";
    text.fillColor = toColor(primaryTextColor);
    addShadow(text);
    text.y = kButtonY;
    label = text;
    return b;
}

engine::Group& addPopupGroup(engine::Group& parent, const std::string& name) {
    auto& g = parent.create<engine::Group>();
    g.name = name;
    g.alpha = 0;
    g.isVisible = false;
    return g;
}

// Running tweens are dropped first, or a fade-out still under way would pull the alpha back down
// against this one. The fade starts from clear even if the group was partly visible.
void fadeInPopup(engine::Group& g, int64_t ms) {
    auto& tweens = platform().runtime.tweens();
    tweens.cancelAll(g);
    g.toFront();
    g.isVisible = true;
    g.alpha = 0;
    engine::TweenParams in;
    in.alpha = 1;
    in.time = motionMs(ms);  // shorter with calm motion
    tweens.to(g, std::move(in));
}

// Takes a handle, not a reference, because the completion runs later, when the group may be gone.
void fadeOutPopup(const engine::Handle<engine::Group>& group, int64_t ms) {
    auto* g = group.get();
    if (!g) return;
    auto& tweens = platform().runtime.tweens();
    tweens.cancelAll(*g);
    engine::TweenParams out;
    out.alpha = 0;
    out.time = motionMs(ms);
    out.onComplete = [group] {
        // A group whose alpha has been raised again by then stays visible.
        if (auto* p = group.get(); p && p->alpha == 0) p->isVisible = false;
    };
    tweens.to(*g, std::move(out));
}

void GamePopup::build(engine::Group& parent) {
    auto& gfx = platform().runtime.graphics();
    auto& g = addPopupGroup(parent, "popup");
    group_ = g;
    const float cx = static_cast<float>(_W / 2);

    for (int i = 0; i < 3; ++i) {
        auto& b = g.create<engine::Image>(gfx, imagePath(kBalloons[i].file), 46.f, 80.f);
        b.name = "balloon" + std::to_string(i + 1);
        b.x = kBalloons[i].x, b.y = kBalloons[i].y;
        // The bobbing computes each y afresh from this rest height, so the offsets cannot add up
        // into a drift.
        balloonRest_[i] = kBalloons[i].y;
        b.alpha = 0;
        balloons_[i] = b;
    }
    auto& cloud = g.create<engine::Image>(gfx, platform().files.resourcePath(cloudImage), kCloudW, kCloudH);
    cloud.name = "popup_cloud";
    cloud.x = cx, cloud.y = kCloudY;

    const engine::Color ink = toColor(primaryTextColor);
    auto& title = g.create<engine::Text>(gfx, "", fontName, 20.f * textScale(), 0, engine::TextAlign::Center);
    title.name = "popup_title";
    title.fillColor = ink;
    addOutline(title);
    title.x = cx, title.y = kCloudY - 46;
    title_ = title;
    auto& marker = g.create<engine::Text>(gfx, lang->getString("high_score"), fontName, 15.f * textScale(), 0,
                                          engine::TextAlign::Center);
    marker.name = "popup_high_score";
    marker.fillColor = toColor(secondaryTextColor);
    marker.outlineColor = {1, 1, 1, 0.85f};  // a light edge: the red alone is dim on the cloud
    marker.outlineWidth = 0.75f;
    marker.x = cx, marker.y = kCloudY - 22;
    marker.alpha = 0;
    highScore_ = marker;
    // This x is provisional: show() moves the tortoise to the marker's right edge once the text is
    // measured.
    auto& tortoise = addTortoise(g, "popup_tortoise", kTortoiseW, cx, marker.y);
    tortoise.alpha = 0;
    tortoise_ = tortoise;
    // The message wraps at two thirds of the popup's width.
    auto& message = g.create<engine::Text>(gfx, "", fontName, kMessageSize * textScale(),
                                           comfort.largeText ? kLargeMessageWrap : kCloudW * 2 / 3,
                                           engine::TextAlign::Center);
    message.name = "popup_message";
    message.fillColor = ink;
    addOutline(message);
    message.x = cx, message.y = kCloudY + 18;
    message_ = message;

    auto& left = makeButton(g, "popup_left", leftLabel_);
    left.x = cx - kButtonDx;
    if (auto* l = leftLabel_.get()) l->x = left.x;
    left_ = left;
    auto& right = makeButton(g, "popup_right", rightLabel_);
    right.x = cx + kButtonDx;
    if (auto* l = rightLabel_.get()) l->x = right.x;
    right_ = right;
    auto& middle = makeButton(g, "popup_middle", middleLabel_);
    middle.x = cx;
    if (auto* l = middleLabel_.get()) l->x = cx;
    // The middle button is hidden by alpha alone; its action is empty too whenever a popup has no
    // middle button, so tapped(2) then does nothing.
    middle.alpha = 0;
    if (auto* l = middleLabel_.get()) l->alpha = 0;
    middle_ = middle;

    // Plates are made only if large text is on now. fitPlates() finds them later by name and
    // passes over a text that has none.
    if (comfort.largeText)
        for (auto* t : {title_.get(), highScore_.get(), message_.get(), leftLabel_.get(), rightLabel_.get(),
                        middleLabel_.get()})
            if (t) addContrastPlate(*t);

    // The balloons bob gently for as long as the popup exists (they stand still with calm
    // motion).
    if (comfort.calmMotion) return;
    const engine::Handle<engine::Trackable> owner(g);
    platform().runtime.timers().performWithDelay(40, [this](int n) {
        // With n counting the runs, one swing takes 2π * 14, about 88 runs of 40 ms or 3.5
        // seconds, 4 units up and down. The 2.1 radians between balloons are about a third of a
        // circle, so the three never move in step.
        for (int i = 0; i < 3; ++i)
            if (auto* b = balloons_[i].get())
                b->y = balloonRest_[i] + 4.f * std::sin(static_cast<float>(n) / 14.f + static_cast<float>(i) * 2.1f);
    }, 0, owner);
}

void GamePopup::show(PopupContent content, int64_t fadeMs) {
    auto* g = group_.get();
    if (!g) return;
    platform().runtime.tweens().cancelAll(*g);
    if (auto* t = title_.get()) t->setText(content.title);
    if (auto* t = message_.get()) t->setText(content.message);
    if (auto* t = highScore_.get()) {
        // Looked up again on each show, so that a language changed since build() is followed.
        t->setText(lang->getString("high_score"));
        t->alpha = content.highScore ? 1.f : 0.f;
    }
    for (auto& b : balloons_)
        if (auto* img = b.get()) img->alpha = content.balloons ? 1.f : 0.f;
    // A long translation is drawn smaller rather than run over the button's rim.
    constexpr float kLabelMaxWidth = kButtonW - 24;
    if (auto* t = leftLabel_.get()) t->setText(content.left.label), fitWidth(*t, kLabelMaxWidth);
    if (auto* t = rightLabel_.get()) t->setText(content.right.label), fitWidth(*t, kLabelMaxWidth);
    const bool middle = content.middle.has_value();
    if (auto* b = middle_.get()) b->alpha = middle ? 1.f : 0.f;
    if (auto* t = middleLabel_.get()) {
        t->setText(middle ? content.middle->label : "");
        fitWidth(*t, kLabelMaxWidth);
        t->alpha = middle ? 1.f : 0.f;
    }
    // The order matters: stacking reads the new texts and the marker's alpha, the plates follow
    // the stacked places and sizes, and the tortoise follows the marker's final y.
    stackLargeTexts();
    fitPlates();
    // Beside the marker, wherever large text has stacked it.
    if (engine::Text* t = highScore_.get(); t && tortoise_.get()) {
        engine::Image* mark = tortoise_.get();
        // The marker's x is its centre, so half its drawn width leads to its right edge. A marker
        // 80 wide at scale 1 puts the tortoise's centre 40 + 5 + 9 = 54 to the right.
        mark->x = t->x + t->width() * t->xScale / 2 + kTortoiseGap + kTortoiseW / 2;
        mark->y = t->y;
        mark->alpha = content.highScore && content.relaxedBest ? 1.f : 0.f;
    }
    actions_[0] = std::move(content.left.action);
    actions_[1] = std::move(content.right.action);
    // Written even without a middle button, so that an action left from an earlier popup cannot
    // run.
    actions_[2] = middle ? std::move(content.middle->action) : std::function<void()>();

    fadeInPopup(*g, fadeMs);
}

// The action is moved out and the slots are emptied before it runs, because it may call show():
// clearing afterwards would wipe the newly armed buttons. `which` must be 0 to 2; it is not
// checked.
void GamePopup::tapped(int which) {
    std::function<void()> action = std::move(actions_[which]);
    for (auto& a : actions_) a = nullptr;
    if (action) action();
}

void GamePopup::fadeOut(int64_t ms) { fadeOutPopup(group_, ms); }

void GamePopup::hide() {
    auto* g = group_.get();
    if (!g) return;
    // Without this a fade still running would go on changing the alpha set below.
    platform().runtime.tweens().cancelAll(*g);
    g->alpha = 0;
    g->isVisible = false;
}

// Needs the texts and the marker's alpha already set, as show() does. An empty title or a hidden
// marker takes no height and no gap.
void GamePopup::stackLargeTexts() {
    auto *title = title_.get(), *marker = highScore_.get(), *message = message_.get();
    if (!comfort.largeText || !title || !marker || !message) return;
    const auto plateHeight = [](const engine::Text& t) { return t.text().empty() ? 0.f : t.height() + 4; };
    const auto gapAfter = [&](const engine::Text& t) { return t.text().empty() ? 0.f : kLargeGap; };
    const bool withMarker = marker->alpha > 0;
    const float above = plateHeight(*title) + gapAfter(*title) + (withMarker ? plateHeight(*marker) + kLargeGap : 0);
    // The message is drawn smaller only where all three would not stand in the cloud.
    const float size = kMessageSize * textScale();
    // Back to full size before measuring, since a longer message may have shrunk the font last
    // time.
    message->setFont(fontName, size);
    // The room is 218 - 66 = 152. If title and marker take 58 with their gaps, the message's plate
    // may be 94 high, which leaves 90 for the text after the plate's extra 4.
    if (above + plateHeight(*message) > kLargeBottom - kLargeTop)
        message->setFont(fontName, fittedHeight(message->text(), size, kLargeMessageWrap,
                                                kLargeBottom - kLargeTop - above - 4));
    // Half the spare height goes above the stack: with 58 above and a message plate of 64, 30 is
    // spare and y starts at 66 + 15 = 81.
    float y = (kLargeTop + kLargeBottom - above - plateHeight(*message)) / 2;
    // Each call moves the shared y down past the text it placed, so the calls must run from top to
    // bottom.
    const auto place = [&y](engine::Text& t, float gap) {
        t.y = y + t.height() / 2;
        y += t.height() + 4 + gap;
    };
    if (!title->text().empty()) place(*title, kLargeGap);
    if (withMarker) place(*marker, kLargeGap);
    place(*message, 0);
}

void GamePopup::fitPlates() {
    if (!comfort.largeText || !group_.get()) return;
    engine::Group& g = *group_.get();
    for (auto* t : {title_.get(), highScore_.get(), message_.get(), leftLabel_.get(), rightLabel_.get(),
                    middleLabel_.get()}) {
        if (!t) continue;
        // Plates are siblings of their texts in the popup's group, tied to them only by the name
        // with "_plate" added; renaming a text after build() would lose its plate.
        for (size_t i = 0; i < g.numChildren(); ++i)
            if (auto* plate = dynamic_cast<engine::Rect*>(&g.child(i)); plate && plate->name == t->name + "_plate") {
                fitPlate(plate, *t);
                // Comes after the fit, so that a hidden text's plate ends up clear whatever the
                // fit did.
                if (t->alpha == 0) plate->alpha = 0;  // the marker and middle button come and go
            }
    }
}

// False at the very start of a fade-in, while the alpha is still 0, and true during a fade-out
// until it is clear.
bool GamePopup::shown() const {
    auto* g = group_.get();
    return g && g->isVisible && g->alpha > 0;
}

}  // namespace game
