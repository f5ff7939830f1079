// The answer history: its lines read back whole around damaged ones, the fold into day
// totals, the report's figures from a history of known answers and from a review list,
// the export's CSV, and a process killed while it appends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/random.h"
#include "data_test_support.h"
#include "engine/io/files.h"
#include "game/data/game_data.h"
#include "game/data/history_store.h"
#include "game/data/players_index.h"
#include "game/data/report_export.h"
#include "game/data/report_figures.h"
#include "game/data/review.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using history::Answer;
using history::Outcome;
using testing::GameDataTest;
using testing::ConsoleCapture;
using testing::InUtc;
using testing::TempDir;

// 2026-01-01 00:00:00 UTC, the tests' day; the tests read days in UTC.
constexpr int64_t kDay0 = 1767225600000;
// Times here are in milliseconds, so the sums below can be compared directly with the store's and
// the report's figures.
constexpr int64_t kMinute = 60000, kHour = 60 * kMinute, kDay = 24 * kHour;


// Builds an answer at level 1 whose right answer is "5", whatever the shown text says. The number
// n is not set here: a test that parses lines itself sets n by hand, while noted answers get
// theirs from the store.
Answer answer(int64_t time, const std::string& shown, Outcome o, const std::string& category = "add",
              int64_t ms = 3000) {
    Answer a;
    a.time = time, a.category = category, a.level = 1, a.shown = shown, a.right = "5";
    // An escape has no chosen text, a right answer repeats "5", and a wrong one is "7", so the
    // chosen text agrees with the outcome.
    a.chosen = o == Outcome::Escaped ? "" : o == Outcome::Right ? "5" : "7";
    a.outcome = o, a.ms = ms;
    return a;
}

// Puts nine damaged lines between two whole ones and a cut line at the end, then checks that only
// the two whole ones come back.
TEST(AnswerHistory, DamagedLinesAreSkippedAndEveryWholeLineKept) {
    Answer good = answer(kDay0, "x + 4 = 9", Outcome::Wrong);
    good.n = 1;
    const std::string line = history::toLine(good);
    Answer second = good;
    // The quotes and the comma must be escaped in the line and come back unchanged.
    second.n = 2, second.shown = "x, \"quoted\" + 1 = 6";
    // Each entry ends in a newline and so makes exactly one line. The damaged count can then be
    // compared with the size of this array, and the blank last entry counts too.
    const std::string cases[] = {
        line.substr(0, line.size() / 2) + "\n",                                              // cut
        R"({"n":"3","time":1,"category":"add","level":1,"shown":"a","chosen":"","right":"1","result":"right","ms":0})"
        "\n",                                                                                // a text for a number
        R"({"n":3,"time":1,"category":7,"level":1,"shown":"a","chosen":"","right":"1","result":"right","ms":0})"
        "\n",                                                                                // a number for a text
        R"({"n":3,"time":1,"category":"add","level":1,"shown":"a","chosen":"","right":"1","result":"maybe","ms":0})"
        "\n",                                                                                // no such result
        R"({"n":3,"time":-5,"category":"add","level":1,"shown":"a","chosen":"","right":"1","result":"right","ms":0})"
        "\n",                                                                                // before 1970
        "[1,2,3]\n",
        std::string(3 << 20, '[') + "\n",                                                    // huge and deep
        R"({"n":3,"shown":")" + std::string(100000, 'x') + "\"}\n",                          // huge
        "\n",
    };
    std::string text = line;
    for (const std::string& c : cases) text += c;
    // The second whole line comes after all the damage, so it is found only if the parser goes on
    // past every bad line.
    text += history::toLine(second);
    text += line.substr(0, 20);  // a last write cut off

    const history::ParsedLines parsed = history::parseLines(text);
    ASSERT_EQ(parsed.answers.size(), 2u);
    EXPECT_EQ(parsed.answers[0].shown, "x + 4 = 9");
    EXPECT_EQ(parsed.answers[0].outcome, Outcome::Wrong);
    EXPECT_EQ(parsed.answers[1].shown, second.shown);
    // The cut tail has no newline and is reported by cutTail alone, so the count stays at nine.
    EXPECT_EQ(parsed.damaged, std::size(cases));
    EXPECT_TRUE(parsed.cutTail);
    // Several damaged lines carry n 3, yet the last number is taken from whole lines only.
    EXPECT_EQ(parsed.lastN, 2);
    // With 1 given as the last folded number, the line with n 1 is dropped and the one with n 2
    // stays.
    EXPECT_EQ(history::parseLines(text, 1).answers.size(), 1u) << "lines already folded are left out";
}

