#include "core/decimal.h"

#include <cassert>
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
    const double scaled = std::round(value * 100.0);  // NaN and infinities stay so
    // 2^63 is exactly representable; every finite double below it converts safely.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(scaled >= -kLimit && scaled < kLimit)) return std::nullopt;
    return fromHundredths(static_cast<int64_t>(scaled));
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

std::ostream& operator<<(std::ostream& out, Decimal d) { return out << d.toString(); }

}  // namespace core
