// The range selections of the remittance and of the receipts name the firm: another firm's
// invoice under a key of the range is neither listed, written nor stamped.

#include "collections/limites_recibo.h"
#include "collections/remesa_run.h"

#include "platform/db/database.h"
#include "tests/collections/remesa_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace RutinasRemesa;

namespace {

class FacturasFirmaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remesa_fixture::Crear(app(), t->folders.root());
        // Today is the presentation date: the charge date of the listings is not past.
        t->clock->set(QDateTime(QDate(2023, 3, 10), QTime(10, 0)));
        // Firm 1's A 2, of bank 1 and with an account, as the firm's own A 2 is.
        app().BDFacturas->execute(QStringLiteral(
            "INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Codigo, NombreEnvio, TotalFactura, "
            "BancoAsesorRemesa, BancoEntidad, BancoOficina, BancoDC, BancoCuenta) "
            "VALUES (1, 'A', 2, 'C099', 'Otra firma', 990000, 1, '0182', '1234', '81', '0200000789')"));
    }
    void TearDown() override
    {
        remesa_fixture::Cerrar(app());
        AppTest::TearDown();
    }
    QStringList clientes;  // the rows of the last listing shown
};

TEST_F(FacturasFirmaTest, RangesListTheFirmsInvoicesOnly)
{
    t->impresion->onPreview = [this](Report&, const ReportData& d) {
        clientes.clear();
        for (int i = 0; i < d.rowCount(); ++i)
            clientes << d.value(i, QStringLiteral("Codigo")).toString();
    };
    ParametrosRemesa remesa;
    remesa.Banco = 1;
    remesa.FechaPresentacion = QDate(2023, 3, 10);
    remesa.FechaCargo = QDate(2023, 3, 20);
    remesa.Canal1 = QStringLiteral("A");
    remesa.Numero1 = 1;
    remesa.Numero2 = 9;
    EstadoRemesa estado;
    // The fixture's invoices without account or amount are named as not charged; C099 is not among them.
    prompter().expect(QStringLiteral("no se marcan como cobradas"));
    EXPECT_TRUE(GeneraRemesa(app(), kListarRecibos, QString(), remesa, estado));
    EXPECT_EQ(clientes.size(), 3);
    EXPECT_FALSE(clientes.contains(QStringLiteral("C099")));
    EXPECT_FALSE(prompter().shown().back().request.text.contains(QStringLiteral("C099")));

    RutinasLimitesRecibo::ParametrosRecibo recibos;
    recibos.FechaPresentacion = remesa.FechaPresentacion;
    recibos.FechaCargo = remesa.FechaCargo;
    recibos.Canal1 = QStringLiteral("A");
    recibos.Numero1 = 1;
    recibos.Numero2 = 8;
    prompter().expect(QStringLiteral("no se marcan como cobradas"));
    EXPECT_TRUE(RutinasLimitesRecibo::GeneraRecibo(app(), recibos, {}));
    EXPECT_EQ(clientes.size(), 5);
    EXPECT_FALSE(clientes.contains(QStringLiteral("C099")));
    EXPECT_TRUE(app().BDFacturas->scalar(QStringLiteral("SELECT FechaPago FROM Cabeceras WHERE Asesor = 1")).isNull());
}

}  // namespace
