// Push buttons, the scroll view and the alert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "engine/display/rect.h"
#include "engine/ui/push_button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "runtime_fakes.h"

namespace {

using namespace engine;
using fakes::Harness;

// Base of the widget, scroll and alert tests. It gives them one harness and a log into which the
// buttons made by button() write each press and release, so a test can compare the whole sequence
// at once.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::setConsoleEcho(false);
        h.canvas().files = {{"btn.png", {100, 40}}, {"btn_over.png", {100, 40}}};
    }
    // Makes a 100 × 40 button centred on x, y in the parent's coordinates. The parent owns it, and
    // the reference holds only as long as the button stays in the tree. Its callbacks write to log
    // through this fixture.
    PushButton& button(Group& parent, const std::string& id, float x, float y) {
        PushButtonOptions o;
        o.id = id;
        o.defaultFile = "btn.png";
        o.overFile = "btn_over.png";
        o.width = 100, o.height = 40;
        o.label = "Go";
        o.onPress = [this](const std::string& which) { log.push_back("press " + which); };
        o.onRelease = [this](const std::string& which) { log.push_back("release " + which); };
        auto& b = parent.create<PushButton>(h.gfx(), o);
        b.x = x, b.y = y;
        return b;
    }
    void touch(TouchPhase p, float x, float y) { h.rt.injectTouch(p, x, y); }
    // Which of the button's images the frame shows.
    std::string shownImage() {
        // A frame has to be drawn first, since the answer comes from what the canvas last drew. If
        // both images were drawn, both names are joined, so a match with one name also proves that
        // the other is absent.
        h.step();
        std::string out;
        for (const char* f : {"btn.png", "btn_over.png"}) {
            if (!h.canvas().texturesOf(f).empty()) out += f;
        }
        return out;
    }

    Harness h;
    std::vector<std::string> log;
};

TEST_F(WidgetTest, AButtonFiresOnlyWhenReleasedOnItself) {
    auto& b = button(h.rt.stage(), "play", 240, 160);  // covers 190..290 × 140..180
    EXPECT_EQ(*b.shownText(), "Go");
    touch(TouchPhase::Began, 200, 150);
    EXPECT_EQ(shownImage(), "btn_over.png");
    touch(TouchPhase::Moved, 400, 300);  // off it: shown released, still its touch
    EXPECT_EQ(shownImage(), "btn.png");
    touch(TouchPhase::Moved, 280, 170);  // back on it
    EXPECT_EQ(shownImage(), "btn_over.png");
    touch(TouchPhase::Ended, 280, 170);
    EXPECT_EQ(shownImage(), "btn.png");
    // The image changed four times, but sliding off and back called nothing: one touch gives one
    // press and at most one release.
    EXPECT_EQ(log, (std::vector<std::string>{"press play", "release play"}));
    log.clear();

    touch(TouchPhase::Began, 240, 160);
    touch(TouchPhase::Ended, 10, 10);  // released off it
    // A touch that began elsewhere does not belong to the button, so ending on it gives neither a
    // press nor a release.
    touch(TouchPhase::Began, 10, 10);  // began elsewhere, released on it
    touch(TouchPhase::Ended, 240, 160);
    EXPECT_EQ(log, (std::vector<std::string>{"press play"}));
}

TEST_F(WidgetTest, ADisabledButtonIgnoresTouches) {
    auto& b = button(h.rt.stage(), "play", 240, 160);
    int below = 0;
    // The comma expression counts the event and then returns true. Registered on the runtime, this
    // listener sees the touches that no object on the stage has taken.
    h.rt.addTouchListener([&](TouchEvent&) { return ++below, true; });
    b.setEnabled(false);
    h.tap(240, 160);
    EXPECT_TRUE(log.empty());
    // One tap is a Began and an Ended, so two events came through.
    EXPECT_EQ(below, 2);  // passed on
    b.setEnabled(true);
    h.tap(240, 160);
    EXPECT_EQ(log, (std::vector<std::string>{"press play", "release play"}));
}

