// Checks the equation generators against their recipes without using the generators' own
// code paths: every text is read back by this file's own reader (layout by layout, with
// the numbers in their shortest form), every number's range is checked, and the answer is
// put back into the equation and evaluated exactly with fractions.
#include "editions/res_algebra/algebra.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/random.h"

namespace res_algebra {
void PrintTo(const Equation& e, std::ostream* os) { *os << '"' << e.eq << "\" answer " << e.ans; }
}  // namespace res_algebra

namespace {

using res_algebra::Equation;
using res_algebra::generateEquation;

// ---- Numbers in hundredths, read from text.

using Hundredths = int64_t;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one number at `pos` and moves past it. Only the shortest form counts: an optional
// "-" (never before zero), no leading zeros, at most two decimals, none of them trailing.
std::optional<Hundredths> readNumber(std::string_view text, size_t& pos) {
    size_t i = pos;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::string_view whole = text.substr(wholeStart, i - wholeStart);
    std::string_view decimals;
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
        const size_t start = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        decimals = text.substr(start, i - start);
    }
    if (whole.empty() || (whole.size() > 1 && whole[0] == '0')) return std::nullopt;
    if (decimals.size() > 2 || (!decimals.empty() && decimals.back() == '0')) return std::nullopt;
    Hundredths value = 0;
    for (char c : whole) value = value * 10 + (c - '0');
    for (size_t d = 0; d < 2; ++d)
        value = value * 10 + (d < decimals.size() ? decimals[d] - '0' : 0);
    if (negative && value == 0) return std::nullopt;
    pos = i;
    return negative ? -value : value;
}

// The numbers of one equation by their letter in the layout; 'x' is the answer.
struct Numbers {
    std::map<char, Hundredths> byLetter;
    Hundredths operator()(char letter) const { return byLetter.at(letter); }
};

// Matches `text` against a layout written as its pieces, e.g. "{A} + x = {S}": the text
// between braces-letters must stand in the text to the byte, each {L} a number.
std::optional<Numbers> matchLayout(std::string_view layout, std::string_view text) {
    Numbers numbers;
    size_t t = 0;
    for (size_t p = 0; p < layout.size();) {
        if (layout[p] == '{') {
            const std::optional<Hundredths> n = readNumber(text, t);
            if (!n) return std::nullopt;
            numbers.byLetter[layout[p + 1]] = *n;
            p += 3;
        } else {
            if (t >= text.size() || text[t] != layout[p]) return std::nullopt;
            ++t;
            ++p;
        }
    }
    if (t != text.size()) return std::nullopt;
    return numbers;
}

// ---- Exact evaluation of an equation text with fractions.

struct Fraction {
    int64_t num = 0;
    int64_t den = 1;

    static Fraction of(int64_t n, int64_t d) {
        if (d < 0) n = -n, d = -d;
        const int64_t g = std::gcd(n, d);
        return {n / g, d / g};
    }
    friend Fraction operator+(Fraction a, Fraction b) {
        return of(a.num * b.den + b.num * a.den, a.den * b.den);
    }
    friend Fraction operator-(Fraction a, Fraction b) {
        return of(a.num * b.den - b.num * a.den, a.den * b.den);
    }
    friend Fraction operator*(Fraction a, Fraction b) { return of(a.num * b.num, a.den * b.den); }
    friend bool operator==(Fraction, Fraction) = default;
};

std::optional<Fraction> apply(char op, Fraction a, Fraction b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return b.num == 0 ? std::nullopt : std::optional(a * Fraction::of(b.den, b.num));
    }
}

std::optional<int64_t> exactSqrt(int64_t v) {
    if (v < 0) return std::nullopt;
    int64_t r = 0;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r * r == v ? std::optional(r) : std::nullopt;
}

// A recursive-descent reading of the equations' grammar:
//   side   := term (("+" | "-") term)*
//   term   := factor (("*" | "/") factor)*
//   factor := "√" factor | base ("²" | "³" | "⁴" | "^2")?
//   base   := number | "x" | "(" side ")"      (a "-" where a base begins is a sign)
class Evaluator {
public:
    Evaluator(std::string_view text, Fraction x) : text_(text), x_(x) {}

