// The page-swipe view on the headless backend with a hand-stepped clock: where pages and
// dots rest, the 40-point threshold and the ends of the list, pages following the finger,
// the 400 ms motions, cancelled drags, jumps, touches taken by buttons, and the listener
// on the shared background once it is removed or its pager is gone.
#include "game/screens/slide_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../engine/io_test_support.h"
#include "backends/headless/headless_backend.h"
#include "engine/audio/audio.h"
#include "engine/display/rect.h"
#include "engine/io/files.h"
#include "engine/net/http_client.h"
#include "engine/runtime.h"
#include "game/globals.h"
#include "game/platform.h"

namespace game {
namespace {

using engine::TouchPhase;

// Resting distance between neighbouring pages when _X is 0: the 480-point page plus a 20-point
// gap, so 500.
constexpr float W = 480, H = 320, kStep = W + 20;

// Each test gets a fresh headless runtime, and time passes only through frames(). The swipe tests
// build a pager, inject touches, then step the clock until the motion has ended before they read
// the resting places.
class SlideViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPlatform(&platform);
        _W = W, _H = H, _X = 0, _Y = 0;
        drawableFolder = "res_algebra/images/";
        // Centred on the 480 by 320 screen, the image reaches 80 points past each side and 20 past
        // top and bottom, so every drag along y = 160 starts over it. The pager's touch listener
        // sits on this image, not on the pages.
        auto& bg = runtime.stage().create<engine::Image>(runtime.graphics(), "", 640.f, 360.f);
        bg.x = W / 2, bg.y = H / 2;
        gameScreenBg = bg;
        Area_No = 1;
    }
    void TearDown() override {
        // The pager's view and the background go before the platform they were made on.
        while (runtime.stage().numChildren() > 0) runtime.stage().child(0).removeSelf();
        gameScreenBg.reset();
        setPlatform(nullptr);
        _W = saved.w, _H = saved.h, _X = saved.x, _Y = saved.y;
        drawableFolder = saved.folder;
        Area_No = saved.area;
    }
    // The globals the tests change, as they were before.
    struct Saved {
        // These initialisers run while the fixture is constructed, before SetUp overwrites the
        // globals, so TearDown can put the earlier values back.
        double w = _W, h = _H, x = _X, y = _Y;
        std::string folder = drawableFolder;
        std::optional<int> area = Area_No;
    } saved;

    // `count` pages (each a full-screen rectangle in `holder`), built into a pager that
    // starts on `start`, placed on the stage.
    slideView::SlideView& build(int count, int start = 1, float top = 0) {
        std::vector<engine::Handle<engine::Group>> list;
        for (int n = 1; n <= count; ++n) {
            auto& page = holder().create<engine::Group>();
            page.name = "page" + std::to_string(n);
            auto& fill = page.create<engine::Rect>(W, H);
            fill.x = W / 2, fill.y = H / 2;
            list.emplace_back(page);
        }
        Area_No = start;
        auto view = slideView::newView(list, start, top);
        // Taken before the move, because `view` no longer owns the pager once the stage has it.
        auto& ref = *view;
        runtime.stage().insert(std::move(view));
        pages = list;
        return ref;
    }
    engine::Group& holder() {
        // Made on first use and shared by later builds; made again if the group has gone from
        // under its handle.
        if (!holder_.get()) holder_ = runtime.stage().create<engine::Group>();
        return *holder_.get();
    }

    // Pages count from 1 here, as in the pager, so n must lie between 1 and the number of pages
    // built last.
    float pageX(int n) const { return pages[static_cast<size_t>(n - 1)]->x; }
    std::vector<float> xs() const {
        std::vector<float> out;
        for (const auto& p : pages) out.push_back(p->x);
        return out;
    }