TEST(AnswerHistory, AppendCutsAPartLineLeftByAKillAndWritesWholeLines) {
    TempDir dir;
    const std::string path = dir.path() + "/answers.jsonl";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the append opens it.
    std::ofstream(path, std::ios::binary) << "{\"whole\":1}\n{\"cut off";
    ASSERT_TRUE(history::appendWholeLines(path, "{\"next\":2}\n"));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The part after the last newline is gone. Had it stayed, the new line would have been glued
    // to it and both would be unreadable.
    EXPECT_EQ(text, "{\"whole\":1}\n{\"next\":2}\n");
}

// The store's state and bounds belong to the process, not to a test, so this fixture clears them
// on both sides of each test.
class HistoryStore : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        history::resetHistoryStore();
    }
    void TearDown() override {
        history::resetHistoryStore();
        // A test may set small bounds, which would otherwise stay in force for the tests after it.
        history::setHistoryBounds(history::kKeptLines, history::kFoldSlack);
        GameDataTest::TearDown();
    }
};

TEST_F(HistoryStore, LinesPastTheBoundAreFoldedIntoDayTotalsAndCountedOnce) {
    // Ten lines are to be kept with a slack of five, so after a flush the file may hold 10 to 15
    // lines.
    history::setHistoryBounds(10, 5);
    for (int i = 0; i < 37; ++i) {  // across two days, right and wrong in turn
        // The first 21 answers fall within ten hours of the first day and the other 16 on the
        // next, so the totals must be kept for two days.
        history::noteAnswer(answer(kDay0 + i * 10 * kHour / 37 + (i > 20 ? kDay : 0), "e" + std::to_string(i % 4),
                                   i % 3 ? Outcome::Right : Outcome::Wrong));
        // Flushes after every fourth answer, nine times in all. The 37th answer is left for the
        // flush after the loop.
        if (i % 4 == 3) {
            ASSERT_TRUE(history::flushAnswers(files, ""));
        }
    }
    ASSERT_TRUE(history::flushAnswers(files, ""));
    EXPECT_TRUE(history::pendingAnswers().empty());
    const history::PlayerHistory h = history::readHistory(files, "");
    ASSERT_LE(h.answers.size(), 15u);
    ASSERT_GE(h.answers.size(), 10u);
    int64_t folded = 0;
    for (const auto& [day, categories] : h.folded.days)
        for (const auto& [id, t] : categories) folded += t.answers();
    // Numbers start at 1 and have no gaps, so the number of the last folded answer is also how
    // many were folded.
    EXPECT_EQ(folded, h.folded.foldedThrough);
    EXPECT_EQ(folded + static_cast<int64_t>(h.answers.size()), 37);
    // The lines left go on right after the folded ones: with 25 folded they would be numbered 26
    // to 37.
    for (size_t i = 0; i < h.answers.size(); ++i)
        EXPECT_EQ(h.answers[i].n, h.folded.foldedThrough + 1 + static_cast<int64_t>(i));
    // Nothing of the progress record is touched by the history.
    EXPECT_FALSE(fs::exists(files.documentsPath(gameDataFileName())));
}

TEST_F(HistoryStore, NothingIsNotedWhileSavingIsSuspended) {
    suspendSaving(true);
    history::noteAnswer(answer(kDay0, "x = 1", Outcome::Right));
    // Saving is allowed again before the flush, so a missing file shows that the answer was never
    // noted, not that the flush held it back.
    suspendSaving(false);
    EXPECT_TRUE(history::pendingAnswers().empty());
    ASSERT_TRUE(history::flushAnswers(files, ""));
    EXPECT_FALSE(fs::exists(files.documentsPath(history::kAnswersFile)));
}

