/*
 * Tests Currency, a fixed-point amount held as a 64-bit count of ten-thousandths, so 12.5 is raw
 * 125000. Cases cover reading and printing plain decimal text, reading doubles, sums, products,
 * percentages and quotients rounded half to even at four decimals, rounding to cents and units,
 * and range checks. Anything that would leave the 64-bit range throws instead of wrapping. The
 * helper C turns literals into amounts for the arithmetic cases.
 */
#include "platform/core/currency.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {
// Marks the test failed when the text is rejected, then goes on with a default amount rather than
// dereferencing an empty optional.
Currency C(const char* text)
{
    auto v = Currency::parse(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Currency());
}
}  // namespace

TEST(Currency, ParseAndPrintTheCForm)
{
    // toString keeps at least two decimals and drops zeros past them. 12.340 gives raw 123400 and
    // prints "12.34", while 12.345 keeps its third decimal.
    struct Case { const char* in; std::int64_t raw; const char* out; };
    // 0.00015 is 1.5 ten-thousandths and rounds to the even 2. 0.00005 is 0.5 and rounds to the
    // even 0. 0.000051 is past the half and gives 1.
    const Case cases[] = {
        {"0", 0, "0.00"},           {"12.5", 125000, "12.50"},   {"-12.3456", -123456, "-12.3456"},
        {"12.340", 123400, "12.34"}, {"12.345", 123450, "12.345"}, {".5", 5000, "0.50"},
        {"7.", 70000, "7.00"},      {" 3 ", 30000, "3.00"},
        // More than four decimals: halves to even.
        {"0.00005", 0, "0.00"},     {"0.00015", 2, "0.0002"},     {"0.000051", 1, "0.0001"},
        {"-0.00025", -2, "-0.0002"},
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(v) << c.in;
        EXPECT_EQ(v->raw(), c.raw) << c.in;
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.out)) << c.in;
    }
    // The lowest raw value prints, although its positive counterpart "922337203685477.5808" is
    // past the range and is rejected by parse below.
    EXPECT_EQ(Currency::fromRaw(INT64_MIN).toString(), "-922337203685477.5808");
    // Rejected: empty text, a sign or point alone, a decimal comma, exponents, a leading plus,
    // doubled signs or points, trailing letters and values past the range.
    for (const char* bad : {"", "-", ".", "1,5", "1e5", "+1", "--1", "1.2.3", "12a",
                            "922337203685477.5808", "99999999999999999999"})
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(bad))) << bad;
}

TEST(Currency, FromDoubleReadsTheDecimalValue)
{
    EXPECT_EQ(Currency::fromDouble(2.345).raw(), 23450);
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Currency::fromDouble(-1.23456).raw(), -12346);
    // The expected values treat 1.00005 as an exact half that goes to the even 10000, and 1.00015
    // as a half that goes to 10002.
    EXPECT_EQ(Currency::fromDouble(1.00005).raw(), 10000);   // half to even
    EXPECT_EQ(Currency::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Currency::fromDouble(1e-9).raw(), 0);
    EXPECT_EQ(Currency::fromDouble(12345678901.2345).raw(), 123456789012345);
    // 1e20 is far past the largest amount, about 9.22e14 units, so it throws overflow_error. NaN
    // has no value and throws domain_error.
    EXPECT_THROW(Currency::fromDouble(1e20), std::overflow_error);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
}

TEST(Currency, SumsDoNotDrift)
{
    Currency total;
    // A thousand additions of 0.10 must give exactly 100 units, and subtracting them back must
    // reach zero with no remainder.
    for (int i = 0; i < 1000; ++i)
        total += C("0.10");
    EXPECT_EQ(total, Currency::fromUnits(100));
    Currency back = total;
    for (int i = 0; i < 1000; ++i)
        back -= C("0.1");
    EXPECT_TRUE(back.isZero());
}

