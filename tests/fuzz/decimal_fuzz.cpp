// Exact decimals against a 128-bit reference. The input is read three ways: as the text
// of a number (parse and toString), as two int64 values in hundredths (sums,
// differences, products) and as a double (fromDouble, shortestText).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "core/decimal.h"
#include "fuzz_support.h"

namespace {

// Wide enough for the product of any two int64 values, whose magnitude is at most 2^126.
__extension__ typedef __int128 Wide;
constexpr Wide kMin = std::numeric_limits<int64_t>::min();
constexpr Wide kMax = std::numeric_limits<int64_t>::max();

// The grammar of Decimal::parse, accumulated without any chance of overflow.
std::optional<Wide> referenceParse(std::string_view t) {
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) t.remove_prefix(1);
    Wide v = 0;
    size_t i = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        // Past kMax further digits are still checked but no longer added. The value is already too
        // big and only grows below, so it still fails the range test at the end.
        if (v <= kMax) v = v * 10 + (t[i] - '0');
    }
    // At least one digit must come before any point: an empty text, "-" and ".5" are all refused.
    if (i == 0) return std::nullopt;
    int decimals = 0;
    if (i < t.size()) {
        if (t[i] != '.') return std::nullopt;
        for (++i; i < t.size(); ++i, ++decimals) {
            // A third decimal is refused, not rounded: "1.234" is no number here.
            if (t[i] < '0' || t[i] > '9' || decimals == 2) return std::nullopt;
            v = v * 10 + (t[i] - '0');
        }
        if (decimals == 0) return std::nullopt;
    }
    // Scales to hundredths whatever was written: "7" becomes 700 and "1.5" goes from 15 to 150.
    for (; decimals < 2; ++decimals) v *= 10;
    if (negative) v = -v;
    // Tested after the sign is applied, because the negative side reaches one further:
    // "-92233720368547758.08" is accepted, the same text without the minus is not.
    if (v < kMin || v > kMax) return std::nullopt;
    return v;
}

// Pads to three digits so that one is left before the point, then drops trailing zeros: -5 gives
// "005" and so "-0.05", 150 gives "1.5" and 700 gives "7".
std::string referenceText(Wide h) {
    const bool negative = h < 0;
    Wide m = negative ? -h : h;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    std::string text = digits.substr(0, digits.size() - 2);
    std::string cents = digits.substr(digits.size() - 2);
    while (!cents.empty() && cents.back() == '0') cents.pop_back();
    if (!cents.empty()) text += "." + cents;
    return (negative ? "-" : "") + text;
}

// The nearest hundredth to the exact value of `d` (|d| below 2^46), halves away from
// zero, from the C library's exact decimal expansion.
Wide referenceHundredths(double d) {
    // Far below half a hundredth, so the answer is 0; tinier values could also need more than the
    // 90 digits printed below.
    if (std::fabs(d) < 0.001) return 0;
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.90f", std::fabs(d));  // exact: at most 62 digits after the point
    const char* point = std::strchr(buf, '.');
    Wide h = 0;
    for (const char* p = buf; p < point; ++p) h = h * 10 + (*p - '0');
    h = h * 100 + (point[1] - '0') * 10 + (point[2] - '0');
    // The expansion is exact, so the third decimal alone settles the rounding. The double nearest
    // 1.005 lies just below it, prints as 1.00499... and gives 100, not 101.
    if (point[3] >= '5') ++h;
    return d < 0 ? -h : h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using core::Decimal;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::optional<Decimal> parsed = Decimal::parse(text);
    const std::optional<Wide> want = referenceParse(text);
    // Both must agree on what is refused as well as on what is read.
    FUZZ_CHECK(parsed.has_value() == want.has_value());
    if (parsed) {
        FUZZ_CHECK(parsed->hundredths() == *want);
        FUZZ_CHECK(parsed->toString() == referenceText(*want));
        FUZZ_CHECK(Decimal::parse(parsed->toString()) == parsed);
    }

    if (size >= 16) {
        int64_t a, b;
        std::memcpy(&a, data, 8);
        std::memcpy(&b, data + 8, 8);
        const Decimal da = Decimal::fromHundredths(a), db = Decimal::fromHundredths(b);
        FUZZ_CHECK(da.toString() == referenceText(a));
        // Widened before the arithmetic, so the reference cannot overflow; sums and differences
        // outside int64 are left unchecked.
        const Wide sum = static_cast<Wide>(a) + b, diff = static_cast<Wide>(a) - b;
        if (sum >= kMin && sum <= kMax) FUZZ_CHECK((da + db).hundredths() == sum);
        if (diff >= kMin && diff <= kMax) FUZZ_CHECK((da - db).hundredths() == diff);
        const Wide product = static_cast<Wide>(a) * b;  // in ten-thousandths
        // A product counts only if it is a whole number of hundredths in range: 150 * 250 = 37500
        // gives 375, while 1 * 1 is a ten-thousandth and must give no value.
        const bool exact = product % 100 == 0 && product / 100 >= kMin && product / 100 <= kMax;
        const std::optional<Decimal> p = Decimal::exactProduct(da, db);
        FUZZ_CHECK(p.has_value() == exact);
        if (p) FUZZ_CHECK(p->hundredths() == product / 100);
        FUZZ_CHECK((da < db) == (a < b));
    }

    if (size >= 8) {
        double d;
        // Taken from the end of the input, so with exactly 16 bytes it shares its bits with b.
        std::memcpy(&d, data + size - 8, 8);
        const std::optional<Decimal> fromD = Decimal::fromDouble(d);
        // The comparison is false for NaN and the infinities too, so those must give no value.
        FUZZ_CHECK(fromD.has_value() == (std::fabs(d) < Decimal::kDoubleLimit));
        if (fromD) {
            FUZZ_CHECK(fromD->hundredths() == referenceHundredths(d));
            FUZZ_CHECK(Decimal::fromDouble(fromD->toDouble()) == fromD);
        }
        const std::optional<std::string> shortest = core::shortestText(d);
        FUZZ_CHECK(shortest.has_value() == std::isfinite(d));
        if (shortest) {
            // No exponent is allowed, so very large and very small values must be written out in
            // full.
            FUZZ_CHECK(shortest->find_first_not_of("-.0123456789") == std::string::npos);
            // Negative zero must lose its sign; the strtod check below cannot tell, since 0 ==
            // -0.0.
            FUZZ_CHECK(*shortest != "-0");
            if (shortest->find('.') != std::string::npos) FUZZ_CHECK(shortest->back() != '0');
            FUZZ_CHECK(std::strtod(shortest->c_str(), nullptr) == d);
        }
    }
    return 0;
}