// A record with addition first and subtraction second, an order the tests rely on when they index
// the report's categories. Only addition has scores set, on its first two levels, which gives two
// levels won and 3 + 1 stars.
Json twoCategories() {
    Json add = {{"id", "add"}, {"name", "Addition"}, {"levels", firstLaunchLevels()}, {"scores", firstLaunchScores()}};
    add["scores"][0] = 2000;  // three stars
    add["scores"][1] = 1000;  // one
    Json sub = {{"id", "sub"}, {"name", "Subtraction"}, {"levels", firstLaunchLevels()}, {"scores", firstLaunchScores()}};
    return {{"categories", Json::array({add, sub})}};
}

// Days are cut at local midnight, so in another time zone the answers around kDay0 would fall on
// other days.
class ReportFiguresTest : public InUtc {};

TEST_F(ReportFiguresTest, FiguresOfAHistoryOfKnownAnswers) {
    const int64_t now = kDay0 + 12 * kHour;  // noon on 2026-01-01
    // The answers are added in order of time, since the time played depends on the gap between an
    // answer and the one before it.
    history::PlayerHistory h;
    // 31 days ago: outside the 30 days, counted only as time played.
    h.answers.push_back(answer(now - 31 * kDay, "old = 1", Outcome::Wrong));
    // Dec 31, 23:58 to Jan 1, 00:03: six answers a minute apart, across midnight.
    for (int i = 0; i < 6; ++i)
        h.answers.push_back(answer(kDay0 - 2 * kMinute + i * kMinute, i < 3 ? "x + 4 = 9" : "x + 1 = 2",
                                   i % 2 ? Outcome::Right : (i == 4 ? Outcome::Escaped : Outcome::Wrong)));
    // This morning, after a long break: two subtraction answers, three misses of one.
    for (int i = 0; i < 4; ++i)
        h.answers.push_back(answer(kDay0 + 9 * kHour + i * 30000, "9 - x = 4", i == 3 ? Outcome::Right : Outcome::Wrong,
                                   "sub", 4000));
    // A folded day 20 days ago: 7 right of 10 in addition, 30 minutes.
    h.folded.days[history::localDay(now - 20 * kDay)]["add"] = {7, 2, 1, 30 * kMinute};

    const ReportFigures r = computeReport(twoCategories(), h, now);
    ASSERT_EQ(r.categories.size(), 2u);
    const CategoryFigures& add = r.categories[0];
    EXPECT_EQ(add.won, 2);
    EXPECT_EQ(add.stars, 4);
    EXPECT_EQ(add.right, 7 + 3);  // the folded day and the three right around midnight
    // Ten folded answers and the six around midnight. The one from 31 days ago is not among them.
    EXPECT_EQ(add.answers, 10 + 6);
    // 10 right of 16 is 62.5 percent, and the fraction is dropped.
    EXPECT_EQ(add.accuracy(), 62);
    // 30 folded + 3 s (the old answer's own) + 3 s + 5 one-minute gaps.
    EXPECT_EQ(add.playedMs, 30 * kMinute + 3000 + 3000 + 5 * kMinute);
    const CategoryFigures& sub = r.categories[1];
    EXPECT_EQ(sub.right, 1);
    EXPECT_EQ(sub.answers, 4);
    EXPECT_EQ(sub.accuracy(), 25);
    // The first answer after the break counts its own 4 s. The next three count the 30 s since the
    // answer before, not their own 4 s, which makes 94 s.
    EXPECT_EQ(sub.playedMs, 4000 + 3 * 30000);

    // The chart: today last; yesterday holds the 3 s and two minutes before midnight.
    EXPECT_EQ(r.chartDays.back(), "2026-01-01");
    // The chart covers 14 days, December 19 to January 1, so index 13 is today and 12 is
    // yesterday.
    EXPECT_EQ(r.chartDays.front(), "2025-12-19");
    // The answer at 23:58 brings its own 3 s. The gaps up to 23:59 and up to midnight both belong
    // to yesterday, and the three after midnight to today.
    EXPECT_EQ(r.chartMs[12], 3000 + 2 * kMinute);
    EXPECT_EQ(r.chartMs[13], 3 * kMinute + 4000 + 3 * 30000);

    ASSERT_EQ(r.missed.size(), 3u);  // the old miss is outside the 30 days
    // The most missed come first: three misses, then two, then one.
    EXPECT_EQ(r.missed[0].shown, "9 - x = 4");
    EXPECT_EQ(r.missed[0].count, 3);
    EXPECT_EQ(r.missed[0].right, "5");
    EXPECT_EQ(r.missed[1].shown, "x + 4 = 9");
    EXPECT_EQ(r.missed[1].count, 2);
    EXPECT_EQ(r.missed[2].shown, "x + 1 = 2");  // an escape is a miss too
    EXPECT_EQ(r.missed[2].count, 1);
}

