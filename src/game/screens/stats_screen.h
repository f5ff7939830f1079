#pragma once
// The statistics screen: the best score of every level, one row per category that has
// at least one, under the title and the column numbers 1 to 10; "No Record Found" when
// nothing is recorded. More than five rows scroll in a list (dragging and the mouse
// wheel). The rows are rebuilt on every showing, so a score won since the last visit
// is listed. Made once per run; the back button goes home.
#include <vector>

#include "engine/display/group.h"
#include "engine/display/text.h"
#include "engine/handle.h"
#include "engine/scene/scene.h"
#include "engine/ui/scroll_view.h"

namespace game {

class StatsScreen : public engine::Scene {
public:
    // Rows beyond this many move into the scrolling list.
    static constexpr int kFixedRows = 5;

    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    void dumpState(nlohmann::json& out) const override;

private:
    void buildRows();

    std::vector<engine::Handle<engine::Text>> columns_;
    engine::Handle<engine::Text> noRecord_;
    engine::Handle<engine::ScrollView> scroll_;
    std::vector<engine::Handle<engine::Group>> rows_;
    int rowCount_ = 0;
    bool leaving_ = false;  // the back button was tapped in this showing
};

}  // namespace game
