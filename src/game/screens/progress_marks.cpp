/*
 * Derives a level's greatest score from the bubbles it can send, grades best scores against it,
 * and counts the won levels of a category.
 */
#include "game/screens/progress_marks.h"

#include "game/data/game_data.h"
#include "game/play/level_plan.h"

namespace game {
int bubblesPerLevel(int level) {
    const int perWave = plan::bubblesPerWave(level);
    int waves = 0;
    while (plan::waveFits(waves + 1, perWave)) ++waves;
    return plan::kPassesPerLevel * waves * perWave;
}

int greatestScore(int level) { return bubblesPerLevel(level) * plan::kLowPoints * plan::kLivesPerLevel; }

int starsFor(int level, double bestScore) {
    // Written as a negation so that NaN also gives no stars.
    if (!(bestScore > 0)) return 0;
    // Whole percentages of a whole greatest score: compared exactly, without rounding.
    const double greatest = greatestScore(level);
    // With a greatest score of 2000, 1800 gives three stars and 1200 two; a lower win gives one.
    if (bestScore * 100 >= greatest * 90) return 3;
    if (bestScore * 100 >= greatest * 60) return 2;
    return 1;
}

int levelsWon(const engine::Json& category) {
    int won = 0;
    for (int n = 1; n <= kLevelsPerCategory; ++n)
        if (levelScore(category, n) > 0) ++won;
    return won;
}

}  // namespace game