TEST_F(ReportFiguresTest, TheTopMissedAreTenAndAnEmptyHistoryHasNoAccuracy) {
    history::PlayerHistory h;
    // Expression e is missed e + 1 times, from once for e0 to 14 times for e13, at times that rise
    // with e.
    for (int e = 0; e < 14; ++e)
        for (int k = 0; k <= e; ++k)
            h.answers.push_back(answer(kDay0 + (e * 20 + k) * 1000, "e" + std::to_string(e), Outcome::Wrong));
    // This brings e3 to five misses, level with e4. As e13 down to e5 fill nine places, the two
    // compete for the tenth.
    h.answers.push_back(answer(kDay0 + 999000, "e3", Outcome::Escaped));  // e3 as often as e4, and later
    const ReportFigures r = computeReport(twoCategories(), h, kDay0 + kHour);
    ASSERT_EQ(r.missed.size(), kMissedShown);
    EXPECT_EQ(r.missed.front().shown, "e13");
    EXPECT_EQ(r.missed.back().shown, "e3") << "between equals, the one missed last first";
    // With no answers there is nothing to divide by, and -1 tells that apart from 0 percent right.
    EXPECT_EQ(computeReport(twoCategories(), {}, kDay0).categories[1].accuracy(), -1);
}

// A review item as review.json holds it.
std::string reviewItem(const std::string& shown, const std::string& category, int box, int64_t due,
                       int64_t retired = 0) {
    Json j = {{"shown", shown}, {"category", category}, {"level", 1}, {"right", "5"},
              {"box", box},     {"due", due},           {"last", 0}};
    // The key is left out for an item still under review, so its presence marks a retired one.
    if (retired > 0) j["retired"] = retired;
    return j.dump();
}

