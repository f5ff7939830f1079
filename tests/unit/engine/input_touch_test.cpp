// Hit testing, propagation, focus and taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/rect.h"
#include "runtime_fakes.h"

namespace {

using namespace engine;
using fakes::Harness;

class TouchTest : public ::testing::Test {
protected:
    // A rectangle on the stage whose touch listener logs "name:phase" and answers `handled`.
    Rect& target(const std::string& name, float x, float y, float w, float hgt, bool handled = true,
                 Group* parent = nullptr) {
        // Without a parent the rectangle goes straight onto the stage, above what is already
        // there, so the order of the target() calls sets the stacking order.
        auto& r = (parent ? *parent : h.rt.stage()).create<Rect>(w, hgt);
        r.name = name;
        r.x = x, r.y = y;
        // The name is captured by value, so the log keeps the name given here even if the object
        // is renamed later.
        r.addTouchListener([this, name, handled](TouchEvent& e) {
            log.push_back(name + ":" + phaseName(e.phase));
            return handled;
        });
        return r;
    }
    // Coordinates are in content units here; the mapping from window pixels is exercised
    // separately through backend events.
    void touch(TouchPhase p, float x, float y) { h.rt.injectTouch(p, x, y); }

    Harness h;
    std::vector<std::string> log;
};

TEST_F(TouchTest, TheTopmostObjectUnderTheTouchGetsIt) {
    target("back", 100, 100, 100, 100);
    target("front", 120, 120, 40, 40);
    // Positions are centres, so back covers 50..150 and front 100..140 on both axes. Front answers
    // true, which keeps the touch from back.
    touch(TouchPhase::Began, 125, 125);  // inside both
    touch(TouchPhase::Ended, 125, 125);
    touch(TouchPhase::Began, 60, 60);    // only the back one
    // Handling the began phase does not capture the touch: without setFocus the ended phase is hit
    // tested afresh, finds nothing at (300, 300) and adds no entry.
    touch(TouchPhase::Ended, 300, 300);  // nothing there (and no focus)
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:ended", "back:began"}));
}

TEST_F(TouchTest, ChildrenComeBeforeTheirGroupAndLaterGroupsBeforeEarlierOnes) {
    auto& low = h.rt.stage().create<Group>();
    auto& high = h.rt.stage().create<Group>();
    target("lowChild", 100, 100, 50, 50, false, &low);
    target("highChild", 100, 100, 50, 50, false, &high);
    // The event's target is the object whose listener is running, so the group sees itself here
    // and not the child that was hit.
    high.addTouchListener([this](TouchEvent& e) {
        log.push_back(std::string("highGroup:") + (e.target ? e.target->name : "?"));
        return false;
    });
    // The runtime's listeners come last, after the objects under the touch have let it pass, and
    // they get a null target.
    h.rt.addTouchListener([this](TouchEvent& e) {
        log.push_back(std::string("runtime:") + (e.target ? "target" : "none"));
        return true;
    });
    high.name = "high";
    touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"highChild:began", "highGroup:high", "lowChild:began", "runtime:none"}));
}

TEST_F(TouchTest, HitsFollowRotationScaleAndAnchors) {
    struct Case {
        const char* what;
        float rotation, xScale, anchorX;
        PointF inside, outside;
    };
    // A 100 × 20 bar at (240, 160).
    const Case cases[] = {
        {"plain", 0, 1, 0.5f, {285, 165}, {240, 175}},
        {"turned upright", 90, 1, 0.5f, {245, 205}, {285, 160}},
        {"half as wide", 0, 0.5f, 0.5f, {260, 160}, {280, 160}},
        {"anchored at its left end", 0, 1, 0, {330, 160}, {230, 160}},
    };
    // Unrotated, the bar covers x 190..290 and y 150..170. Upright it covers 230..250 by 110..210,
    // so (245, 205) is now inside and (285, 160) outside. At half width it spans 215..265, and
    // anchored at its left end 240..340.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        auto& bar = target("bar", 240, 160, 100, 20);
        bar.rotation = c.rotation, bar.xScale = c.xScale, bar.anchorX = c.anchorX;
        // One tap logs began and ended, so the two expected entries prove both that the inside
        // point hit and that the outside point missed.
        h.tap(c.inside.x, c.inside.y);
        h.tap(c.outside.x, c.outside.y);
        EXPECT_EQ(log, (std::vector<std::string>{"bar:began", "bar:ended"}));
        // A bar left on the stage could catch the outside point of a later case.
        bar.removeSelf();
    }
}

