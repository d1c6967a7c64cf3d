// Creating an invoice in the entry windows: the question before a number that would leave numbers of
// its series unused, and the date a new line proposes.

#include "invoicing/entrada_facturas.h"

#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace EntradaFac;

namespace {

// Series A counted at 8 with A 1 to A 7 but A 5 (deleted long ago); series B never billed.
class AltaFacturaBd : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::AbrirDatos(app(), t->folders.root(), false);
        Bd().execute(QStringLiteral("INSERT INTO Asesoria (Asesor, CanalFactura1, NumeroFactura1, CanalFactura2, "
                                    "NumeroFactura2) VALUES (0, 'A', 8, 'B', 0)"));
        for (int numero : {1, 2, 3, 4, 6, 7}) {
            bd_fixture::Factura f;
            f.canal = QStringLiteral("A");
            f.numero = numero;
            f.fecha = QDate(2023, 6, 1);
            f.codigo = QStringLiteral("C1");
            bd_fixture::InsertarFactura(Bd(), f);
        }
    }
    void TearDown() override
    {
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }
};

TEST_F(AltaFacturaBd, ANumberAboveTheSeriesNextFreeOneIsAskedWithNoAsTheDefault)
{
    struct Caso {
        const char* canal;
        std::int64_t numero;
        const char* hueco;  // nullptr: the plain question
    };
    const Caso casos[] = {
        {"A", 8, nullptr},  // the next number
        {"A", 5, nullptr},  // an old hole filled
        {"Z", 1, nullptr},  // a series of its own from 1
        {"B", 1, nullptr},
        {"", 1, nullptr},
        {"A", 20, "La serie A sigue en el número 8: con la factura 20, quedarían sin factura los números del 8 al 19."},
        {"A", 9, "La serie A sigue en el número 8: con la factura 9, quedaría sin factura el número 8."},
        {"a", 9, "La serie a sigue en el número 8"},
        {"B", 3, "La serie B sigue en el número 1: con la factura 3, quedarían sin factura los números del 1 al 2."},
        {"  ", 2, "La serie en blanco sigue en el número 1"},
    };
    for (const Caso& c : casos) {
        const std::string caso = std::string(c.canal) + " " + std::to_string(c.numero);
        const PreguntaAlta p = PreguntaAltaFactura(Bd(), {QString::fromLatin1(c.canal), c.numero});
        EXPECT_TRUE(p.Texto.startsWith(QStringLiteral(" La factura no existe.\n\n"))) << caso;
        EXPECT_TRUE(p.Texto.endsWith(QStringLiteral("\n\n¿Desea dar de alta una nueva factura?"))) << caso;
        EXPECT_EQ(p.Texto.contains(QStringLiteral("sin factura")), c.hueco != nullptr) << caso;
        if (c.hueco)
            EXPECT_TRUE(p.Texto.contains(QString::fromUtf8(c.hueco))) << caso << ": " << p.Texto.toStdString();
        EXPECT_EQ(p.BotonPorDefecto, c.hueco ? 1 : 0) << caso << ": Enter says No before a gap";
    }
}

TEST(FechaNuevaLinea, TheInvoicesDateOrTheDefault)
{
    TestApp t;
    t.clock->set(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    QStringList cadena(kSlots);
    const std::pair<const char*, QDate> casos[] = {
        {"16-11-2023", QDate(2023, 11, 16)},
        {"", QDate(2023, 12, 31)},           // a header without date
        {"16-11-2022", QDate(2023, 12, 31)},  // not a day of the fiscal year
    };
    for (const auto& [fecha, esperada] : casos) {
        cadena[kSlotFechaFactura] = QString::fromLatin1(fecha);
        EXPECT_EQ(FechaNuevaLinea(t.state(), cadena), esperada) << fecha;
    }
}

}  // namespace