TEST_F(ReportFiguresTest, TheReviewListsStateCountsBoxesDueTodayAndRetiredThisMonth) {
    const int64_t jan20 = kDay0 + 19 * kDay, now = jan20 + 12 * kHour;  // noon on 2026-01-20
    struct Case {
        const char* what;
        std::optional<std::string> file;  // review.json, none when nullopt
        std::array<int64_t, 5> boxes;
        int64_t due, retired;
        bool listed;
        size_t consoleLines;
    };
    // In the first case the boxes hold a1 and a2, m1, a3, none, and s1. The retired s2 and a4 are
    // in no box, although they carry box 5. Due are a1 and a3, and only s2 was retired in January.
    const Case cases[] = {
        {"items in several boxes, due or not, retired this month or before",
         "{\"items\": [" + reviewItem("a1", "add", 1, jan20) + "," +      // due from this midnight
             reviewItem("a2", "add", 1, jan20 + kDay) + "," +                // due tomorrow
             reviewItem("a3", "add", 3, kDay0 + 9 * kDay) + "," +            // due since the 10th
             reviewItem("s1", "sub", 5, kDay0 + 31 * kDay) + "," +           // due next month
             reviewItem("s2", "sub", 5, 0, kDay0) + "," +                    // retired at the month's first ms
             reviewItem("a4", "add", 5, 0, kDay0 - 1) + "," +                // retired on the last ms of December
             reviewItem("m1", "mul", 2, jan20 + 2 * kDay) + "]}",            // of a category not in the record
         {2, 1, 1, 0, 1}, 2, 1, true, 0},
        {"no list: nothing to review yet", std::nullopt, {}, 0, 0, false, 0},
        {"only items retired long ago", "{\"items\": [" + reviewItem("a1", "add", 5, 0, kDay0 - 40 * kDay) + "]}",
         {}, 0, 0, true, 0},
        {"a damaged file: its whole entries counted",
         "{\"items\": [7, {\"shown\": \"x\"}, " + reviewItem("a1", "add", 2, jan20 - kDay) + "]}", {0, 1, 0, 0, 0},
         1, 0, true, 1},
        {"an unreadable file counts as no list", std::string("{\"items\": [") + reviewItem("a1", "add", 2, 0), {}, 0, 0,
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const engine::Files files("", dir.path());
        if (c.file) std::ofstream(dir / review::kReviewFile) << *c.file;
        // The capture has to exist before the list is read, as reading is what reports a damaged
        // file.
        ConsoleCapture console;
        const review::List list = review::readReview(files, "");
        // The history is empty, so the review figures can come only from the list.
        const ReportFigures r = computeReport(twoCategories(), {}, now, list);
        EXPECT_EQ(r.review.boxes, c.boxes);
        EXPECT_EQ(r.review.due, c.due);
        EXPECT_EQ(r.review.retiredThisMonth, c.retired);
        // Tells a missing or unreadable list from one that was read but has no open items, where
        // all the counts are zero as well.
        EXPECT_EQ(r.reviewListed, c.listed);
        EXPECT_EQ(console.lines().size(), c.consoleLines);
    }

    // Per category, of the first case's list: the multiplication item is in the total only.
    TempDir dir;
    std::ofstream(dir / review::kReviewFile) << *cases[0].file;
    const ReportFigures r = computeReport(twoCategories(), {}, now, review::readReview(engine::Files("", dir.path()), ""));
    const ReviewFigures& add = r.categories[0].review;
    const ReviewFigures& sub = r.categories[1].review;
    // Items a1 and a2 are in box 1 and a3 is in box 3. The other addition item, a4, was retired in
    // December and counts nowhere.
    EXPECT_EQ(add.boxes, (std::array<int64_t, 5>{2, 0, 1, 0, 0}));
    EXPECT_EQ(add.due, 2);
    EXPECT_EQ(add.retiredThisMonth, 0);
    // Only s1 is still in a box. The retired s2 shows up in the count for the month instead.
    EXPECT_EQ(sub.boxes, (std::array<int64_t, 5>{0, 0, 0, 0, 1}));
    EXPECT_EQ(sub.due, 0);
    EXPECT_EQ(sub.retiredThisMonth, 1);
}

// A field is quoted only if it holds a comma, a quote or a line break, and quotes inside it are
// doubled. Other text, accents and empty fields included, passes unchanged.
TEST(ReportExport, CsvQuotesWhatNeedsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"x + 4 = 9", "x + 4 = 9"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"x² = 9", "x² = 9"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(csvField(in), out) << in;
    EXPECT_EQ(csvRow({"a", "b,c"}), "a,\"b,c\"\r\n");
    // The space and each of the four characters of "/../" become an underscore, so a name cannot
    // lead into another folder. The accented letter stays.
    EXPECT_EQ(fileNamePart("Ana María/../x"), "Ana_María____x");
    EXPECT_EQ(fileNamePart(""), "player");
}

TEST(PlayersIndex, ADamagedIndexGivesWhatOfItCanBeTrusted) {
    // Kept are 1, the first 3 and 4. Left out are the id given as text, the second 3, the 99 and
    // the bare string.
    const auto list = parsePlayersIndex(
        R"([{"id":1,"name":"Ana","avatar":"fox","created":5},{"id":"2"},{"id":3,"name":7},{"id":3,"name":"dup"},
            {"id":99,"name":"far"},"junk",{"id":4,"name":"Ben"}])");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Ana");
    EXPECT_EQ(list[1].id, 3);
    // A name of the wrong type costs the entry only its name, as the id is enough to keep the
    // player.
    EXPECT_EQ(list[1].name, "");
    EXPECT_EQ(list[2].name, "Ben");
    EXPECT_TRUE(parsePlayersIndex("{not json").empty());
    // The empty folder name stands for player 1, which is why the store's calls above pass "" as
    // the folder.
    EXPECT_EQ(playerOfFolder(""), 1);
    EXPECT_EQ(playerOfFolder(folderOfPlayer(5)), 5);
}

