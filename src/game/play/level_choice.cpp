/*
 * Checks the level and finds the category before writing any global, so a refusal returns its
 * reason and changes nothing; a match sets the globals and then asks for the play scene.
 */
#include "game/play/level_choice.h"

#include "engine/runtime.h"
#include "game/data/game_data.h"
#include "game/globals.h"
#include "game/platform.h"
#include "game/play/level_plan.h"

namespace game {

std::string chooseLevel(const std::string& categoryId, long long level) {
    if (level < 1 || level > plan::kLastLevel) return "level " + std::to_string(level) + " is not between 1 and 10";
    const auto it = gameData.find("categories");
    if (it == gameData.end() || !it->is_array()) return "there are no categories";
    for (size_t i = 0; i < it->size(); ++i) {
        const engine::Json& c = (*it)[i];
        if (!c.is_object() || textField(c, "id") != categoryId) continue;
        // Counts places in the whole array from 1, skipped entries included: a match at index 2
        // gives 3.
        category_no = static_cast<int>(i + 1);
        CurrentCategory = category_no;
        level_no = static_cast<int>(level);
        speed_bubble = plan::riseTime(level_no, max_speed);
        platform().runtime.scenes().gotoScene("game", engine::Effect::Fade, 20);
        return "";
    }
    return "no category with the id '" + categoryId + "'";
}

}  // namespace game
