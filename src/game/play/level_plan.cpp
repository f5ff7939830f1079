/*
 * Works out the level rules from plain numbers, keeping no state of its own. For a wave, waveItems
 * cuts the bubbles' items out of the item order, and drawSlotItems spreads that result over the
 * slots on levels 1 and 2. Levels, waves, items and slots count from 1, so list indexes are one
 * lower.
 */
#include "game/play/level_plan.h"

#include <numeric>
#include <utility>

namespace game::plan {

int bubblesPerWave(int level) { return level <= 2 ? 2 : 3; }

int slotCount(int level) { return level <= 1 ? 2 : level == 2 ? 4 : 10; }

bool swapsRoles(int level) { return level == 6 || level == 9; }

bool speaksOnSelection(int level, int mode) {
    if (level == 10) return mode == 2 || mode == 3;
    return level % 4 != 0 && level < 10;
}

double riseTime(int level, double maxSpeed) { return level >= 7 ? maxSpeed / 2 : maxSpeed; }

std::vector<int>& shuffleList(std::vector<int>& list, core::Random& rng) {
    const auto n = static_cast<int64_t>(list.size());
    if (n < 2) return list;
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t j = rng.range(1, n - 1);
        std::swap(list[static_cast<size_t>(i - 1)], list[static_cast<size_t>(j - 1)]);
    }
    return list;
}

std::vector<int> freshItemOrder() {
    std::vector<int> order(kItemsPerLevel);
    std::iota(order.begin(), order.end(), 1);
    return order;
}

// With three bubbles wave 3 ends at place 9 and wave 4 would need place 12, so a pass has three
// waves.
bool waveFits(int waveNo, int bubbles) { return waveNo * bubbles <= kItemsPerLevel; }

std::vector<int> waveItems(const std::vector<int>& itemOrder, int waveNo, int level) {
    const int b = bubblesPerWave(level);
    const auto at = [&itemOrder](int place) {
        // Place 0 wraps round to a huge index, so it gives item 0 just as a place past the end
        // does.
        const auto i = static_cast<size_t>(place - 1);
        return i < itemOrder.size() ? itemOrder[i] : 0;
    };
    std::vector<int> items;
    // Wave 2 with three bubbles takes places 4, 5 and 6.
    for (int k = 1; k <= b; ++k) items.push_back(at(b * waveNo - b + k));
    if (level == 2) {
        // Wave 2 adds places 5 and 6; wave 5, the last, goes back to 1 and 2.
        const bool last = !waveFits(waveNo + 1, b);
        items.push_back(at(last ? 1 : 2 * waveNo + 1));
        items.push_back(at(last ? 2 : 2 * waveNo + 2));
    }
    return items;
}

std::vector<int> drawSlotItems(int level, const std::vector<int>& waveItems, core::Random& rng) {
    if (level == 1 && waveItems.size() >= 2) {
        const bool even = rng.range(1, 10) % 2 == 0;
        return even ? std::vector<int>{waveItems[0], waveItems[1]} : std::vector<int>{waveItems[1], waveItems[0]};
    }
    if (level == 2 && waveItems.size() >= 4) {
        std::vector<int> slots{1, 2, 3, 4};
        shuffleList(slots, rng);
        std::vector<int> shown(4);
        // slots[k] is the slot that receives item k: slots 3, 1, 4, 2 turn items a, b, c, d into
        // b, d, a, c.
        for (size_t k = 0; k < 4; ++k) shown[static_cast<size_t>(slots[k] - 1)] = waveItems[k];
        return shown;
    }
    return {};
}

}  // namespace game::plan
