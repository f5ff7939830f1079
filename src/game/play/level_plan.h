#pragma once
// The per-level rules of play: how many bubbles a wave sends, how many answer slots the
// panels hold, which texts stand on bubbles and slots, the rise time, when selecting a
// bubble speaks, and how the items of a wave and the slots of levels 1 and 2 are chosen
// from the shuffled item order. Pure functions on the app's random source, so the play
// screen and its tests share them.
#include <vector>

#include "core/random.h"

namespace game::plan {

inline constexpr int kItemsPerLevel = 10;  // items generated per level, places in itemOrder
inline constexpr int kPassesPerLevel = 2;
inline constexpr int kLastLevel = 10;
inline constexpr int kLivesPerLevel = 5;   // hearts at every start and replay of a level
// Points of a pop by the bubble's height: in the lowest quarter, the middle half, the top.
inline constexpr int kLowPoints = 20, kMiddlePoints = 10, kHighPoints = 5;

// 2 on levels 1 and 2, 3 from level 3 on.
int bubblesPerWave(int level);
// 2 on level 1, 4 on level 2, 10 from level 3 on (half on each panel).
int slotCount(int level);
// Levels 6 and 9: the bubbles carry answers and the slots equations.
bool swapsRoles(int level);
// Whether selecting a bubble plays its item's speech: never on levels 4 and 8; on
// level 10 only for a bubble whose mode (1 to 3) is 2 or 3.
bool speaksOnSelection(int level, int mode);
// The rise time for a level: maxSpeed on levels 1 to 6, half of it on levels 7 to 10.
double riseTime(int level, double maxSpeed);

// Swaps each place i (1 to n in turn) with a place drawn from 1 to n − 1. Lists of
// fewer than two entries stay as they are. Changes the list in place and returns it.
std::vector<int>& shuffleList(std::vector<int>& list, core::Random& rng);

// The numbers 1 to kItemsPerLevel in order.
std::vector<int> freshItemOrder();

// Whether a wave numbered waveNo (from 1 within its pass) still fits in the ten places.
bool waveFits(int waveNo, int bubbles);

// The items of wave waveNo of a pass: the bubbles' items from itemOrder, and on level 2
// also the two further answers (the next wave's items, or the first wave's after the
// last wave of the pass).
std::vector<int> waveItems(const std::vector<int>& itemOrder, int waveNo, int level);

// Levels 1 and 2: the item shown on each slot (index 0 is slot 1), drawn afresh for the
// wave. Level 1 draws 1 to 10 and keeps the bubbles' order on an even draw; level 2
// shuffles the slot numbers 1 to 4 and gives them to the wave's four items in turn.
std::vector<int> drawSlotItems(int level, const std::vector<int>& waveItems, core::Random& rng);

}  // namespace game::plan
