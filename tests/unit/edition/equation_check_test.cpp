/*
 * Exercises solvesEquation, which decides whether a value of x solves an equation given as text. A
 * table of written texts covers notations, domain limits and malformed input, a sweep feeds in
 * what generateEquation produces together with its own answer, and a last test uses very large
 * numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/decimal.h"
#include "editions/res_algebra/algebra.h"
#include "editions/res_algebra/equation_check.h"

using core::Decimal;
using res_algebra::solvesEquation;

namespace {
// The parse result is dereferenced unchecked, so text must be a valid decimal.
Decimal d(const char* text) { return *Decimal::parse(text); }
}  // namespace

TEST(EquationCheck, TextsOfEveryLayout) {
    struct Case {
        const char* eq;
        const char* x;
        bool solves;
    };
    const Case cases[] = {
        {"3 + x = 7", "4", true},          {"3 + x = 7", "5", false},
        {"x + -3 = 4", "7", true},         {" x - (-4) = 1", "-3", true},
        {"(5-x)-3=-2", "4", true},         {"(x-4)-3=0", "7", true},
        {"x+9+4=14", "1", true},           {"(12 / x) + 3 = 7", "3", true},
        {"0 * x = 0", "-37", true},        {"0 / x = 0", "5", true},
        {"0 / x = 0", "0", false},         {" x² = 9", "-3", true},
        {" x³ = -8", "-2", true},          {" x³ = 8", "-2", false},
        {" x⁴  = 16", "-2", true},         {" (x²) +3= 12", "3", true},
        {" √x = 3.3", "10.89", true},      {" √x = 3", "-9", false},
        {" (√x) + x = 12", "9", true},     {" √x = 2", "5", false},
        {"  x^2 = 10.89", "-3.3", true},   {"33.2 - x = 0.9", "32.3", true},
        {"x - 3.5 = 4.2", "7.7", true},    {"(x * x) * 3 = 12", "-2", true},
        {"10 / x = 3", "3.33", false},     {"", "0", false},
        {"x = ", "1", false},              {"x + 1 = 2 = 2", "1", false},
        {"x + y = 2", "1", false},         {"(x + 1 = 2", "1", false},
    };
    // Close is not enough: 10 / 3.33 is about 3.003, so 3.33 must fail for 10 / x = 3.
    for (const Case& c : cases) EXPECT_EQ(solvesEquation(c.eq, d(c.x)), c.solves) << c.eq << " with " << c.x;
}

TEST(EquationCheck, EveryGeneratedEquationIsSolvedByItsAnswer) {
    const char* ids[] = {"add", "sub", "mul", "div", "expo", "root"};
    for (const char* id : ids)
        for (int level = 1; level <= 10; ++level)
            for (int i = 0; i < 50; ++i) {
                // Equations are drawn at random, so 6 categories, 10 levels and 50 draws give 3000
                // samples; the first refusal ends the test.
                const auto e = res_algebra::generateEquation(id, level);
                ASSERT_TRUE(solvesEquation(e.eq, e.ans)) << id << " " << level << ": " << e.eq << " / " << e.ans;
            }
}

TEST(EquationCheck, HugeValuesGiveNoAnswerRatherThanAWrongOne) {
    // 99999999 to the fourth power is about 10^32, far beyond 64 bits.
    EXPECT_FALSE(solvesEquation(" x⁴  = 1", d("99999999")));
    EXPECT_TRUE(solvesEquation("x + 1 = 100000001", d("100000000")));
}
