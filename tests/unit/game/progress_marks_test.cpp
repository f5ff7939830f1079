// The choosers' progress marks: the greatest score of a level from its plan, the stars a
// best score earns at the edges of their thresholds, and the count of won levels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/screens/progress_marks.h"

namespace {

TEST(ProgressMarks, GreatestScoreIsEveryBubbleOfThePlanAtTwentyTimesFiveLives) {
    // Two passes of five waves of two on levels 1 and 2; of three waves of three after.
    for (int level = 1; level <= 10; ++level) {
        const int bubbles = level <= 2 ? 20 : 18;
        EXPECT_EQ(game::bubblesPerLevel(level), bubbles) << level;
        EXPECT_EQ(game::greatestScore(level), bubbles * 20 * 5) << level;
    }
}

TEST(ProgressMarks, StarsAtTheEdgesOfTheirThresholds) {
    struct Case {
        int level;
        double best;
        int stars;
    };
    const Case cases[] = {
        {1, 0, 0},      {1, -40, 0},    {1, 5, 1},       {1, 1199, 1},  {1, 1199.5, 1},
        {1, 1200, 2},   {1, 1799, 2},   {1, 1800, 3},    {1, 2000, 3},  {2, 1200, 2},
        {3, 1079, 1},   {3, 1080, 2},   {3, 1619, 2},    {3, 1620, 3},  {10, 1800, 3},
        {1, 1620, 2},  // three stars of level 3's 1800, but 81 % of level 1's 2000
    };
    for (const Case& c : cases) EXPECT_EQ(game::starsFor(c.level, c.best), c.stars) << c.level << " " << c.best;
}

TEST(ProgressMarks, LevelsWonCountsOnlyScoresAboveZero) {
    const auto category = [](nlohmann::json scores) { return nlohmann::json{{"id", "add"}, {"scores", scores}}; };
    EXPECT_EQ(game::levelsWon(category({0, 150, 0, 20, 0, 0, 0, 0, 0, 1800})), 3);
    EXPECT_EQ(game::levelsWon(category({5, 5, 5, 5, 5, 5, 5, 5, 5, 5})), 10);
    // Damaged entries count as not won, and nothing past the tenth level counts.
    EXPECT_EQ(game::levelsWon(category({"90", nullptr, -5, true, 40, 0, 0, 0, 0, 0, 70})), 1);
    EXPECT_EQ(game::levelsWon(category("none")), 0);
    EXPECT_EQ(game::levelsWon(nlohmann::json{{"id", "add"}}), 0);
    EXPECT_EQ(game::levelsWon(nlohmann::json::array()), 0);
}

}  // namespace
