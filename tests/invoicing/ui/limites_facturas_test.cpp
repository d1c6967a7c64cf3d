// The deletion and list windows over invoice ranges: the options and their fields, the keys, the
// pickers, a run from each window (which stays open), and the main window's options that open them.
// The runs themselves are in tests/invoicing/limites_facturas_test.cpp.

#include "invoicing/ui/limites_facturas.h"

#include "foundation/bases_datos.h"
#include "foundation/colores.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "foundation/ui/selectores.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/invoicing/limites_facturas_fixture.h"
#include "tests/support/ui/imprimir_a_pdf.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace LimitesFacturas;
namespace fx = limites_facturas_fixture;

namespace {

// Fixture for the two invoice-range windows. Each test opens one window at a time through Abrir
// and inspects its fields through the Cmp array of the RangoFacturas base.
class LimitesFacturasVentanaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Opens the databases first, because Llenar and the client insert write into them.
        principal_fixture::ProgramaAbierto(app(), t->folders.root());
        fx::Llenar(app());
        bd_fixture::InsertarCliente(*app().BDGeneral, QStringLiteral("1"), QStringLiteral("Uno"));
        // Copies the invoice layout next to the application so printing finds it; the
        // layout-missing test removes this copy.
        QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"),
                    app().PathAplicacion + QStringLiteral("QOXMOD.INI"));
    }
    void TearDown() override
    {
        // Resets the window before CerrarBDs, so no window outlives the databases it was opened
        // on.
        ventana.reset();
        RutinasGen::CerrarBDs(app());
        AppTest::TearDown();
    }

    template <class V>
    V& Abrir()
    {
        // Replacing ventana destroys any window opened before, so only the latest one is live. The
        // returned reference stays valid only until the next Abrir or TearDown.
        ventana = std::make_unique<V>(app());
        MostrarVentana(*ventana);
        return static_cast<V&>(*ventana);
    }
    // Goes through EscribirSobre, so a disabled field keeps its text and each field's own input
    // rules still apply (see the series and number checks).
    void Escribir(int i, const QString& texto) { EscribirSobre(ventana->Cmp[i], texto); }
    QWidget* Foco() const { return QApplication::focusWidget(); }
    // Returns the indices of the enabled fields as strings, in order, so a whole option's field
    // set can be compared in one EXPECT. For example, option 0 gives {"0","1"}, the two dates.
    QStringList Habilitados() const
    {
        QStringList r;
        for (int i = 0; i < kNumeroCampos; ++i)
            if (ventana->Cmp[i]->isEnabled())
                r << QString::number(i);
        return r;
    }
    // Returns the texts of all kNumeroCampos fields in index order; number fields 3 and 5 read "0"
    // when emptied.
    QStringList TextosVentana() const
    {
        QStringList r;
        for (int i = 0; i < kNumeroCampos; ++i)
            r << ventana->Cmp[i]->text();
        return r;
    }

    std::unique_ptr<RangoFacturas> ventana;
};

