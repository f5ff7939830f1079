// The review list's box rules, its cap, a clock set back, and its file read back whole
// around damaged entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "data_test_support.h"
#include "game/data/game_data.h"
#include "game/data/review.h"

namespace game::review {
namespace {

// 2026-01-01 00:00:00 UTC; the days are read in UTC.
constexpr int64_t kDay0 = 1767225600000;
constexpr int64_t kHour = 3600000, kDay = 24 * kHour;

class Review : public testing::InUtc {
protected:
    static Item seed(const std::string& shown, const std::string& category = "add") {
        return {.shown = shown, .category = category, .right = "5", .level = 2};
    }
};

TEST_F(Review, RightAnswersWalkTheBoxesOnDaysOneTwoFourEightSixteen) {
    List list;
    noteMiss(list, seed("x + 7 = 12"), kDay0 + 15 * kHour);
    Item& item = list.items.at(0);
    EXPECT_EQ(item.box, 1);
    EXPECT_EQ(item.due, kDay0 + kDay);  // the next local midnight, not 24 h on
    EXPECT_FALSE(isDue(item, kDay0 + 23 * kHour));
    int64_t day = kDay0 + kDay;
    for (const int box : {2, 3, 4, 5}) {
        ASSERT_TRUE(isDue(item, day + 9 * kHour)) << "box " << item.box;
        ASSERT_TRUE(noteReview(list, "add", "x + 7 = 12", true, day + 9 * kHour));
        EXPECT_EQ(item.box, box);
        EXPECT_EQ(item.due, day + kBoxDays[static_cast<size_t>(box)] * kDay) << "box " << box;
        EXPECT_FALSE(isDue(item, item.due - 1));
        day = item.due;
    }
    EXPECT_EQ(kBoxDays[5], 16);
    noteReview(list, "add", "x + 7 = 12", true, day);
    EXPECT_GT(item.retired, 0) << "a right answer in box 5 retires it";
    EXPECT_EQ(dueCount(list, day + 100 * kDay), 0u);
}

TEST_F(Review, AWrongAnswerOrAMissSendsAnItemBackToBoxOne) {
    List list;
    noteMiss(list, seed("x + 7 = 12"), kDay0);
    noteReview(list, "add", "x + 7 = 12", true, kDay0 + kDay);
    noteReview(list, "add", "x + 7 = 12", true, kDay0 + 3 * kDay);
    ASSERT_EQ(list.items[0].box, 3);
    noteReview(list, "add", "x + 7 = 12", false, kDay0 + 7 * kDay);
    EXPECT_EQ(list.items[0].box, 1);
    EXPECT_EQ(list.items[0].due, kDay0 + 8 * kDay);
    noteReview(list, "add", "x + 7 = 12", true, kDay0 + 8 * kDay);
    noteMiss(list, seed("x + 7 = 12"), kDay0 + 9 * kDay);  // missed again in a level
    EXPECT_EQ(list.items.size(), 1u) << "one item per category and equation";
    EXPECT_EQ(list.items[0].box, 1);
    noteMiss(list, seed("x + 7 = 12", "sub"), kDay0 + 9 * kDay);
    EXPECT_EQ(list.items.size(), 2u) << "the same text in another category is another item";
    EXPECT_FALSE(noteReview(list, "add", "x + 1 = 2", true, kDay0));
}

TEST_F(Review, AClockSetBackNeverMakesAnItemDueEarlierOrTwiceInADay) {
    List list;
    noteMiss(list, seed("x + 7 = 12"), kDay0 + 5 * kDay);
    noteReview(list, "add", "x + 7 = 12", true, kDay0 + 6 * kDay);  // box 2, due day 8
    ASSERT_EQ(list.items[0].due, kDay0 + 8 * kDay);
    // The clock goes back three days and the item is missed there: it counts from day 6.
    noteMiss(list, seed("x + 7 = 12"), kDay0 + 3 * kDay);
    EXPECT_EQ(list.items[0].box, 1);
    EXPECT_EQ(list.items[0].due, kDay0 + 7 * kDay);
    EXPECT_FALSE(isDue(list.items[0], kDay0 + 4 * kDay));
    EXPECT_FALSE(isDue(list.items[0], kDay0 + 6 * kDay + 20 * kHour)) << "not again on the day it was answered";
    EXPECT_EQ(list.items[0].last, kDay0 + 6 * kDay);
}

TEST_F(Review, TheListKeepsFiveHundredItemsRetiredOnesGoingFirst) {
    List list;
    for (size_t i = 0; i < kMaxItems; ++i) noteMiss(list, seed("x + " + std::to_string(i) + " = 0"), kDay0 + static_cast<int64_t>(i));
    // Retire item 7 then item 3: the longest retired goes first, then the one answered longest ago.
    int64_t when = kDay0 + kDay;
    for (const int n : {7, 3}) {
        Item* item = find(list, "add", "x + " + std::to_string(n) + " = 0");
        item->box = kBoxes;
        noteReview(list, "add", item->shown, true, when += kHour);
    }
    noteMiss(list, seed("new 1"), kDay0 + 2 * kDay);
    EXPECT_EQ(list.items.size(), kMaxItems);
    EXPECT_EQ(find(list, "add", "x + 7 = 0"), nullptr);
    EXPECT_NE(find(list, "add", "x + 3 = 0"), nullptr);
    noteMiss(list, seed("new 2"), kDay0 + 2 * kDay);
    EXPECT_EQ(find(list, "add", "x + 3 = 0"), nullptr);
    noteMiss(list, seed("new 3"), kDay0 + 2 * kDay);
    EXPECT_EQ(find(list, "add", "x + 0 = 0"), nullptr) << "then the item answered longest ago";
    EXPECT_NE(find(list, "add", "x + 1 = 0"), nullptr);
    EXPECT_EQ(list.items.size(), kMaxItems);
}

TEST_F(Review, TheFileReadsBackWholeAroundDamagedEntries) {
    List list;
    noteMiss(list, seed("x + 7 = 12"), kDay0);
    noteMiss(list, seed("x - 2 = 1", "sub"), kDay0);
    noteReview(list, "sub", "x - 2 = 1", true, kDay0 + kDay);
    const Parsed back = parse(encode(list));
    ASSERT_TRUE(back.readable);
    ASSERT_EQ(back.list.items.size(), 2u);
    EXPECT_EQ(back.list.items[1].box, 2);
    EXPECT_EQ(back.list.items[1].due, list.items[1].due);
    EXPECT_EQ(back.list.items[0].right, "5");

    const Parsed damaged = parse(R"({"items": [7, {"shown": "x + 1 = 2", "category": "add", "level": 1,
        "right": "1", "box": 9, "due": 0, "last": 0}, {"shown": "x + 1 = 3", "category": "add", "level": 1,
        "right": "2", "box": 2, "due": 5, "last": 1}]})");
    EXPECT_EQ(damaged.damaged, 2u);
    ASSERT_EQ(damaged.list.items.size(), 1u);
    EXPECT_EQ(damaged.list.items[0].shown, "x + 1 = 3");
    for (const char* text : {"", "[]", "{\"items\": 3}", "{\"items\": [", "{}"})
        EXPECT_FALSE(parse(text).readable) << text;
}

