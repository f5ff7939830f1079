// The level's save with the answer history's append: saveGameData with a level's answers
// pending (20 lines) on top of a full history (kKeptLines lines already in answers.jsonl),
// in a documents folder under /tmp (a real disk: the flushes to disk are timed too). Each
// iteration is one save; the counters give its median and p99 and the folds (one per
// kFoldSlack answers) that fell among them. The report's figures of a full history are
// timed too (what opening the report costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/io/files.h"
#include "game/data/game_data.h"
#include "game/data/history_store.h"
#include "game/data/report_figures.h"
#include "game/globals.h"

namespace {

namespace fs = std::filesystem;
using game::history::Answer;

constexpr int64_t kDay0 = 1767225600000;

Answer answerAt(int64_t n) {
    Answer a;
    a.n = n;
    a.time = kDay0 + n * 4000;
    a.category = n % 3 ? "add" : "mul";
    a.level = static_cast<int>(n % 10) + 1;
    a.shown = "x + " + std::to_string(n % 17) + " = " + std::to_string(n % 17 + 5);
    a.right = "5";
    a.chosen = n % 4 ? "5" : "6";
    a.outcome = n % 4 ? game::history::Outcome::Right : game::history::Outcome::Wrong;
    a.ms = 2500;
    return a;
}

engine::Json record() {
    engine::Json categories = engine::Json::array();
    for (const char* id : {"add", "sub", "mul", "div", "expo", "root"})
        categories.push_back({{"id", id}, {"name", id}, {"levels", game::firstLaunchLevels()},
                              {"scores", game::firstLaunchScores()}, {"words", engine::Json::array()}});
    return {{"difficulty", "easy"}, {"isMute", false}, {"categories", categories}};
}

std::string fullHistoryFolder() {
    const std::string dir = (fs::temp_directory_path() / "frothwell-history-bench").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream out(dir + "/" + game::history::kAnswersFile, std::ios::binary);
    for (size_t n = 1; n <= game::history::kKeptLines; ++n) out << game::history::toLine(answerAt(static_cast<int64_t>(n)));
    return dir;
}

// The same save with no answers pending: what the record's own save costs here.
void saveLoop(benchmark::State& state, int answersPerSave) {
    game::Package_Name = "com.brightfen.algebra";
    const std::string dir = fullHistoryFolder();
    engine::Files files("", dir);
    game::gameData = record();
    game::history::resetHistoryStore();
    int64_t n = static_cast<int64_t>(game::history::kKeptLines);
    std::vector<double> micros;
    for (auto _ : state) {
        for (int k = 0; k < answersPerSave; ++k) game::history::noteAnswer(answerAt(++n));
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(game::saveGameData(files));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_ms"] = micros[micros.size() / 2] / 1000;
    state.counters["p99_ms"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)] / 1000;
    state.counters["max_ms"] = micros.back() / 1000;
    state.counters["folds"] = static_cast<double>((n - static_cast<int64_t>(game::history::kKeptLines)) /
                                                  static_cast<int64_t>(game::history::kFoldSlack));
    fs::remove_all(dir);
}
void BM_LevelSaveWithHistoryAppend(benchmark::State& state) { saveLoop(state, 20); }
void BM_LevelSaveAlone(benchmark::State& state) { saveLoop(state, 0); }
BENCHMARK(BM_LevelSaveAlone)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSaveWithHistoryAppend)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_ReportFiguresOfAFullHistory(benchmark::State& state) {
    const std::string dir = fullHistoryFolder();
    engine::Files files("", dir);
    const engine::Json r = record();
    for (auto _ : state) {
        const auto h = game::history::readHistory(files, "");
        benchmark::DoNotOptimize(game::computeReport(r, h, kDay0 + 30LL * 86400000));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ReportFiguresOfAFullHistory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
