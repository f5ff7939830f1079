/*
 * Turns command-line arguments into a batch of generated equations, one per line with its answer
 * after a tab. Arguments are sorted into options and positionals, then checked in full before the
 * shared random source is seeded, so a bad call writes only to the error stream and leaves that
 * source untouched. The result is 0 on success and 2 on a rejected call.
 */
#include "editions/res_algebra/print_equations.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/random.h"
#include "editions/res_algebra/algebra.h"

namespace res_algebra {
namespace {

constexpr std::string_view kUsage = "usage: --print-equations CATEGORY LEVEL COUNT [--seed N]";

// The whole text as a number in decimal digits (a leading "-" only where T is signed);
// nothing for anything else, including surrounding spaces and values T cannot hold.
template <class T>
std::optional<T> parseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character it can't use, so "12x" yields 12 without an
    // error; comparing stop with end is what rejects it.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int fail(std::ostream& err, std::string_view message) {
    err << "algebra-frothwell: " << message << '\n';
    return 2;
}

}  // namespace

int printEquations(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string_view> positional;
    std::optional<uint64_t> seed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--seed") {
            if (seed) return fail(err, "--seed is given twice");
            if (i + 1 == args.size()) return fail(err, "--seed needs a number");
            // Takes the next argument whatever it looks like, so "--seed --foo" is reported as a
            // bad number, not an unknown option.
            seed = parseWhole<uint64_t>(args[++i]);
            if (!seed) {
                return fail(err, "--seed needs a whole number 0 or more, not '" + args[i] + "'");
            }
        } else if (arg.starts_with("--")) {
            return fail(err, "unknown option '" + args[i] + "'; " + std::string(kUsage));
        } else {
            // A single dash lands here, which lets a level such as "-3" through.
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) return fail(err, kUsage);

    const std::string_view category = positional[0];
    const std::vector<std::string_view> ids = categoryIds();
    if (std::find(ids.begin(), ids.end(), category) == ids.end()) {
        std::string known;
        for (const std::string_view id : ids) known += (known.empty() ? "" : ", ") + std::string(id);
        return fail(err, "unknown category '" + std::string(category) + "'; the categories are " + known);
    }
    // Read wider than int so that 4294967297 can be clamped to INT_MAX below; a bare cast to a
    // 32-bit int would make it level 1.
    const std::optional<int64_t> level = parseWhole<int64_t>(positional[1]);
    if (!level) {
        return fail(err, "LEVEL must be a whole number, not '" + std::string(positional[1]) + "'");
    }
    const std::optional<int64_t> count = parseWhole<int64_t>(positional[2]);
    if (!count || *count < 0) {
        return fail(err, "COUNT must be a whole number 0 or more, not '" +
                             std::string(positional[2]) + "'");
    }

    if (seed) {
        core::rng().seed(*seed);
    } else {
        core::seedFromEntropy();
    }
    // Any level is accepted; those outside 1..10 (clamped here to int) give empty equations.
    const int clampedLevel = static_cast<int>(std::clamp<int64_t>(*level, INT_MIN, INT_MAX));
    // Seeding happens once, before the loop, so with the same seed a larger COUNT only extends the
    // same list.
    for (int64_t i = 0; i < *count; ++i) {
        const Equation e = generateEquation(category, clampedLevel);
        out << e.eq << '\t' << e.ans.toString() << '\n';
    }
    return 0;
}

}  // namespace res_algebra
