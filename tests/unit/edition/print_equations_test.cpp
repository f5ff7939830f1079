/*
 * Checks the equation printer in two ways: in process, where run() hands the arguments to
 * printEquations with two string streams, and as the built program, where runExe() reads its
 * output through a shell pipe. Both return a Result, so the tests compare status and text alike.
 * The in-process tests share core::rng() with the code they call, so a test that seeds or draws by
 * hand must do so in a set order around run(). Refused arguments give status 2 and no output,
 * accepted ones status 0.
 */
#include "editions/res_algebra/print_equations.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "editions/res_algebra/algebra.h"

namespace {

using res_algebra::printEquations;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = printEquations(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(PrintEquations, PrintsEquationTabAnswerPerLine) {
    const Result r = run({"root", "7", "6", "--seed", "7"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The same seed drawn by hand gives the same equations.
    core::rng().seed(7);
    std::string expected;
    for (int i = 0; i < 6; ++i) {
        // Each line must take exactly the random numbers that one generateEquation call takes; an
        // extra draw in the printer would shift the equations after it.
        const res_algebra::Equation e = res_algebra::generateEquation("root", 7);
        expected += e.eq + "\t" + e.ans.toString() + "\n";
    }
    EXPECT_EQ(r.out, expected);
}

TEST(PrintEquations, SameSeedSameLinesOtherSeedOtherLines) {
    const Result a = run({"add", "10", "20", "--seed", "42"});
    EXPECT_EQ(a.out, run({"add", "10", "20", "--seed", "42"}).out);
    EXPECT_EQ(a.out, run({"--seed", "42", "add", "10", "20"}).out);  // the option may lead
    EXPECT_NE(a.out, run({"add", "10", "20", "--seed", "43"}).out);
    // 2^64 - 1, the largest unsigned 64-bit value, is still a valid seed.
    EXPECT_EQ(run({"add", "1", "1", "--seed", "18446744073709551615"}).status, 0);
}

TEST(PrintEquations, WithoutSeedDrawsAFreshSeed) {
    // Resetting the source between the runs shows that each run seeds it afresh.
    core::rng().seed(1);
    const Result a = run({"sub", "10", "20"});
    core::rng().seed(1);
    const Result b = run({"sub", "10", "20"});
    EXPECT_EQ(a.status, 0);
    EXPECT_NE(a.out, b.out);
}

TEST(PrintEquations, UnknownCategoryIsRefusedNamingTheKnownIds) {
    // Ids match whole and by case: a capital, an empty word or a trailing space makes them
    // unknown.
    for (const char* id : {"poly", "Add", "", "add "}) {
        const Result r = run({id, "1", "3", "--seed", "5"});
        EXPECT_EQ(r.status, 2) << id;
        EXPECT_EQ(r.out, "") << id;
        EXPECT_EQ(r.err, "algebra-frothwell: unknown category '" + std::string(id) +
                             "'; the categories are add, sub, mul, div, expo, root\n");
    }
}

TEST(PrintEquations, LevelOutsideTheTenPrintsEmptyEquations) {
    // The last level does not fit a 32-bit int but is still a number, so it is accepted like the
    // others. A line is then an empty equation, the tab and the answer 0.
    for (const char* level : {"11", "0", "-4", "99999999999"}) {
        const Result r = run({"add", level, "3"});
        EXPECT_EQ(r.status, 0) << level;
        EXPECT_EQ(r.out, "\t0\n\t0\n\t0\n") << level;
    }
    EXPECT_EQ(run({"add", "1", "0"}).out, "");
}

TEST(PrintEquations, BadArgumentsGiveOneMessageLineAndStatus2) {
    // A negative count is refused, although a negative level is accepted above. A second --seed is
    // refused even when it repeats the same value.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"add"},
        {"add", "1"},
        {"add", "1", "3", "4"},
        {"add", "one", "3"},
        {"add", "1.5", "3"},
        {"add", "", "3"},
        {"add", "1", "-1"},
        {"add", "1", "three"},
        {"add", "1", "3", "--seed"},
        {"add", "1", "3", "--seed", "x"},
        {"add", "1", "3", "--seed", "-1"},
        {"add", "1", "3", "--seed", "1", "--seed", "1"},
        {"add", "1", "3", "--count"},
        {"poly", "1", "3"},
    };
    for (const std::vector<std::string>& args : bad) {
        const Result r = run(args);
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_EQ(r.out, "") << joined;
        EXPECT_TRUE(r.err.starts_with("algebra-frothwell: ")) << joined << r.err;
        // The first newline is also the last character, so there is exactly one line. Empty text
        // is caught by the prefix check above.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << joined << r.err;
    }
}

// The built program, run as a player's tools would run it.
Result runExe(const std::string& args) {
    // The quotes keep a path with spaces in one piece. The pipe carries standard output alone, so
    // err stays empty in the Result.
    const std::string command = std::string("'") + FROTHWELL_EXE + "' " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "", ""};
    std::string out;
    char buffer[4096];
    // Reads to the end before pclose, so the program can write all its output; n counts the bytes,
    // as fread adds no terminator.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int wait = pclose(pipe);
    // The exit code can be read from the wait status only after a normal exit; any other end
    // becomes -1, which matches neither 0 nor 2.
    return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, out, ""};
}

TEST(PrintEquationsProgram, SeededRunsRepeatAndBadArgumentsExitWith2) {
    if (!std::filesystem::exists(FROTHWELL_EXE)) GTEST_SKIP() << FROTHWELL_EXE << " not built";
    const Result first = runExe("--print-equations add 1 5 --seed 7");
    const Result second = runExe("--print-equations add 1 5 --seed 7");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 5);
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\t'), 5);
    EXPECT_EQ(runExe("--print-equations add 1").status, 2);
    EXPECT_EQ(runExe("--print-equations add x 3").status, 2);
    const Result unknown = runExe("--print-equations poly 1 3");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
}

}  // namespace
