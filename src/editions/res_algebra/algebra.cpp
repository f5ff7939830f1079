#include "editions/res_algebra/algebra.h"

#include <cstdint>

#include "core/random.h"

// Each operation has one recipe per level: the ranges its numbers are drawn from, the
// layouts of the text (pieces joined with nothing between them, spaces included, so
// every space below is deliberate), and which number is the answer.
//
// Order of the random draws, all from core::rng(): where a level has several layouts, a
// whole draw 1..count picks the layout first (each with equal chance unless a recipe
// says otherwise); then each number of the recipe is drawn in the order its comment
// names them. A number with tenths takes two draws, its whole part and then its tenths.
// A level with a single layout makes no layout draw.

namespace res_algebra {
namespace {

using core::Decimal;

int64_t drawWhole(int64_t lo, int64_t hi) { return core::rng().range(lo, hi); }

int drawLayout(int count) { return static_cast<int>(drawWhole(1, count)); }

// w plus k tenths with k drawn from 1..10: above w and at most w + 1, which it is when
// k = 10.
Decimal plusTenths(int64_t w) {
    return Decimal(w) + Decimal::fromHundredths(10 * drawWhole(1, 10));
}

// How one number of a recipe is drawn: a whole number lo..hi, or ("tenths lo..hi") such
// a whole number plus tenths.
struct Range {
    int64_t lo;
    int64_t hi;
    bool tenths;