// A child appends answers (and saves the record) in a loop until killed at a random
// moment; after each kill the history reads back as whole lines, numbered without a gap
// or a repeat from the day totals on, and the progress record is whole.
TEST_F(HistoryStore, AProcessKilledWhileAppendingLeavesWholeLinesAndAReadableRecord) {
    history::setHistoryBounds(60, 20);  // fold often, so that kills land in folds too
    // Files in memory make flushes quick, so kills can land at any step. mkdtemp writes the final
    // name over the X's in place, so the fallback starts from a fresh pattern.
    std::string base = "/dev/shm/frothwell-history-XXXXXX";
    if (!::mkdtemp(base.data())) {
        base = "/tmp/frothwell-history-XXXXXX";
        ASSERT_NE(::mkdtemp(base.data()), nullptr);
    }
    engine::Files scratch(testing::kDataFixtures, base);
    gameData = twoCategories();
    // Saved before the first fork, so even a child killed at once leaves a record to compare.
    ASSERT_TRUE(saveGameData(scratch));
    // The children never change the record, so whatever save the kill interrupts, the file must
    // equal this one.
    const Json record = gameData;
    core::Random chance(29);
    constexpr int kCycles = 300;
    // The files stay from cycle to cycle, so the numbering has to go on where the last child
    // stopped.
    int64_t lastN = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child stays in this branch until it is killed and never returns into the test
        // framework.
        if (child == 0) {
            // Drops the state copied from the parent by the fork, so the child takes up the
            // history from the files.
            history::resetHistoryStore();
            const char go = 1;
            (void)!::write(started[1], &go, 1);
            for (int i = 0;; ++i) {
                for (int k = 0; k < 7; ++k) history::noteAnswer(answer(kDay0 + i * 1000 + k, "x + 1 = 2", Outcome::Right));
                // Nothing here calls flushAnswers: saving the game is what writes the noted
                // answers too.
                saveGameData(scratch);
            }
        }
        char go = 0;
        // Waits for the child's byte, so the random delay runs from when it is about to append,
        // however long the fork took.
        ASSERT_EQ(::read(started[0], &go, 1), 1);
        ::close(started[0]);
        ::close(started[1]);
        ::usleep(static_cast<useconds_t>(chance.range(0, 3000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "cycle " << cycle;

        const history::PlayerHistory h = history::readHistory(scratch, "");
        std::ifstream in(scratch.documentsPath(history::kAnswersFile), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // A line cut off at the end is allowed after a kill, and parseLines does not count it as
        // damaged. A broken line in the middle is not allowed.
        ASSERT_EQ(history::parseLines(text).damaged, 0u) << "cycle " << cycle;
        int64_t folded = 0;
        for (const auto& [day, categories] : h.folded.days)
            for (const auto& [id, t] : categories) folded += t.answers();
        ASSERT_EQ(folded, h.folded.foldedThrough) << "cycle " << cycle;
        // A kill during a fold must neither count an answer twice, in the totals and as a line,
        // nor drop one between them.
        for (size_t i = 0; i < h.answers.size(); ++i)
            ASSERT_EQ(h.answers[i].n, h.folded.foldedThrough + 1 + static_cast<int64_t>(i)) << "cycle " << cycle;
        // When no lines are left, the last number is that of the last folded answer.
        const int64_t n = h.answers.empty() ? h.folded.foldedThrough : h.answers.back().n;
        ASSERT_GE(n, lastN) << "cycle " << cycle << ": answers written were lost";
        lastN = n;
        const auto saved = scratch.readFile(scratch.documentsPath(gameDataFileName()));
        ASSERT_TRUE(saved);
        // Parsing without exceptions turns a broken file into a discarded value, which differs
        // from the record and fails here with the cycle's number.
        ASSERT_EQ(Json::parse(*saved, nullptr, false), record) << "cycle " << cycle;
    }
    // Without this the test would pass even if no child ever wrote a line. More than 200 answers
    // also exceed the 80 lines the bounds allow, so folds must have taken place.
    EXPECT_GT(lastN, 200) << "the kills left the children too little time to append";
    std::error_code ec;
    fs::remove_all(base, ec);
}

}  // namespace
}  // namespace game
