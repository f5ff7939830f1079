#pragma once
// The equation generators of the algebra edition: for a category (one operation) and a
// level 1..10 they make a fresh equation in the unknown x, as the text the player sees,
// and the value of x that solves it. Every number is drawn from core::rng(); the
// generators keep no state of their own.
#include <string>
#include <string_view>
#include <vector>

#include "core/decimal.h"

namespace res_algebra {

struct Equation {
    std::string eq;     // as shown, e.g. "3 + x = 7"; empty when there is no recipe
    core::Decimal ans;  // the x that solves it; 0 when there is no recipe

    bool operator==(const Equation&) const = default;
};

// Picks the generator by category id, matched exactly ("add", "sub", "mul", "div",
// "expo", "root"). Any other id, or a level outside 1..10, gives {"", 0}.
Equation generateEquation(std::string_view categoryId, int level);

// The category ids that have a generator, in the order above.
std::vector<std::string_view> categoryIds();

// One generator per operation; a level outside 1..10 gives {"", 0}.
Equation generateAdditionEquation(int level);
Equation generateSubtractionEquation(int level);
Equation generateMultiplicationEquation(int level);
Equation generateDivisionEquation(int level);
Equation generateExponentEquation(int level);
Equation generateSquareRootEquation(int level);

}  // namespace res_algebra
