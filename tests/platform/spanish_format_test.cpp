/*
 * Tests the SpanishFormat helpers: number formatting with format strings that use "." for
 * thousands and "," for decimals, sectioned formats, parsing of typed amounts and integers, and
 * date formatting, parsing and expansion. Results must not depend on the system locale.
 * Data-driven cases print their inputs on failure, so a broken case can be found without a
 * debugger. Rounding throughout is half away from zero, so 0.005 gives "0,01" and -0.005 gives
 * "-0,01".
 */
#include "platform/core/spanish_format.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace SpanishFormat;

namespace {
// Parses a literal with "." as the decimal point, unlike parseAmount, and dereferences the result
// unchecked, so every literal given to it must be a valid amount.
Currency C(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
}  // namespace

// Covers "0" padding versus "#" dropping, the optional "#" decimal in "0.0#", "%" scaling by 100,
// and quoted literal text. A value that rounds to zero under "#" prints as "". Carries cross
// groups: 999.995 with "#,##0.00" rounds to 1000.00 and gains a thousands dot, giving "1.000,00".
TEST(SpanishFormat, FormatsCurrencyWithTheProgramsFormats)
{
    struct Case { const char* value; const char* format; const char* out; };
    // A negative that rounds to zero loses its sign: -0.004 with "0.00" gives "0,00" and not
    // "-0,00".
    const Case cases[] = {
        {"1234.56", "#,##0.00", "1.234,56"},   {"1234567.891", "#,##0.00", "1.234.567,89"},
        {"0", "#,##0.00", "0,00"},             {"-1234.5", "#,##0.00", "-1.234,50"},
        {"0.005", "#,##0.00", "0,01"},         {"-0.005", "0.00", "-0,01"},
        {"-0.004", "0.00", "0,00"},            {"2.345", "0.00", "2,35"},
        {"999.995", "#,##0.00", "1.000,00"},   {"1234.5", "#,##0", "1.235"},
        {"1234.5", "0", "1235"},               {"-1234.5", "0", "-1235"},
        {"5", "00", "05"},                     {"123", "00", "123"},
        {"7", "0000", "0007"},                 {"1.5", "#,##0.0000", "1,5000"},
        {"12", "#,##0.", "12,"},               {"0", "0.", "0,"},
        {"0", ".", ","},                        {"0", "#", ""},
        {"12", "#", "12"},                     {"0", "#,###", ""},
        {"1234", "#,###", "1.234"},            {"3.5", "00.00", "03,50"},
        {"12.345", "#0.00", "12,35"},          {"0.5", "#.00", ",50"},
        {"1.5", "0.0#", "1,5"},                {"1.555", "0.0#", "1,56"},
        {"0.21", "0%", "21%"},                 {"1234", "\"Total: \"#,##0 €", "Total: 1.234 €"},
        {"1234567", "#,##0", "1.234.567"},     {"123456", "#,##0", "123.456"},
    };
    // The value and format streamed after the check name the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(C(c.value), QString::fromUtf8(c.format)), QString::fromUtf8(c.out))
            << c.value << " with " << c.format;
}

// Sections are positive;negative;zero;null. The negative section supplies its own minus and
// grouping, so "-###0.00" gives "-1234,50" with no thousands dot. The zero section is chosen after
// rounding, which is why 0.001 uses it. An empty negative section falls back to the first section
// with a normal minus. "(0)" shows the absolute value inside the parentheses.
TEST(SpanishFormat, FormatSectionsPositiveNegativeZeroNull)
{
    const QString totals = QStringLiteral("#,##0.00;-###0.00;#");
    EXPECT_EQ(formatNumber(C("1234.5"), totals), "1.234,50");
    EXPECT_EQ(formatNumber(C("-1234.5"), totals), "-1234,50");
    EXPECT_EQ(formatNumber(C("0"), totals), "");
    EXPECT_EQ(formatNumber(C("0.001"), totals), "");   // shows as zero: the zero section
    const QString four = QStringLiteral("#,##0.00;-#,##0.00;0.00;0.00");
    EXPECT_EQ(formatNumber(C("-1234.5"), four), "-1.234,50");
    EXPECT_EQ(formatNumber(C("0"), four), "0,00");
    // With four sections, a null value uses the fourth.
    EXPECT_EQ(formatNull(four), "0,00");
    EXPECT_EQ(formatNull(totals), "");
    EXPECT_EQ(formatNumber(C("-3"), QStringLiteral("0;(0)")), "(3)");
    EXPECT_EQ(formatNumber(C("-3"), QStringLiteral("0;;\"cero\"")), "-3");  // empty: the first
    EXPECT_EQ(formatNumber(C("0"), QStringLiteral("0;;\"cero\"")), "cero");
}

// Doubles round by their decimal appearance rather than their binary value: 1.005 gives "1,01" and
// 0.1 + 0.2 gives "0,30". An empty format prints without binary noise, so 0.30000000000000004
// gives "0,3". Negative zero prints no sign.
TEST(SpanishFormat, FormatsDoublesAndIntegers)
{
    struct Case { double value; const char* format; const char* out; };
    const Case cases[] = {
        {2.345, "0.00", "2,35"},   {1.005, "0.00", "1,01"},     {-2.345, "0.00", "-2,35"},
        {2.5, "0", "3"},            {-2.5, "0", "-3"},          {0.1 + 0.2, "0.00", "0,30"},
        {10737418240.0, "#,##0", "10.737.418.240"},             {1e-20, "0.00", "0,00"},
        {-0.0, "0.00", "0,00"},     {1234.5, "", "1234,5"},     {0.30000000000000004, "", "0,3"},
        {1e17, "#,##0", "100.000.000.000.000.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.format)), QString::fromLatin1(c.out))
            << c.value << " with " << c.format;
    EXPECT_EQ(formatNumber(qint64(-1234567), QStringLiteral("#,##0")), "-1.234.567");
    // The most negative qint64 must print in full, without overflow from negation.
    EXPECT_EQ(formatNumber(qint64(INT64_MIN), QStringLiteral("0")), "-9223372036854775808");
    EXPECT_EQ(formatNumber(5, QStringLiteral("000")), "005");
    // An empty format on a Currency drops trailing zeros: -12.5 gives "-12,5".
    EXPECT_EQ(formatNumber(C("-12.5"), QString()), "-12,5");
}

// The default locale is switched to US English to prove the output ignores it. Only non-fatal
// EXPECT checks are used, so the restore on the last line always runs and later tests keep the old
// locale.
TEST(SpanishFormat, IgnoresTheSystemLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formatNumber(C("1234.56"), QStringLiteral("#,##0.00")), "1.234,56");
    EXPECT_EQ(parseAmount(QStringLiteral("1.234,56")), C("1234.56"));
    EXPECT_EQ(ddmmyyyy(QDate(2023, 6, 15)), "15-06-2023");
    QLocale::setDefault(saved);
}

// Amounts take "," as the decimal mark and "." only between groups of exactly three digits. So
// "12.500" is 12500, while "12.50" and ".123" are rejected. Outer spaces are trimmed, but inner
// spaces, "+", exponents and overflow are rejected. Past four decimals, a half goes to the even
// digit: "0,00005" gives 0 and "0,00015" gives 0.0002.
TEST(SpanishFormat, ParsesTypedAmounts)
{
    struct Case { const char* in; const char* out; };
    const Case good[] = {
        {"1.234,56", "1234.56"}, {"1234,56", "1234.56"},     {"12,5", "12.5"},
        {"-3", "-3"},            {"  7 ", "7"},              {"1.234.567", "1234567"},
        {"12,", "12"},           {",5", "0.5"},              {"-0,01", "-0.01"},
        {"0,00005", "0"},        {"0,00015", "0.0002"},      {"12.500", "12500"},
        {"-1.000,5", "-1000.5"},
    };
    for (const auto& c : good) {
        auto v = parseAmount(QString::fromLatin1(c.in));
        ASSERT_TRUE(v) << c.in;
        EXPECT_EQ(*v, C(c.out)) << c.in;
    }
    for (const char* bad : {"", " ", "-", ",", "12.50", "1.2345", "12.34,5", ".123", "1,2,3",
                            "12-", "+5", "1e5", "12a", "1 234", "--1", "12,5.0", "1..234",
                            "99999999999999999999"})
        EXPECT_FALSE(parseAmount(QString::fromLatin1(bad))) << bad;
    // Arabic-Indic digits are not digits here.
    EXPECT_FALSE(parseAmount(QString::fromUtf8("١٢")));

    // Integers accept thousands dots but no decimal comma. Overflow and empty text both give no
    // value.
    EXPECT_EQ(parseInteger(QStringLiteral("1.234")), 1234);
    EXPECT_EQ(parseInteger(QStringLiteral("-42")), -42);
    EXPECT_FALSE(parseInteger(QStringLiteral("12,5")));
    EXPECT_FALSE(parseInteger(QStringLiteral("99999999999999999999")));
    EXPECT_FALSE(parseInteger(QString()));
}

TEST(SpanishFormat, AsciiDigitsPredicate)
{
    // Only ASCII 0-9 count. Empty text, signs, spaces and other scripts' digits all fail.
    EXPECT_TRUE(isAsciiDigits(u"0123456789"));
    for (const char16_t* bad : {u"", u" 1", u"-1", u"1.5", u"1e5", u"+1", u"12 ", u"١"})
        EXPECT_FALSE(isAsciiDigits(QStringView(bad)));
}

TEST(SpanishFormat, FormatsDates)
{
    const QDate d(2023, 6, 5);
    // Date tokens ignore case, and "mm" is the month, so "MM/DD/YYYY" gives "06/05/2023". Single
    // letters drop the leading zero.
    EXPECT_EQ(formatDate(d, QStringLiteral("dd-mm-yyyy")), "05-06-2023");
    EXPECT_EQ(ddmmyyyy(d), "05-06-2023");
    EXPECT_EQ(ddmm(d), "05-06");
    EXPECT_EQ(yyyymmdd(d), "20230605");
    EXPECT_EQ(formatDate(d, QStringLiteral("dd-mm-yy")), "05-06-23");
    EXPECT_EQ(formatDate(d, QStringLiteral("MM/DD/YYYY")), "06/05/2023");
    EXPECT_EQ(formatDate(d, QStringLiteral("d/m/yyyy")), "5/6/2023");
    // "dddd" is the Spanish weekday name, "dddddd" is the whole long date, and quoted text is
    // copied as is.
    EXPECT_EQ(formatDate(d, QStringLiteral("dddd d \"de\" mmmm")), QString::fromUtf8("lunes 5 de junio"));
    EXPECT_EQ(formatDate(d, QStringLiteral("dddddd")), QString::fromUtf8("lunes, 5 de junio de 2023"));
    EXPECT_EQ(longDate(QDate(2023, 12, 16)), QString::fromUtf8("sábado, 16 de diciembre de 2023"));
    // An invalid date formats to "".
    EXPECT_EQ(formatDate(QDate(), QStringLiteral("dd-mm-yyyy")), "");
    const QDateTime t(QDate(2023, 6, 15), QTime(9, 7, 3));
    // In date-time formats, "mm" after "hh" is minutes, as "hh:mm:ss" shows.
    EXPECT_EQ(formatDateTime(t, QStringLiteral("hhmmss")), "090703");
    EXPECT_EQ(formatDateTime(t, QStringLiteral("yyyy-mm-dd")) + u'T'
                  + formatDateTime(t, QStringLiteral("hh:mm:ss")),
              "2023-06-15T09:07:03");
    // "nn" is also minutes, which lets "mm" stay the month in "yyyymmddhhnnss".
    EXPECT_EQ(formatDateTime(t, QStringLiteral("yyyymmddhhnnss")), "20230615090703");
}

// Separators are "-" or "/", and a missing year takes the year argument. Two-digit years pivot:
// "30" is 1930 and "29" is 2029.
TEST(SpanishFormat, ParsesTypedDates)
{
    struct Case { const char* in; QDate out; };
    const Case good[] = {
        {"15-06-2023", QDate(2023, 6, 15)}, {"15-06", QDate(2023, 6, 15)},
        {"5-6", QDate(2023, 6, 5)},         {"15/06/2023", QDate(2023, 6, 15)},
        {"15-06-23", QDate(2023, 6, 15)},   {"01-01-30", QDate(1930, 1, 1)},
        {"31-12-29", QDate(2029, 12, 31)},  {" 29-02-2024 ", QDate(2024, 2, 29)},
        {"29-02", QDate(2023, 2, 29)},      // invalid: only checked below
    };
    for (const auto& c : good) {
        // The "29-02" row builds an invalid QDate in 2023 and is skipped here. It is checked
        // against 2024 below, and against 2023 in the rejected list.
        if (!c.out.isValid())
            continue;
        EXPECT_EQ(parseDate(QString::fromLatin1(c.in), 2023), c.out) << c.in;
    }
    EXPECT_EQ(parseDate(QStringLiteral("29-02"), 2024), QDate(2024, 2, 29));
    for (const char* bad : {"", "29-02", "29-02-2023", "31-04-2023", "00-01-2023", "15-13-2023",
                            "15-06-2023-2023", "150623", "15.06.2023", "15-06-202", "a-b",
                            "15--06", "15-06-"})
        EXPECT_FALSE(parseDate(QString::fromLatin1(bad), 2023)) << bad;
}

// Runs of 3-4 digits become dd-mm, 5-6 become dd-mm-yy and 7-8 become dd-mm-yyyy. An odd count
// pads the day with a leading zero. No date check is made, so "99999" gives "09-99-99". Any other
// text, including 9 digits or only 2, comes back unchanged.
TEST(SpanishFormat, ExpandsTypedDateDigits)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"1503", "15-03"},       {"503", "05-03"},           {"150323", "15-03-23"},
        {"15032023", "15-03-2023"}, {"50323", "05-03-23"},   {"1032023", "01-03-2023"},
        {" 1503 ", "15-03"},     {"15/03/2023", "15/03/2023"}, {"abc", "abc"},
        {"12", "12"},            {"123456789", "123456789"}, {"", ""},
        {"15-03", "15-03"},      {"99999", "09-99-99"},      {"-123", "-123"},
        {"1e10", "1e10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandDateDigits(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// ISO parsing is strict: it needs a zero-padded yyyy-MM-dd with no time part and a real calendar
// date.
TEST(SpanishFormat, IsoDates)
{
    EXPECT_EQ(toIsoDate(QDate(2023, 6, 5)), "2023-06-05");
    EXPECT_EQ(toIsoDate(QDate()), "");
    EXPECT_EQ(fromIsoDate(QStringLiteral("2023-06-05")), QDate(2023, 6, 5));
    for (const char* bad : {"2023-02-29", "2023-6-5", "05-06-2023", "2023-06-05T00:00:00", "", "2023/06/05"})
        EXPECT_FALSE(fromIsoDate(QString::fromLatin1(bad))) << bad;
}
