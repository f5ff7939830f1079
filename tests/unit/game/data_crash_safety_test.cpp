// The progress file stays a whole record when the saving process is killed at any
// moment, and when the disk is full.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/random.h"
#include "data_test_support.h"
#include "engine/io/atomic_file.h"
#include "game/data/game_data.h"

namespace game {
namespace {

using engine::Json;
using testing::ConsoleCapture;
using testing::GameDataTest;
using testing::TempDir;
using testing::kDataFixtures;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
namespace fs = std::filesystem;

// A record of the size a played game has: six categories of generated items with
// levels and scores. The two variants differ in length and content throughout.
Json playedRecord(int variant) {
    Json record = freshRecord();
    record["difficulty"] = variant == 0 ? "easy" : "hard";
    record["isMute"] = variant == 1;
    const char* ids[] = {"add", "sub", "mul", "div", "expo", "root"};
    for (const char* id : ids) {
        Json words = Json::array();
        for (int w = 0; w < 10 + 6 * variant; ++w) {
            words.push_back(
                {{"mainText", w * 3 + variant},
                 {"translatedText1", "x + " + std::to_string(w) + " = " + std::to_string(w * 4 + variant)},
                 {"speechFileName", ""}});
        }
        Json category = {{"name", id}, {"id", id}, {"words", words},
                         {"levels", firstLaunchLevels()}, {"scores", firstLaunchScores()}};
        for (int level = 1; level <= 4 + variant; ++level) {
            setLevelUnlocked(category, level, true);
            setLevelScore(category, level, 100 * level + variant);
        }
        record["categories"].push_back(std::move(category));
    }
    return record;
}

class CrashSafety : public GameDataTest {};

// Under AddressSanitizer a fork copies the maps of its shadow memory and takes tens of
// milliseconds, so the sanitized build kills fewer times; it still checks the saving
// child for memory errors (a child that dies of anything but the kill fails the test).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A scratch folder in memory (/dev/shm) where there is one, else under /tmp. A killed
// process dies only once a flush to disk it is in has returned, so on a disk most kills
// would wait out a flush; in memory the flushes are instant and the kills spread over
// every step of the save.
class ScratchFolder {
public:
    ScratchFolder() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/frothwell-kill-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                path_ = pattern;
                return;
            }
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Forks `cycles` times a child that saves `a` and `b` in turn into `folder`, kills it
// at a random moment up to `maxDelayMicros` into its saving, and checks that the
// progress file (and the backup, when there is one) is still one of the two whole
// records. Runs in a process of its own, so it reports with text rather than with test
// assertions: the first fault found, or nothing.
struct KillRun {
    int killedMidSave = 0;
    std::string fault;
};

KillRun killSavers(const std::string& folder, int cycles, uint64_t seed, int64_t maxDelayMicros, const Json& a,
                   const Json& b) {
    engine::Files files(kDataFixtures, folder);
    const std::string progress = files.documentsPath(gameDataFileName());
    const std::string backup = engine::backupPathFor(progress);
    const auto wholeRecord = [&](const std::string& path) {
        const std::optional<std::string> text = files.readFile(path);
        if (!text) return false;
        const Json record = Json::parse(*text, nullptr, false);
        return record == a || record == b;
    };
    gameData = a;
    saveGameData(files);

    core::Random chance(seed);
    KillRun run;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const std::string at = folder + ", cycle " + std::to_string(cycle) + ": ";
        int started[2];
        if (::pipe(started) != 0) return {run.killedMidSave, at + "pipe: " + std::strerror(errno)};
        const pid_t child = ::fork();
        if (child < 0) return {run.killedMidSave, at + "fork: " + std::strerror(errno)};
        if (child == 0) {  // saves the two records in turn until killed
            gameData = b;
            Json other = a;
            saveGameData(files);
            const char go = 1;
            (void)!::write(started[1], &go, 1);
            for (;;) {
                gameData.swap(other);
                saveGameData(files);
            }
        }
        // The moment is random from when the child is saving in its loop, however long
        // the fork and its first save took.
        char go = 0;
        const bool saving = ::read(started[0], &go, 1) == 1;
        ::close(started[0]);
        ::close(started[1]);
        ::usleep(static_cast<useconds_t>(chance.range(0, maxDelayMicros)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!saving || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return {run.killedMidSave,
                    at + "the saving child ended by itself (status " + std::to_string(status) + ")"};
        if (!wholeRecord(progress)) return {run.killedMidSave, at + "the progress file is not a whole record"};
        if (fs::exists(backup) && !wholeRecord(backup)) return {run.killedMidSave, at + "the backup is not whole"};
        run.killedMidSave += fs::exists(engine::tempPathFor(progress));
    }
    return run;
}

TEST_F(CrashSafety, AProcessKilledWhileSavingNeverLeavesAPartialRecord) {
    // Killers run side by side, each on a folder of its own, to keep the test short.
    constexpr int kKillers = 4;
    constexpr int kCyclesEach = kSanitized ? 75 : 600;
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    const Json a = playedRecord(0), b = playedRecord(1);
    ASSERT_NE(engine::encode(a).size(), engine::encode(b).size());

    // Kills are spread over two saves' time, measured here since a sanitized or
    // unoptimised build saves many times slower.
    engine::Files timed(kDataFixtures, scratch.path() + "/timed");
    constexpr int kTimedSaves = 20;
    const auto timing = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimedSaves; ++i) {
        gameData = i % 2 ? b : a;
        ASSERT_TRUE(saveGameData(timed));
    }
    const auto saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - timing).count() / kTimedSaves;
    const int64_t maxDelayMicros = std::max<int64_t>(2 * saveMicros, 50);

