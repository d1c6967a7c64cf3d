// What the header dialog ("&Más datos") keeps for an invoice reaches the printed invoice, and a
// later visit to the dialog does not bring the client's record back over it unasked.

#include "invoicing/ui/entrada_facturas.h"

#include "foundation/colores.h"
#include "invoicing/ui/cabecera.h"
#include "tests/invoicing/factura_f1_fixture.h"
#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace CabeceraFactura;
namespace gv = generacion_ventanas;

namespace {

class MasDatosTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        gv::AbrirFirma(app(), t->folders.root());
        app().PathAplicacion = SourceDir() + QStringLiteral("/data/programa/");
        gv::InsertarCliente(app(), QStringLiteral("C001"), QString::fromUtf8("García"), QStringLiteral("Ana"));
        factura_f1::InsertarF1(*app().BDFacturas, QStringLiteral("A"), 1);
        app().CadenaFactura = QStringLiteral("A|1");
        ventana = std::make_unique<EntradaFacturas>(app());
        MostrarVentana(*ventana);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        ventana.reset();
        AppTest::TearDown();
    }
    // "&Más datos", with `enDialogo` acting on the dialog before "&Guardar" is clicked.
    void MasDatos(const std::function<void(Cabecera&)>& enDialogo)
    {
        prompter().onDialog(QStringLiteral("Cabecera"), [&](QDialog& d) {
            auto& w = static_cast<Cabecera&>(d);
            MostrarVentana(w);
            QCoreApplication::processEvents();
            enDialogo(w);
            QTest::mouseClick(w.CmOp[1], Qt::LeftButton);
            return w.result();
        });
        QTest::mouseClick(ventana->CmOp[2], Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The delivery box of the invoice's preview.
    QStringList Envio()
    {
        QStringList envio;
        t->impresion->onPreview = [&](Report& r, const ReportData&) {
            for (const char* n : {"LbCabPag22", "LbCabPag23", "LbCabPag24"})
                envio << r.section(2)->control(QLatin1String(n))->caption;
        };
        QTest::mouseClick(ventana->CmOp[1], Qt::LeftButton);
        return envio;
    }
    std::unique_ptr<EntradaFacturas> ventana;
};

TEST_F(MasDatosTest, TheShippingAddressKeptForTheInvoiceIsPrinted)
{
    ASSERT_TRUE(ventana->Cargada());
    const QStringList nueva{"Gestoría Nueva", "Paseo Nuevo 9", "50001 Zaragoza (Zaragoza)"};
    MasDatos([](Cabecera& w) {
        EscribirSobre(w.Cmp[kNombreEnvio], QStringLiteral("Gestoría Nueva"));
        EscribirSobre(w.Cmp[kDireccionEnvio], QStringLiteral("Paseo Nuevo 9"));
        EscribirSobre(w.Cmp[kCodigoPostalEnvio], QStringLiteral("50001"));
        EscribirSobre(w.Cmp[kPoblacionEnvio], QStringLiteral("Zaragoza"));
        EscribirSobre(w.Cmp[kProvinciaEnvio], QStringLiteral("Zaragoza"));
    });
    EXPECT_EQ(Envio(), nueva);

    // Back in the dialog to date the payment: Enter moves on from the client's code, which is the
    // invoice's own, and its record (without that address) does not replace the invoice's unasked.
    prompter().expect(QStringLiteral("¿Desea sustituirlos por los del cliente?"), MsgAnswer::No);
    MasDatos([](Cabecera& w) {
        QTest::keyClick(w.Cmp[kCodigo], Qt::Key_Return);
        EXPECT_EQ(w.Cmp[kNombreEnvio]->text(), QStringLiteral("Gestoría Nueva"));
        EscribirSobre(w.Cmp[kFechaPago], QStringLiteral("15-07-2023"));
    });
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Envio(), nueva);
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT FechaPago FROM Cabeceras")).toDate(), QDate(2023, 7, 15));
}

}  // namespace
