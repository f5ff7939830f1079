#pragma once
// The progress report "report" of the current player, opened from the statistics
// screen: per category the levels won, the stars, the answers right of all answers in
// the last 30 days and the time played; a bar chart of the minutes played on each of the
// last 14 days; the ten equations missed most often in the last 30 days with their
// counts and right answers; the review list's items per box, due today and mastered
// (retired) this month, or a calm line while there is none. The figures are read afresh
// from the history's and the review list's files on every showing (report_figures.h
// computes them; this screen only draws them). `export`
// writes the page and the answer history as files into the documents folder (and offers
// both as downloads, in the web page); `back` returns to the statistics.
#include <string>

#include "engine/scene/scene.h"
#include "game/data/report_export.h"
#include "game/data/report_figures.h"

namespace game {

// The shown name of the current player: the index's name, or the default one.
std::string currentPlayerName();
// The report's texts in the current language.
ReportLabels reportLabels();

class ReportScreen : public engine::Scene {
public:
    void create() override;
    void show(engine::Phase phase) override;
    void hide(engine::Phase phase) override;
    void dumpState(nlohmann::json& out) const override;

private:
    void build();
    void buildReview();
    void exportFiles();

    ReportFigures figures_;
    history::PlayerHistory history_;
    std::string player_;
    std::vector<std::string> exported_;
    bool leaving_ = false;
};

}  // namespace game