    const auto start = std::chrono::steady_clock::now();
    struct Killer {
        pid_t pid;
        int report;
        std::string folder;
    };
    std::vector<Killer> killers;
    for (int k = 0; k < kKillers; ++k) {
        const std::string folder = scratch.path() + "/" + std::to_string(k);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        if (pid == 0) {
            core::setConsoleEcho(false);
            ::close(report[0]);
            const KillRun run = killSavers(folder, kCyclesEach, 0xC0FFEE + k, maxDelayMicros, a, b);
            const std::string text = std::to_string(run.killedMidSave) + "\n" + run.fault;
            (void)!::write(report[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(report[1]);
        killers.push_back({pid, report[0], folder});
    }
    int killedMidSave = 0;
    for (const Killer& killer : killers) {
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(killer.report, buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        ::close(killer.report);
        int status = 0;
        ::waitpid(killer.pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << killer.folder << ": status " << status;
        const size_t newline = text.find('\n');
        ASSERT_NE(newline, std::string::npos) << killer.folder << ": no report";
        EXPECT_EQ(text.substr(newline + 1), "") << "the first fault";
        killedMidSave += std::stoi(text.substr(0, newline));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    constexpr int kKills = kKillers * kCyclesEach;
    RecordProperty("kills", kKills);
    RecordProperty("killed_mid_save", killedMidSave);
    std::printf("%d kills in %.2f s in %s (a save takes %lld us), %d of them with a save under way\n", kKills,
                seconds, scratch.path().c_str(), static_cast<long long>(saveMicros), killedMidSave);
    EXPECT_GT(killedMidSave, 0) << "the kills should land inside saves";

    // And the game starts from what the kills left, with nothing to report.
    for (const Killer& killer : killers) {
        engine::Files left(kDataFixtures, killer.folder);
        gameData = Json::object();
        ConsoleCapture console;
        loadGameData(left);
        EXPECT_TRUE(gameData == a || gameData == b) << killer.folder;
        EXPECT_THAT(console.lines(), IsEmpty()) << killer.folder;
    }
}

// Unmounts (lazily, so that nothing open can hold it) at the end of scope.
struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
};

TEST_F(CrashSafety, AFullDiskFailsTheSaveAndLeavesThePreviousRecordWhole) {
    TempDir mountPoint;
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); the failing writes are covered through the system-call seam of the engine's tests";
    }
    Unmount unmount{mountPoint.path()};
    engine::Files full(kDataFixtures, mountPoint.path());
    const std::string path = full.documentsPath(gameDataFileName());

    gameData = playedRecord(0);
    ASSERT_TRUE(saveGameData(full));
    const std::optional<std::string> before = read(path);

    const std::string filler = mountPoint / "filler";
    {
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
        }
        ::close(fd);
    }

    gameData = playedRecord(1);
    ConsoleCapture console;
    EXPECT_FALSE(saveGameData(full));
    EXPECT_EQ(read(path), before);
    EXPECT_FALSE(fs::exists(engine::tempPathFor(path)));
    ASSERT_THAT(console.lines(), SizeIs(1));
    EXPECT_THAT(console.lines()[0], HasSubstr(path));
    EXPECT_THAT(console.lines()[0], HasSubstr(std::strerror(ENOSPC)));

    fs::remove(filler);
    EXPECT_TRUE(saveGameData(full)) << "with room again the next save goes through";
    EXPECT_EQ(Json::parse(*read(path)), gameData);
}

}  // namespace
}  // namespace game