    // Whether the text is "side = side" and both sides are equal for this x.
    std::optional<bool> holds() {
        const std::optional<Fraction> left = side();
        if (!left || !eat("=")) return std::nullopt;
        const std::optional<Fraction> right = side();
        skipSpaces();
        if (!right || pos_ != text_.size()) return std::nullopt;
        return *left == *right;
    }

private:
    void skipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool eat(std::string_view token) {
        skipSpaces();
        if (text_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }
    // operand (op operand)*, left to right, for the operators in `ops`.
    std::optional<Fraction> chain(std::optional<Fraction> (Evaluator::*operand)(),
                                  std::string_view ops) {
        std::optional<Fraction> value = (this->*operand)();
        while (value) {
            skipSpaces();
            if (pos_ >= text_.size() || ops.find(text_[pos_]) == std::string_view::npos) break;
            const char op = text_[pos_++];
            const std::optional<Fraction> right = (this->*operand)();
            value = right ? apply(op, *value, *right) : std::nullopt;
        }
        return value;
    }
    std::optional<Fraction> side() { return chain(&Evaluator::term, "+-"); }
    std::optional<Fraction> term() { return chain(&Evaluator::factor, "*/"); }
    std::optional<Fraction> factor() {
        if (eat("√")) {
            const auto f = factor();
            if (!f) return std::nullopt;
            const auto n = exactSqrt(f->num);
            const auto d = exactSqrt(f->den);
            if (!n || !d) return std::nullopt;
            return Fraction::of(*n, *d);
        }
        const std::optional<Fraction> b = base();
        if (!b) return std::nullopt;
        int power = 1;
        if (eat("²") || eat("^2")) {
            power = 2;
        } else if (eat("³")) {
            power = 3;
        } else if (eat("⁴")) {
            power = 4;
        }
        Fraction result = Fraction::of(1, 1);
        for (int i = 0; i < power; ++i) result = result * *b;
        return result;
    }
    std::optional<Fraction> base() {
        if (eat("x")) return x_;
        if (eat("(")) {
            const auto inner = side();
            if (!inner || !eat(")")) return std::nullopt;
            return inner;
        }
        skipSpaces();
        const std::optional<Hundredths> n = readNumber(text_, pos_);
        if (!n) return std::nullopt;
        return Fraction::of(*n, 100);
    }

    std::string_view text_;
    size_t pos_ = 0;
    Fraction x_;
};

bool solves(const Equation& e) {
    return Evaluator(e.eq, Fraction::of(e.ans.hundredths(), 100)).holds() == true;
}

// ---- Ranges of drawn numbers (values in hundredths, bounds in whole numbers).

// "whole lo..hi".
bool whole(Hundredths v, int64_t lo, int64_t hi) {
    return v % 100 == 0 && v >= lo * 100 && v <= hi * 100;
}
// "tenths lo..hi": w + k tenths with w in lo..hi and k in 1..10.
bool tenths(Hundredths v, int64_t lo, int64_t hi) {
    return v % 10 == 0 && v > lo * 100 && v <= (hi + 1) * 100;
}
// The value of a whole number, and the drawn whole part w of a tenths number.
int64_t wholeValue(Hundredths v) { return v / 100; }
int64_t tenthsWhole(Hundredths v) { return (v - 10) / 100; }
// v is R² with R drawn whole lo..hi.
bool squareOfWhole(Hundredths v, int64_t lo, int64_t hi) {
    int64_t r = 0;
    while (r * r * 100 < v) ++r;
    return r * r * 100 == v && r >= lo && r <= hi;
}

// ---- The recipes, restated: per category and level, the layouts with their chances and
// the ranges their numbers must lie in. Numbers the recipe computes (sums, products and
// the like) are left to the evaluation of the whole equation.

using RangeCheck = std::function<bool(const Numbers&)>;

struct Layout {
    std::string pieces;
    double chance;
    RangeCheck inRange;
};

struct Recipe {
    std::string category;
    int level;
    std::vector<Layout> layouts;
    int answersPossible;
};

// Each of `letters` ('x' for the answer) whole, or tenths, in lo..hi.
RangeCheck eachWhole(std::string letters, int64_t lo, int64_t hi) {
    return [=](const Numbers& n) {
        for (char c : letters) {
            if (!whole(n(c), lo, hi)) return false;
        }
        return true;
    };
}
RangeCheck eachTenths(std::string letters, int64_t lo, int64_t hi) {
    return [=](const Numbers& n) {
        for (char c : letters) {
            if (!tenths(n(c), lo, hi)) return false;
        }
        return true;
    };
}
RangeCheck all(std::vector<RangeCheck> checks) {
    return [=](const Numbers& n) {
        for (const RangeCheck& c : checks) {
            if (!c(n)) return false;
        }
        return true;
    };
}

std::vector<Layout> single(const std::string& pieces, RangeCheck check) {
    return {{pieces, 1, check}};
}

// Addition's and multiplication's level 1 pair of layouts, each 1/2, with the same ranges.
std::vector<Layout> knownAndX(const std::string& op, RangeCheck check) {
    return {{"{A} " + op + " x = {R}", 0.5, check}, {"x " + op + " {A} = {R}", 0.5, check}};
}

// The first layout chance 1/3, the second 2/3, with the same ranges.
std::vector<Layout> oneThirdTwoThirds(const std::string& first, const std::string& second,
                                      RangeCheck check) {
    return {{first, 1.0 / 3, check}, {second, 2.0 / 3, check}};
}

std::vector<Layout> sumOfThree(int64_t hi) {
    const RangeCheck check = eachWhole("PQx", 1, hi);
    return {{"x+{Q}+{P}={S}", 1.0 / 3, check},
            {"{P}+x+{Q}={S}", 1.0 / 3, check},
            {"{P}+{Q}+x={S}", 1.0 / 3, check}};
}

// Subtraction levels 1, 4 and 6: A - x = D and " x - B = D", the subtrahend bLo..A-1.
std::vector<Layout> wholeDifference(int64_t aLo, int64_t aHi, int64_t bLo) {
    const auto check = [=](char a, char b) {
        return [=](const Numbers& n) {
            return whole(n(a), aLo, aHi) && whole(n(b), bLo, wholeValue(n(a)) - 1);
        };
    };
    return {{"{A} - x = {D}", 0.5, check('A', 'x')}, {" x - {B} = {D}", 0.5, check('x', 'B')}};
}

// Subtraction levels 9 and 10: A = W plus tenths with W 2..wHi, B tenths 1..W-1.
std::vector<Layout> tenthsDifference(int64_t wHi) {
    const auto check = [=](char a, char b) {
        return [=](const Numbers& n) {
            return tenths(n(a), 2, wHi) && tenths(n(b), 1, tenthsWhole(n(a)) - 1);
        };
    };
    return {{"{A} - x = {D}", 0.5, check('A', 'x')}, {"x - {B} = {D}", 0.5, check('x', 'B')}};
}

// Subtraction levels 3 and 7: A from cLo+2..aHi, B from cLo+1..A-1, C from cLo..B-1.
std::vector<Layout> threeTerms(std::vector<std::string> pieces, int64_t cLo, int64_t aHi) {
    const auto chain = [=](char a, char b, char c) {
        return [=](const Numbers& n) {
            return whole(n(a), cLo + 2, aHi) && whole(n(b), cLo + 1, wholeValue(n(a)) - 1) &&
                   whole(n(c), cLo, wholeValue(n(b)) - 1);
        };
    };
    return {{pieces[0], 1.0 / 3, chain('x', 'B', 'C')},
            {pieces[1], 1.0 / 3, chain('A', 'x', 'C')},
            {pieces[2], 1.0 / 3, chain('A', 'B', 'x')}};
}

// Signed known term in parentheses (subtraction levels 2 and 5), ranges per layout.
std::vector<Layout> bracketed(RangeCheck first, RangeCheck second) {
    return {{"({A}) - x = {D}", 0.5, first}, {" x - ({B}) = {D}", 0.5, second}};
}

// Multiplication levels 3 and 7: the unknown xLo..xHi, the two known numbers 1..10.
std::vector<Layout> productPlusTerm(int64_t xLo, int64_t xHi) {
    const auto check = [=](const char* known) {
        return all({eachWhole(known, 1, 10), eachWhole("x", xLo, xHi)});
    };
    return {{"(x * {B}) + {C} = {S}", 1.0 / 3, check("BC")},
            {"({A} * x) + {C} = {S}", 1.0 / 3, check("AC")},
            {"({A} * {B}) + x = {S}", 1.0 / 3, check("AB")}};
}

std::vector<Recipe> recipes() {
    const auto quotient = [](RangeCheck x) {
        return single("{N} / x = {Q}", all({eachWhole("Q", 1, 10), x}));
    };
    const auto quotientPlusTerm = [](int64_t xHi) {
        return single("({N} / x) + {C} = {S}",
                      all({eachWhole("C", 1, 10), eachWhole("x", 1, xHi)}));
    };
    const auto rootPlusTerm = [](int64_t lo, int64_t hi) {
        return single(" (√x) + {C} = {S}", [=](const Numbers& n) {
            return whole(n('C'), lo, hi) && whole(n('S') - n('C'), lo, hi);  // R = S - C
        });
    };
    const auto rootPlusX = [](int64_t lo, int64_t hi) {
        return single(" (√x) + x = {S}",
                      [=](const Numbers& n) { return squareOfWhole(n('x'), lo, hi); });
    };
    return {
        {"add", 1, knownAndX("+", eachWhole("Ax", 1, 10)), 10},
        {"add", 2, knownAndX("+", eachWhole("Ax", -10, 10)), 21},
        {"add", 3, sumOfThree(10), 10},
        {"add", 4, knownAndX("+", eachWhole("Ax", 10, 99)), 90},
        {"add",
         5,
         {{"{A}+x={S}", 0.5, eachWhole("Ax", -99, -1)},
          {"x+{A}={S}", 0.5, all({eachWhole("A", 1, 99), eachWhole("x", -99, -1)})}},
         99},
        {"add", 6, knownAndX("+", eachWhole("Ax", 100, 999)), 900},
        {"add", 7, sumOfThree(99), 99},
        {"add", 8,
         oneThirdTwoThirds("x + x + {A} = {S}", "{A} + x + x = {S}", eachWhole("Ax", 1, 10)), 10},
        {"add", 9, knownAndX("+", eachTenths("Ax", 1, 10)), 100},
        {"add", 10, knownAndX("+", eachTenths("Ax", 1, 99)), 990},

        {"sub", 1, wholeDifference(2, 10, 1), 10},
        {"sub", 2,
         bracketed(all({eachWhole("A", -9, 9), eachWhole("x", -9, 10)}),
                   all({eachWhole("x", -9, -1), eachWhole("B", -9, 9)})),
         20},
        {"sub", 3, threeTerms({"(x-{B})-{C}={D}", "({A}-x)-{C}={D}", "({A}-{B})-x={D}"}, 1, 10),
         10},
        {"sub", 4, wholeDifference(2, 99, 1), 99},
        {"sub", 5,
         bracketed(all({eachWhole("A", -9, 99), eachWhole("x", -99, -1)}),
                   all({eachWhole("x", -99, -1), eachWhole("B", -99, 99)})),
         99},
        {"sub", 6, wholeDifference(101, 999, 100), 900},
        {"sub", 7,
         threeTerms({"(x - {B}) - {C} = {D}", "({A}- x)-{C} = {D}", "({A} - {B}) - x = {D}"}, 10,
                    99),
         90},
        {"sub", 8,
         single("({A} - x) - x = {D}",
                [](const Numbers& n) {
                    // X drawn from 2..19 and lowered when it is A/2: D is never 0, and x is 1 only
                    // for A = 4.
                    return whole(n('A'), 3, 10) && whole(n('x'), 1, 19) && n('D') != 0 &&
                           (n('x') != 100 || n('A') == 400);
                }),
         19},
        {"sub", 9, tenthsDifference(10), 100},
        {"sub", 10, tenthsDifference(99), 990},

        {"mul", 1, knownAndX("*", eachWhole("Ax", 1, 10)), 10},
        {"mul",
         2,
         {{"{A} * x = {P}", 0.5, all({eachWhole("A", -10, 10), eachWhole("x", -9, 10)})},
          {"x * {A} = {P}", 0.5, all({eachWhole("A", 1, 10), eachWhole("x", -9, -1)})}},
         20},
        {"mul", 3, productPlusTerm(1, 10), 10},
        {"mul", 4, knownAndX("*", all({eachWhole("A", 1, 10), eachWhole("x", 10, 50)})), 41},
        {"mul", 5, single("{A} * x = {P}", all({eachWhole("A", -10, 10), eachWhole("x", -50, -1)})),
         50},
        {"mul", 6, knownAndX("*", all({eachWhole("A", 2, 10), eachWhole("x", 100, 999)})), 900},
        {"mul", 7, productPlusTerm(10, 50), 41},
        {"mul", 8,
         oneThirdTwoThirds("(x * x) * {A} = {P}", "({A} * x) * x = {P}", eachWhole("Ax", 1, 10)),
         10},
        {"mul", 9, knownAndX("*", all({eachWhole("A", 1, 10), eachTenths("x", 1, 10)})), 100},
        {"mul", 10, knownAndX("*", all({eachWhole("A", 1, 99), eachTenths("x", 1, 99)})), 990},

        {"div", 1, quotient(eachWhole("x", 1, 10)), 10},
        {"div", 2,
         single("{N} / x = {Q}",
                [](const Numbers& n) {
                    return whole(n('Q'), -9, 10) && whole(n('x'), -9, 10) && n('x') != 0;
                }),
         19},
        {"div", 3, quotientPlusTerm(10), 10},
        {"div", 4, quotient(eachWhole("x", 10, 50)), 41},
        {"div", 5, quotient(eachWhole("x", -99, -1)), 99},
        {"div", 6, quotient(eachWhole("x", 100, 999)), 900},
        {"div", 7, quotientPlusTerm(99), 90},
        {"div", 8, single("({N} / x) + x = {S}", eachWhole("x", 1, 10)), 10},
        {"div", 9, quotient(eachTenths("x", 1, 10)), 100},
        {"div", 10, quotient(eachTenths("x", 1, 99)), 990},

        {"expo", 1, single(" x² = {S}", eachWhole("x", 1, 10)), 10},
        {"expo", 2, single(" x³ = {S}", eachWhole("x", -9, 10)), 20},
        {"expo", 3, single(" x⁴  = {S}", eachWhole("x", 1, 10)), 10},
        {"expo", 4, single(" x² = {S}", eachWhole("x", 10, 30)), 21},
        {"expo", 5, single(" (x²) +{C}= {S}", eachWhole("Cx", 1, 10)), 10},
        {"expo", 6, single(" x² = {S}", eachWhole("x", 10, 30)), 21},
        {"expo", 7, single(" (x²) +{C}= {S}", all({eachWhole("C", 1, 10), eachWhole("x", 10, 30)})),
         21},
        {"expo", 8, single(" (x²) + x = {S}", eachWhole("x", 10, 30)), 21},
        {"expo", 9, single("  x² = {S}", eachTenths("x", 1, 10)), 100},
        {"expo", 10, single(" x² = {S}", eachTenths("x", 10, 50)), 410},

        // At levels 1 to 8 the answer is the square of the root R; the evaluation checks it.
        {"root", 1, single(" √x = {R}", eachWhole("R", 1, 10)), 10},
        {"root", 2, single(" √x = {R}", eachWhole("R", 1, 31)), 31},
        {"root", 3, rootPlusTerm(1, 10), 10},
        {"root", 4, rootPlusTerm(10, 31), 22},
        {"root", 5, rootPlusX(1, 10), 10},
        {"root", 6, rootPlusX(10, 30), 21},
        {"root", 7, single(" √x = {R}", eachTenths("R", 1, 10)), 100},
        {"root", 8, single(" √x = {R}", eachTenths("R", 10, 31)), 220},
        {"root", 9, single("  x^2 = {S}", eachTenths("x", 1, 10)), 100},
        {"root", 10, single(" x^2 = {S}", eachTenths("x", 10, 50)), 410},
    };
}

void PrintTo(const Recipe& r, std::ostream* os) { *os << r.category << ' ' << r.level; }

class Recipes : public testing::TestWithParam<Recipe> {};

TEST_P(Recipes, TextsRangesAnswersAndChancesFollowTheRecipe) {
    const Recipe& recipe = GetParam();
    constexpr int kSamples = 4000;
    core::rng().seed(1000 + recipe.level);
    std::vector<int> layoutCounts(recipe.layouts.size());
    std::set<int64_t> answers;
    int failures = 0;
    std::ostringstream examples;
    for (int i = 0; i < kSamples; ++i) {
        const Equation e = generateEquation(recipe.category, recipe.level);
        answers.insert(e.ans.hundredths());
        std::string problem;
        size_t matched = recipe.layouts.size();
        for (size_t l = 0; l < recipe.layouts.size() && matched == recipe.layouts.size(); ++l) {
            if (std::optional<Numbers> n = matchLayout(recipe.layouts[l].pieces, e.eq)) {
                matched = l;
                n->byLetter['x'] = e.ans.hundredths();
                if (!recipe.layouts[l].inRange(*n)) problem = "number out of range";
            }
        }
        if (matched == recipe.layouts.size()) {
            problem = "text fits no layout";
        } else {
            ++layoutCounts[matched];
            if (problem.empty() && !solves(e)) problem = "answer does not solve it";
        }
        if (!problem.empty() && ++failures <= 5) {
            examples << "\n  '" << e.eq << "' answer " << e.ans << ": " << problem;
        }
    }
    EXPECT_EQ(failures, 0) << examples.str();
    for (size_t l = 0; l < recipe.layouts.size(); ++l) {
        EXPECT_NEAR(double(layoutCounts[l]) / kSamples, recipe.layouts[l].chance, 0.035)
            << "layout '" << recipe.layouts[l].pieces << "'";
    }
    if (recipe.answersPossible <= 100) {
        EXPECT_EQ(int(answers.size()), recipe.answersPossible);
    } else {
        EXPECT_LE(int(answers.size()), recipe.answersPossible);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Recipes, testing::ValuesIn(recipes()),
                         [](const testing::TestParamInfo<Recipe>& param) {
                             return param.param.category + "_" + std::to_string(param.param.level);
                         });

// The reader above must itself reject what the number rule and the layouts forbid, or the
// recipe checks would pass vacuously.
TEST(EquationReader, RejectsWrongAnswersAndNonShortestNumbers) {
    EXPECT_TRUE(solves({"x + 3 = 7", 4}));
    EXPECT_FALSE(solves({"x + 3 = 7", 5}));
    EXPECT_FALSE(solves({" √x = 3.3", core::Decimal::fromHundredths(1090)}));
    EXPECT_TRUE(solves({" √x = 3.3", core::Decimal::fromHundredths(1089)}));
    EXPECT_TRUE(solves({"(5-x)-3=-2", 4}));
    EXPECT_TRUE(solves({"x + -3 = 4", 7}));
    for (const char* text :
         {"x + 03 = 7", "x + 3.50 = 7.5", "x + -0 = 3", "x + 3 =7", "x + 3 = 7 ", "x + 3.0 = 7"}) {
        EXPECT_FALSE(matchLayout("x + {A} = {S}", text).has_value()) << text;
    }
    EXPECT_TRUE(matchLayout("x + {A} = {S}", "x + -3.25 = 0.5").has_value());
}

// Texts worth seeing with their answers, each found among the generators' output.
TEST(EquationExamples, OccurAsGiven) {
    const struct {
        const char* category;
        int level;
        const char* eq;
        const char* ans;  // nullptr: any answer
    } examples[] = {
        {"add", 1, "3 + x = 7", "4"},        {"add", 3, "2+x+5=11", "4"},
        {"add", 2, "x + -3 = 4", "7"},       {"add", 2, "-3 + x = -3", "0"},
        {"add", 9, "6 + x = 9.5", "3.5"},    {"add", 9, "2.5 + x = 5", "2.5"},
        {"sub", 1, " x - 3 = 4", "7"},       {"sub", 9, "x - 3.5 = 4.2", "7.7"},
        {"sub", 3, "(x-4)-3=0", "7"},        {"sub", 3, "(5-x)-3=-2", "4"},
        {"mul", 2, "0 * x = 0", nullptr},    {"mul", 2, "-3 * x = 0", "0"},
        {"mul", 5, "0 * x = 0", nullptr},    {"div", 2, "0 / x = 0", nullptr},
        {"expo", 3, " x⁴  = 16", "2"},       {"root", 7, " √x = 3.3", "10.89"},
        {"root", 9, "  x^2 = 10.89", "3.3"}, {"root", 8, " √x = 10.1", "102.01"},
    };
    core::rng().seed(7);
    for (const auto& ex : examples) {
        std::optional<Equation> found;
        for (int i = 0; i < 1'000'000 && !found; ++i) {
            Equation e = generateEquation(ex.category, ex.level);
            if (e.eq == ex.eq) found = e;
        }
        ASSERT_TRUE(found.has_value())
            << ex.category << ' ' << ex.level << " never gave '" << ex.eq << "'";
        if (ex.ans) {
            EXPECT_EQ(found->ans.toString(), ex.ans) << ex.eq;
        }
    }
}

// The superscripts and the root sign are the Unicode characters, in UTF-8.
TEST(EquationExamples, SymbolsAreUtf8) {
    const struct {
        const char* category;
        int level;
        const char* prefix;
    } cases[] = {
        {"expo", 1, " x\xC2\xB2 = "},
        {"expo", 2, " x\xC2\xB3 = "},
        {"expo", 3, " x\xE2\x81\xB4  = "},
        {"root", 1, " \xE2\x88\x9Ax = "},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(generateEquation(c.category, c.level).eq.starts_with(c.prefix))
            << c.category << c.level;
    }
}

// Division level 2 takes its quotient from -9..10 one time in three, else from 1..10: so
// one quotient in six is 0 or negative.
TEST(EquationExamples, DivisionLevel2QuotientIsRarelyNotPositive) {
    core::rng().seed(11);
    constexpr int kSamples = 6000;
    int notPositive = 0;
    for (int i = 0; i < kSamples; ++i) {
        const Equation e = generateEquation("div", 2);
        notPositive += e.eq.ends_with("= 0") || e.eq.find("= -") != std::string::npos;
    }
    EXPECT_NEAR(double(notPositive) / kSamples, 1.0 / 6, 0.03);
}

TEST(GenerateEquation, DispatchesByExactIdToTheOperationsGenerator) {
    const struct {
        const char* id;
        Equation (*generate)(int);
    } generators[] = {
        {"add", res_algebra::generateAdditionEquation},
        {"sub", res_algebra::generateSubtractionEquation},
        {"mul", res_algebra::generateMultiplicationEquation},
        {"div", res_algebra::generateDivisionEquation},
        {"expo", res_algebra::generateExponentEquation},
        {"root", res_algebra::generateSquareRootEquation},
    };
    for (const auto& g : generators) {
        for (int level = 1; level <= 10; ++level) {
            core::rng().seed(level);
            const Equation viaId = generateEquation(g.id, level);
            core::rng().seed(level);
            EXPECT_EQ(viaId, g.generate(level)) << g.id << ' ' << level;
            EXPECT_FALSE(viaId.eq.empty());
        }
        for (int level : {0, 11, -1, INT_MIN, INT_MAX}) {
            EXPECT_EQ(g.generate(level), Equation{}) << g.id << ' ' << level;
            EXPECT_EQ(generateEquation(g.id, level), Equation{}) << g.id << ' ' << level;
        }
    }
    for (const char* id : {"poly", "Add", "ADD", "", "add ", " add", "ad", "expos", "sqrt"}) {
        EXPECT_EQ(generateEquation(id, 1), (Equation{"", 0})) << '"' << id << '"';
    }
}

TEST(GenerateEquation, DrawsFromTheSharedRandomSource) {
    const auto run = [](uint64_t seed) {
        core::rng().seed(seed);
        std::vector<Equation> eqs;
        for (int i = 0; i < 30; ++i) eqs.push_back(generateEquation("sub", 10));
        return eqs;
    };
    EXPECT_EQ(run(99), run(99));
    EXPECT_NE(run(99), run(100));
}

}  // namespace