TEST_F(WidgetTest, AButtonMayRemoveTheScreenItIsOnWhenReleased) {
    auto& screen = h.rt.stage().create<Group>();
    const Handle<Group> handle(screen);
    PushButtonOptions o;
    o.id = "close";
    o.defaultFile = "btn.png";
    o.width = 100, o.height = 40;
    // The handler removes the button's own parent while the button is still dealing with the
    // touch. What runs after the handler must therefore cope with a button that has left the
    // stage.
    o.onRelease = [&screen](const std::string&) { screen.removeSelf(); };
    auto& b = screen.create<PushButton>(h.gfx(), o);
    b.x = 240, b.y = 160;
    EXPECT_EQ(b.shownText(), nullptr);  // no label
    h.tap(240, 160);
    // The handle reads null as soon as the tap is over, before another frame has run, so it can be
    // used to test whether the screen still exists.
    EXPECT_EQ(handle.get(), nullptr);
    h.step();
    EXPECT_EQ(h.rt.stage().numChildren(), 0u);
}

// Adds a 200 × 100 scroll view holding ten named rows, each noting its index in taps. A row's top
// is on screen at 50 + 30 × index + scrollY, and scrollY falls from 0 towards -220 as the list
// moves up.
class ScrollTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ScrollViewOptions o;
        o.width = 200, o.height = 100;
        o.scrollHeight = 20;
        view = &h.rt.stage().create<ScrollView>(h.gfx(), o);
        // With the anchor at 0, x and y are the view's top left corner. The mask test leaves the
        // anchor alone and so places its view by the centre.
        view->anchorX = view->anchorY = 0;
        view->x = 100, view->y = 50;  // covers 100..300 × 50..150
        for (int i = 0; i < 10; ++i) {  // rows of 30: 300 high, +20 of extra room
            auto& row = view->content().create<Rect>(200, 30);
            row.anchorX = row.anchorY = 0;
            row.y = 30.f * i;
            row.name = "row" + std::to_string(i);
            // The index is captured by value, since i is gone by the time a tap arrives.
            row.addTapListener([this, i](TapEvent&) {
                taps.push_back(i);
                return true;
            });
        }
    }
    // A drag by `dy` in steps of 10 points, one frame of `frameMs` apart.
    void drag(float y0, float dy, int64_t frameMs = 16) {
        touch(TouchPhase::Began, 200, y0);
        // A drag of 60 gives 6 moves, and one shorter than 10 gives none, only the press and the
        // release. The frame time sets the speed: 10 points per 16 ms is a fling, 10 points per
        // 200 ms is not.
        const int steps = static_cast<int>(std::fabs(dy) / 10);
        for (int i = 1; i <= steps; ++i) {
            h.step(frameMs);
            // Multiplying before dividing puts the last move exactly on y0 + dy, the point where
            // the touch is then released.
            touch(TouchPhase::Moved, 200, y0 + dy * i / steps);
        }
        h.step(frameMs);  // a slow drag has stopped moving when it is released
        touch(TouchPhase::Ended, 200, y0 + dy);
    }

    ScrollView* view = nullptr;
    std::vector<int> taps;
};

TEST_F(ScrollTest, DraggingScrollsAndTapsStillReachTheContent) {
    h.tap(150, 60);  // row 0
    drag(140, -60, 200);  // slow: no slide afterwards
    EXPECT_FLOAT_EQ(view->scrollY(), -60);
    h.run(500);
    EXPECT_FLOAT_EQ(view->scrollY(), -60);
    // Screen y 60 is 10 into the view. With 60 scrolled away that is 70 in the content, inside row
    // 2, which covers 60 to 90.
    h.tap(150, 60);  // now row 2 is at the top
    // Here y 100 is 50 + 60 = 110 in the content, and after the small move 116. Both lie in row 3,
    // which covers 90 to 120.
    touch(TouchPhase::Began, 150, 100);
    touch(TouchPhase::Moved, 150, 106);  // under the tolerance: still a tap
    touch(TouchPhase::Ended, 150, 106);
    // The long drag also began and ended over rows but added no tap, so a touch that scrolls is no
    // longer a tap.
    EXPECT_EQ(taps, (std::vector<int>{0, 2, 3}));
}

