#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/random.h"
#include "game/play/level_plan.h"

namespace plan = game::plan;

TEST(ShuffleList, SwapsEachPlaceWithOneOfTheFirstNMinusOne) {
    // Two entries always come back reversed: place 1 swaps with 1, then place 2 with 1.
    core::Random rng(7);
    for (int i = 0; i < 20; ++i) {
        std::vector<int> two{1, 2};
        EXPECT_EQ(plan::shuffleList(two, rng), (std::vector<int>{2, 1}));
    }
    // The swaps replayed by hand on the same draws give the same list.
    core::Random a(11), b(11);
    std::vector<int> list = plan::freshItemOrder();
    plan::shuffleList(list, a);
    std::vector<int> expect = plan::freshItemOrder();
    for (size_t i = 0; i < expect.size(); ++i) {
        const int64_t j = b.range(1, 9);
        EXPECT_LE(j, 9);
        std::swap(expect[i], expect[static_cast<size_t>(j - 1)]);
    }
    EXPECT_EQ(list, expect);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, plan::freshItemOrder());
    // Fewer than two entries stay as they are, and nothing is drawn for them.
    std::vector<int> one{5}, none;
    EXPECT_EQ(plan::shuffleList(one, a), (std::vector<int>{5}));
    EXPECT_TRUE(plan::shuffleList(none, a).empty());
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

TEST(LevelPlan, RulesPerLevel) {
    struct Row {
        int level, bubbles, slots;
        bool swapped;
        double rise;  // at max_speed 13000
    };
    const Row rows[] = {{1, 2, 2, false, 13000}, {2, 2, 4, false, 13000}, {3, 3, 10, false, 13000},
                        {6, 3, 10, true, 13000}, {7, 3, 10, false, 6500},  {9, 3, 10, true, 6500},
                        {10, 3, 10, false, 6500}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(plan::bubblesPerWave(r.level), r.bubbles);
        EXPECT_EQ(plan::slotCount(r.level), r.slots);
        EXPECT_EQ(plan::swapsRoles(r.level), r.swapped);
        EXPECT_EQ(plan::riseTime(r.level, 13000), r.rise);
    }
    EXPECT_EQ(plan::riseTime(1, 7000), 7000);
    // Speech: never on 4 and 8; on 10 by the bubble's mode.
    for (int level = 1; level <= 9; ++level) EXPECT_EQ(plan::speaksOnSelection(level, 1), level != 4 && level != 8);
    EXPECT_FALSE(plan::speaksOnSelection(10, 1));
    EXPECT_TRUE(plan::speaksOnSelection(10, 2));
    EXPECT_TRUE(plan::speaksOnSelection(10, 3));
}

TEST(LevelPlan, WavesPerPassCarryThePlacesInOrder) {
    const std::vector<int> order{4, 9, 1, 7, 3, 10, 2, 8, 6, 5};
    int waves = 0;
    std::vector<int> carried;
    for (int w = 1; plan::waveFits(w, 3); ++w, ++waves) {
        const auto items = plan::waveItems(order, w, 3);
        carried.insert(carried.end(), items.begin(), items.end());
    }
    EXPECT_EQ(waves, 3);
    EXPECT_EQ(carried, std::vector<int>(order.begin(), order.begin() + 9));  // place 10 left out

    waves = 0;
    carried.clear();
    for (int w = 1; plan::waveFits(w, 2); ++w, ++waves) {
        const auto items = plan::waveItems(order, w, 1);
        ASSERT_EQ(items.size(), 2u);
        carried.insert(carried.end(), items.begin(), items.end());
    }
    EXPECT_EQ(waves, 5);
    EXPECT_EQ(carried, order);

    // Level 2 adds the next wave's items, and on the last wave the first wave's.
    EXPECT_EQ(plan::waveItems(order, 1, 2), (std::vector<int>{4, 9, 1, 7}));
    EXPECT_EQ(plan::waveItems(order, 4, 2), (std::vector<int>{2, 8, 6, 5}));
    EXPECT_EQ(plan::waveItems(order, 5, 2), (std::vector<int>{6, 5, 4, 9}));
}

TEST(LevelPlan, SlotsOfLevelsOneAndTwoHoldTheWavesItems) {
    core::Random rng(3);
    std::map<int, int> firstSlot;
    for (int i = 0; i < 200; ++i) {
        const auto slots = plan::drawSlotItems(1, {6, 2}, rng);
        ASSERT_EQ(slots.size(), 2u);
        EXPECT_TRUE((slots == std::vector<int>{6, 2}) || (slots == std::vector<int>{2, 6}));
        ++firstSlot[slots[0]];
    }
    EXPECT_GT(firstSlot[6], 50);  // both orders come up
    EXPECT_GT(firstSlot[2], 50);

    // Level 2: the shuffled slot numbers place the four items; replayed by hand.
    core::Random a(5), b(5);
    const auto slots = plan::drawSlotItems(2, {1, 2, 3, 4}, a);
    std::vector<int> place{1, 2, 3, 4};
    plan::shuffleList(place, b);
    std::vector<int> expect(4);
    for (size_t k = 0; k < 4; ++k) expect[static_cast<size_t>(place[k] - 1)] = static_cast<int>(k + 1);
    EXPECT_EQ(slots, expect);
}
