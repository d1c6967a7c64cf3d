// The entry windows' writes keep an invoice's lines under its header's client: a new line takes
// the stored header's client, and a header saved with another client takes its lines with it.

#include "invoicing/entrada_facturas.h"

#include "platform/core/legacy_error.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/invoicing/factura_f1_fixture.h"
#include "tests/support/test_env.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace EntradaFac;

namespace {

// A 1 and A 2, both of client C001 with four lines each.
class ClienteDeLineas : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::AbrirDatos(app(), t->folders.root(), false);
        factura_f1::InsertarF1(Bd(), QStringLiteral("A"), 1);
        factura_f1::InsertarF1(Bd(), QStringLiteral("A"), 2);
    }
    void TearDown() override
    {
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }
    // The clients an invoice's lines are stored under, each once.
    QStringList Clientes(qint64 numero)
    {
        QStringList r;
        Bd().forEachRow(QStringLiteral("SELECT DISTINCT Codigo FROM [Lineas] WHERE CanalFactura = 'A' AND "
                                       "NumeroFactura = ? ORDER BY Codigo"),
                        {DbValue(numero)}, [&](const Recordset& fila) {
                            r << fila.field(0).toString();
                            return true;
                        });
        return r;
    }
    const ClaveFactura k{QStringLiteral("A"), 1};
};

TEST_F(ClienteDeLineas, ANewLineTakesTheStoredHeadersClient)
{
    LineaFactura nueva;
    nueva.FechaLinea = QDate(2023, 7, 1);
    nueva.ImporteConcepto = factura_f1::C("10");
    GrabarLinea(Bd(), k, nueva, false);
    EXPECT_GT(nueva.Contador, 0);
    EXPECT_EQ(Clientes(1), QStringList{QStringLiteral("C001")});
}

// The header dialog may give the invoice another client: its lines go with it, in the header's
// transaction, and no other invoice's lines move.
TEST_F(ClienteDeLineas, AHeaderSavedWithAnotherClientTakesItsLines)
{
    std::optional<CabeceraLeida> leida = LeerCabecera(Bd(), k);
    ASSERT_TRUE(leida.has_value());
    QStringList cadena = leida->Cadena;
    cadena[kSlotCodigo] = QStringLiteral("C002");

    Bd().execute(QStringLiteral("CREATE TRIGGER fallo BEFORE UPDATE ON Lineas BEGIN SELECT RAISE(ABORT, 'fallo'); END"));
    EXPECT_THROW(ModificaCabecera(Bd(), k, cadena, QString()), LegacyError);
    EXPECT_EQ(LeerCabecera(Bd(), k)->Codigo, QStringLiteral("C001"));
    EXPECT_EQ(Clientes(1), QStringList{QStringLiteral("C001")});
    Bd().execute(QStringLiteral("DROP TRIGGER fallo"));

    ModificaCabecera(Bd(), k, cadena, QString());
    EXPECT_EQ(LeerCabecera(Bd(), k)->Codigo, QStringLiteral("C002"));
    EXPECT_EQ(Clientes(1), QStringList{QStringLiteral("C002")});
    EXPECT_EQ(Clientes(2), QStringList{QStringLiteral("C001")});
}

}  // namespace
