#pragma once
// Exact checking of an answer against an equation text of this edition: whether a value
// of x makes both sides equal. Used by the play screen so that a number that solves the
// selected equation counts as the right answer even when it belongs to another item
// (0 * x = 0 holds for every x, x² = 9 also for -3).
//
// The texts are those the generators write: numbers by the number rule (a "-" directly
// before a negative one), x, + - * /, parentheses, the powers ² ³ ⁴ and ^N, and √. The
// arithmetic is on exact fractions, never floating point; a text that does not read as
// such an equation, a division by zero, the root of a negative number or of a number
// that is not a perfect square, and a value beyond the exact range all give false.
#include <string_view>

#include "core/decimal.h"

namespace res_algebra {

bool solvesEquation(std::string_view equation, core::Decimal x);

}  // namespace res_algebra