    Decimal draw() const {
        const int64_t w = drawWhole(lo, hi);
        return tenths ? plusTenths(w) : Decimal(w);
    }
};

constexpr Range whole(int64_t lo, int64_t hi) { return {lo, hi, false}; }
constexpr Range tenths(int64_t lo, int64_t hi) { return {lo, hi, true}; }

// Equation text: the pieces joined with nothing between them, text pieces as they are and
// numbers in their shortest exact form (a negative known term keeps its sign in place,
// as in "x + -3 = 4").
void append(std::string& out, std::string_view piece) { out += piece; }
void append(std::string& out, Decimal number) { out += number.toString(); }

template <class... Pieces>
std::string join(const Pieces&... pieces) {
    std::string out;
    (append(out, pieces), ...);
    return out;
}

// ---- Addition: x is one addend.

// A " + x = " S or "x + " A " = " S with S = A + X; draws A, X.
Equation sumWithKnown(Range a, Range x) {
    const int layout = drawLayout(2);
    const Decimal av = a.draw();
    const Decimal xv = x.draw();
    const Decimal s = av + xv;
    return {layout == 1 ? join(av, " + x = ", s) : join("x + ", av, " = ", s), xv};
}

// Three addends 1..hi, no spaces, x first, second or last; draws P, Q, X.
Equation sumOfThree(int64_t hi) {
    const int layout = drawLayout(3);
    const Decimal p = drawWhole(1, hi);
    const Decimal q = drawWhole(1, hi);
    const Decimal x = drawWhole(1, hi);
    const Decimal s = p + q + x;
    switch (layout) {
        case 1: return {join("x+", q, "+", p, "=", s), x};
        case 2: return {join(p, "+x+", q, "=", s), x};
        default: return {join(p, "+", q, "+x=", s), x};
    }
}

// No spaces. Layout 1 adds two negatives, A "+x=" S; layout 2 a positive known term to a
// negative x, "x+" A "=" S. Draws A, X.
Equation sumWithNegativeX() {
    const int layout = drawLayout(2);
    const Decimal a = layout == 1 ? drawWhole(-99, -1) : drawWhole(1, 99);
    const Decimal x = drawWhole(-99, -1);
    const Decimal s = a + x;
    return {layout == 1 ? join(a, "+x=", s) : join("x+", a, "=", s), x};
}

// x twice, S = A + 2X: "x + x + " A " = " S when the layout draw 1..3 gives 1 (chance
// 1/3), else A " + x + x = " S. Draws A, X.
Equation sumWithTwoX() {
    const int layout = drawLayout(3);
    const Decimal a = drawWhole(1, 10);
    const Decimal x = drawWhole(1, 10);
    const Decimal s = a + x + x;
    return {layout == 1 ? join("x + x + ", a, " = ", s) : join(a, " + x + x = ", s), x};
}

// ---- Subtraction: x is the minuend or the subtrahend.

// D = A - B as A " - x = " D (answer B) or xMinus B " = " D (answer A).
Equation differenceLayout(int layout, Decimal a, Decimal b, std::string_view xMinus) {
    const Decimal d = a - b;
    if (layout == 1) return {join(a, " - x = ", d), b};
    return {join(xMinus, b, " = ", d), a};
}

// A whole aLo..aHi and B whole bLo..A-1, so D is at least 1; x - B begins with a space.
// Draws A, B. (Drawing D from 1..A-1 for the first layout, with answer A - D, is the
// same as drawing B from 1..A-1.)
Equation wholeDifference(int64_t aLo, int64_t aHi, int64_t bLo) {
    const int layout = drawLayout(2);
    const int64_t a = drawWhole(aLo, aHi);
    const int64_t b = drawWhole(bLo, a - 1);
    return differenceLayout(layout, a, b, " x - ");
}

// A = W plus tenths with W whole 2..wHi, B tenths 1..W-1. B's whole part is below A's,
// so D is at least 0.1. No leading space. Draws W, A's tenths, B.
Equation tenthsDifference(int64_t wHi) {
    const int layout = drawLayout(2);
    const int64_t w = drawWhole(2, wHi);
    const Decimal a = plusTenths(w);
    const Decimal b = tenths(1, w - 1).draw();
    return differenceLayout(layout, a, b, "x - ");
}

// A signed known term in parentheses, each layout with its own ranges:
// "(" A ") - x = " D with D = A - X (draws A, X), or
// " x - (" B ") = " D with D = X - B (draws X, B).
Equation bracketedDifference(Range aFirst, Range xFirst, Range xSecond, Range bSecond) {
    const int layout = drawLayout(2);
    if (layout == 1) {
        const Decimal a = aFirst.draw();
        const Decimal x = xFirst.draw();
        return {join("(", a, ") - x = ", a - x), x};
    }
    const Decimal x = xSecond.draw();
    const Decimal b = bSecond.draw();
    return {join(" x - (", b, ") = ", x - b), x};
}

// D = A - B - C with A from cLo+2..aHi, B from cLo+1..A-1, C from cLo..B-1 (drawn in that
// order); x stands for A, B or C. Level 3 is written without spaces, level 7 with them
// (its second layout spaced unevenly: "(" A "- x)-" C " = " D).
Equation threeTermDifference(int64_t cLo, int64_t aHi, bool spaced) {
    const int layout = drawLayout(3);
    const int64_t a = drawWhole(cLo + 2, aHi);
    const int64_t b = drawWhole(cLo + 1, a - 1);
    const int64_t c = drawWhole(cLo, b - 1);
    const Decimal d = a - b - c;
    switch (layout) {
        case 1:
            return {spaced ? join("(x - ", b, ") - ", c, " = ", d)
                           : join("(x-", b, ")-", c, "=", d),
                    a};
        case 2:
            return {spaced ? join("(", a, "- x)-", c, " = ", d)
                           : join("(", a, "-x)-", c, "=", d),
                    b};
        default:
            return {spaced ? join("(", a, " - ", b, ") - x = ", d)
                           : join("(", a, "-", b, ")-x=", d),
                    c};
    }
}

// "(" A " - x) - x = " D with D = A - 2X; draws A 3..10, X 2..19. X is lowered by 1 when
// it equals A/2, which keeps D from being 0 (so X ranges over 1..19).
Equation differenceWithTwoX() {
    const int64_t a = drawWhole(3, 10);
    int64_t x = drawWhole(2, 19);
    if (2 * x == a) --x;
    return {join("(", a, " - x) - x = ", a - 2 * x), x};
}

// ---- Multiplication: x is one factor.

// A " * x = " P with P = A * X; draws A, X.
Equation knownTimesX(Range a, Range x) {
    const Decimal av = a.draw();
    const Decimal xv = x.draw();
    return {join(av, " * x = ", av * xv), xv};
}

// Layout 1 as knownTimesX(aFirst, xFirst); layout 2 "x * " A " = " P with A from aSecond
// and X from xSecond (draws A, X).
Equation productWithKnown(Range aFirst, Range xFirst, Range aSecond, Range xSecond) {
    if (drawLayout(2) == 1) return knownTimesX(aFirst, xFirst);
    const Decimal a = aSecond.draw();
    const Decimal x = xSecond.draw();
    return {join("x * ", a, " = ", a * x), x};
}

Equation productWithKnown(Range a, Range x) { return productWithKnown(a, x, a, x); }

// S = A * B + C with x standing for A, B or C: the unknown is drawn from `unknown`, the two
// known numbers from 1..10, in the order A, B, C.
Equation productPlusTerm(Range unknown) {
    const int layout = drawLayout(3);
    const Range known = whole(1, 10);
    const Decimal a = (layout == 1 ? unknown : known).draw();
    const Decimal b = (layout == 2 ? unknown : known).draw();
    const Decimal c = (layout == 3 ? unknown : known).draw();
    const Decimal s = a * b + c;
    switch (layout) {
        case 1: return {join("(x * ", b, ") + ", c, " = ", s), a};
        case 2: return {join("(", a, " * x) + ", c, " = ", s), b};
        default: return {join("(", a, " * ", b, ") + x = ", s), c};
    }
}

// x twice, P = A * X * X: "(x * x) * " A " = " P when the layout draw 1..3 gives 1
// (chance 1/3), else "(" A " * x) * x = " P. Draws A, X.
Equation productWithTwoX() {
    const int layout = drawLayout(3);
    const Decimal a = drawWhole(1, 10);
    const Decimal x = drawWhole(1, 10);
    const Decimal p = a * x * x;
    return {layout == 1 ? join("(x * x) * ", a, " = ", p) : join("(", a, " * x) * x = ", p), x};
}

// ---- Division: x is the divisor. The dividend is N = Q * X, so every division comes out
// exactly.

// N " / x = " Q.
Equation quotientLayout(Decimal q, Decimal x) { return {join(q * x, " / x = ", q), x}; }

// Draws Q, X.
Equation quotientOf(Range q, Range x) {
    const Decimal qv = q.draw();
    const Decimal xv = x.draw();
    return quotientLayout(qv, xv);
}

// Q from -9..10 when a whole draw 1..3 gives 1 (chance 1/3), else from 1..10; then X from
// the 19 values -9..10 other than 0 (one draw), so the answer is never 0 while 0 / x = 0
// can occur.
Equation signedQuotient() {
    const bool anySign = drawWhole(1, 3) == 1;
    const Decimal q = anySign ? drawWhole(-9, 10) : drawWhole(1, 10);
    const int64_t v = drawWhole(-9, 9);
    return quotientLayout(q, v < 0 ? v : v + 1);
}

// "(" N " / x) + " C " = " S with S = Q + C; Q and C whole 1..10. Draws Q, X, C.
Equation quotientPlusTerm(Range x) {
    const Decimal q = drawWhole(1, 10);
    const Decimal xv = x.draw();
    const Decimal c = drawWhole(1, 10);
    return {join("(", q * xv, " / x) + ", c, " = ", q + c), xv};
}

// "(" N " / x) + x = " S with S = Q + X; Q, X whole 1..10, drawn in that order.
Equation quotientPlusX() {
    const Decimal q = drawWhole(1, 10);
    const Decimal x = drawWhole(1, 10);
    return {join("(", q * x, " / x) + x = ", q + x), x};
}

// ---- Exponents: x is the base. Square roots reuse power() for their square equations.

// The fixed text `before` followed by S = X to the power n; the answer is X.
Equation power(std::string_view before, int n, Range x) {
    const Decimal xv = x.draw();
    Decimal s = 1;
    for (int i = 0; i < n; ++i) s = s * xv;
    return {join(before, s), xv};
}

// " (x²) +" C "= " S with S = X² + C, C whole 1..10; draws X, C.
Equation squarePlusTerm(Range x) {
    const Decimal xv = x.draw();
    const Decimal c = drawWhole(1, 10);
    return {join(" (x²) +", c, "= ", xv * xv + c), xv};
}

// " (x²) + x = " S with S = X² + X.
Equation squarePlusX(Range x) {
    const Decimal xv = x.draw();
    return {join(" (x²) + x = ", xv * xv + xv), xv};
}

// ---- Square roots: x is the radicand, the answer the square of the drawn root R.

// " √x = " R.
Equation rootEquals(Range r) {
    const Decimal rv = r.draw();
    return {join(" √x = ", rv), rv * rv};
}

// " (√x) + " C " = " S with S = R + C, R and C from the same range; draws R, C.
Equation rootPlusTerm(Range rc) {
    const Decimal r = rc.draw();
    const Decimal c = rc.draw();
    return {join(" (√x) + ", c, " = ", r + c), r * r};
}

// " (√x) + x = " S with S = R + R².
Equation rootPlusX(Range r) {
    const Decimal rv = r.draw();
    return {join(" (√x) + x = ", rv + rv * rv), rv * rv};
}

}  // namespace

Equation generateAdditionEquation(int level) {
    switch (level) {
        case 1: return sumWithKnown(whole(1, 10), whole(1, 10));
        case 2: return sumWithKnown(whole(-10, 10), whole(-10, 10));
        case 3: return sumOfThree(10);
        case 4: return sumWithKnown(whole(10, 99), whole(10, 99));
        case 5: return sumWithNegativeX();
        case 6: return sumWithKnown(whole(100, 999), whole(100, 999));
        case 7: return sumOfThree(99);
        case 8: return sumWithTwoX();
        case 9: return sumWithKnown(tenths(1, 10), tenths(1, 10));
        case 10: return sumWithKnown(tenths(1, 99), tenths(1, 99));
        default: return {};
    }
}

Equation generateSubtractionEquation(int level) {
    switch (level) {
        case 1: return wholeDifference(2, 10, 1);
        case 2:
            return bracketedDifference(whole(-9, 9), whole(-9, 10), whole(-9, -1), whole(-9, 9));
        case 3: return threeTermDifference(1, 10, false);
        case 4: return wholeDifference(2, 99, 1);
        case 5:
            return bracketedDifference(whole(-9, 99), whole(-99, -1), whole(-99, -1),
                                       whole(-99, 99));
        case 6: return wholeDifference(101, 999, 100);
        case 7: return threeTermDifference(10, 99, true);
        case 8: return differenceWithTwoX();
        case 9: return tenthsDifference(10);
        case 10: return tenthsDifference(99);
        default: return {};
    }
}

Equation generateMultiplicationEquation(int level) {
    switch (level) {
        case 1: return productWithKnown(whole(1, 10), whole(1, 10));
        case 2:
            return productWithKnown(whole(-10, 10), whole(-9, 10), whole(1, 10), whole(-9, -1));
        case 3: return productPlusTerm(whole(1, 10));
        case 4: return productWithKnown(whole(1, 10), whole(10, 50));
        case 5: return knownTimesX(whole(-10, 10), whole(-50, -1));
        case 6: return productWithKnown(whole(2, 10), whole(100, 999));
        case 7: return productPlusTerm(whole(10, 50));
        case 8: return productWithTwoX();
        case 9: return productWithKnown(whole(1, 10), tenths(1, 10));
        case 10: return productWithKnown(whole(1, 99), tenths(1, 99));
        default: return {};
    }
}

Equation generateDivisionEquation(int level) {
    switch (level) {
        case 1: return quotientOf(whole(1, 10), whole(1, 10));
        case 2: return signedQuotient();
        case 3: return quotientPlusTerm(whole(1, 10));
        case 4: return quotientOf(whole(1, 10), whole(10, 50));
        case 5: return quotientOf(whole(1, 10), whole(-99, -1));
        case 6: return quotientOf(whole(1, 10), whole(100, 999));
        case 7: return quotientPlusTerm(whole(10, 99));
        case 8: return quotientPlusX();
        case 9: return quotientOf(whole(1, 10), tenths(1, 10));
        case 10: return quotientOf(whole(1, 10), tenths(1, 99));
        default: return {};
    }
}

Equation generateExponentEquation(int level) {
    switch (level) {
        case 1: return power(" x² = ", 2, whole(1, 10));
        case 2: return power(" x³ = ", 3, whole(-9, 10));
        case 3: return power(" x⁴  = ", 4, whole(1, 10));  // two spaces before "="
        case 4:
        case 6: return power(" x² = ", 2, whole(10, 30));  // level 6 repeats level 4
        case 5: return squarePlusTerm(whole(1, 10));
        case 7: return squarePlusTerm(whole(10, 30));
        case 8: return squarePlusX(whole(10, 30));
        case 9: return power("  x² = ", 2, tenths(1, 10));  // two leading spaces
        case 10: return power(" x² = ", 2, tenths(10, 50));
        default: return {};
    }
}

Equation generateSquareRootEquation(int level) {
    switch (level) {
        case 1: return rootEquals(whole(1, 10));
        case 2: return rootEquals(whole(1, 31));
        case 3: return rootPlusTerm(whole(1, 10));
        case 4: return rootPlusTerm(whole(10, 31));
        case 5: return rootPlusX(whole(1, 10));
        case 6: return rootPlusX(whole(10, 30));
        case 7: return rootEquals(tenths(1, 10));
        case 8: return rootEquals(tenths(10, 31));
        // Levels 9 and 10 turn the question round: a square written with a caret, whose
        // answer is the drawn base.
        case 9: return power("  x^2 = ", 2, tenths(1, 10));  // two leading spaces
        case 10: return power(" x^2 = ", 2, tenths(10, 50));
        default: return {};
    }
}

namespace {

struct Generator {
    std::string_view id;
    Equation (*generate)(int level);
};
constexpr Generator kGenerators[] = {
    {"add", generateAdditionEquation},       {"sub", generateSubtractionEquation},
    {"mul", generateMultiplicationEquation}, {"div", generateDivisionEquation},
    {"expo", generateExponentEquation},      {"root", generateSquareRootEquation},
};

}  // namespace

Equation generateEquation(std::string_view categoryId, int level) {
    for (const Generator& g : kGenerators) {
        if (g.id == categoryId) return g.generate(level);
    }
    return {};
}

std::vector<std::string_view> categoryIds() {
    std::vector<std::string_view> ids;
    for (const Generator& g : kGenerators) ids.push_back(g.id);
    return ids;
}

}  // namespace res_algebra
