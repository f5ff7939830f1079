#pragma once
// The page-swipe view: a list of page groups, each as wide as the screen, shown one at a
// time; a horizontal swipe brings the next or the previous page in, and a row of dots
// near the bottom of the screen marks the page shown. The category chooser pages through
// categories with it, the glossary through a category's items.
//
// Swipes are read from the shared background (gameScreenBg), not from the pages, so they
// work anywhere no button or bubble takes the touch first. The swipe listener stays on
// the background until the screen that built the pager removes it (cleanUp, or
// background()->removeTouchListener(touchListener())); from then on touches on the
// background move nothing. Each calling screen does that when it is left, and removes
// the view (which takes its pages with it).
//
// Use:
//     Area_No = 1;
//     auto pager = slideView::newView(pages, *Area_No);  // pages: groups that belong to a group
//     Handle<slideView::SlideView> h = *pager;
//     someGroup.insert(std::move(pager));
//     ...
//     if (auto* bg = slideView::background().get()) bg->removeTouchListener(slideView::touchListener());
//     if (auto* v = h.get()) v->removeSelf();
//
// Behaviour:
//   - W is the content width; a page waiting off screen rests one step (W + 20, more when
//     letterboxing shows more than the content width at the sides, so that a waiting
//     page never peeks in) to the left or right; the shown page rests at x = 0.
//   - A touch that begins on the background takes the touch focus; while it moves, the
//     current page and its neighbours follow the finger, and any page motion of the pager
//     still running stops, so the pages move together under the finger.
//   - On release (or cancel) after more than 40 points to the left with a next page: go
//     forward (the current page to −(step + 10), the next one to 0, Area_No + 1); more
//     than 40 to the right with a previous page: go back (the current page to +step, the
//     previous one to 0, Area_No − 1); otherwise settle (the current page to 0 and its
//     neighbours to ∓step). A cancelled touch settles once more after that. Each motion
//     takes 400 ms with an exponential ease-out; a page started on a new motion leaves the
//     one it had.
//   - Every touch on the background is reported as handled.
//   - Only the pager built last is active: building one removes the previous pager's
//     listener if it is still on the background.
#include <memory>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/sprite.h"
#include "engine/anim/tween.h"
#include "engine/handle.h"
#include "engine/listener_list.h"

namespace game::slideView {

inline constexpr float kPageGap = 20;          // between two pages
inline constexpr float kForwardOvershoot = 10;  // a page leaving forwards goes this much further
inline constexpr float kSwipeThreshold = 40;   // points a drag must pass to change the page
inline constexpr int64_t kPageMs = 400;
inline constexpr float kDotSpacing = 20;
inline constexpr float kDotsAboveBottom = 20;

// The pager's view: the pages in list order, then the row of dots.
class SlideView : public engine::Group {
public:
    SlideView(std::vector<engine::Handle<engine::Group>> pages, int startPage, float top);

    // Makes page n the current page at once, without animation: pages before it rest on
    // the left, the ones after it on the right. Area_No is not changed. A number outside
    // the pages writes a console line and changes nothing.
    void jumpToImage(int n);
    // Turns one page forward (+1) or back (-1) as a swipe would, when there is a page
    // that way; false when there is none.
    bool turn(int direction);
    // Removes this pager's swipe listener from the background.
    void cleanUp();

    int currentPage() const { return current_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Content distance between two neighbouring pages' resting places.
    float pageStep() const { return step_; }

private:
    friend void setSlideNumber();
    friend std::unique_ptr<SlideView> newView(std::vector<engine::Handle<engine::Group>>, int, float);
    bool onTouch(engine::TouchEvent& e);
    engine::Group* page(int n) const;
    void movePage(int n, float x);  // tweens page n to x, replacing the motion it had
    void placePage(int n, float x);
    void stopMotion();
    void forward();
    void back();
    void settle();
    void resetNeighbours();
    void refreshDots();

    std::vector<engine::Handle<engine::Group>> pages_;
    std::vector<engine::TweenId> motion_;  // per page, the tween started on it last
    std::vector<engine::Handle<engine::Sprite>> dots_;
    engine::Handle<engine::DisplayObject> background_;
    engine::ListenerId listener_ = 0;
    int current_ = 1;
    float step_ = 0;
    bool dragging_ = false;
    float startPos_ = 0, prevPos_ = 0, dragDistance_ = 0;
};

// Builds the pager from the pages (each must belong to a group; inserting it into the
// view takes it out of that group), showing startPage first, the view moved down by
// `top` points, and registers the swipe listener on the background (gameScreenBg). The
// caller sets Area_No to the start page first and places the returned view.
std::unique_ptr<SlideView> newView(std::vector<engine::Handle<engine::Group>> pages, int startPage, float top = 0);

// The object carrying the swipe listener of the pager built last (gameScreenBg); empty
// until a pager has been built.
engine::Handle<engine::DisplayObject> background();
// That listener, exactly as registered on background().
engine::ListenerId touchListener();
// Refreshes the dots of the pager built last: each shows "normal" except the current
// page's, which shows "selected".
void setSlideNumber();

}  // namespace game::slideView