TEST_F(LimitesFacturasVentanaTest, OptionsEnableEmptyAndFocusTheirFields)
{
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("/data/2023/QOX23.INI");
    auto& w = Abrir<EliminaFac>();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Eliminador de Facturas"));
    EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("&Eliminar"));
    EXPECT_FALSE(w.Cmp[kCodigoF]->toolTip().isEmpty());
    EXPECT_TRUE(w.Op[0]->isChecked());
    EXPECT_EQ(Foco(), w.Cmp[kFechaInicial]);
    // Option 0, the date range, enables only the two date fields.
    EXPECT_EQ(Habilitados(), (QStringList{"0", "1"}));
    EXPECT_EQ(TextosVentana(), (QStringList{"", "", "", "0", "", "0", "", ""}));

    Escribir(kFechaInicial, QStringLiteral("01-03"));
    // Switching to option 1 enables the four series and number fields and empties the others.
    w.Op[1]->click();
    EXPECT_EQ(Habilitados(), (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(Foco(), w.Cmp[kCanal1]);
    Escribir(kNumero1, QStringLiteral("5"));
    EXPECT_TRUE(w.ImBrw[2]->isVisible());
    EXPECT_FALSE(w.ImBrw[3]->isVisible());
    Escribir(kCodigoF, QStringLiteral("x"));  // disabled: takes nothing
    // The date typed under option 0 is gone, so only the 5 typed after the switch remains.
    EXPECT_EQ(TextosVentana(), (QStringList{"", "", "", "5", "", "0", "", ""}));

    w.Op[2]->click();
    EXPECT_EQ(Habilitados(), (QStringList{"6", "7"}));
    EXPECT_EQ(Foco(), w.Cmp[kCodigoI]);
    // Option 2 empties the fields again, including the 5 in the first number.
    EXPECT_EQ(TextosVentana(), (QStringList{"", "", "", "0", "", "0", "", ""}));
    EXPECT_TRUE(w.ImBrw[0]->isVisible());
    for (int i : {1, 2, 3})
        EXPECT_FALSE(w.ImBrw[i]->isVisible()) << i;

    // FENDRAL_GUARDAR_PNG=<folder> keeps a picture of both windows for a look.
    const QString destino = qEnvironmentVariable("FENDRAL_GUARDAR_PNG");
    // Runs only when the variable names a folder. Each Abrir replaces the window, so the first
    // grab's window is gone before the second is opened.
    if (!destino.isEmpty()) {
        Tema::AsignaColorAPL(app(), 0);
        Abrir<EliminaFac>().grab().save(destino + QStringLiteral("/EliminaFac.png"));
        Abrir<LimitesLisFactura>().grab().save(destino + QStringLiteral("/LimitesLisFactura.png"));
    }
}

TEST_F(LimitesFacturasVentanaTest, DateShorthandSeriesKeysAndEsc)
{
    auto& w = Abrir<LimitesLisFactura>();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Listado de Facturas"));
    Escribir(kFechaInicial, QStringLiteral("0103"));
    // Return expands the four-digit shorthand 0103 to 01-03 and moves the focus on to the final
    // date.
    QTest::keyClick(w.Cmp[kFechaInicial], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kFechaInicial]->text(), QStringLiteral("01-03"));
    EXPECT_EQ(Foco(), w.Cmp[kFechaFinal]);
    // The message is expected before the Return that raises it: 3102 is rejected, the field is
    // emptied and the focus stays.
    prompter().expect(QStringLiteral("La fecha es incorrecta. "), MsgAnswer::Ok, QStringLiteral("Información"));
    Escribir(kFechaFinal, QStringLiteral("3102"));
    QTest::keyClick(w.Cmp[kFechaFinal], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kFechaFinal]->text(), QString());
    EXPECT_EQ(Foco(), w.Cmp[kFechaFinal]);

    w.Op[1]->click();
    Escribir(kCanal1, QStringLiteral("*ñ"));
    // A leading * is dropped from the series.
    EXPECT_EQ(w.Cmp[kCanal1]->text(), QStringLiteral("ñ"));
    Escribir(kCanal1, QStringLiteral("A-B"));  // two characters at most
    EXPECT_EQ(w.Cmp[kCanal1]->text(), QStringLiteral("A-"));
    Escribir(kNumero1, QStringLiteral("1a2"));
    // Non-digits are dropped from the number, so 1a2 becomes 12.
    EXPECT_EQ(w.Cmp[kNumero1]->text(), QStringLiteral("12"));

    // Esc closes the window without leaving any return value.
    QTest::keyClick(w.Cmp[kNumero1], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(LimitesFacturasVentanaTest, PickersFillTheirFields)
{
    QStringList pedidos;
    QString respuesta = QStringLiteral("  |7");
    // The picker stub records each request as type:code. It answers EntradaDatos with client 10
    // and the invoice pickers with respuesta, which is read at call time so the test can change it
    // between clicks.
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        pedidos << tipo + QLatin1Char(':') + codigo;
        return tipo == QStringLiteral("EntradaDatos") ? QStringLiteral("10") : respuesta;
    };
    {
        auto& w = Abrir<EliminaFac>();
        w.Op[1]->click();
        Escribir(kCanal1, QStringLiteral("A"));
        // ImBrw 3 asks with the first series A; the answer "  |7" yields an empty series and
        // number 7.
        w.ImBrw_Click(3);
        EXPECT_EQ(w.Cmp[kCanal2]->text(), QString());  // a blank series as ""
        EXPECT_EQ(w.Cmp[kNumero2]->text(), QStringLiteral("7"));
        EXPECT_EQ(Foco(), w.Cmp[kNumero2]);
        respuesta.clear();  // cancelled: nothing changes
        w.ImBrw_Click(2);
        EXPECT_EQ(w.Cmp[kCanal1]->text(), QStringLiteral("A"));
        w.Op[2]->click();
        // Ctrl+L on the client field opens the client picker.
        QTest::keyClick(w.Cmp[kCodigoI], Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(w.Cmp[kCodigoI]->text(), QStringLiteral("10"));
    }
    respuesta = QStringLiteral("  |7");
    // Opening the list window destroys the deletion window from the block above; its reference w
    // is not used after this point.
    auto& l = Abrir<LimitesLisFactura>();
    l.Op[1]->click();
    l.ImBrw_Click(2);
    EXPECT_EQ(l.Cmp[kCanal1]->text(), QStringLiteral("  "));  // kept as it comes
    // Four requests, in order: the two series pickers sent the typed A, the client picker sent an
    // empty code, and the list window's picker sent an empty series.
    EXPECT_EQ(pedidos, (QStringList{"EntradaFacNumero:A", "EntradaFacNumero:A", "EntradaDatos:", "EntradaFacNumero:"}));
}

TEST_F(LimitesFacturasVentanaTest, DeletionRunsAndTheWindowStaysOpen)
{
    auto& w = Abrir<EliminaFac>();
    w.Op[1]->click();
    Escribir(kCanal1, QStringLiteral("A"));
    Escribir(kNumero1, QStringLiteral("5"));
    Escribir(kCanal2, QStringLiteral("A"));
    Escribir(kNumero2, QStringLiteral("7"));
    // The warning is accepted first, then the count message. The window stays open for another
    // run.
    prompter().expect(QStringLiteral("!!! ATENCION !!!"), MsgAnswer::Ok);
    prompter().expect(QStringLiteral("Se han eliminado 3 facturas."), MsgAnswer::Ok, QStringLiteral("Eliminar"));
    w.CmOp[1]->click();
    EXPECT_EQ(fx::Facturas(*app().BDFacturas), fx::Salvo({"A5", "A6", "A7"}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Cmp[kCanal1]);

    // A failed check puts the focus on its field.
    Escribir(kCanal2, QStringLiteral("B"));
    prompter().expect(QStringLiteral("!!! ATENCION !!!"), MsgAnswer::Ok);
    prompter().expect(QStringLiteral("Las series inicial y final deben ser iguales."));
    w.CmOp[1]->click();
    EXPECT_EQ(Foco(), w.Cmp[kCanal2]);
    // The rejected run deletes nothing: the count stays at the 9 left by the first run.
    EXPECT_EQ(fx::Facturas(*app().BDFacturas).size(), 9);
}

TEST_F(LimitesFacturasVentanaTest, ListCancelledThenPrinted)
{
    auto& w = Abrir<LimitesLisFactura>();
    Escribir(kFechaInicial, QStringLiteral("15-03"));
    Escribir(kFechaFinal, QStringLiteral("15-03"));
    // A cancelled print dialog makes no job and returns the focus to the first date.
    t->impresion->dialogAccepted = false;
    w.CmOp[1]->click();
    EXPECT_TRUE(t->impresion->jobs.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Cmp[kFechaInicial]);
    t->impresion->dialogAccepted = true;
    w.CmOp[1]->click();
    EXPECT_EQ(t->impresion->jobs.size(), 4u);  // A3 and B5, two copies each
    EXPECT_TRUE(w.isVisible());
}

TEST_F(LimitesFacturasVentanaTest, TheListPrintedToAFileKeepsEveryCopyOfEveryInvoice)
{
    const QString pdf = t->folders.root() + QStringLiteral("listado.pdf");
    // Sets up the PDF printing before the window opens, so the run's print goes to the file pdf.
    ImprimirAPdf(app(), prompter(), pdf);
    auto& w = Abrir<LimitesLisFactura>();
    Escribir(kFechaInicial, QStringLiteral("15-03"));
    Escribir(kFechaFinal, QStringLiteral("15-03"));
    w.CmOp[1]->click();

    const QStringList paginas = PaginasPdf(pdf);
    ASSERT_EQ(paginas.size(), 4) << "A3 and B5, two copies each";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(paginas[i].simplified().contains(i < 2 ? QStringLiteral("FACTURA Nº A3") : QStringLiteral("FACTURA Nº B5")))
            << i << "\n" << paginas[i].toStdString();
}

// The list printed to a file with its layout missing: one message, and no file.
TEST_F(LimitesFacturasVentanaTest, TheListWithoutItsLayoutSaysSoOnceAndWritesNoFile)
{
    const QString diseño = app().PathAplicacion + QStringLiteral("QOXMOD.INI");
    // Removes the layout copied in SetUp.
    ASSERT_TRUE(QFile::remove(diseño));
    const QString pdf = t->folders.root() + QStringLiteral("listado.pdf");
    ImpresoraPdf(app(), prompter(), pdf);
    // The expected message carries the full path of the missing layout, built from the same
    // PathAplicacion.
    prompter().expect(QStringLiteral("No se encuentra el diseño de las facturas:\r\r") + diseño
                      + QStringLiteral("\r\rNo se ha impreso ninguna factura."));
    auto& w = Abrir<LimitesLisFactura>();
    Escribir(kFechaInicial, QStringLiteral("15-03"));
    Escribir(kFechaFinal, QStringLiteral("15-03"));
    w.CmOp[1]->click();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(LimitesFacturasVentanaTest, MainWindowOptionsOpenThem)
{
    // Only the two entries this test needs are filled in VentanasPrincipal; each opens its window
    // modally.
    VentanasPrincipal v;
    v.EliminaFac = AbrirModal<EliminaFac>;
    v.LimitesLisFactura = AbrirModal<LimitesLisFactura>;
    Principal principal(app(), v);
    principal.CierreProgramado = false;
    QStringList titulos;
    for (const QString& nombre : {EliminaFac::Nombre, LimitesLisFactura::Nombre})
        prompter().onDialog(nombre, [&](QDialog& d) {
            titulos << d.windowTitle();
            return 0;
        });
    // Options 6 and 7 of the main list open the deletion window and then the list window.
    principal.LbOp_Click(6);
    principal.LbOp_Click(7);
    EXPECT_EQ(titulos, (QStringList{"Eliminador de Facturas", "Listado de Facturas"}));
}

}  // namespace
