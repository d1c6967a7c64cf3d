// What a deletion brings a series' counter back to, by the one rule of a series' counter.

#include "clients/contador_serie.h"

#include <gtest/gtest.h>

namespace {

TEST(ContadorSerie, ADeletionOfTheLastNumbersBringsTheCounterBack)
{
    struct Caso {
        const char* caso;
        std::int64_t contador;
        std::optional<std::int64_t> mayor;  // the series' highest number left
        std::vector<std::int64_t> borrados;
        std::int64_t esperado;
    };
    const Caso casos[] = {
        {"nothing deleted", 9, 8, {}, 9},
        {"the last number", 9, 7, {8}, 8},
        {"the last three", 9, 5, {6, 7, 8}, 6},
        {"one in the middle", 9, 8, {2}, 9},
        {"the middle and the end", 9, 3, {2, 4, 8}, 4},
        {"every invoice, from 1", 9, std::nullopt, {1, 2, 3}, 1},
        {"every invoice, numbers issued before the program", 103, std::nullopt, {101, 102}, 101},
        {"a counter left behind the invoices", 2, 8, {4}, 9},
        {"a counter left behind, the last deleted", 2, 7, {8}, 8},
        {"a series never counted", 0, std::nullopt, {}, 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ContadorSerie::ContadorTrasBorrado(c.contador, c.mayor, c.borrados), c.esperado) << c.caso;
}

}  // namespace