TEST_F(ScrollTest, AFlingSlidesOnSlowsDownAndStopsInRange) {
    // The same 60 points as in the slow drag but in 16 ms frames, so the content still has speed
    // at the release.
    drag(140, -60, 16);
    const float released = view->scrollY();
    h.step(16);
    EXPECT_LT(view->scrollY(), released);  // keeps going
    // This is ample time for the slide to end, so the checks below see the resting place and not a
    // point on the way.
    h.run(3000);
    EXPECT_FALSE(view->isMoving());
    EXPECT_GE(view->scrollY(), view->minScrollY());
    EXPECT_FLOAT_EQ(view->minScrollY(), -220);  // 300 of rows + 20 of room - 100 shown
}

TEST_F(ScrollTest, PullingPastAnEndStretchesAndSpringsBack) {
    drag(60, 80, 200);
    // The list starts at its top, so all 80 points are past the end and only 40 show. Nothing
    // springs back until the next frames run.
    EXPECT_FLOAT_EQ(view->scrollY(), 40);  // half the pull past the top
    h.run(1000);
    EXPECT_FLOAT_EQ(view->scrollY(), 0);
    // scrollTo() keeps to the range at once, without the stretch that a drag allows.
    view->scrollTo(-1000);
    EXPECT_FLOAT_EQ(view->scrollY(), -220);
}

TEST_F(ScrollTest, TheWheelGlidesByNotchesWithinTheRangeWhereThePointerIs) {
    h.rt.injectWheel(200, 100, -1);
    // If the second notch counted from the present position and not from the goal, the sum would
    // fall short of two whole steps.
    h.rt.injectWheel(200, 100, -1);  // during the glide: adds to its goal
    h.step(16);
    EXPECT_LT(view->scrollY(), 0);
    EXPECT_GT(view->scrollY(), -80);  // on its way, not there at once
    h.run(500);
    EXPECT_FLOAT_EQ(view->scrollY(), -2 * ScrollView::kWheelStep);
    // Twenty notches ask for far more than is left, so the goal itself is held at -220 and there
    // is no stretch as with a drag.
    h.rt.injectWheel(200, 100, -20);
    h.run(500);
    EXPECT_FLOAT_EQ(view->scrollY(), -220);  // never past the end
    // The view begins at x 100, so a pointer at x 50 is outside it.
    h.rt.injectWheel(50, 100, 3);  // beside the view: nothing moves
    h.run(500);
    EXPECT_FLOAT_EQ(view->scrollY(), -220);
    // Positive notches move back towards the top. Half of a 40 point step is 20, hence -220 + 20 =
    // -200.
    h.rt.injectWheel(200, 100, 0.5f);  // a touchpad's half notch
    h.run(500);
    EXPECT_FLOAT_EQ(view->scrollY(), -200);
    EXPECT_FALSE(view->isMoving());
}

TEST_F(ScrollTest, ContentOutsideTheViewIsClippedAndTakesNoTouch) {
    h.step();
    // The canvas records each clip that is set, and an entry without a value means that clipping
    // is off. The last entry must be such a one, or whatever is drawn after the view would be cut
    // as well.
    ASSERT_FALSE(h.canvas().clips.empty());
    ASSERT_TRUE(h.canvas().clips[0].has_value());
    const RectI clip = *h.canvas().clips[0];
    EXPECT_EQ(clip.x, 100);
    EXPECT_EQ(clip.y, 50);
    EXPECT_EQ(clip.w, 200);
    EXPECT_EQ(clip.h, 100);
    EXPECT_FALSE(h.canvas().clips.back().has_value());  // restored after the view
    // Row 4 starts at 50 + 30 × 4 = 170, and the view ends at 150. The row exists at that point
    // but is not shown, so it must not answer.
    h.tap(150, 170);  // row 4 lies there, below the view
    EXPECT_TRUE(taps.empty());
}

TEST_F(ScrollTest, AMaskImageGivesTheClipItsSizeAroundTheCentre) {
    // The fixture's own view would record the first clip, so it goes. The view pointer must not be
    // used after this.
    view->removeSelf();
    h.canvas().files["mask.png"] = {100, 50};
    auto& masked = h.rt.stage().create<ScrollView>(h.gfx(), ScrollViewOptions{200, 100, "mask.png", 0, {}});
    masked.x = 200, masked.y = 100;  // centred there: 100..300 × 50..150
    masked.content().create<Rect>(200, 100);
    h.step();
    ASSERT_FALSE(h.canvas().clips.empty());
    const RectI clip = h.canvas().clips[0].value();
    // A 100 × 50 mask centred on 200, 100 covers 150 to 250 across and 75 to 125 down, although
    // the view itself is twice that size.
    EXPECT_EQ(clip.x, 150);
    EXPECT_EQ(clip.y, 75);
    EXPECT_EQ(clip.w, 100);
    EXPECT_EQ(clip.h, 50);
}

