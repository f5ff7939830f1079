/*
 * Pages through a row of groups by moving them sideways, with a drag on the shared background or
 * by a call. newView() builds the view and puts one listener on the background; its touches go to
 * onTouch(), which drags the pages and then picks forward(), back() or settle(). Pages are
 * numbered from 1, and current_ decides where each page rests and which dot is lit. The handles
 * below remember the pager built last, so that building another can take the old listener away.
 */
#include "game/screens/slide_view.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/console.h"
#include "engine/anim/easing.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/shell/comfort.h"
#include "game/platform.h"
#include "game/screens/screen_kit.h"

namespace game::slideView {
namespace {

// The module's state: that of the pager built last.
engine::Handle<SlideView> lastView;
engine::Handle<engine::DisplayObject> swipeBackground;
engine::ListenerId swipeListener = 0;

engine::TweenManager& tweens() { return platform().runtime.tweens(); }

}  // namespace

// Takes the pages out of their former groups and rests them left of, at or right of x = 0. A
// negative _X widens the step: at -40 it is the content width plus 60.
SlideView::SlideView(std::vector<engine::Handle<engine::Group>> pages, int startPage, float top)
    : pages_(std::move(pages)), motion_(pages_.size(), 0) {
    const float w = static_cast<float>(_W);
    // A waiting page stays beyond the visible screen, which letterboxing can make wider
    // than the content area.
    step_ = w - std::min(0.f, static_cast<float>(_X)) + kPageGap;
    // No pages gives 0, since clamping to a range from 1 to 0 is undefined.
    current_ = pageCount() == 0 ? 0 : std::clamp(startPage, 1, pageCount());

    // 1. The pages, in list order, at their resting places.
    for (int n = 1; n <= pageCount(); ++n) {
        engine::Group* p = page(n);
        if (!p) continue;
        insert(*p);
        p->x = n < current_ ? -step_ : n > current_ ? step_ : 0;
    }

    // 2. The dots, centred under the pages.
    auto& row = create<engine::Group>();
    row.name = "dots";
    // Dot n stands at 20n within the row, so this offset centres them: with three pages the row
    // starts at w / 2 - 40 and the dots fall at w / 2 - 20, w / 2 and w / 2 + 20.
    row.x = w / 2 - 10 - static_cast<float>(pageCount()) / 2 * kDotSpacing;
    row.y = static_cast<float>(_H) - kDotsAboveBottom;
    auto& gfx = platform().runtime.graphics();
    const std::string sheet = imagePath("dots.png");
    for (int n = 1; n <= pageCount(); ++n) {
        engine::SpriteSequence normal{"normal", 2, 1, {}, 0, 0, engine::LoopDirection::Forward};
        engine::SpriteSequence selected{"selected", 1, 1, {}, 0, 0, engine::LoopDirection::Forward};
        auto& dot = row.create<engine::Sprite>(gfx, sheet, 10.f, 10.f,
                                               std::vector<engine::SpriteSequence>{normal, selected});
        dot.name = "dot" + std::to_string(n);
        dot.x = kDotSpacing * static_cast<float>(n);
        dots_.emplace_back(dot);
    }
    refreshDots();

    // 3. Pinned to the top of the visible screen, `top` points lower.
    x = 0;
    y = top + static_cast<float>(_Y);
}

// Gives null for a number outside the list or a page that no longer exists, which lets callers ask
// for current_ - 1 and current_ + 1 at either end without a check.
engine::Group* SlideView::page(int n) const {
    if (n < 1 || n > pageCount()) return nullptr;
    return pages_[static_cast<size_t>(n - 1)].get();
}

void SlideView::movePage(int n, float to) {
    engine::Group* p = page(n);
    if (!p) return;
    auto& tw = tweens();
    engine::TweenId& id = motion_[static_cast<size_t>(n - 1)];
    // Cancels this page's own tween only, so the other pages carry on with theirs.
    if (id) tw.cancel(id);
    engine::TweenParams params;
    params.x = to;
    params.time = motionMs(kPageMs);  // shorter with calm motion
    params.easing = engine::easing::outExpo;
    id = tw.to(*p, std::move(params));
}

void SlideView::placePage(int n, float to) {
    if (engine::Group* p = page(n)) p->x = to;
}

void SlideView::stopMotion() {
    auto& tw = tweens();
    for (engine::TweenId& id : motion_) {
        if (id) tw.cancel(id);
        id = 0;
    }
}

// Both motions are started before current_ changes, as they count from the page being left.
// Callers check that a next page exists.
void SlideView::forward() {
    movePage(current_, -(step_ + kForwardOvershoot));
    movePage(current_ + 1, 0);
    ++current_;
    // An Area_No already set moves on by one from its own value; an unset one is taken from the
    // pager. Going from page 2 to 3, current_ - 1 is 2 and the result 3.
    Area_No = Area_No.value_or(current_ - 1) + 1;
    resetNeighbours();
}

void SlideView::back() {
    movePage(current_, step_);
    movePage(current_ - 1, 0);
    --current_;
    // The mirror of forward(): from page 3 to 2, an unset Area_No counts as 3 and becomes 2.
    Area_No = Area_No.value_or(current_ + 1) - 1;
    resetNeighbours();
}

// A direction of 0 turns nothing and gives false, like a turn past either end.
bool SlideView::turn(int direction) {
    if (direction > 0 && current_ < pageCount()) forward();
    else if (direction < 0 && current_ > 1) back();
    else return false;
    return true;
}

void SlideView::settle() {
    // A drag shifts the neighbours along with the current page, so all three are sent back.
    movePage(current_, 0);
    movePage(current_ - 1, -step_);
    movePage(current_ + 1, step_);
}

// The pages next to the new current page wait at their places at once (a page still
// leaving under its own motion carries on to where that motion goes).
void SlideView::resetNeighbours() {
    placePage(current_ + 1, step_);
    placePage(current_ - 1, -step_);
    refreshDots();
}

void SlideView::jumpToImage(int n) {
    if (n < 1 || n > pageCount()) {
        core::print("slideView: no page " + std::to_string(n) + " to jump to (" + std::to_string(pageCount()) +
                    " pages)");
        return;
    }
    // A tween still running would pull its page away from the place set next.
    stopMotion();
    for (int i = 1; i <= pageCount(); ++i) placePage(i, i < n ? -step_ : i > n ? step_ : 0);
    current_ = n;
    resetNeighbours();
}

void SlideView::refreshDots() {
    // Dots are indexed from 0 and pages from 1, hence the + 1.
    for (size_t i = 0; i < dots_.size(); ++i)
        if (auto* d = dots_[i].get()) d->setSequence(static_cast<int>(i) + 1 == current_ ? "selected" : "normal");
}

bool SlideView::onTouch(engine::TouchEvent& e) {
    // A drag counts only while this target still holds the touch focus; once the focus is
    // elsewhere, moves and releases change nothing.
    const bool focused = dragging_ && e.dispatcher && e.dispatcher->focus() == e.target;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            e.setFocus(e.target);
            dragging_ = true;
            startPos_ = prevPos_ = e.x;
            break;
        case engine::TouchPhase::Moved:
            if (!focused) break;
            // Otherwise a running tween and the finger would both set x.
            stopMotion();
            // Pages shift by the distance since the last event, not since the start, so prevPos_
            // must be updated after each move.
            for (int n = current_ - 1; n <= current_ + 1; ++n)
                if (engine::Group* p = page(n)) p->x += e.x - prevPos_;
            prevPos_ = e.x;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (!focused) break;
            dragDistance_ = e.x - startPos_;
            // The threshold itself is not enough: a drag from 200 to 150 gives -50 and turns
            // forward, while exactly -40 settles.
            if (dragDistance_ < -kSwipeThreshold && current_ < pageCount()) forward();
            else if (dragDistance_ > kSwipeThreshold && current_ > 1) back();
            else settle();
            // By now current_ may be the new page, so this replaces the motions just started:
            // after a forward turn the leaving page stops at one step, without the overshoot.
            if (e.phase == engine::TouchPhase::Cancelled) settle();
            e.setFocus(nullptr);
            dragging_ = false;
            break;
    }
    return true;
}

