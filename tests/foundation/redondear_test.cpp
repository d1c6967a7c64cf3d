/*
 * Checks RutinasGen::Redondear on Currency amounts: by default it rounds to two decimals with
 * halves away from zero, and it rounds to whole units only when the mode is exactly the upper-case
 * "P".
 */
#include "foundation/rutinas_gen_general.h"

#include <gtest/gtest.h>

TEST(Redondear, TwoDecimalsHalvesAwayFromZeroAndModeP)
{
    struct Case { const char* in; const char* modo; const char* out; };
    const Case cases[] = {
        {"2.345", "", "2.35"},  {"-2.345", "", "-2.35"}, {"2.344", "", "2.34"},
        {"0.005", "", "0.01"},  {"-0.005", "", "-0.01"}, {"2.3449", "", "2.34"},
        {"2.5", "P", "3.00"},   {"2.49", "P", "2.00"},   {"-2.5", "P", "-2.00"},
        {"-2.51", "P", "-3.00"}, {"2.345", "p", "2.35"}, // only "P" rounds to units
    };
    for (const auto& c : cases)
        EXPECT_EQ(RutinasGen::Redondear(*Currency::parse(c.in), QString::fromLatin1(c.modo)),
                  *Currency::parse(c.out))
            << c.in << " " << c.modo;
    // A double passed as an amount is read at its decimal value.
    EXPECT_EQ(RutinasGen::Redondear(Currency::fromDouble(2.345)), Currency::fromCents(235));
    // As a double, 1.005 lies just below 1.005. It still rounds up to 1.01 because the amount is
    // taken at its decimal value.
    EXPECT_EQ(RutinasGen::Redondear(Currency::fromDouble(1.005)), Currency::fromCents(101));
}