TEST_F(TouchTest, HiddenOrTransparentObjectsTakeNoTouchUnlessHitTestable) {
    auto& under = target("under", 100, 100, 50, 50);
    auto& over = target("over", 100, 100, 50, 50);
    auto& group = h.rt.stage().create<Group>();
    target("inGroup", 100, 100, 50, 50, true, &group);
    group.alpha = 0;  // hides the child from touches too
    over.isVisible = false;
    // From the top down, the group's child is ruled out by its parent's alpha of 0 and over by
    // isVisible, which leaves under.
    h.tap(100, 100);
    over.isVisible = true;
    over.alpha = 0;
    h.tap(100, 100);
    // This lifts the alpha rule for over alone; the child above it stays out of reach because its
    // group is still at alpha 0.
    over.isHitTestable = true;
    h.tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"under:began", "under:ended", "under:began", "under:ended",
                                             "over:began", "over:ended"}));
    (void)under;
}

TEST_F(TouchTest, TheFocusedObjectGetsTheRestOfTheTouchWherever) {
    auto& r = target("r", 100, 100, 50, 50, false);
    // The logging listener answers false, yet this second one still runs: the answer decides
    // whether other objects hear the touch, not whether the same object's listeners do.
    r.addTouchListener([](TouchEvent& e) {
        if (e.phase == TouchPhase::Began) e.setFocus(e.target);
        return true;
    });
    target("other", 300, 200, 50, 50);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 300, 200);  // over the other object
    touch(TouchPhase::Ended, 300, 200);
    // The ended phase released the focus. Had it stayed on r, this touch would log r:began.
    touch(TouchPhase::Began, 300, 200);  // a new touch: hit testing again
    EXPECT_EQ(log, (std::vector<std::string>{"r:began", "r:moved", "r:ended", "other:began"}));
}

// A cancel from outside the touch (the app going away, an alert) reaches the focused
// object while it still holds the focus, so that a listener that acts only on its own
// touch (a pager checking the focus) finishes it; the focus is gone afterwards.
TEST_F(TouchTest, ACancelReachesTheFocusedObjectWhileItHoldsTheFocus) {
    auto& r = target("r", 100, 100, 50, 50, false);
    r.addTouchListener([this](TouchEvent& e) {
        if (e.phase == TouchPhase::Began) e.setFocus(e.target);
        if (e.phase == TouchPhase::Cancelled)
            log.push_back(e.dispatcher && e.dispatcher->focus() == e.target ? "focused" : "not focused");
        return true;
    });
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 300, 200);
    h.rt.touches().cancel(h.rt.now());
    EXPECT_EQ(log, (std::vector<std::string>{"r:began", "r:moved", "r:cancelled", "focused"}));
    EXPECT_EQ(h.rt.touches().focus(), nullptr);
    EXPECT_FALSE(h.rt.touches().touching());
    touch(TouchPhase::Ended, 300, 200);  // the cancelled touch is over: its end reaches nothing
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TouchTest, RemovingTheFocusedObjectClearsTheFocus) {
    auto& r = target("r", 100, 100, 50, 50, false);
    target("below", 100, 100, 200, 200);
    // r was created first and so lies under below; it must be on top to receive the began phase
    // and take the focus.
    r.toFront();
    r.addTouchListener([](TouchEvent& e) {
        e.setFocus(e.target);
        return true;
    });
    touch(TouchPhase::Began, 100, 100);
    r.removeSelf();
    EXPECT_EQ(h.rt.touches().focus(), nullptr);
    // With the focus gone the running touch falls back to hit testing and reaches below, which
    // covers 0..200 on both axes.
    touch(TouchPhase::Moved, 110, 110);
    EXPECT_EQ(log, (std::vector<std::string>{"r:began", "below:moved"}));
}

TEST_F(TouchTest, AHandlerMayRemoveItsOwnObjectOrItsParent) {
    target("below", 100, 100, 50, 50, true);
    auto& g = h.rt.stage().create<Group>();
    target("sibling", 100, 100, 50, 50, false, &g);
    auto& self = g.create<Rect>(50, 50);
    self.x = self.y = 100;
    // The reference g dangles once the handler has removed the group, so the check goes through a
    // handle.
    Handle<DisplayObject> hg(g);
    int calls = 0;
    self.addTouchListener([&](TouchEvent& e) {
        ++calls;
        e.target->parent()->removeSelf();  // the group, with this object and its sibling
        // The write is allowed because a removed object stays in memory until the dispatch has
        // ended.
        e.target->name = "touched after removal";
        return false;
    });
    self.addTouchListener([&](TouchEvent&) { return ++calls, false; });
    // Self lies above its sibling and is told first. Its first listener removes the group, its
    // second still runs, and the false answers send the touch on past the removed sibling to
    // below.
    touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(hg.get(), nullptr);
    EXPECT_EQ(h.rt.stage().numChildren(), 1u);
    EXPECT_EQ(calls, 2);  // the listeners of the object being told all hear it
    // The removed sibling is skipped; the touch passes on to what stays.
    EXPECT_EQ(log, (std::vector<std::string>{"below:began"}));
}

