#pragma once
// The glossary: the items of the current category (in this edition the equations of its
// latest level start), each answer beside its equation, as bubbles in two pages of
// three rows of four, swiped with the page-swipe view. Cell k belongs to item ⌈k/2⌉:
// odd cells show the answer, with a butterfly turned towards its equation; even cells
// show the equation, and a tap on one plays the item's speech when it has one (nothing
// while the sound is muted). An item the player missed in that level start carries a
// small red ring with the number of misses. At most twelve items are listed; page 2 is
// there (and can be swiped to) even when it stays empty. The back button goes to the
// level chooser. The screen removes itself whenever it is left, with the pager's swipe
// listener, so every visit builds it anew from the category's items and opens on page 1.
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/handle.h"
#include "engine/scene/scene.h"
#include "game/screens/slide_view.h"

namespace game {

class GlossaryScreen : public engine::Scene {
public:
    static constexpr int kPages = 2;
    static constexpr int kCellsPerPage = 12;  // three rows of four
    static constexpr int kMaxCells = kPages * kCellsPerPage;

    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    // {"page": the page shown (null before the pager is built), "pages": 2,
    //  "cells": the cells built, "missed": {item number: misses} for each item marked}
    void dumpState(nlohmann::json& out) const override;

private:
    void buildCells();
    void addMark(engine::Group& page, int item, int misses, float x, float y);
    void leave();
    void dropPager();

    engine::Handle<engine::Image> back_;
    std::vector<engine::Handle<engine::Group>> pages_;
    engine::Handle<slideView::SlideView> pager_;
    int cells_ = 0;
    std::vector<std::pair<int, int>> marked_;  // (item, misses)
    bool leaving_ = false;
};

}  // namespace game
