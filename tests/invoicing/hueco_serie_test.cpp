// Numbers a generation would leave unused in its series: the gap from the series' next free
// number, its question, and the check on a billing database that asks it.

#include "invoicing/hueco_serie.h"

#include "platform/db/transaction.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace RutinasGeneracion;

namespace {

TEST(HuecoSerie, AGapOnlyWhenTheFirstNumberIsAboveTheNextFreeOne)
{
    struct Caso {
        const char* caso;
        std::int64_t contador;
        std::vector<std::int64_t> usados;  // from the counter on
        std::int64_t primero;
        std::int64_t desde = 0, hasta = 0, numeros = 0;  // numeros 0: no gap
    };
    const Caso casos[] = {
        {"the counter's own number", 4, {}, 4},
        {"a first number below the counter", 4, {}, 2},
        {"a new series from 1", 0, {}, 1},
        {"a counter below zero counts as none", -3, {}, 1},
        {"invoices past the counter: the number after them", 4, {4, 5, 6}, 7},
        {"at the series' invoices: the question about higher numbers", 4, {4, 5, 6}, 5},
        {"at the last of them", 1, {1, 2}, 2},
        {"typed past the counter", 4, {}, 23, 4, 22, 19},
        {"one number past it", 4, {}, 5, 4, 4, 1},
        {"a new series typed from 5", 0, {}, 5, 1, 4, 4},
        {"past the invoices beyond the counter", 4, {4, 5, 6}, 9, 7, 8, 2},
        {"invoices held inside the gap", 4, {5, 8}, 10, 4, 9, 4},
        {"the last number before the first one held", 4, {5, 9}, 10, 4, 8, 4},
    };
    for (const Caso& c : casos) {
        const HuecoSerie h = BuscarHueco(c.contador, c.usados, c.primero);
        EXPECT_EQ(h.Hay(), c.numeros > 0) << c.caso;
        EXPECT_EQ(h.Numeros, c.numeros) << c.caso;
        if (c.numeros > 0) {
            EXPECT_EQ(h.Desde, c.desde) << c.caso;
            EXPECT_EQ(h.Hasta, c.hasta) << c.caso;
        }
    }
}

TEST(HuecoSerie, TheQuestionNamesTheSeriesItsNextNumberAndTheNumbersLeftUnused)
{
    QString p = PreguntaHueco(QStringLiteral("B"), {4, 22, 19}, 23);
    EXPECT_TRUE(p.contains(QStringLiteral("La serie B sigue en el número 4"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("quedarían sin factura los números del 4 al 22"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("¿Desea generar las facturas a partir del 23?"))) << p.toStdString();

    p = PreguntaHueco(QStringLiteral("B"), {4, 4, 1}, 5);
    EXPECT_TRUE(p.contains(QStringLiteral("quedaría sin factura el número 4."))) << p.toStdString();
    p = PreguntaHueco(QStringLiteral("B"), {4, 9, 4}, 10);
    EXPECT_TRUE(p.contains(QStringLiteral("quedarían sin factura 4 números entre el 4 y el 9."))) << p.toStdString();
    p = PreguntaHueco(QStringLiteral("  "), {1, 2, 2}, 3);
    EXPECT_TRUE(p.contains(QStringLiteral("La serie en blanco sigue en el número 1"))) << p.toStdString();
    p = PreguntaHueco(QStringLiteral("%2"), {1, 2, 2}, 3);
    EXPECT_TRUE(p.contains(QStringLiteral("La serie %2 sigue en el número 1: empezando en el 3,"))) << p.toStdString();
}

TEST(HuecoSerie, NumbersAreNamedAsRuns)
{
    const std::pair<std::vector<std::int64_t>, const char*> casos[] = {
        {{4}, "el número 4"},
        {{5, 6}, "los números 5 y 6"},
        {{2, 3, 4}, "los números del 2 al 4"},
        {{1, 2, 3, 5, 6, 7}, "los números del 1 al 3 y del 5 al 7"},
        {{2, 5, 6, 7, 10}, "los números 2, del 5 al 7 y 10"},
        {{1, 3, 5, 7, 9}, "los números 1, 3, 5, 7 y 9"},
        {{1, 3, 5, 7, 9, 11}, "6 números entre el 1 y el 11"},
        {{1, 3, 5, 7, 9, 11, 1000, 1001, 1002, 1003, 2000}, "11 números entre el 1 y el 2000"},
    };
    for (const auto& [numeros, texto] : casos)
        EXPECT_EQ(ListaNumeros(numeros).toStdString(), texto);
    EXPECT_EQ(NombreSerie(QStringLiteral("  ")), QStringLiteral("serie en blanco"));
}

// A billing database: series A counted at 100, B at 4 (B 1 to B 3 written); invoices of other
// series do not count.
class HuecoSerieBd : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::AbrirDatos(app(), t->folders.root(), false);
        app().BDFacturas->execute(QStringLiteral("INSERT INTO Asesoria (Asesor, CanalFactura1, NumeroFactura1, "
                                                 "CanalFactura2, NumeroFactura2) VALUES (0, 'A', 100, 'B', 4)"));
        for (const auto& [canal, numero] : {std::pair{"B", 1}, {"B", 2}, {"B", 3}, {"A", 100}, {"A", 101},
                                            {"C", 1}, {"X", 30}}) {
            bd_fixture::Factura f;
            f.canal = QString::fromLatin1(canal);
            f.numero = numero;
            f.fecha = QDate(2023, 6, 1);
            f.codigo = QStringLiteral("C1");
            bd_fixture::InsertarFactura(*app().BDFacturas, f);
        }
    }
};

TEST_F(HuecoSerieBd, AsksWhenTheRunWouldLeaveNumbersOfItsSeriesUnused)
{
    struct Caso {
        const char* canal;
        std::int64_t primero;
        const char* numeros;  // nullptr: no question
    };
    const Caso casos[] = {
        {"B", 4, nullptr},      // the ordinary next number
        {"B", 2, nullptr},      // at the series' invoices: the run asks about them itself
        {"A", 102, nullptr},    // after the invoices written from the counter on
        {"A", 100, nullptr},
        {"C", 2, nullptr},      // a series without a counter goes on after its invoices
        {"Z", 1, nullptr},      // ... or from 1
        {"B", 23, "los números del 4 al 22"},
        {"b ", 5, "el número 4"},  // the series as its invoices compare it
        {"A", 103, "el número 102"},
        {"Z", 3, "los números del 1 al 2"},
    };
    for (const Caso& c : casos) {
        const std::string caso = std::string(c.canal) + " " + std::to_string(c.primero);
        if (c.numeros)
            prompter().expect(QString::fromUtf8(c.numeros), MsgAnswer::No, QStringLiteral("Generar facturas"));
        const std::size_t antes = prompter().shown().size();
        EXPECT_EQ(AceptarHueco(app(), QString::fromLatin1(c.canal), c.primero), c.numeros == nullptr) << caso;
        ASSERT_EQ(prompter().shown().size(), antes + (c.numeros ? 1 : 0)) << caso;
        if (c.numeros) {
            const MsgRequest& r = prompter().shown().back().request;
            EXPECT_EQ(r.buttons, MsgButtons::YesNo) << caso;
            EXPECT_EQ(r.defaultButton, 1) << caso << ": Enter says No";
        }
    }

    prompter().expect(QStringLiteral("del 4 al 22"), MsgAnswer::Yes);
    EXPECT_TRUE(AceptarHueco(app(), QStringLiteral("B"), 23));
}

// A hole left by another route (an invoice deleted without its counter, a counter set ahead by hand)
// is named as well: the gap counts from the number after the series' highest invoice, whatever the
// counter.
TEST_F(HuecoSerieBd, CountsFromTheHighestInvoiceAsWellAsFromTheCounter)
{
    struct Caso {
        const char* estado;  // SQL that leaves the hole
        const char* canal;
        std::int64_t primero;
        const char* numeros;  // nullptr: no question
    };
    const Caso casos[] = {
        {"DELETE FROM Cabeceras WHERE CanalFactura='B' AND NumeroFactura=3", "B", 4, "La serie B sigue en el número 3"},
        {"DELETE FROM Cabeceras WHERE CanalFactura='B' AND NumeroFactura=3", "B", 4, "quedaría sin factura el número 3."},
        {"DELETE FROM Cabeceras WHERE CanalFactura='B' AND NumeroFactura=3", "B", 3, nullptr},
        {"DELETE FROM Cabeceras WHERE CanalFactura='B' AND NumeroFactura>=2", "B", 4, "los números del 2 al 3"},
        {"UPDATE Asesoria SET NumeroFactura2=10", "B", 10, "quedarían sin factura los números del 4 al 9."},
        {"UPDATE Asesoria SET NumeroFactura2=10", "B", 4, nullptr},
        {"UPDATE Asesoria SET NumeroFactura1=120", "A", 120, "los números del 102 al 119"},
        {"UPDATE Asesoria SET NumeroFactura1=102", "A", 102, nullptr},
        // A series without invoices goes on from its counter as it was set.
        {"DELETE FROM Cabeceras WHERE CanalFactura='B'", "B", 4, nullptr},
        // A counter behind the series' invoices counts as the number after them.
        {"UPDATE Asesoria SET NumeroFactura1=2", "A", 102, nullptr},
        {"UPDATE Asesoria SET NumeroFactura1=2", "A", 104, "los números del 102 al 103"},
    };
    for (const Caso& c : casos) {
        const std::string caso = std::string(c.estado) + ": " + c.canal + " " + std::to_string(c.primero);
        Transaction tr(*app().BDFacturas);
        app().BDFacturas->execute(QString::fromLatin1(c.estado));
        if (c.numeros)
            prompter().expect(QString::fromUtf8(c.numeros), MsgAnswer::No, QStringLiteral("Generar facturas"));
        const std::size_t antes = prompter().shown().size();
        EXPECT_EQ(AceptarHueco(app(), QString::fromLatin1(c.canal), c.primero), c.numeros == nullptr) << caso;
        EXPECT_EQ(prompter().shown().size(), antes + (c.numeros ? 1 : 0)) << caso;
        tr.rollback();
    }
}

}  // namespace
