#pragma once
// A player's review list, `review.json` beside their record: every equation missed in a
// level (answered wrongly or left to escape) waits in one of five boxes and comes back on
// a day that grows with its box.
//
// review.json: {"items": [{"shown": "x + 7 = 12", "category": "add", "level": 1,
//   "right": "5", "box": 1, "due": MS, "last": MS}, ...]} with times in ms since
// 1970-01-01 UTC; a retired item also has "retired": MS and is not due any more.
//
// The rules: a miss puts an item into box 1 (a new one, or one already listed, retired
// or not). A right answer in a review moves it up one box, a wrong one back to box 1; a
// right answer in box 5 retires it. An item in box b is due from the local midnight
// kBoxDays[b] days after the day it was last answered. The day counted from is the
// latest day the item has seen, so a clock set back never brings an item due earlier,
// nor twice in one day. The list keeps at most kMaxItems items: past that, retired items
// go first (the longest retired first), then the items answered longest ago.
//
// Everything in the first part is pure; the store below it reads and writes the file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Files;
}

namespace game::review {

inline constexpr int kBoxes = 5;
inline constexpr std::array<int, kBoxes + 1> kBoxDays = {0, 1, 2, 4, 8, 16};
inline constexpr size_t kMaxItems = 500;
inline constexpr const char* kReviewFile = "review.json";

struct Item {
    std::string shown, category, right;
    int level = 0;
    int box = 1;
    int64_t due = 0;      // the first ms at which it is due
    int64_t last = 0;     // the latest time it was missed or answered
    int64_t retired = 0;  // when it was retired, 0 while it is in a box
};

struct List {
    std::vector<Item> items;
};

// The item with this category and text, nullptr when there is none.
Item* find(List& list, std::string_view category, std::string_view shown);

// A miss in a level at `now`: `seed` (shown, category, level, right) into box 1.
void noteMiss(List& list, const Item& seed, int64_t now);
// An answer in a review at `now`; false when the item is not listed.
bool noteReview(List& list, std::string_view category, std::string_view shown, bool right, int64_t now);

bool isDue(const Item& item, int64_t now);
size_t dueCount(const List& list, int64_t now);

// The first ms at which an item of the list is due (`now` when one is due already), 0 when
// no item is left in a box.
int64_t nextDue(const List& list, int64_t now);
// Local days from `now`'s day to `time`'s day (0: the same day, 1: the next, ...).
int daysUntil(int64_t time, int64_t now);

// --- The review round ---

inline constexpr size_t kRoundItems = 12;
// The items of a round at `now`: at most `most` of the items due, those due longest
// first, in mixed order (below).
std::vector<Item> roundItems(const List& list, int64_t now, size_t most = kRoundItems);
// `items` mixed across categories: never two of one category in a row while another
// category is still left. Each next item is the first (in the given order) of the
// category with the most items left, other than the previous item's; `previous` is the
// category of the item before the first one.
std::vector<Item> mixed(std::vector<Item> items, std::string_view previous = {});

std::string encode(const List& list);
struct Parsed {
    List list;
    size_t damaged = 0;     // entries skipped
    bool readable = true;   // false: the text was not a JSON object with an item array
};
Parsed parse(std::string_view text);

// --- The store ---

// A miss to add to the current player's list with the next save. Nothing is noted while
// saving is suspended (the demo).
void noteMiss(Item seed, int64_t now);
size_t pendingMisses();
// An answer in a review round to the item of `category` and `shown`, for the current
// player's list with the next flush (in order with the misses).
void noteReviewAnswer(std::string category, std::string shown, bool right, int64_t now);
size_t pendingAnswers();
// Adds the pending misses and review answers to `folder` + review.json (the current
// player's by default), crash-safe. With nothing pending nothing is read or written.
// False, with one console line, when the list could not be written; they then stay
// pending. An answer to an item no longer listed changes nothing.
bool flushReview(engine::Files& files);
bool flushReview(engine::Files& files, const std::string& folder);
// The list in `folder`, empty when there is none. A damaged file gives what of it is
// whole, with one console line.
List readReview(const engine::Files& files, const std::string& folder);
void resetReviewStore();

}  // namespace game::review
