#pragma once
// The command `algebra-frothwell --print-equations CATEGORY LEVEL COUNT [--seed N]`:
// prints COUNT fresh equations of a category and level, one a line, as the equation text,
// a TAB and the answer. It lets the generators be inspected and scripted from outside.
#include <ostream>
#include <string>
#include <vector>

namespace res_algebra {

// `args` are the words after --print-equations. With --seed N the random source is seeded
// with N, so the same seed prints the same lines; without it, from the system's entropy.
// CATEGORY is one of the ids that have a generator ("add", "sub", ...; case counts).
// Returns 0 on success; on bad arguments (an unknown category among them) writes one "algebra-frothwell: ..." line to `err`
// and returns 2.
int printEquations(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace res_algebra