TEST(Currency, ProductsAndDivisionsTakeFourDecimalsHalvesToEven)
{
    // Each row holds a, b, the expected a times b, and the expected b percent of a.
    struct Case { const char* a; const char* b; const char* times; const char* pct; };
    const Case cases[] = {
        // 1.2345 × 0.5 = 0.61725 → 0.6172 (even); 1.2345 × 0.5% = 0.0061725 → 0.0062
        {"1.2345", "0.5", "0.6172", "0.0062"},
        {"1.2355", "0.5", "0.6178", "0.0062"},          // 0.61775 → 0.6178 (even)
        {"-1.2345", "0.5", "-0.6172", "-0.0062"},
        {"100", "21", "2100.00", "21.00"},
        {"33.33", "15", "499.95", "4.9995"},
        {"0.0001", "0.0001", "0.00", "0.00"},
        {"123456789.1234", "3", "370370367.3702", "3703703.6737"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C(c.a).times(C(c.b)), C(c.times)) << c.a << " x " << c.b;
        // percent also divides by 100, so 33.33 at 15 gives exactly 4.9995 and 1.2345 at 0.5 gives
        // 0.0061725, rounded to 0.0062.
        EXPECT_EQ(C(c.a).percent(C(c.b)), C(c.pct)) << c.a << " % " << c.b;
    }
    // The quotient is cut to four decimals with half to even, and its sign follows the operands: 1
    // / -8 is -0.125.
    EXPECT_EQ(C("10").dividedBy(C("3")), C("3.3333"));
    EXPECT_EQ(C("-10").dividedBy(C("3")), C("-3.3333"));
    EXPECT_EQ(C("0.0005").dividedBy(C("2")), C("0.0002"));   // 0.00025 → even
    EXPECT_EQ(C("0.0007").dividedBy(C("2")), C("0.0004"));   // 0.00035 → even
    EXPECT_EQ(C("1").dividedBy(C("-8")), C("-0.125"));
    EXPECT_THROW(C("1").dividedBy(Currency()), std::domain_error);
    // The intermediate product does not overflow 64 bits.
    EXPECT_EQ(C("900000000000000").times(C("0.5")), C("450000000000000"));
    // 1.2e15 units is past the roughly 9.22e14 the range holds, so this throws.
    EXPECT_THROW(C("600000000000000").times(C("2")), std::overflow_error);
}

TEST(Currency, Rounding)
{
    // Cents round halves away from zero (2.345 to 2.35, -2.345 to -2.35). roundedHalfUpToUnits
    // rounds halves toward plus infinity (2.5 to 3, -2.5 to -2).
    struct Case { const char* in; const char* cents; const char* units; };
    const Case cases[] = {
        {"2.345", "2.35", "2"},   {"-2.345", "-2.35", "-2"}, {"2.344", "2.34", "2"},
        {"0.005", "0.01", "0"},   {"-0.005", "-0.01", "0"},  {"2.5", "2.50", "3"},
        {"-2.5", "-2.50", "-2"},  {"2.49", "2.49", "2"},     {"-2.51", "-2.51", "-3"},
        {"-0.4999", "-0.50", "0"}, {"0", "0", "0"},           {"1.9999", "2.00", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C(c.in).roundedToCents(), C(c.cents)) << c.in;
        EXPECT_EQ(C(c.in).roundedHalfUpToUnits(), C(c.units)) << c.in;
    }
}

// Every operation checks its range: an amount never wraps around.
TEST(Currency, EveryOperationThrowsInsteadOfWrapping)
{
    const Currency max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency min = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    const Currency one = Currency::fromRaw(1);
    const Currency grande = *Currency::parse(QStringLiteral("900000000000000"));
    // Each lambda is paired with a name that is printed if it fails to throw overflow_error.
    const std::pair<const char*, std::function<Currency()>> casos[] = {
        {"max + 1", [&] { return max + one; }},
        {"min - 1", [&] { return min - one; }},
        {"-min", [&] { return -min; }},
        {"abs(min)", [&] { return min.abs(); }},
        {"max += 1", [&] { Currency c = max; return c += one; }},
        {"min -= 1", [&] { Currency c = min; return c -= one; }},
        {"900 billion + 900 billion", [&] { return grande + grande; }},
        {"fromUnits past the range", [] { return Currency::fromUnits(std::int64_t(1000000000000000)); }},
        {"fromUnits past the negative range", [] { return Currency::fromUnits(-std::int64_t(1000000000000000)); }},
        {"fromCents past the range", [] { return Currency::fromCents(std::numeric_limits<std::int64_t>::max() / 10); }},
    };
    for (const auto& [nombre, operacion] : casos)
        EXPECT_THROW(operacion(), std::overflow_error) << nombre;

    // The edges themselves are amounts.
    EXPECT_EQ((max - one + one), max);
    EXPECT_EQ((-max).abs(), max);
    // 922337203685477 is the largest whole number of units: times 10000 it stays under INT64_MAX.
    // -92233720368547758 cents times 100 also fits.
    EXPECT_EQ(Currency::fromUnits(922337203685477).raw(), 9223372036854770000);
    EXPECT_EQ(Currency::fromCents(-92233720368547758).raw(), -9223372036854775800);
}