TEST_F(ScrollTest, AButtonInTheListHandsADragToTheView) {
    // In the content the button covers 25 to 65 down, which is 75 to 115 on screen, so the drag
    // begins at 95 on its middle. It overlaps some rows and has to lie above them to get the
    // touch.
    auto& b = button(view->content(), "row", 100, 45);
    b.toFront();
    drag(95, -40, 200);
    // The view takes over 20 points into the drag and follows from where it is then.
    EXPECT_FLOAT_EQ(view->scrollY(), -20);
    EXPECT_EQ(log, (std::vector<std::string>{"press row"}));  // never released on it
    // Losing the touch to the view must also undo the pressed state, or the button would go on
    // showing its pressed image.
    EXPECT_FALSE(b.isPressed());
    // After scrolling by -20 the button covers 55 to 95 on screen, so y 60 hits it and it works as
    // before.
    touch(TouchPhase::Began, 200, 60);
    touch(TouchPhase::Ended, 200, 60);
    EXPECT_EQ(log.back(), "release row");
}

class AlertTest : public WidgetTest {};

TEST_F(AlertTest, AnAlertTakesEveryTouchUntilAButtonIsChosen) {
    int underneath = 0;
    auto& r = h.rt.stage().create<Rect>(480, 320);
    r.anchorX = r.anchorY = 0;
    // This rectangle fills the 480 × 320 area and takes whatever reaches it, so a count of 0
    // proves that the alert let nothing through.
    r.addTouchListener([&](TouchEvent&) { return ++underneath, true; });
    std::vector<int> answers;
    h.rt.showAlert("Well done", "You finished\nthe level", {"Menu", "Again"}, [&](int i) { answers.push_back(i); });
    ASSERT_TRUE(h.rt.currentAlert());
    EXPECT_EQ(h.rt.currentAlert()->title, "Well done");
    EXPECT_EQ(h.rt.currentAlert()->buttons, (std::vector<std::string>{"Menu", "Again"}));
    h.step();
    h.tap(5, 5);  // on the dim layer
    EXPECT_EQ(underneath, 0);
    EXPECT_TRUE(answers.empty());

    // The alert's buttons are named from 1, and the answer passed to the handler is counted in the
    // same way: "Again" is 2.
    auto* again = h.rt.findByName("alert.button2");
    ASSERT_NE(again, nullptr);
    // The point to tap is taken from the button's real bounds, so the test does not depend on how
    // the alert lays itself out.
    const RectF b = again->contentBounds();
    h.tap(b.x + b.w / 2, b.y + b.h / 2);
    EXPECT_EQ(answers, (std::vector<int>{2}));
    EXPECT_FALSE(h.rt.currentAlert());
    h.tap(5, 5);
    EXPECT_EQ(underneath, 2);
}

TEST_F(AlertTest, TheDriverAndTheKeyboardCanAnswer) {
    std::vector<int> answers;
    h.rt.showAlert("Quit?", "", {"No", "Yes"}, [&](int i) { answers.push_back(i); });
    // There are two buttons, so 3 is refused. The alert stays open and its handler is not called,
    // which is why the next answer still works.
    EXPECT_FALSE(h.rt.answerAlert(3));
    EXPECT_TRUE(h.rt.answerAlert(1));
    EXPECT_FALSE(h.rt.answerAlert(1));  // gone
    // The handler opens another alert while the first is being answered. Closing the first must
    // not take the new one away with it.
    h.rt.showAlert("Again?", "", {"No", "Yes"}, [&](int i) {
        answers.push_back(10 + i);
        h.rt.showAlert("Chained", "", {"OK"}, [&](int j) { answers.push_back(20 + j); });
    });
    int keys = 0;
    h.rt.addKeyListener([&](const KeyEvent&) { return ++keys, true; });
    h.rt.injectKey("a", true);  // swallowed by the alert
    // Enter chooses the last button here, "Yes", which is number 2 and is logged as 10 + 2 = 12.
    h.rt.injectKey("enter", true);
    ASSERT_TRUE(h.rt.currentAlert());
    EXPECT_EQ(h.rt.currentAlert()->title, "Chained");
    h.rt.answerAlert(1);
    EXPECT_EQ(answers, (std::vector<int>{1, 12, 21}));
    // The alert took both keys, the one with no meaning for it and the one that answered it. Only
    // the key after the last alert reaches the listener.
    EXPECT_EQ(keys, 0);
    h.rt.injectKey("a", true);
    EXPECT_EQ(keys, 1);
}

