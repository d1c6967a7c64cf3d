/*
 * Checks that IgnorarErrores returns true when the call throws nothing, returns false when it
 * throws a listed number (or any data-layer error when no list is given), and lets any other
 * number through.
 */
#include "platform/core/ignorar_errores.h"
#include "tests/support/legacy_error_of.h"

#include <gtest/gtest.h>

TEST(IgnorarErrores, IgnoresTheNumbersGivenAndPassesOthersOn)
{
    // Builds a callable that throws a LegacyError carrying the given number.
    auto falla = [](int numero) { return [numero] { throw LegacyError(numero, QStringLiteral("fallo")); }; };
    EXPECT_TRUE(IgnorarErrores({3021}, "prueba", [] {}));
    EXPECT_FALSE(IgnorarErrores({3021, 3265}, "prueba", falla(3265)));
    EXPECT_EQ(errorOf([&] { IgnorarErrores({3021}, "prueba", falla(3049)); }), 3049);
    // No numbers named: any error of the data layer.
    EXPECT_FALSE(IgnorarErrores("prueba", falla(3049)));
    EXPECT_TRUE(IgnorarErrores("prueba", [] {}));
}
