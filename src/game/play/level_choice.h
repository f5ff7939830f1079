#pragma once
// Starting a level without the two chooser screens: sets what choosing the category and
// the level there sets (category_no, CurrentCategory, level_no, speed_bubble for the
// current max_speed) and goes to the play screen.
#include <string>

namespace game {

// "" when the level is on its way; otherwise why not (an unknown category id, a level
// outside 1 to 10), with nothing changed.
std::string chooseLevel(const std::string& categoryId, long long level);

}  // namespace game