TEST_F(AlertTest, ItIsDrawnAboveTheStageWithItsTexts) {
    h.rt.stage().create<Rect>(10, 10, Color{1, 0, 0, 1});
    h.rt.showAlert("Title", "Line one\nLine two", {"OK"}, nullptr);
    h.step();
    const auto& draws = h.canvas().draws;
    ASSERT_FALSE(draws.empty());
    // Red comes from the rectangle on the stage. If the alert were painted first, the stage would
    // cover it.
    EXPECT_EQ(draws[0].color.r, 1);  // the stage first
    EXPECT_EQ(draws[0].color.g, 0);
    // The whole message is one texture, line break included, and is looked up by its exact text.
    EXPECT_EQ(h.canvas().texturesOf("Line one\nLine two").size(), 1u);
    const auto texts = h.rt.dumpTexts();
    EXPECT_EQ(texts, (std::vector<std::string>{"Title", "Line one\nLine two", "OK"}));
}

}  // namespace

namespace {

// The name field: characters counted as code points, control characters left out, and
// typed text reaching it only while the app is in front and no alert asks something.
TEST_F(WidgetTest, ATextFieldHoldsItsCharactersNotItsBytes) {
    // The limit of 5 counts code points. "Zoé" uses three of them though it has four bytes, so two
    // of the three Chinese characters still fit. type() returns true when at least some of the
    // text got in.
    auto& field = h.rt.stage().create<TextField>(h.gfx(), "name", 5);
    EXPECT_TRUE(field.type("Zoé"));
    EXPECT_TRUE(field.type("\t\x7f中文字"));  // the tab and DEL are dropped, the fifth character fits
    EXPECT_EQ(field.text(), "Zoé中文");
    EXPECT_FALSE(field.type("x"));
    EXPECT_TRUE(field.backspace());  // a whole three-byte character
    EXPECT_TRUE(field.backspace());
    EXPECT_EQ(field.text(), "Zoé");
    // The literal is split because a hex escape runs on through every hex digit, and b to f are
    // hex digits. The bad byte becomes U+FFFD and takes one of the five places, leaving room for
    // b, c and d.
    field.setText(std::string("a\xff" "bcdefg"));  // a bad byte is no character
    EXPECT_EQ(field.text(), "a\xef\xbf\xbd" "bcd");
    field.setText("");
    EXPECT_FALSE(field.backspace());
    // An empty field still has a shown text, an empty string and not a null pointer, so it can be
    // read without a check.
    EXPECT_EQ(*field.shownText(), "");

    std::vector<std::string> got;
    // The mark tells text to be added (+) from text that replaces the whole content (=).
    h.rt.addTextListener([&](const std::string& text, bool replace) {
        got.push_back((replace ? "=" : "+") + text);
        return true;
    });
    h.rt.injectText("a");
    h.rt.injectText("whole", true);
    // Text that arrives while suspended or during an alert is lost, not held back: neither "away"
    // nor "asked" turns up once the way is free again.
    h.rt.injectLifecycle(LifecycleType::Suspend);
    h.rt.injectText("away");
    h.rt.injectLifecycle(LifecycleType::Resume);
    h.rt.showAlert("t", "m", {"OK"}, [](int) {});
    h.rt.injectText("asked");
    h.rt.answerAlert(1);
    h.rt.injectText("b");
    EXPECT_EQ(got, (std::vector<std::string>{"+a", "=whole", "+b"}));
}

}  // namespace