TEST_F(TouchTest, ListenersAddedDuringADispatchHearOnlyLaterEvents) {
    auto& r = target("r", 100, 100, 50, 50, false);
    int later = 0;
    r.addTouchListener([&](TouchEvent& e) {
        if (e.phase == TouchPhase::Began) {
            // Added on the began phase alone, so one extra listener exists when the ended phase
            // arrives and later stops at 1.
            e.target->addTouchListener([&](TouchEvent&) {
                ++later;
                return true;
            });
        }
        return false;
    });
    touch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(later, 0);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(later, 1);
}

TEST_F(TouchTest, ATouchListenerCanBeRemovedByIdentity) {
    auto& r = h.rt.stage().create<Rect>(50, 50);
    r.x = r.y = 100;
    int a = 0, b = 0;
    const ListenerId ia = r.addTouchListener([&](TouchEvent&) { return ++a, false; });
    r.addTouchListener([&](TouchEvent&) { return ++b, false; });
    EXPECT_TRUE(r.removeTouchListener(ia));
    // An id works once; a second removal finds nothing and reports false.
    EXPECT_FALSE(r.removeTouchListener(ia));
    h.tap(100, 100);
    EXPECT_EQ(a, 0);
    // A tap delivers two touch events, began and ended, so b counts 2.
    EXPECT_EQ(b, 2);
}

TEST_F(TouchTest, ATapIsATouchThatEndsNearWhereItBeganOnTheSameObject) {
    auto& back = h.rt.stage().create<Rect>(400, 300);
    back.x = 240, back.y = 160;
    auto& front = h.rt.stage().create<Rect>(40, 40);
    front.x = front.y = 100;
    std::vector<std::string> taps;
    back.addTapListener([&](TapEvent& e) {
        taps.push_back("back " + std::to_string(static_cast<int>(e.x)));
        return true;
    });
    front.addTapListener([&](TapEvent& e) {
        taps.push_back("front " + std::to_string(e.numTaps));
        return false;  // passes on to what is below
    });
    // Front answers false, so the same tap goes on to back, which covers x 40..440 and y 10..310.
    h.tap(100, 100);
    touch(TouchPhase::Began, 300, 200);
    // The move is 6 units on each axis, about 8.5 in a straight line.
    touch(TouchPhase::Moved, 306, 206);  // within the tolerance
    touch(TouchPhase::Ended, 300, 200);
    touch(TouchPhase::Began, 300, 200);
    // The whole path counts, not just its end: 15 units away rules the tap out although the touch
    // ends where it began.
    touch(TouchPhase::Moved, 300, 215);  // too far, even though it comes back
    touch(TouchPhase::Ended, 300, 200);
    touch(TouchPhase::Began, 115, 100);  // began on front, ends just off it
    // Front ends at x = 120, so 123 misses it. Back held both ends of the touch and gets the tap,
    // with the x of the end position.
    touch(TouchPhase::Ended, 123, 100);
    EXPECT_EQ(taps, (std::vector<std::string>{"front 1", "back 100", "back 300", "back 123"}));
}

TEST_F(TouchTest, BackendTouchesAreMappedFromWindowPixels) {
    h.canvas().width = 960, h.canvas().height = 800;  // scale 2, 80 pixels of margin top and bottom
    h.step();
    std::vector<PointF> seen;
    h.rt.addTouchListener([&](TouchEvent& e) {
        seen.push_back({e.x, e.y});
        return true;
    });
    PlatformEvent ev;
    ev.type = PlatformEvent::Type::Touch;
    ev.phase = TouchPhase::Began;
    ev.x = 480, ev.y = 120;
    h.backend.events.push_back(ev);
    ev.phase = TouchPhase::Ended;
    ev.x = 480, ev.y = 40;  // in the top margin
    h.backend.events.push_back(ev);
    h.step();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].x, 240);
    EXPECT_FLOAT_EQ(seen[0].y, 20);
    EXPECT_FLOAT_EQ(seen[1].y, -20);
}

