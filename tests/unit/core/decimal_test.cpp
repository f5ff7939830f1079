/*
 * Checks a decimal type that counts in hundredths over the whole int64_t range, from text through
 * arithmetic and comparison to doubles. Expected values are mostly built straight from the count,
 * so an error in parsing or in double conversion cannot hide on both sides of a comparison.
 * Parsing, exact products and conversion from double report refusal with an empty optional, and
 * the tests probe both sides of each limit. The last test covers the separate text form for plain
 * doubles, which keeps digits beyond hundredths.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

namespace {

using core::Decimal;

// Builds a value from its count, with no text or double involved: h(1250) is 12.5.
Decimal h(int64_t hundredths) { return Decimal::fromHundredths(hundredths); }

// The int64_t minimum has no positive counterpart, so negating the count before writing its digits
// would overflow on that row. For -5 and -90 the whole part is 0 and cannot carry the sign.
TEST(DecimalText, ShortestExactForm) {
    const struct {
        Decimal value;
        const char* text;
    } cases[] = {
        {Decimal(9), "9"},
        {Decimal(-3), "-3"},
        {Decimal(0), "0"},
        {-Decimal(0), "0"},
        {h(1250), "12.5"},
        {h(-1250), "-12.5"},
        {h(1089), "10.89"},
        {h(10201), "102.01"},
        {h(5), "0.05"},
        {h(-5), "-0.05"},
        {h(-90), "-0.9"},
        {h(700), "7"},
        {h(1000), "10"},
        {h(100001), "1000.01"},
        {h(std::numeric_limits<int64_t>::min()), "-92233720368547758.08"},
        {h(std::numeric_limits<int64_t>::max()), "92233720368547758.07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toString(), c.text) << c.value.hundredths();
    }
    std::ostringstream out;
    out << h(-1250);
    EXPECT_EQ(out.str(), "-12.5");
}

// Parsing accepts more than toString writes: "10.50" and "007" are read, but come back as "10.5"
// and "7".
TEST(DecimalText, ParsesNumbersWithUpToTwoDecimals) {
    const struct {
        const char* text;
        int64_t hundredths;
    } cases[] = {
        {"12.5", 1250},
        {"-3", -300},
        {"10.89", 1089},
        {"0", 0},
        {"-0", 0},
        {"10.50", 1050},
        {"0.05", 5},
        {"-0.9", -90},
        {"007", 700},
        {"1.0", 100},
        {"92233720368547758.07", std::numeric_limits<int64_t>::max()},
        {"-92233720368547758.08", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        const std::optional<Decimal> d = Decimal::parse(c.text);
        // Stops the test here on a failed parse, since the next line dereferences the optional.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->hundredths(), c.hundredths) << c.text;
    }
}

// The last three texts are well formed but out of range: 92233720368547758.08 fits only with a
// minus sign, and the twenty nines overflow 64 bits even before scaling to hundredths.
TEST(DecimalText, RejectsMalformedOrOutOfRangeText) {
    for (const char* text :
         {"", "-", ".5", "5.", "1.234", "1.2.3", "+5", " 5", "5 ", "1e3", "--5", "x", "5x", "0x10",
          "92233720368547758.08", "-92233720368547758.09", "99999999999999999999"}) {
        EXPECT_FALSE(Decimal::parse(text).has_value()) << '"' << text << '"';
    }
}

TEST(DecimalText, ParseReadsBackEveryShortFormText) {
    // 7 shares no factor with 100, so the steps reach every pair of final digits, and with them
    // whole, one-decimal and two-decimal texts.
    for (int64_t v = -2000; v <= 2000; v += 7) {
        EXPECT_EQ(Decimal::parse(h(v).toString()), h(v)) << v;
    }
}

// Sums work on the counts: 3320 - 3230 = 90, which is written "0.9".
TEST(DecimalArithmetic, SumsAndDifferencesAreExact) {
    // Binary floating point gives 0.8999999999999986 here.
    EXPECT_EQ((*Decimal::parse("33.2") - *Decimal::parse("32.3")).toString(), "0.9");
    EXPECT_EQ(h(10) + h(20), h(30));
    EXPECT_EQ(h(550) + h(-250) - Decimal(3), Decimal(0));
    EXPECT_EQ((h(-150) - h(-150)).toString(), "0");
    EXPECT_EQ(-h(250), h(-250));
}

// Multiplying two counts gives ten-thousandths, so a product is exact only if that divides by 100:
// 330 * 330 = 108900, giving 1089.
TEST(DecimalArithmetic, ProductsWithAtMostTwoDecimalsAreExact) {
    const struct {
        Decimal a, b, product;
    } cases[] = {
        {h(330), h(330), h(1089)},         {h(1010), h(1010), h(10201)},
        {h(-50), h(50), h(-25)},           {Decimal(-3), Decimal(0), Decimal(0)},
        {h(1000), h(1000), Decimal(100)},  {Decimal(7), h(-125), h(-875)},
        {Decimal(99), h(9990), h(989010)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a * c.b, c.product) << c.a << " * " << c.b;
        EXPECT_EQ(Decimal::exactProduct(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
}

TEST(DecimalArithmetic, ProductBeyondHundredthsOrRangeIsNotExact) {
    // 5 * 5 = 25 and, below, 11 * 110 = 1210 ten-thousandths; neither divides by 100.
    EXPECT_FALSE(Decimal::exactProduct(h(5), h(5)).has_value());     // 0.0025
    EXPECT_FALSE(Decimal::exactProduct(h(11), h(110)).has_value());  // 0.121
    // This fits by itself, at 3e18 hundredths, but four times it passes the int64_t maximum of
    // about 9.2e18.
    const Decimal big = Decimal(30'000'000'000'000'000);
    EXPECT_FALSE(Decimal::exactProduct(big, Decimal(4)).has_value());
    // The operator requires an exact product and dies in debug builds without one. With NDEBUG the
    // macro merely runs the statement, so nothing is checked about the value it gives then.
    EXPECT_DEBUG_DEATH((void)(h(5) * h(5)), "");
}

TEST(DecimalCompare, OrdersByValue) {
    EXPECT_EQ(Decimal(7), h(700));
    EXPECT_EQ(h(650) + h(50), Decimal(7));  // 6.5 + 0.5 is the whole number 7
    EXPECT_NE(h(701), Decimal(7));
    EXPECT_LT(h(-1), Decimal(0));
    EXPECT_LT(Decimal(-10), h(-999));
    EXPECT_GT(h(1089), h(1088));
    EXPECT_LE(h(5), h(5));
    EXPECT_EQ(Decimal(), Decimal(0));
}

// Whole means a count divisible by 100; -50 shows that a whole part of 0 is not enough.
TEST(DecimalCompare, IsWhole) {
    EXPECT_TRUE(Decimal(-4).isWhole());
    EXPECT_TRUE(Decimal(0).isWhole());
    EXPECT_TRUE(h(700).isWhole());
    EXPECT_FALSE(h(-50).isWhole());
    EXPECT_FALSE(h(1089).isWhole());
}

TEST(DecimalDouble, RoundTripsThroughBinaryDoubles) {
    // 10.89 has no exact binary form; a stored 10.89 must come back as exactly 10.89.
    EXPECT_EQ(Decimal::fromDouble(10.89), h(1089));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), h(30));
    EXPECT_EQ(Decimal::fromDouble(-32.3), h(-3230));
    EXPECT_EQ(Decimal::fromDouble(-0.0), Decimal(0));
    // A third decimal in a double is rounded to the nearest hundredth, whereas parse rejects it in
    // text.
    EXPECT_EQ(Decimal::fromDouble(2.004), h(200));
    EXPECT_EQ(Decimal::fromDouble(2.006), h(201));
    EXPECT_EQ(h(1089).toDouble(), 10.89);
    EXPECT_EQ(h(-3230).toDouble(), -32.3);
    for (int64_t v = -100000; v <= 100000; v += 37) {
        ASSERT_EQ(Decimal::fromDouble(h(v).toDouble()), h(v)) << v;
    }
}

// The nearest hundredth to the exact stored value: 5.175 is stored as 5.17499999...,
// which a multiply-then-round gets wrong; exact binary halves go away from zero.
TEST(DecimalDouble, RoundsTheExactStoredValue) {
    // Near 1e13 doubles are 1/512 apart, so 1e13 + 0.015 is stored with the fraction 0.015625,
    // which is 1.5625 hundredths and rounds to 2.
    struct Case {
        double value;
        int64_t want;
    } cases[] = {
        {5.175, 517},   {-5.175, -517}, {1.005, 100},   {0.125, 13},   {-0.125, -13},
        {0.375, 38},    {2.675, 267},   {1.015, 101},   {1e-300, 0},   {-4.9e-324, 0},
        {0.005, 1},     {0.0049999, 0}, {1e13 + 0.015, 1000000000000002},
    };
    for (const Case& c : cases) EXPECT_EQ(Decimal::fromDouble(c.value), h(c.want)) << c.value;
}

// Up to the limit every hundredth survives the trip through a double; past it, where
// doubles are coarser than half a hundredth, fromDouble gives nothing.
TEST(DecimalDouble, RoundTripsUpToItsLimitAndRefusesBeyond) {
    // The limit is in whole units, hence the factor 100. The loop starts one hundredth below it
    // because the limit itself is refused.
    const auto limit = static_cast<int64_t>(Decimal::kDoubleLimit) * 100;
    for (int64_t v = limit - 1; v > limit - 5000; --v) {
        ASSERT_EQ(Decimal::fromDouble(h(v).toDouble()), h(v)) << v;
        ASSERT_EQ(Decimal::fromDouble(h(-v).toDouble()), h(-v)) << v;
    }
    // NaN compares false with everything, so a test for "at or past the limit" alone would let it
    // through.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), Decimal::kDoubleLimit, -Decimal::kDoubleLimit,
                     1e17, -1e17}) {
        EXPECT_FALSE(Decimal::fromDouble(v).has_value()) << v;
    }
}

// Nothing is rounded to hundredths here: 0.1 + 0.2 keeps its 17 digits, where fromDouble gives
// 0.3.
TEST(ShortestText, WritesTheShortestRoundTripFormWithoutExponent) {
    struct Case {
        double value;
        const char* want;
    } cases[] = {
        {0.125, "0.125"},  {1e-7, "0.0000001"}, {-0.0, "0"},        {0.0, "0"},
        {7.0, "7"},        {-7.0, "-7"},        {10.89, "10.89"},   {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1000000000000000000000"},       {123456.5, "123456.5"}, {-2.5e-5, "-0.000025"},
    };
    for (const Case& c : cases) EXPECT_EQ(core::shortestText(c.value), c.want) << c.value;
    // The 5 stands at the 324th decimal place, after 323 zeros.
    EXPECT_EQ(core::shortestText(5e-324), "0." + std::string(323, '0') + "5") << "the smallest double";
    // The exponent 308 means 309 digits before the point: 17 significant ones and 292 zeros.
    EXPECT_EQ(core::shortestText(-1.7976931348623157e308), "-17976931348623157" + std::string(292, '0'));
    EXPECT_EQ(core::shortestText(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(core::shortestText(std::numeric_limits<double>::infinity()), std::nullopt);
}

}  // namespace
