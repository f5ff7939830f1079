#pragma once
// The progress marks of the choosers, read from the record as it is: the stars under a
// won level (from its best score) and the count of won levels of a category. A level is
// won once its best score is above 0. Nothing here is stored.
#include "engine/io/json_store.h"

namespace game {

// The bubbles a level sends: two passes of as many whole waves as the ten items allow
// (20 on levels 1 and 2, 18 from level 3 on).
int bubblesPerLevel(int level);

// The greatest score a level can give: every bubble popped in the band worth the most
// (20 points, while it is still in the lowest quarter of the screen) and the level ended
// with all five lives (2000 on levels 1 and 2, 1800 from level 3 on).
int greatestScore(int level);

// 0 for a level not won; 1 for a win, 2 from 60 % of the level's greatest score, 3 from
// 90 %.
int starsFor(int level, double bestScore);

// How many of the category's ten levels are won.
int levelsWon(const engine::Json& category);

}  // namespace game
