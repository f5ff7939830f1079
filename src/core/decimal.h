#pragma once
// An exact decimal number with up to two decimals, held as a whole number of hundredths.
// Equations and their answers use it so that sums such as 33.2 - 32.3 come out as exactly
// 0.9, and so that two equal answers always compare equal.
//
// Range: any whole number of hundredths that fits in int64, i.e. magnitudes up to about
// 9.2e16. Sums and differences must stay inside it; the game's numbers are far smaller.
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace core {

class Decimal {
public:
    constexpr Decimal() = default;

    // A whole number. Implicit because it loses nothing; floating-point values are
    // deliberately not accepted here (see fromDouble).
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Decimal(T whole) : hundredths_(static_cast<int64_t>(whole) * 100) {}

    static constexpr Decimal fromHundredths(int64_t hundredths) {
        Decimal d;
        d.hundredths_ = hundredths;
        return d;
    }

    // Reads the text of a number: an optional "-", one or more digits, and optionally a
    // "." followed by one or two digits ("12.5", "-3", "10.89", "10.50"). Anything else,
    // or a value outside the range, gives nothing.
    static std::optional<Decimal> parse(std::string_view text);

    // The hundredth nearest to the exact binary value (halves, which only values such as
    // 0.125 are exactly, away from zero), so that 10.89 read back from JSON is exactly
    // 10.89 again. Only magnitudes below kDoubleLimit (2^46, about 7.0e13) are taken:
    // there every hundredth has a double of its own that converts back to it, which
    // fails above. Gives nothing for NaN, infinities and larger magnitudes.
    static constexpr double kDoubleLimit = 70368744177664.0;
    static std::optional<Decimal> fromDouble(double value);

    // The nearest double to this value (what JSON stores); exact round trip through
    // fromDouble for magnitudes below kDoubleLimit.
    double toDouble() const;

    // The product of two values that has at most two decimals, such as tenths times
    // tenths, or any value times a whole number; nothing when the exact product has more
    // decimals or is outside the range.
    static std::optional<Decimal> exactProduct(Decimal a, Decimal b);

    constexpr int64_t hundredths() const { return hundredths_; }
    constexpr bool isWhole() const { return hundredths_ % 100 == 0; }

    // The shortest exact text: "-" directly before a negative number, no sign otherwise,
    // no decimal point for a whole number, no trailing zeros, zero as "0".
    std::string toString() const;

    constexpr Decimal operator-() const { return fromHundredths(-hundredths_); }
    friend constexpr Decimal operator+(Decimal a, Decimal b) {
        return fromHundredths(a.hundredths_ + b.hundredths_);
    }
    friend constexpr Decimal operator-(Decimal a, Decimal b) {
        return fromHundredths(a.hundredths_ - b.hundredths_);
    }
    // Exact for the products exactProduct accepts, and asserts that. A product outside that
    // limit is a programming error; release builds then round it to the nearest hundredth
    // (halves away from zero) and clamp it to the range.
    friend Decimal operator*(Decimal a, Decimal b);

    friend constexpr bool operator==(const Decimal&, const Decimal&) = default;
    friend constexpr std::strong_ordering operator<=>(const Decimal&, const Decimal&) = default;

private:
    int64_t hundredths_ = 0;
};

// Any finite double as text under the same rule as Decimal::toString: its shortest
// decimal form that reads back as the same double, written out in full (no exponent,
// 1e-7 as "0.0000001"), no trailing zeros, no "-0". Nothing for NaN and infinities.
std::optional<std::string> shortestText(double value);

// Writes toString() (also lets test frameworks print values).
std::ostream& operator<<(std::ostream& out, Decimal d);

}  // namespace core
