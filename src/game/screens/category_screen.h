#pragma once
// The category chooser: every category of gameData as a bubble with its localised name
// and how many of its ten levels are won ("3/10", read from its scores), twelve to a
// page in three rows of four, the pages swiped with the page-swipe view, and the back
// button to home. A touch that begins on a bubble sets category_no; releasing
// it on the bubble sets CurrentCategory and speed_bubble and goes to the level chooser.
// The screen removes itself whenever it is hidden, so every visit builds it anew and
// opens on page 1. In the bottom left corner, the `practice` bubble shows how many of
// the player's missed equations are due for review today, and starts a review round on
// the play screen; it is not there when none is.
#include <string>
#include <vector>

#include "engine/anim/timer.h"
#include "engine/display/image.h"
#include "engine/io/json_store.h"
#include "engine/scene/scene.h"
#include "game/screens/key_focus.h"
#include "game/screens/slide_view.h"

namespace game {

inline constexpr int kCategoriesPerPage = 12;

// The name a category's bubble shows: its id in lower case, "usefulphrases" as
// "phrases", without underscores and spaces, looked up in the category table. When no
// language names that key, the category's stored `name` (line breaks as spaces), and
// failing that its id, so that a list from another edition still reads well.
std::string categoryDisplayName(const engine::Json& category);

class CategoryScreen : public engine::Scene, public KeyboardScreen {
public:
    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    // {"page": the page shown, "pages": the number of pages}
    void dumpState(nlohmann::json& out) const override;
    // The category bubbles of the page shown and the back button; Page Up and Page Down
    // turn the pages.
    std::vector<engine::DisplayObject*> focusTargets() override;
    bool onKey(const engine::KeyEvent& e) override;

private:
    void buildPages();
    void addPractice();
    void practise();
    // The count of won levels (`won`/10, named categoryN_progress) after a small star,
    // centred on (x, y) in the bubble's group.
    static void addProgress(engine::Group& bubble, int index, int won, float x, float y);
    void showPager();
    void choose(int index);

    engine::Handle<engine::Image> back_;
    engine::Handle<engine::DisplayObject> practice_;
    std::vector<engine::Handle<engine::Group>> pages_;
    std::vector<engine::Handle<engine::DisplayObject>> bubbles_;
    engine::Handle<slideView::SlideView> pager_;
    engine::TimerId waitForPages_ = 0;
    bool leaving_ = false;
};

}  // namespace game