void SlideView::cleanUp() {
    // The handle is empty when the background is gone, and then there is nothing to remove.
    if (auto* bg = background_.get()) bg->removeTouchListener(listener_);
    listener_ = 0;
    dragging_ = false;
}

std::unique_ptr<SlideView> newView(std::vector<engine::Handle<engine::Group>> pages, int startPage, float top) {
    auto view = std::make_unique<SlideView>(std::move(pages), startPage, top);
    // One pager at a time: a previous one's listener goes.
    if (auto* old = swipeBackground.get()) old->removeTouchListener(swipeListener);
    swipeListener = 0;
    lastView = *view;
    swipeBackground = gameScreenBg;
    engine::DisplayObject* bg = swipeBackground.get();
    if (!bg) {
        core::print("slideView: no background to take swipes on; the pages stay put");
        return view;
    }
    // The listener needs its own number to remove itself, but that number exists only once it has
    // been added. The shared cell is captured first and filled in afterwards.
    auto id = std::make_shared<engine::ListenerId>(0);
    swipeListener = bg->addTouchListener([self = engine::Handle<SlideView>(*view), bg = swipeBackground,
                                          id](engine::TouchEvent& e) {
        // A handle, not a plain pointer, so that a view destroyed before its listener is noticed
        // here.
        SlideView* v = self.get();
        if (!v) {
            // The view went without its listener: drop the listener, pass the touch on.
            if (auto* b = bg.get()) b->removeTouchListener(*id);
            return false;
        }
        return v->onTouch(e);
    });
    *id = swipeListener;
    // The view keeps its own copy of both, which cleanUp() uses even after a later pager has
    // replaced the module's.
    view->background_ = swipeBackground;
    view->listener_ = swipeListener;
    return view;
}

engine::Handle<engine::DisplayObject> background() { return swipeBackground; }

engine::ListenerId touchListener() { return swipeListener; }

void setSlideNumber() {
    if (auto* v = lastView.get()) v->refreshDots();
}

}  // namespace game::slideView