// The play field takes only touches that begin in the content area: one that begins in
// a letterbox margin reaches nothing of it, for its whole length (while the finger passes
// over the field, too); one that begins inside is followed out into the margins to its end.
TEST_F(TouchTest, APlayFieldTakesNoTouchThatBeginsOutsideTheContentArea) {
    auto& field = h.rt.stage().create<Group>();
    field.onlyContentAreaTouches = true;
    auto& wide = target("wide", 240, 160, 700, 500, true, &field);  // reaches into every margin
    wide.addTouchListener([](TouchEvent& e) {
        if (e.phase == TouchPhase::Began) e.setFocus(e.target);
        return true;
    });
    int taps = 0;
    wide.addTapListener([&](TapEvent&) { return ++taps, true; });
    const PointF outside[] = {{-0.5f, 100}, {100, -1}, {480.5f, 300}, {5, 321}};
    for (const PointF p : outside) {
        touch(TouchPhase::Began, p.x, p.y);
        touch(TouchPhase::Moved, 240, 160);
        touch(TouchPhase::Ended, p.x, p.y);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(taps, 0);
    const PointF edges[] = {{0, 0}, {480, 320}};
    for (const PointF p : edges) h.tap(p.x, p.y);
    touch(TouchPhase::Began, 470, 160);
    touch(TouchPhase::Moved, 520, 160);
    touch(TouchPhase::Ended, 475, -30);
    EXPECT_EQ(log, (std::vector<std::string>{"wide:began", "wide:ended", "wide:began", "wide:ended", "wide:began",
                                             "wide:moved", "wide:ended"}));
    EXPECT_EQ(taps, 2);
}

// On a screen of another shape than the content area, whatever is drawn in the margins
// (a corner button, a page placed by the visible screen's top) takes the touches that
// land on it, taps included, and a touch on nothing there reaches the runtime's
// listeners; only the play field, and what it holds, stays out of reach.
TEST_F(TouchTest, ATouchInTheMarginsReachesAllButThePlayField) {
    auto& page = h.rt.stage().create<Group>();
    target("button", 240, -100, 40, 40, true, &page);
    int taps = 0;
    page.child(0).addTapListener([&](TapEvent&) { return ++taps, true; });
    target("corner", 500, 300, 40, 40);
    auto& field = h.rt.stage().create<Group>();
    field.onlyContentAreaTouches = true;
    target("bubble", 500, 100, 40, 40, true, &field);  // risen or drifted into the margin
    target("behind", 500, 100, 40, 40, false);          // under the field, passes touches on
    h.rt.addTouchListener([this](TouchEvent&) { return log.push_back("runtime"), true; });
    for (const PointF p : {PointF{240, -100}, PointF{505, 300}, PointF{505, 100}, PointF{-50, 160}}) h.tap(p.x, p.y);
    EXPECT_EQ(log, (std::vector<std::string>{"button:began", "button:ended", "corner:began", "corner:ended",
                                             "behind:began", "runtime", "behind:ended", "runtime", "runtime",
                                             "runtime"}));
    EXPECT_EQ(taps, 1);
}

// A tap on an object by name: as a finger, on its part inside the content area, and on
// its centre when all of it stands in a margin, which reaches a control but no piece of
// the play field; the keyboard's and the demo's presses reach it wherever it stands.
TEST_F(TouchTest, ATapOnAnObjectReachesItsPartInsideTheContentArea) {
    struct Case {
        const char* what;
        float x, y;
        bool field;  // a piece of the play field
        Runtime::TapReach reach;
        bool reached;
    };
    const Case cases[] = {
        {"centre inside", 240, 160, true, Runtime::TapReach::ContentArea, true},
        {"centre beyond the left edge", -10, 160, true, Runtime::TapReach::ContentArea, true},
        {"centre below the bottom", 240, 335, true, Runtime::TapReach::ContentArea, true},
        {"all of it in the top margin", 240, -25, true, Runtime::TapReach::ContentArea, false},
        {"all of it in the right margin, pressed by a key", 510, 160, true, Runtime::TapReach::Anywhere, true},
        {"a control all in the top margin", 240, -25, false, Runtime::TapReach::ContentArea, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        auto& field = h.rt.stage().create<Group>();
        field.onlyContentAreaTouches = c.field;
        auto& r = target("r", c.x, c.y, 40, 40, true, &field);  // reaches 20 points each way
        h.rt.injectTap(r);
        if (c.reach == Runtime::TapReach::Anywhere) h.rt.injectTap(r, c.reach);
        EXPECT_EQ(log, c.reached ? (std::vector<std::string>{"r:began", "r:ended"}) : std::vector<std::string>{})
            << (c.reach == Runtime::TapReach::Anywhere ? "the first, as a finger, reaches nothing" : "");
        field.removeSelf();
    }
}

}  // namespace