    // Advances the clock in steps of at most 16 ms with one runtime frame after each. The last
    // step is cut short to land exactly on the end: 200 ms is twelve steps of 16 and one of 8.
    void frames(int64_t ms) {
        const int64_t end = backend.nowMs() + ms;
        while (backend.nowMs() < end) {
            backend.waitUntil(std::min(end, backend.nowMs() + 16));
            runtime.frame();
        }
    }
    // A drag along y = 160 from x0 by dx in steps of 8 points, ending in `end`.
    void drag(float x0, float dx, TouchPhase end = TouchPhase::Ended) {
        runtime.injectTouch(TouchPhase::Began, x0, 160);
        // Whole steps only, and at least one, so even a tiny drag sends a move. 41 points give 5
        // steps of 8.2 points, spread over 80 ms.
        const int steps = std::max(1, static_cast<int>(std::abs(dx) / 8));
        for (int i = 1; i <= steps; ++i) {
            frames(16);
            runtime.injectTouch(TouchPhase::Moved, x0 + dx * static_cast<float>(i) / static_cast<float>(steps), 160);
        }
        // The last move already reached x0 + dx, so the release adds no distance. No frame runs
        // after it, which leaves the caller to step through the motion that follows.
        runtime.injectTouch(end, x0 + dx, 160);
    }
    // Reads dot1, dot2 and so on up to the first missing name, in page order. The lookup covers
    // the whole runtime, so an earlier pager should be removed before its successor's dots are
    // read.
    std::vector<std::string> dotSequences() {
        std::vector<std::string> out;
        for (int n = 1;; ++n) {
            auto* dot = dynamic_cast<engine::Sprite*>(runtime.findByName("dot" + std::to_string(n)));
            if (!dot) return out;
            out.push_back(dot->sequence());
        }
    }

    engine::testing::ConsoleCapture quiet;
    engine::testing::TempDir dir;
    // Members are built in this order and destroyed in reverse: the runtime, audio and platform
    // below all refer to the backend, so it has to come before them.
    headless::HeadlessBackend backend{headless::HeadlessOptions{}};
    engine::Runtime runtime{backend};
    engine::Files files{FROTHWELL_SOURCE_RES, dir / "documents"};
    engine::Audio audio{backend.audio(), [this] { return backend.nowMs(); }};
    engine::HttpClient http;
    Platform platform{backend, runtime, files, audio, http, backend.deviceInfo(), "", false, ""};
    engine::Handle<engine::Group> holder_;
    std::vector<engine::Handle<engine::Group>> pages;
};