// Each case: the categories of the items in their given order (one letter an item, the
// category before the first after a '|'), and the order the round puts them in.
TEST_F(Review, ARoundNeverPutsTwoOfOneCategoryInARowWhileAnotherIsLeft) {
    struct Case {
        const char* given;
        const char* previous;
        const char* expected;
    } const cases[] = {
        {"", "", ""},
        {"a", "", "a"},
        {"aaa", "", "aaa"},                  // one category: nothing to mix with
        {"aabb", "", "abab"},
        {"aaab", "", "abaa"},                // the rest of a once the b is used
        {"aaabb", "", "ababa"},              // the most left goes first, so a ends it
        {"aabbbc", "", "bababc"},
        {"abcabc", "", "abcabc"},            // already mixed: kept
        {"aab", "a", "baa"},                 // after an a, an a does not come first
        {"aaaabbbbcc", "", "abababcabc"},
        {"aaaaaaaaaaab", "", "abaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        std::vector<Item> items;
        int n = 0;
        for (const char* k = c.given; *k; ++k) items.push_back(seed(std::to_string(++n), std::string(1, *k)));
        std::string got;
        std::vector<std::string> order;
        for (const Item& i : mixed(items, c.previous)) got += i.category, order.push_back(i.shown);
        EXPECT_EQ(got, c.expected) << c.given << " after " << c.previous;
        // Within a category the items keep their order (the longest due first).
        for (const char k : std::string(c.given)) {
            std::vector<int> seen;
            for (size_t i = 0; i < got.size(); ++i)
                if (got[i] == k) seen.push_back(std::stoi(order[i]));
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << c.given;
        }
    }
}

TEST_F(Review, ARoundTakesAtMostTwelveOfTheItemsDueTheLongestDueFirst) {
    List list;
    for (int i = 0; i < 15; ++i)
        noteMiss(list, seed("x + " + std::to_string(i) + " = 0", i % 3 == 0 ? "sub" : "add"), kDay0 + i * kDay / 20);
    noteMiss(list, seed("not due"), kDay0 + 3 * kDay);
    list.items[4].due -= kDay;  // due a day longer than the others
    const auto round = roundItems(list, kDay0 + 2 * kDay);
    ASSERT_EQ(round.size(), kRoundItems);
    EXPECT_EQ(round[0].shown, "x + 4 = 0") << "the longest due first";
    for (const Item& i : round) EXPECT_NE(i.shown, "not due");
    for (size_t i = 1; i < round.size(); ++i) {
        if (round[i].category != round[i - 1].category) continue;
        // Two of one category in a row only once no other category is left.
        for (size_t k = i; k < round.size(); ++k) EXPECT_EQ(round[k].category, round[i].category) << i;
    }
    EXPECT_TRUE(roundItems(list, kDay0 - kHour).empty());
}

TEST_F(Review, TheNextDueDayCountsLocalDays) {
    List list;
    EXPECT_EQ(nextDue(list, kDay0), 0);
    noteMiss(list, seed("x + 1 = 2"), kDay0 + 20 * kHour);
    noteMiss(list, seed("x + 2 = 3"), kDay0 + 2 * kDay);
    EXPECT_EQ(nextDue(list, kDay0 + 21 * kHour), kDay0 + kDay);
    EXPECT_EQ(daysUntil(nextDue(list, kDay0 + 21 * kHour), kDay0 + 21 * kHour), 1);
    EXPECT_EQ(nextDue(list, kDay0 + 5 * kDay), kDay0 + 5 * kDay) << "one is due already";
    EXPECT_EQ(daysUntil(kDay0 + 9 * kDay + kHour, kDay0 + 23 * kHour), 9);
    list.items[0].retired = list.items[1].retired = 1;
    EXPECT_EQ(nextDue(list, kDay0), 0) << "nothing left in a box";
}

// The store applies what waits in the order it came: a miss and then a round's answer to
// the same item in one save leave it in box 2; an answer to an item the list no longer
// holds changes nothing; nothing waits while saving is suspended (the demo).
TEST_F(Review, TheStoreSavesMissesAndRoundAnswersInTheirOrder) {
    testing::TempDir docs;
    engine::Files files(testing::kDataFixtures, docs.path());
    resetReviewStore();
    noteMiss(seed("x + 7 = 12"), kDay0 + kHour);
    noteReviewAnswer("add", "x + 7 = 12", true, kDay0 + kDay);
    noteReviewAnswer("add", "x + 1 = 2", true, kDay0 + kDay);
    EXPECT_EQ(pendingMisses(), 1u);
    EXPECT_EQ(pendingAnswers(), 2u);
    ASSERT_TRUE(flushReview(files, ""));
    EXPECT_EQ(pendingAnswers(), 0u);
    const List back = readReview(files, "");
    ASSERT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].box, 2);
    EXPECT_EQ(back.items[0].due, kDay0 + 3 * kDay);
    game::suspendSaving(true);
    noteReviewAnswer("add", "x + 7 = 12", false, kDay0 + 2 * kDay);
    game::suspendSaving(false);
    EXPECT_EQ(pendingAnswers(), 0u);
}

}  // namespace
}  // namespace game::review
