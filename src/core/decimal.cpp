#include "core/decimal.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace core {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Wide enough for the exact product of two values in ten-thousandths.
__extension__ typedef __int128 Wide;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty()) return std::nullopt;
    if (point != std::string_view::npos && (decimals.empty() || decimals.size() > 2)) {
        return std::nullopt;
    }
    // Accumulate the magnitude as a negative number so that the range's lowest value,
    // whose magnitude has no positive int64, can still be read.
    int64_t value = 0;
    const auto addDigit = [&value](char c) {
        if (!isDigit(c) || value < (kMin + (c - '0')) / 10) return false;
        value = value * 10 - (c - '0');
        return true;
    };
    for (char c : whole) {
        if (!addDigit(c)) return std::nullopt;
    }
    for (size_t i = 0; i < 2; ++i) {
        if (!addDigit(i < decimals.size() ? decimals[i] : '0')) return std::nullopt;
    }
    if (!negative) {
        if (value == kMin) return std::nullopt;
        value = -value;
    }
    return fromHundredths(value);
}

std::optional<Decimal> Decimal::fromDouble(double value) {
    if (!(std::fabs(value) < kDoubleLimit)) return std::nullopt;  // NaN fails this too
    // value = m * 2^shift exactly, with m a whole number of at most 53 bits; then
    // value * 100 = m * 100 * 2^shift, rounded here without any floating-point step.
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    const auto m = static_cast<int64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    const Wide magnitude = static_cast<Wide>(m < 0 ? -m : m) * 100;  // below 2^60
    Wide h;
    if (shift >= 0) {
        h = magnitude << shift;  // a whole value below 2^46, so h stays below 2^53
    } else if (-shift > 100) {
        h = 0;  // magnitude * 2^shift < 2^-40: far below half a hundredth
    } else {
        const int s = -shift;
        h = magnitude >> s;
        const Wide rest = magnitude - (h << s);
        if (rest >= (static_cast<Wide>(1) << (s - 1))) ++h;
    }
    return fromHundredths(static_cast<int64_t>(m < 0 ? -h : h));
}

double Decimal::toDouble() const {
    // One correctly rounded division gives the double nearest to the decimal value.
    return static_cast<double>(hundredths_) / 100.0;
}

std::optional<Decimal> Decimal::exactProduct(Decimal a, Decimal b) {
    // In ten-thousandths the product is exact; it has at most two decimals when it is a
    // whole number of hundredths.
    const Wide tenThousandths = static_cast<Wide>(a.hundredths_) * b.hundredths_;
    if (tenThousandths % 100 != 0) return std::nullopt;
    const Wide h = tenThousandths / 100;
    if (h < kMin || h > kMax) return std::nullopt;
    return fromHundredths(static_cast<int64_t>(h));
}

Decimal operator*(Decimal a, Decimal b) {
    if (const std::optional<Decimal> exact = Decimal::exactProduct(a, b)) return *exact;
    assert(!"Decimal product has more than two decimals or is out of range");
    const Wide tenThousandths = static_cast<Wide>(a.hundredths_) * b.hundredths_;
    const Wide half = tenThousandths < 0 ? -50 : 50;
    const Wide h = (tenThousandths + half) / 100;
    return Decimal::fromHundredths(h > kMax ? kMax : h < kMin ? kMin : static_cast<int64_t>(h));
}

std::string Decimal::toString() const {
    // The magnitude as unsigned, which holds the range's lowest value too.
    const uint64_t magnitude = hundredths_ < 0 ? 0 - static_cast<uint64_t>(hundredths_)
                                               : static_cast<uint64_t>(hundredths_);
    std::string text = hundredths_ < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    const uint64_t cents = magnitude % 100;
    if (cents != 0) {
        text += '.';
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

std::optional<std::string> shortestText(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return "0";  // -0 too
    // The shortest digits that read back as `value`, as d.ddde[+-]x.
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, e))
        if (isDigit(c)) digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    // value = 0.digits * 10^(exponent + 1): `point` digits stand before the decimal point.
    const int point = exponent + 1;
    const int n = static_cast<int>(digits.size());
    std::string text = value < 0 ? "-" : "";
    if (point <= 0) {
        text += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= n) {
        text += digits + std::string(static_cast<size_t>(point - n), '0');
    } else {
        text += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, Decimal d) { return out << d.toString(); }

}  // namespace core
