/*
 * Checks how the progress record is loaded, repaired, set aside and saved, and how single fields
 * of it are read and written. The ProgressFile tests put files in a scratch document folder, call
 * loadGameData, and then compare three things: the shared gameData, the file left on disk and the
 * captured console lines. A load can itself write to disk, so many tests look at the file without
 * having called saveGameData. The remaining tests need no files: they pass small JSON values
 * straight to the readers and writers, mostly from tables of damaged input.
 */
#include "game/data/game_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <fstream>

#include "data_test_support.h"
#include "engine/io/atomic_file.h"
#include "game/data/category_loader.h"

namespace game {
namespace {

using engine::Json;
using testing::ConsoleCapture;
using testing::GameDataTest;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
namespace fs = std::filesystem;

// Against the shipped resource folder, as the game starts.
class ProgressFile : public GameDataTest {
protected:
    ProgressFile() : GameDataTest(FROTHWELL_SOURCE_RES) {}
    // loadGameData takes no list path, so the list is chosen through these shared variables. They
    // are assigned after the base set-up so that nothing done there can override them.
    void SetUp() override {
        GameDataTest::SetUp();
        categoryXml = "res_algebra/Categories_algebra.xml";
        Resource_Folder = "res_algebra";
    }
    // Parses the raw file without going through the loader, so a fault on disk is not hidden by a
    // repair at load time. The result of read is dereferenced unchecked: the progress file must
    // exist and hold valid JSON when this is called.
    Json fileRecord() const { return Json::parse(*read(progressPath())); }
    // The bare file name, for writeDoc; tests that need the full path apply backupPathFor to
    // progressPath() instead.
    static std::string backupName() { return engine::backupPathFor(gameDataFileName()); }
};

TEST_F(ProgressFile, FirstLaunchBuildsTheRecordFromTheListAndWritesItAtOnce) {
    EXPECT_EQ(gameDataFileName(), "com.brightfen.algebra_gameData.json");
    ConsoleCapture console;
    loadGameData(files);
    EXPECT_THAT(console.lines(), IsEmpty());

    EXPECT_EQ(gameData["difficulty"], "easy");
    EXPECT_EQ(gameData["isMute"], false);
    EXPECT_EQ(gameData["selectedLanguage"], "1");
    ASSERT_THAT(gameData["categories"], SizeIs(6));
    for (const Json& c : gameData["categories"]) {
        // Ten levels, of which only the first starts open.
        EXPECT_EQ(c["levels"], Json({true, false, false, false, false, false, false, false, false, false}));
        EXPECT_EQ(c["scores"], Json({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_THAT(c["words"], SizeIs(3));
    }
    // No save was called here, so the load alone must have written the file.
    EXPECT_EQ(fileRecord(), gameData);
    EXPECT_FALSE(fs::exists(engine::backupPathFor(progressPath()))) << "nothing to keep on a first save";
}

TEST_F(ProgressFile, ASecondLaunchReadsTheFileAndNotTheList) {
    loadGameData(files);
    // These edits make the record differ from anything the list would give: one category fewer, a
    // score and another difficulty. Rebuilding from the list would therefore fail the comparison
    // below.
    gameData["categories"].erase(1);
    gameData["categories"][0]["scores"][2] = 120;
    gameData["difficulty"] = "hard";
    gameData["categories"][0].erase("words");  // written and read back without the field
    const Json saved = gameData;
    ASSERT_TRUE(saveGameData(files));

    // Emptied so that a match afterwards can only come from what the load read, not from values
    // left in memory.
    gameData = Json::object();
    ConsoleCapture console;
    loadGameData(files);
    EXPECT_EQ(gameData, saved);
    EXPECT_FALSE(gameData["categories"][0].contains("words"));
    EXPECT_THAT(console.lines(), IsEmpty());
}

TEST_F(ProgressFile, ClearCacheIgnoresAndOverwritesTheStoredRecord) {
    loadGameData(files);
    gameData["difficulty"] = "hard";
    ASSERT_TRUE(saveGameData(files));

    // The file says "hard" at this point, so "easy" after the load shows that a new record was
    // built, and the last check shows that it replaced the stored one.
    clearCache = true;
    loadGameData(files);
    EXPECT_EQ(gameData["difficulty"], "easy");
    EXPECT_THAT(gameData["categories"], SizeIs(6));
    EXPECT_EQ(fileRecord(), gameData);
}

TEST_F(ProgressFile, SavingKeepsThePreviousVersionAsTheBackup) {
    loadGameData(files);
    // A copy of what the load wrote to disk. The save below must move exactly this version to the
    // backup, while the file takes the muted one.
    const Json first = gameData;
    gameData["isMute"] = true;
    ASSERT_TRUE(saveGameData(files));
    EXPECT_EQ(fileRecord(), gameData);
    EXPECT_EQ(Json::parse(*read(engine::backupPathFor(progressPath()))), first);
    // The temporary file used while writing must not outlive a successful save.
    EXPECT_FALSE(fs::exists(engine::tempPathFor(progressPath())));
}

// A progress file that cannot serve is kept aside under a new name; the backup takes
// its place when it is a good record, else a fresh record does.
TEST_F(ProgressFile, ADamagedFileIsKeptAsideAndTheBackupOrAFreshRecordTakesItsPlace) {
    // About 200,000 bytes, far below the 4 MiB limit, so it is the depth check and not the size
    // check that has to reject it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The padding alone is as long as the limit, and the JSON around it adds 26 bytes, so the text
    // is just too large although it is otherwise a valid record.
    const std::string huge = R"({"categories":[],"pad":")" + std::string(kMaxGameDataBytes, 'x') + "\"}";
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: a folder stands where the file should be
        const char* why;
    } cases[] = {
        {"garbage", "\x01\x02 not json {", "not JSON"},
        {"truncated", R"({"difficulty":"hard","categories":[{"id":"add","le)", "not JSON"},
        {"empty", "", "not JSON"},
        {"not an object", "[1,2,3]", "not a record"},
        {"no categories", R"({"difficulty":"hard"})", "not a record"},
        {"categories not a list", R"({"categories":{"add":1}})", "not a record"},
        {"huge", huge, "larger than 4 MiB"},
        {"deeply nested", R"({"categories":[],"x":)" + deep + "}", "nested more than"},
        {"a folder", std::nullopt, "not a regular file"},
    };
    // The backup's content. Its difficulty is "medium", which tells it apart from a fresh record,
    // where it is "easy".
    Json good = freshRecord();
    good["difficulty"] = "medium";
    Json twoOpen = firstLaunchLevels();
    twoOpen[1] = true;
    good["categories"].push_back({{"id", "add"}, {"levels", twoOpen}, {"scores", firstLaunchScores()}});

    // Nine kinds of damage, each with and without a good backup: 18 loads in all.
    for (const bool withBackup : {true, false}) {
        for (const Case& c : cases) {
            const std::string label = std::string(c.name) + (withBackup ? " with backup" : " without backup");
            // The folder is emptied for each run; otherwise files set aside earlier would push the
            // next name on to ".corrupt-2", and the save of the previous run could leave a backup
            // where none is wanted.
            fs::remove_all(docs.path());
            fs::create_directories(docs.path());
            if (c.content) writeDoc(gameDataFileName(), *c.content);
            else fs::create_directory(progressPath());
            if (withBackup) writeDoc(backupName(), engine::encode(good));

            // Made anew for each run, so the single line expected below belongs to this load only.
            ConsoleCapture console;
            loadGameData(files);

            const std::string aside = progressPath() + ".corrupt-1";
            // Both sides are optional, so a missing set-aside file fails the comparison instead of
            // being dereferenced.
            if (c.content) EXPECT_EQ(read(aside), c.content) << label << ": kept byte for byte";
            else EXPECT_TRUE(fs::is_directory(aside)) << label;
            // An ASSERT because the checks after it index the first line.
            ASSERT_THAT(console.lines(), SizeIs(1)) << label;
            EXPECT_THAT(console.lines()[0], HasSubstr(c.why)) << label;
            EXPECT_THAT(console.lines()[0], HasSubstr(aside)) << label;
            if (withBackup) {
                EXPECT_EQ(gameData, good) << label;
                EXPECT_THAT(console.lines()[0], HasSubstr("using the backup")) << label;
            } else {
                EXPECT_EQ(gameData["difficulty"], "easy") << label;
                EXPECT_THAT(gameData["categories"], SizeIs(6)) << label;
            }
            EXPECT_EQ(fileRecord(), gameData) << label << ": the record in use is saved";
        }
    }
}

TEST_F(ProgressFile, CategoryFieldsOfTheWrongTypeOrLengthAreRepairedAndSaved) {
    // Fetches the items the list gives for its first category, which one case expects to get back.
    // The progress file this launch writes is replaced by writeDoc in the loop.
    const Json listedAdd = [this] {
        loadGameData(files);  // a first launch: the list's own records
        return gameData["categories"][0]["words"];
    }();
    const Json levels = firstLaunchLevels(), scores = firstLaunchScores();
    Json twoOpen = levels;
    twoOpen[1] = true;
    Json scored = scores;
    scored[0] = 40;
    scored[2] = 2.5;
    // Repair works entry by entry. Levels {true, true} are filled up to ten with the first-launch
    // values, giving twoOpen. In the eleven scores, "x" and null become 0, 40 and 2.5 stay, and
    // the eleventh, 90, is cut. A level stored as the number 1 is not a boolean, so it takes its
    // first-launch value: true for level 1, false for the others.
    struct Case {
        const char* name;
        Json stored;    // the category as the file holds it
        Json repaired;  // as it is played and saved
        const char* said;
    } cases[] = {
        {"levels a text, no scores",
         {{"id", "add"}, {"levels", "x"}},
         {{"id", "add"}, {"levels", levels}, {"scores", scores}},
         "category 1 (add): levels, scores"},
        {"short and long lists keep their usable entries",
         {{"id", "add"}, {"levels", {true, true}}, {"scores", {40, "x", 2.5, nullptr, 0, 0, 0, 0, 0, 0, 90}}},
         {{"id", "add"}, {"levels", twoOpen}, {"scores", scored}},
         "category 1 (add): levels, scores"},
        {"entries of the wrong kind",
         {{"id", "add"},
          {"levels", {1, true, 0, 0, 0, 0, 0, 0, 0, 0}},
          {"scores", scores},
          {"words", Json::array()}},
         {{"id", "add"}, {"levels", twoOpen}, {"scores", scores}, {"words", Json::array()}},
         "category 1 (add): levels"},
        {"words not a list take the list's items",
         {{"id", "add"}, {"name", "Sums"}, {"levels", levels}, {"scores", scored}, {"words", "x"}, {"missed", 3}},
         {{"id", "add"},
          {"name", "Sums"},
          {"levels", levels},
          {"scores", scored},
          {"words", listedAdd},
          {"missed", 3}},
         "category 1 (add): words"},
        {"words of an id the list lacks are dropped",
         {{"id", "poly"}, {"levels", levels}, {"scores", scores}, {"words", {{"a", 1}}}},
         {{"id", "poly"}, {"levels", levels}, {"scores", scores}},
         "category 1 (poly): words"},
    };
    for (const Case& c : cases) {
        Json stored = freshRecord();
        stored["difficulty"] = "hard";
        // Beside the case's own category stand a text, which the repair must leave as it is, and a
        // second damaged category, which shows that repairs go on past both.
        stored["categories"] = {c.stored, "not a category", {{"id", "sub"}, {"levels", 5}}};
        writeDoc(gameDataFileName(), engine::encode(stored));
        Json repaired = stored;
        repaired["categories"][0] = c.repaired;
        repaired["categories"][2] = {{"id", "sub"}, {"levels", levels}, {"scores", scores}};

        ConsoleCapture console;
        loadGameData(files);
        EXPECT_EQ(gameData, repaired) << c.name;
        EXPECT_EQ(fileRecord(), repaired) << c.name << ": the repair is saved";
        ASSERT_THAT(console.lines(), SizeIs(1)) << c.name;
        EXPECT_THAT(console.lines()[0], HasSubstr(progressPath())) << c.name;
        // Repairs are joined in one line, and categories are numbered by position: "sub" is
        // category 3 because the text before it still counts as the second.
        EXPECT_THAT(console.lines()[0], HasSubstr(std::string(c.said) + "; category 3 (sub): levels, scores"))
            << c.name;
        EXPECT_TRUE(levelUnlocked(gameData["categories"][0], 1)) << c.name;

        // The same capture is still running, so a count that stays at one means the second load
        // found the saved file in order.
        loadGameData(files);
        EXPECT_EQ(gameData, repaired) << c.name;
        EXPECT_THAT(console.lines(), SizeIs(1)) << c.name << ": nothing more to repair";
    }
}

// One number that cannot be represented must not condemn the whole file: it is lost, and the rest
// of the record is kept.
TEST_F(ProgressFile, ANumberBeyondTheRangeOfADoubleKeepsTheRecord) {
    Json stored = freshRecord();
    Json scored = firstLaunchScores();
    scored[0] = 80;
    stored["categories"] = {{{"id", "add"}, {"levels", firstLaunchLevels()}, {"scores", scored}}};
    stored["comfort"] = {{"music", 25}, {"voice", 50}};
    std::string text = engine::encode(stored);
    // The numbers are put in as text because a JSON value could not hold them: a double ends near
    // 1.8e308, while these are 1e400 and minus 1 followed by 400 zeros. Only the first match is
    // replaced, so "25" and "80" must not occur earlier in the encoded record.
    text.replace(text.find("25"), 2, "1e400");
    text.replace(text.find("80"), 2, "-1" + std::string(400, '0'));
    writeDoc(gameDataFileName(), text);

    ConsoleCapture console;
    loadGameData(files);
    EXPECT_FALSE(fs::exists(progressPath() + ".corrupt-1"));
    // Outside the categories the lost number stays null and its neighbour is untouched. In the
    // score list it ends as 0, which is why a second console line reports a category repair.
    EXPECT_EQ(gameData["comfort"], Json({{"music", nullptr}, {"voice", 50}}));
    EXPECT_EQ(gameData["categories"][0]["scores"], firstLaunchScores());
    ASSERT_THAT(console.lines(), SizeIs(2));
    EXPECT_THAT(console.lines()[0], HasSubstr("holds 2 numbers beyond the range of a double"));
    EXPECT_THAT(console.lines()[1], HasSubstr("category 1 (add): scores"));
}

TEST_F(ProgressFile, ADamagedBackupGivesAFreshRecordAndEarlierSetAsideFilesAreNeverReplaced) {
    // Names 1 and 2 are taken, so the damaged file must go to 3. The backup is numbered separately
    // under its own name and gets 1.
    writeDoc(gameDataFileName(), "first damage");
    writeDoc(gameDataFileName() + ".corrupt-1", "older");
    writeDoc(gameDataFileName() + ".corrupt-2", "older still");
    // Valid JSON, but its categories are a number, so it is refused as a record and not as
    // unreadable text.
    writeDoc(backupName(), "{\"categories\": 3}");
    ConsoleCapture console;
    loadGameData(files);
    EXPECT_EQ(read(progressPath() + ".corrupt-1"), "older");
    EXPECT_EQ(read(progressPath() + ".corrupt-2"), "older still");
    EXPECT_EQ(read(progressPath() + ".corrupt-3"), "first damage");
    EXPECT_EQ(read(engine::backupPathFor(progressPath()) + ".corrupt-1"), "{\"categories\": 3}");
    ASSERT_THAT(console.lines(), SizeIs(1));
    EXPECT_THAT(console.lines()[0], HasSubstr("the backup is damaged too"));
    EXPECT_THAT(console.lines()[0], HasSubstr("starting a fresh record"));
    EXPECT_THAT(gameData["categories"], SizeIs(6));
}

// A file that is there but cannot be opened may hold the player's real progress: it is
// not moved aside, and the run plays on a fresh record that no save writes over it.
// (Root opens any file whatever its mode, so the refusal is injected.)
// Refuses to open one path, as a file of another owner would be refused.
struct Denying : engine::FileSystemCalls {
    // Registers its own address for as long as it lives, so it must not be copied or moved. The
    // destructor sets nullptr and not an earlier object, so two of them should not overlap.
    explicit Denying(std::string path) : denied(std::move(path)) { engine::setFileSystemCalls(this); }
    ~Denying() override { engine::setFileSystemCalls(nullptr); }
    int open(const char* path, int flags, mode_t mode) override {
        // Only an exact match is refused; the backup, temporary and set-aside paths still open
        // through the base class.
        if (path == denied) {
            // The caller learns the reason from errno, as with the system call; EACCES is what
            // puts "Permission denied" in the console line.
            errno = EACCES;
            return -1;
        }
        return FileSystemCalls::open(path, flags, mode);
    }
    std::string denied;
};

TEST_F(ProgressFile, AnUnreadableFileIsLeftAloneAndNeverSavedOver) {
    // Optional so that the refusal can begin after the file is written and end before it is read
    // back; emplace builds it in place, which keeps the registered address valid.
    std::optional<Denying> denying;
    Json real = freshRecord();
    real["difficulty"] = "hard";
    const std::string realText = engine::encode(real);
    writeDoc(gameDataFileName(), realText);

    ConsoleCapture console;
    denying.emplace(progressPath());
    loadGameData(files);
    gameData["difficulty"] = "medium";
    const bool saved = saveGameData(files);
    // A second refused save, to show that the refusal is reported once and not at each attempt.
    saveGameData(files);
    denying.reset();

    EXPECT_FALSE(saved);
    EXPECT_EQ(read(progressPath()), realText) << "the file is untouched";
    EXPECT_FALSE(fs::exists(progressPath() + ".corrupt-1"));
    // The refused save must stop before its first step: the file has not been moved to the backup
    // either.
    EXPECT_FALSE(fs::exists(engine::backupPathFor(progressPath())));
    EXPECT_THAT(gameData["categories"], SizeIs(6)) << "a fresh record from the list";
    ASSERT_THAT(console.lines(), SizeIs(2)) << "one line at the start, one at the first refused save";
    EXPECT_THAT(console.lines()[0], HasSubstr("Permission denied"));
    EXPECT_THAT(console.lines()[1], HasSubstr("not saving"));

    loadGameData(files);  // readable again (the next start, say): used as it is
    EXPECT_EQ(gameData, real);
}

// Behind a damaged file, a backup that cannot be opened is not used, and is moved aside
// rather than left where the next save would replace it.
TEST_F(ProgressFile, AnUnreadableBackupIsKeptAsideNotReplaced) {
    writeDoc(gameDataFileName(), "damaged");
    writeDoc(backupName(), "the player's older progress");
    ConsoleCapture console;
    {
        // Only the backup is refused, so the damaged main file is still read and judged. The block
        // ends the refusal before the set-aside backup is read below.
        const Denying denying(engine::backupPathFor(progressPath()));
        loadGameData(files);
    }
    ASSERT_THAT(console.lines(), SizeIs(1));
    EXPECT_THAT(console.lines()[0], HasSubstr("the backup cannot be used"));
    EXPECT_EQ(read(engine::backupPathFor(progressPath()) + ".corrupt-1"), "the player's older progress");
    EXPECT_THAT(gameData["categories"], SizeIs(6));
}

// Saving never writes what loading would set aside as damaged; the file keeps its record.
TEST_F(ProgressFile, SavingRefusesARecordItsOwnLoaderWouldReject) {
    loadGameData(files);
    const Json good = gameData;
    Json deep = Json::array();
    // Starting from one empty array, each pass wraps one more around it. With the limit of 64 that
    // makes 65 levels, and the record's own object adds another.
    for (int i = 0; i < kMaxJsonDepth; ++i) deep = Json::array({deep});
    struct Case {
        const char* name;
        Json record;
        const char* why;
    } cases[] = {
        {"too deep", Json{{"categories", Json::array()}, {"x", deep}}, "nest more than 64"},
        {"too large", Json{{"categories", Json::array()}, {"x", std::string(kMaxGameDataBytes, 'x')}},
         "larger than 4 MiB"},
        {"no categories", Json{{"difficulty", "easy"}}, "not a record"},
    };
    // The file is not reset between cases: each refusal must leave it holding the good record,
    // which the next case then relies on.
    for (const Case& c : cases) {
        gameData = c.record;
        ConsoleCapture console;
        EXPECT_FALSE(saveGameData(files)) << c.name;
        ASSERT_THAT(console.lines(), SizeIs(1)) << c.name;
        EXPECT_THAT(console.lines()[0], HasSubstr(c.why)) << c.name;
        EXPECT_EQ(fileRecord(), good) << c.name;
    }
}

TEST(NestingDepth, CountsBracketsOutsideStringsOnly) {
    // The object and two arrays make three levels: within a limit of 3, beyond a limit of 2.
    EXPECT_FALSE(nestsDeeperThan(R"({"a":[[1]]})", 3));
    EXPECT_TRUE(nestsDeeperThan(R"({"a":[[1]]})", 2));
    // Only the outer array and the object count, which makes two. The second text starts with an
    // escaped quote, which must not be taken for its end, or the brackets after it would be
    // counted.
    EXPECT_FALSE(nestsDeeperThan(R"(["[[[[", "\"[[[[", {"k{{{": 1}])", 2));
    EXPECT_FALSE(nestsDeeperThan("[]" "[]" "[]" "[]", 1)) << "siblings do not add up";
}

TEST(SafeReaders, WrongTypesReadAsLockedZeroAndEmpty) {
    // Wrong types are not converted: the number 1 and the text "true" do not open a level, "40" is
    // no score, and the text "abc" holds no words rather than three. A list that is too short
    // reads as locked or 0 past its end.
    struct Case {
        const char* name;
        Json category;
        bool level1, level2;
        double score1, score2;
        size_t words;
    } cases[] = {
        {"good",
         {{"levels", {true, false}}, {"scores", {40, 12.5}}, {"words", {1, 2, 3}}},
         true,
         false,
         40,
         12.5,
         3},
        {"missing fields", Json::object(), false, false, 0, 0, 0},
        {"wrong entry types",
         {{"levels", {1, "true"}}, {"scores", {"40", nullptr}}, {"words", {}}},
         false,
         false,
         0,
         0,
         0},
        {"lists of another type",
         {{"levels", true}, {"scores", 40}, {"words", "abc"}},
         false,
         false,
         0,
         0,
         0},
        {"short lists", {{"levels", {true}}, {"scores", {5}}}, true, false, 5, 0, 0},
        {"not an object", {1, 2}, false, false, 0, 0, 0},
        {"null", nullptr, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(levelUnlocked(c.category, 1), c.level1) << c.name;
        EXPECT_EQ(levelUnlocked(c.category, 2), c.level2) << c.name;
        EXPECT_EQ(levelScore(c.category, 1), c.score1) << c.name;
        EXPECT_EQ(levelScore(c.category, 2), c.score2) << c.name;
        EXPECT_EQ(wordCount(c.category), c.words) << c.name;
        // Levels are numbered from 1 to 10, so 0 and 11 are the nearest numbers outside and must
        // read as locked even for a good category.
        EXPECT_FALSE(levelUnlocked(c.category, 0)) << c.name;
        EXPECT_FALSE(levelUnlocked(c.category, 11)) << c.name;
        // Words are numbered from 1 as well: with three of them, 1 gives an item and 4 gives null.
        // The items in the good case are plain numbers, so the lookup goes by position and does
        // not ask what an item is.
        EXPECT_EQ(wordAt(c.category, 1) != nullptr, c.words > 0) << c.name;
        EXPECT_EQ(wordAt(c.category, static_cast<int>(c.words) + 1), nullptr) << c.name;
    }
}

TEST(SafeReaders, TextAndFlagFieldsOfTheWrongTypeReadAsEmptyAndFalse) {
    struct Case {
        const char* name;
        Json record;
        std::string difficulty;
        bool isMute;
    } cases[] = {
        {"good", {{"difficulty", "hard"}, {"isMute", true}}, "hard", true},
        {"wrong types", {{"difficulty", 7}, {"isMute", "true"}}, "", false},
        {"missing", Json::object(), "", false},
        {"not an object", Json::array({"hard", true}), "", false},
        {"null", Json(), "", false},
    };
    // The number 7 is not turned into text, nor the text "true" into a flag; a record that is an
    // array or null answers like one whose fields are missing.
    for (const Case& c : cases) {
        EXPECT_EQ(textField(c.record, "difficulty"), c.difficulty) << c.name;
        EXPECT_EQ(flagField(c.record, "isMute"), c.isMute) << c.name;
    }
}

TEST(SafeReaders, CategoryAtCountsFromOneAndSkipsWhatIsNoRecord) {
    // The 7 in the middle is no category, yet it keeps its place: number 2 gives null and "mul" is
    // still number 3. Callers can thus use a number as a position in the stored list.
    const Json record = {{"categories", {{{"id", "add"}}, 7, {{"id", "mul"}}}}};
    EXPECT_EQ(categoryAt(record, 0), nullptr);
    ASSERT_NE(categoryAt(record, 1), nullptr);
    EXPECT_EQ((*categoryAt(record, 1))["id"], "add");
    EXPECT_EQ(categoryAt(record, 2), nullptr);
    EXPECT_EQ((*categoryAt(record, 3))["id"], "mul");
    EXPECT_EQ(categoryAt(record, 4), nullptr);
    EXPECT_EQ(categoryAt(Json{{"categories", "none"}}, 1), nullptr);
    EXPECT_EQ(categoryAt(Json::array(), 1), nullptr);
}

TEST(SafeWriters, RepairTheListBeforeWritingAndLeaveOtherValuesAlone) {
    Json category = {{"levels", "broken"}, {"scores", {10}}};
    // The text is replaced by the full first-launch list before level 2 is opened, so level 1
    // comes out open too.
    setLevelUnlocked(category, 2, true);
    // A score list that is merely short grows only as far as the write needs: {10} becomes {10, 0,
    // 80}, not ten entries.
    setLevelScore(category, 3, 80);
    EXPECT_EQ(category["levels"], Json({true, true, false, false, false, false, false, false, false, false}));
    EXPECT_EQ(category["scores"], Json({10, 0, 80}));
    // Numbers outside 1 to 10 are ignored; writing level 11 would otherwise stretch the score
    // list.
    setLevelScore(category, 11, 5);
    setLevelUnlocked(category, 0, true);
    EXPECT_EQ(category["scores"], Json({10, 0, 80}));

    // A value that is not an object is left as it was and not turned into a category.
    Json notACategory = 5;
    setLevelUnlocked(notACategory, 1, true);
    EXPECT_EQ(notACategory, 5);
}

TEST(MissedMarks, DamagedOrAbsentCountsReadAsNoneAndAMissStartsThemAgain) {
    // Counts are stored under the item's number as text. Only a whole number that is not negative
    // and not too large is a count: 2.0 reads as 2 and goes on to 3, while 1.5, 1e300 and "3" read
    // as 0 and restart at 1. A miss changes its own entry only, so the -1 of item 5 stays.
    struct Case {
        const char* name;
        Json missed;  // null: the key is absent
        int item2;    // missedCount of item 2
        Json afterMiss;  // `missed` after one more miss of item 2
    } cases[] = {
        {"good", {{"2", 3}, {"5", 1}}, 3, {{"2", 4}, {"5", 1}}},
        {"absent", nullptr, 0, {{"2", 1}}},
        {"not an object", Json::array({1, 2, 3}), 0, {{"2", 1}}},
        {"a text", "2:3", 0, {{"2", 1}}},
        {"entries that are no count", {{"2", "3"}, {"5", -1}}, 0, {{"2", 1}, {"5", -1}}},
        {"a fraction", {{"2", 1.5}}, 0, {{"2", 1}}},
        {"too large", {{"2", 1e300}}, 0, {{"2", 1}}},
        {"a whole number written with a point", {{"2", 2.0}}, 2, {{"2", 3}}},
    };
    for (const Case& c : cases) {
        Json category = {{"id", "add"}, {"words", Json::array()}};
        // A null in the table leaves the key out altogether, so the absent case is not tested as a
        // stored null.
        if (!c.missed.is_null()) category["missed"] = c.missed;
        EXPECT_EQ(missedCount(category, 2), c.item2) << c.name;
        EXPECT_EQ(missedCount(category, 0), 0) << c.name;
        addMiss(category, 2);
        EXPECT_EQ(category["missed"], c.afterMiss) << c.name;
        EXPECT_EQ(category["id"], "add") << c.name << ": the rest of the record stays";
        // Clearing leaves an empty object behind and does not remove the key.
        clearMissed(category);
        EXPECT_EQ(category["missed"], Json::object()) << c.name;
    }
    Json notACategory = Json::array();
    addMiss(notACategory, 1);
    clearMissed(notACategory);
    EXPECT_EQ(notACategory, Json::array());
    EXPECT_EQ(missedCount(notACategory, 1), 0);
}

// The guide's mark: its own value when it is a boolean; otherwise a record counts as
// having seen the guide only when it already holds a best score above 0.
TEST(GuideMark, ItsOwnValueElseABestScoreAnywhere) {
    // The score stands in the second category, so a check of the first alone would miss it.
    const Json scored = Json::parse(R"({"categories": [{"scores": [0, 0]}, {"scores": [0, 40]}]})");
    // The text in place of a score list must count as no score and must not throw.
    const Json unscored = Json::parse(R"({"categories": [{"scores": [0, 0]}, {"scores": "x"}]})");
    struct Case {
        const char* guide;  // the record's `guide`, as JSON; nullptr for none
        bool withScore, done;
    } cases[] = {
        {nullptr, false, false},           {nullptr, true, true},
        {R"({"done": true})", false, true}, {R"({"done": false})", true, false},
        {R"({"done": "yes"})", false, false}, {R"({"done": "yes"})", true, true},
        {R"([true])", false, false},        {R"(7)", true, true},
    };
    // A boolean wins in both directions: false with a score of 40 still reads as not done. "yes",
    // a list or a number is no mark, so there the score decides.
    for (const Case& c : cases) {
        Json record = c.withScore ? scored : unscored;
        if (c.guide) record["guide"] = Json::parse(c.guide);
        EXPECT_EQ(guideDone(record), c.done) << (c.guide ? c.guide : "none") << " score " << c.withScore;
    }
    EXPECT_FALSE(guideDone(Json::array()));
    // This record has no score, so the answer can turn true only through the mark that
    // setGuideDone writes; the guide object is created if it is absent.
    Json record = unscored;
    setGuideDone(record);
    EXPECT_TRUE(guideDone(record));
    EXPECT_EQ(record["guide"], Json::parse(R"({"done": true})"));
}

}  // namespace
}  // namespace game