TEST_F(SlideViewTest, PagesRestAroundTheStartPageAndTheDotsAreCentredUnderThem) {
    struct Case {
        int count, start;
        std::vector<float> pageXs, dotXs;
    };
    // Pages on one side share a single resting place instead of lining up: with start 4, pages 1
    // to 3 all wait at -500. Dots stand 20 apart around x = 240, so four of them run from 210 to
    // 270.
    const Case cases[] = {
        {1, 1, {0}, {240}},
        {2, 1, {0, kStep}, {230, 250}},
        {3, 2, {-kStep, 0, kStep}, {220, 240, 260}},
        {4, 4, {-kStep, -kStep, -kStep, 0}, {210, 230, 250, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pages " + std::to_string(c.count) + ", start " + std::to_string(c.start));
        auto& view = build(c.count, c.start, 12);
        EXPECT_EQ(xs(), c.pageXs);
        EXPECT_EQ(holder().numChildren(), 0u) << "each page leaves the group that held it";
        EXPECT_EQ(view.y, 12);
        std::vector<float> dotXs;
        for (int n = 1; n <= c.count; ++n) {
            const auto* dot = runtime.findByName("dot" + std::to_string(n));
            ASSERT_NE(dot, nullptr);
            const auto b = dot->contentBounds();
            dotXs.push_back(b.x + b.w / 2);
            EXPECT_FLOAT_EQ(b.y + b.h / 2, H - 20 + 12);
        }
        EXPECT_EQ(dotXs, c.dotXs);
        std::vector<std::string> want(static_cast<size_t>(c.count), "normal");
        want[static_cast<size_t>(c.start - 1)] = "selected";
        EXPECT_EQ(dotSequences(), want);
        // cleanUp takes the listener off the shared background and removeSelf takes the view off
        // the stage, so the next case starts without this pager's listener or dots.
        view.cleanUp();
        view.removeSelf();
    }
}

TEST_F(SlideViewTest, WaitingPagesStayBeyondAScreenWiderThanTheContent) {
    _X = -44;  // letterboxing shows 44 more points on either side
    auto& view = build(3, 2);
    // The 44 extra points count towards the step: 480 + 44 + 20 = 544. A page waiting at -544 ends
    // at -64, which is 20 points beyond the visible edge at -44.
    EXPECT_EQ(view.pageStep(), W + 44 + 20);
    EXPECT_EQ(xs(), (std::vector<float>{-(W + 64), 0, W + 64}));
    drag(400, -100);
    frames(400);
    EXPECT_EQ(pageX(3), 0);
    EXPECT_LE(pageX(2) + W, -44.f) << "the page that left is wholly off the visible screen";
}

TEST_F(SlideViewTest, OnlyDragsBeyondFortyPointsWithAPageThereChangeThePage) {
    struct Case {
        int start;
        float dx;
        int page;
    };
    // The threshold is strict: 40 points leave the page alone, 41 change it. A negative dx goes
    // forward.
    const Case cases[] = {
        {1, -40, 1}, {1, -41, 2}, {2, 40, 2}, {2, 41, 1},
        {3, -200, 3},  // past the last page
        {1, 200, 1},   // before the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " by " + std::to_string(c.dx));
        auto& view = build(3, c.start);
        drag(240, c.dx);
        // Checked before any frame runs: the page and Area_No change at the release, not when the
        // motion ends.
        EXPECT_EQ(view.currentPage(), c.page);
        EXPECT_EQ(Area_No, c.page);
        frames(400);
        // Only the new page and its direct neighbours are checked. Going back from 2 to 1, page 3
        // is skipped.
        for (int n = c.page - 1; n <= c.page + 1; ++n) {
            if (n < 1 || n > 3) continue;
            const float rest = n < c.page ? -kStep : n > c.page ? kStep : 0;
            // A page that left forwards goes a little further than its rest.
            const bool leftForward = n == c.start && c.page == c.start + 1;
            EXPECT_FLOAT_EQ(pageX(n), leftForward ? -(kStep + 10) : rest) << "page " << n;
        }
        view.cleanUp();
        view.removeSelf();
    }
}

TEST_F(SlideViewTest, TheCurrentPageAndItsNeighboursFollowTheFingerThenEaseOutOver400Ms) {
    build(4, 2);
    runtime.injectTouch(TouchPhase::Began, 300, 160);
    runtime.injectTouch(TouchPhase::Moved, 270, 160);
    runtime.injectTouch(TouchPhase::Moved, 250, 160);
    // The finger has gone from 300 to 250, so pages 1 to 3 are shifted by -50 from their rests
    // while page 4 still waits at 500.
    EXPECT_EQ(xs(), (std::vector<float>{-kStep - 50, -50, kStep - 50, kStep})) << "page 4 is no neighbour";
    runtime.injectTouch(TouchPhase::Ended, 250, 160);
    frames(96);
    // Exponential ease-out: four fifths of the way after a quarter of the time.
    EXPECT_NEAR(pageX(3), (kStep - 50) * 0.19f, 10.f);
    frames(200);
    EXPECT_NE(pageX(3), 0.f) << "still moving before 400 ms";
    // This brings the time since release to 408 ms, just past the end of the motion.
    frames(112);
    EXPECT_EQ(pageX(3), 0.f);
    EXPECT_EQ(Area_No, 3);
}

TEST_F(SlideViewTest, ACancelledLongDragChangesThePageThenSettlesThere) {
    auto& view = build(3, 1);
    drag(400, -200, TouchPhase::Cancelled);
    frames(400);
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_EQ(Area_No, 2);
    // Page 1 ends at exactly -500 here, without the extra 10 points it travels when a forward
    // swipe ends normally.
    EXPECT_EQ(xs(), (std::vector<float>{-kStep, 0, kStep}));
}

TEST_F(SlideViewTest, TwoForwardSwipesFromPageOneSelectTheThirdDot) {
    build(4, 1);
    drag(400, -120);
    // Begins with no frame in between, so the first motion is still under way; the swipe must
    // count from page 2 to reach page 3.
    drag(400, -120);
    frames(400);
    EXPECT_EQ(Area_No, 3);
    EXPECT_EQ(dotSequences(), (std::vector<std::string>{"normal", "normal", "selected", "normal"}));
}

TEST_F(SlideViewTest, ADragDuringAMotionStopsItSoThePagesMoveTogether) {
    build(3, 1);
    drag(400, -120);
    frames(48);  // page 2 is sliding in, page 1 sliding out
    runtime.injectTouch(TouchPhase::Began, 300, 160);
    runtime.injectTouch(TouchPhase::Moved, 301, 160);
    // Recorded after the first move of the new drag. The loop then goes from 301 to 331, so each
    // page should shift by exactly 30; a motion still running would add its own distance during
    // the frames between.
    const std::vector<float> held = xs();
    for (float x = 301; x <= 331; x += 6) {
        frames(16);
        runtime.injectTouch(TouchPhase::Moved, x, 160);
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_FLOAT_EQ(pageX(n) - held[static_cast<size_t>(n - 1)], 30) << "page " << n << " moves with the finger alone";
    // 31 points in all is under the threshold, so page 2 stays current and the pages return to
    // their rests.
    runtime.injectTouch(TouchPhase::Ended, 331, 160);
    frames(400);
    EXPECT_EQ(xs(), (std::vector<float>{-kStep, 0, kStep}));
}

TEST_F(SlideViewTest, JumpPlacesEveryPageAtOnceAndLeavesAreaNoAlone) {
    auto& view = build(4, 1);
    // No page has this number, so any write to Area_No by the jump would show.
    Area_No = 7;
    view.jumpToImage(3);
    EXPECT_EQ(view.currentPage(), 3);
    // Read without running a frame, which shows that the jump involves no motion.
    EXPECT_EQ(xs(), (std::vector<float>{-kStep, -kStep, 0, kStep}));
    EXPECT_EQ(Area_No, 7);
    EXPECT_EQ(dotSequences(), (std::vector<std::string>{"normal", "normal", "selected", "normal"}));
    view.jumpToImage(5);
    EXPECT_EQ(view.currentPage(), 3) << "no page 5";
}

TEST_F(SlideViewTest, ATouchBegunOnAButtonOfAPageMovesNoPage) {
    build(2, 1);
    auto& button = pages[0]->create<engine::Rect>(60.f, 60.f);
    button.x = 240, button.y = 160;
    int touches = 0;
    button.addTouchListener([&](engine::TouchEvent& e) {
        // Focus keeps later moves coming to the button after the finger leaves its 60-point
        // square; the drag ends at x = 90, while the button starts at 210.
        if (e.phase == TouchPhase::Began) e.setFocus(e.target);
        ++touches;
        return true;
    });
    drag(240, -150);
    frames(400);
    // More than a begin and an end, so the moves reached the button too.
    EXPECT_GT(touches, 2);
    EXPECT_EQ(xs(), (std::vector<float>{0, kStep}));
    EXPECT_EQ(Area_No, 1);
}

TEST_F(SlideViewTest, OnceTheListenerIsRemovedTouchesOnTheBackgroundMoveNothing) {
    // Both ways of detaching are tried: the pager's own cleanUp, and removing the shared listener
    // from the background by hand.
    for (const bool byCleanUp : {true, false}) {
        SCOPED_TRACE(byCleanUp ? "cleanUp" : "touchListener removed from background");
        auto& view = build(2, 1);
        if (byCleanUp) view.cleanUp();
        else slideView::background()->removeTouchListener(slideView::touchListener());
        EXPECT_FALSE(gameScreenBg->hasTouchListener());
        drag(400, -150);
        frames(400);
        EXPECT_EQ(xs(), (std::vector<float>{0, kStep}));
        EXPECT_EQ(view.currentPage(), 1);
        view.removeSelf();
    }
}

TEST_F(SlideViewTest, APagerGoneWithoutItsListenerPassesTouchesOn) {
    auto& view = build(2, 1);
    // Removed without cleanUp, so the listener is still on the background when the drag begins.
    view.removeSelf();
    int passed = 0;
    // Sees the touches that nothing on the stage has taken, so a count above zero means the
    // leftover listener let them through.
    runtime.addTouchListener([&](engine::TouchEvent&) {
        ++passed;
        return true;
    });
    drag(400, -150);
    EXPECT_GT(passed, 0);
    EXPECT_FALSE(gameScreenBg->hasTouchListener()) << "the listener dropped itself";
}

TEST_F(SlideViewTest, OnlyThePagerBuiltLastTakesSwipes) {
    auto& first = build(2, 1);
    // Copied because the next build replaces `pages`; the first pager stays on the stage, and its
    // page 1 must not move.
    const auto firstPages = pages;
    build(2, 1);
    drag(400, -150);
    frames(400);
    EXPECT_EQ(first.currentPage(), 1);
    EXPECT_EQ(firstPages[0]->x, 0);
    EXPECT_EQ(pageX(2), 0) << "the new pager moved";
}

}  // namespace
}  // namespace game
