/*
 * Reads each side of an equation text into an exact fraction, with the given number put in for x,
 * and compares the two fractions. A recursive-descent reader calculates as it moves through the
 * text, building no tree. Unreadable text, overflow and undefined operations show as an empty
 * Value, which plus, times and the like hand on, so the final comparison needs only one test.
 */
#include "editions/res_algebra/equation_check.h"

#include <cstdint>
#include <numeric>
#include <optional>

namespace res_algebra {
namespace {

// A fraction in lowest terms with a positive denominator.
struct Fraction {
    int64_t num = 0, den = 1;
};
using Value = std::optional<Fraction>;

std::optional<int64_t> mul(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
    return r;
}

std::optional<int64_t> add(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
}

// The sign moves to the numerator and both parts are divided by their gcd, so equal values have
// equal parts: 250/-100 becomes -250/100, then -5/2. With a zero numerator the gcd is den itself,
// hence 0/1.
Value make(int64_t num, int64_t den) {
    if (den == 0) return std::nullopt;
    if (den < 0) {
        if (num == INT64_MIN || den == INT64_MIN) return std::nullopt;
        num = -num, den = -den;
    }
    const int64_t g = std::gcd(num, den);
    return Fraction{num / g, den / g};
}

Value plus(Value a, Value b) {
    if (!a || !b) return std::nullopt;
    // Cross products: 1/2 + 1/3 gives 3, 2 and 6, so 5/6. Overflow is tested on these unreduced
    // products, so a sum can be refused although its reduced form would fit.
    auto l = mul(a->num, b->den), r = mul(b->num, a->den), d = mul(a->den, b->den);
    if (!l || !r || !d) return std::nullopt;
    auto n = add(*l, *r);
    return n ? make(*n, *d) : std::nullopt;
}

Value negate(Value a) {
    if (!a || a->num == INT64_MIN) return std::nullopt;
    return Fraction{-a->num, a->den};
}

Value times(Value a, Value b) {
    if (!a || !b) return std::nullopt;
    auto n = mul(a->num, b->num), d = mul(a->den, b->den);
    return n && d ? make(*n, *d) : std::nullopt;
}

Value divided(Value a, Value b) {
    if (!b || b->num == 0) return std::nullopt;
    // The reciprocal goes through make because b may be negative: -2/3 turns into 3/-2 and then
    // -3/2. An empty a is caught in times.
    return times(a, make(b->den, b->num));
}

std::optional<int64_t> exactRoot(int64_t n) {
    if (n < 0) return std::nullopt;
    // Bisection for the largest r with r * r <= n; the cap on hi keeps m * m within int64_t.
    int64_t r = 0, hi = 3037000499;  // floor(sqrt(INT64_MAX))
    while (r < hi) {
        // Rounding up keeps m above r: with r = 2 and hi = 3, rounding down would give 2 again and
        // could loop forever.
        const int64_t m = r + (hi - r + 1) / 2;
        if (m * m <= n) r = m;
        else hi = m - 1;
    }
    if (r * r != n) return std::nullopt;
    return r;
}

Value root(Value a) {
    if (!a) return std::nullopt;
    // Rooting the parts separately is enough because the fraction is in lowest terms: 6.25 arrives
    // as 25/4 and gives 5/2.
    auto n = exactRoot(a->num), d = exactRoot(a->den);
    if (!n || !d) return std::nullopt;
    return make(*n, *d);
}

Value power(Value a, int exponent) {
    Value r = Fraction{1, 1};
    for (int i = 0; i < exponent; ++i) r = times(r, a);
    return r;
}

// Recursive descent over one side of the equation:
//   sum     := product (("+" | "-") product)*
//   product := factor (("*" | "/") factor)*
//   factor  := primary ("²" | "³" | "⁴" | "^" digits)*
//   primary := "-" primary | "√" primary | number | "x" | "(" sum ")"
class Reader {
public:
    Reader(std::string_view text, Fraction x) : s_(text), x_(x) {}

    Value side() {
        Value v = sum();
        skip();
        return pos_ == s_.size() ? v : std::nullopt;
    }

private:
    void skip() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }
    bool take(std::string_view token) {
        skip();
        if (s_.substr(pos_, token.size()) != token) return false;
        pos_ += token.size();
        return true;
    }

    Value sum() {
        Value v = product();
        for (;;) {
            if (take("+")) v = plus(v, product());
            else if (take("-")) v = plus(v, negate(product()));
            else return v;
            if (!v) return v;
        }
    }
    Value product() {
        Value v = factor();
        for (;;) {
            if (take("*")) v = times(v, factor());
            else if (take("/")) v = divided(v, factor());
            else return v;
            if (!v) return v;
        }
    }
    Value factor() {
        Value v = primary();
        for (;;) {
            if (take("\u00b2")) v = power(v, 2);
            else if (take("\u00b3")) v = power(v, 3);
            else if (take("\u2074")) v = power(v, 4);
            else if (take("^")) {
                const auto n = whole();
                // The limit of 8 bounds the loop in power. Chained powers apply left to right, so
                // 2^3^2 is 8^2 = 64.
                if (!n || *n > 8) return std::nullopt;
                v = power(v, static_cast<int>(*n));
            } else {
                return v;
            }
            if (!v) return v;
        }
    }
    Value primary() {
        // This minus binds tighter than a power, since factor applies powers to a finished
        // primary: -3² is (-3)² = 9.
        if (take("-")) return negate(primary());
        if (take("\u221a")) return root(primary());
        if (take("x")) return x_;
        if (take("(")) {
            Value v = sum();
            return take(")") ? v : std::nullopt;
        }
        return number();
    }
    std::optional<int64_t> whole() {
        skip();
        const size_t start = pos_;
        int64_t n = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            auto m = mul(n, 10);
            if (!m) return std::nullopt;
            n = *m + (s_[pos_++] - '0');
        }
        return pos_ > start ? std::optional<int64_t>(n) : std::nullopt;
    }
    Value number() {
        skip();
        const size_t start = pos_;
        while (pos_ < s_.size() && ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.')) ++pos_;
        const auto d = core::Decimal::parse(s_.substr(start, pos_ - start));
        if (!d) return std::nullopt;
        return make(d->hundredths(), 100);
    }

    std::string_view s_;
    size_t pos_ = 0;
    Fraction x_;
};

}  // namespace

bool solvesEquation(std::string_view equation, core::Decimal x) {
    const size_t eq = equation.find('=');
    if (eq == std::string_view::npos || equation.find('=', eq + 1) != std::string_view::npos) return false;
    const Value value = make(x.hundredths(), 100);
    if (!value) return false;
    const Value left = Reader(equation.substr(0, eq), *value).side();
    const Value right = Reader(equation.substr(eq + 1), *value).side();
    // For x² = 9 and x = -3, -300/100 becomes -3/1 and both sides come to 9/1.
    return left && right && left->num == right->num && left->den == right->den;
}

}  // namespace res_algebra
