// The lines grid of the entry windows: the keys typed after Enter on a line's last cell stay in
// the grid, a header box never takes the typing while an invoice is shown, a line is stored under
// the stored header's client whatever the code box shows, and an amount column shows its amount
// whole.

#include "invoicing/ui/entrada_facturas.h"

#include "foundation/colores.h"
#include "invoicing/ui/entrada_facturas_lineas.h"
#include "tests/invoicing/factura_f1_fixture.h"
#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/rotulos.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace EntradaFac;
namespace gv = generacion_ventanas;

namespace {

// Invoice A 1 of client C1, with one line.
class RejillaLineas : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        gv::AbrirFirma(app(), t->folders.root());
        gv::InsertarCliente(app(), QStringLiteral("C1"), QString::fromUtf8("García"), QStringLiteral("Ana"));
        factura_f1::InsertarCabecera(Bd(), QStringLiteral("A"), 1, QStringLiteral("C1"), QString::fromUtf8("García"));
        factura_f1::InsertarLinea(Bd(), QStringLiteral("A"), 1, "10");
        Bd().execute(QStringLiteral("UPDATE [Lineas] SET Codigo = 'C1'"));
        // A message box takes the activation and gives it back, as the real one does.
        prompter().onMessage = [this](const MsgRequest&) { PasarPorVentanaModal(ventana.get()); };
    }
    void TearDown() override
    {
        ventana.reset();
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }

    EntradaFacturas& Abrir(bool cantidad)
    {
        ventana.reset();
        app().CadenaFactura = QStringLiteral("A|1");
        if (cantidad)
            ventana = std::make_unique<EntradaFacturasCan>(app());
        else
            ventana = std::make_unique<EntradaFacturas>(app());
        MostrarVentana(*ventana);
        QCoreApplication::processEvents();
        return *ventana;
    }
    // A key as the user types it: to the widget that has the focus at that moment.
    static void Tecla(int tecla)
    {
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr) << "no widget has the focus";
        QTest::keyClick(foco, Qt::Key(tecla));
    }
    static QString Foco()
    {
        const QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QStringLiteral("(nadie)");
    }
    bool FocoEnLaRejilla() const
    {
        QWidget* f = QApplication::focusWidget();
        return f && (f == ventana->Dg || ventana->Dg->isAncestorOf(f));
    }
    QString Celda(int fila, const char* campo) const
    {
        ModeloLineas* m = ventana->Modelo();
        return m->data(m->index(fila, m->ColumnaDe(QString::fromLatin1(campo))), Qt::EditRole).toString();
    }
    // The client codes the invoice's lines are stored under, in the order they were written.
    QStringList CodigosDeLineas()
    {
        QStringList r;
        Bd().forEachRow(QStringLiteral("SELECT Codigo FROM [Lineas] WHERE CanalFactura = 'A' AND NumeroFactura = 1 "
                                       "ORDER BY ContadorLineas"),
                        {}, [&](const Recordset& fila) {
                            r << fila.field(0).toString();
                            return true;
                        });
        return r;
    }

    std::unique_ptr<EntradaFacturas> ventana;
};

// Enter on a line's last cell and the next keys typed at once, before the window has done with
// the Enter, as a quick typist does: they go to the new line's first cell, and no header box takes
// them. Before, the keys fell on the finished line's last cell, its refusal's message left the
// focus with no widget, and the next digits went into a header box while the invoice stayed shown.
TEST_F(RejillaLineas, TheKeysAfterEnterOnTheLastCellGoToTheNewLine)
{
    // The last cell typed over with its own value, and changed.
    const std::pair<int, const char*> ultimas[] = {{Qt::Key_S, "Sí"}, {Qt::Key_N, "No"}};
    for (bool cantidad : {false, true}) {
        for (const auto& [ultima, iva] : ultimas) {
            SCOPED_TRACE(std::string(cantidad ? "quantity " : "plain ") + iva);
            EntradaFacturas& w = Abrir(cantidad);
            ASSERT_TRUE(w.Cargada());
            w.IrACelda(0, w.Modelo()->columnCount() - 1);
            for (int tecla : {ultima, int(Qt::Key_Return), int(Qt::Key_1), int(Qt::Key_9)})
                Tecla(tecla);
            QCoreApplication::processEvents();

            EXPECT_TRUE(FocoEnLaRejilla()) << Foco().toStdString();
            EXPECT_TRUE(w.Cargada());
            ASSERT_EQ(w.Modelo()->Filas(), 2);
            EXPECT_EQ(w.FilaActual(), 1);
            Tecla(Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(Celda(1, "CodigoConcepto"), QStringLiteral("19"));
            EXPECT_EQ(Celda(0, "AplicaIva"), QString::fromUtf8(iva));
            EXPECT_EQ(w.Cmp[2]->text(), QStringLiteral("C1"));
            ASSERT_TRUE(w.GuardarFactura());
            EXPECT_EQ(CodigosDeLineas(), QStringList({"C1", "C1"}));
            Bd().execute(QStringLiteral("DELETE FROM [Lineas] WHERE CodigoConcepto = '19'"));
            Bd().execute(QString::fromUtf8("UPDATE [Lineas] SET AplicaIva = 'Sí'"));
        }
    }
}

// A cell left with a text it refuses, by a move typed at once (Down), so that the refusal is told
// after the cell's editor has closed: the message over, the grid has the focus.
TEST_F(RejillaLineas, ARefusalToldAfterItsCellWasLeftLeavesTheFocusInTheGrid)
{
    EntradaFacturas& w = Abrir(false);
    QTest::keyClick(w.Dg, Qt::Key_Down);
    w.IrACelda(0, w.Modelo()->ColumnaDe(QStringLiteral("AplicaIva")));
    prompter().expect(QStringLiteral("El campo IVA ha de ser Sí o No"));
    for (int tecla : {int(Qt::Key_X), int(Qt::Key_Down)})
        Tecla(tecla);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_TRUE(FocoEnLaRejilla()) << Foco().toStdString();
    EXPECT_TRUE(w.Cargada());
    EXPECT_EQ(Celda(0, "AplicaIva"), QString::fromUtf8("Sí"));
}

// A header box that gets the focus back with the window's activation while an invoice is shown
// gives it to the grid: the invoice stays shown and nothing typed goes into the box. Entered by the
// user (a click, Tab, a move of the program), the box leaves the invoice, saved, as always; in
// search mode the box keeps the focus it gets back.
TEST_F(RejillaLineas, AHeaderBoxTakesNoTypingWhileAnInvoiceIsShown)
{
    const struct {
        Qt::FocusReason razon;
        bool cargada;  // an invoice is shown when the box gets the focus
        bool rejilla;  // the grid has the focus after it
    } casos[] = {
        {Qt::ActiveWindowFocusReason, true, true},   {Qt::PopupFocusReason, true, true},
        {Qt::MouseFocusReason, true, false},         {Qt::TabFocusReason, true, false},
        {Qt::OtherFocusReason, true, false},         {Qt::ActiveWindowFocusReason, false, false},
    };
    EntradaFacturas& w = Abrir(false);
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.razon << (c.cargada ? " shown" : " search mode"));
        if (c.cargada && !w.Cargada()) {
            w.Cmp[1]->setText(QStringLiteral("1"));
            w.BuscarPorNumero();
        } else if (!c.cargada && w.Cargada()) {
            w.Cmp[0]->setFocus(Qt::MouseFocusReason);
        }
        ASSERT_EQ(w.Cargada(), c.cargada);
        w.Dg->setFocus(Qt::OtherFocusReason);
        w.Cmp[2]->setFocus(c.razon);
        QCoreApplication::processEvents();
        EXPECT_EQ(FocoEnLaRejilla(), c.rejilla) << Foco().toStdString();
        EXPECT_EQ(w.Cargada(), c.rejilla);
        if (c.rejilla) {
            EXPECT_EQ(w.Cmp[2]->text(), QStringLiteral("C1"));
        }
    }
}

// A code box that shows another client than the stored header (set by hand here; no key can put it
// there) does not change the client of the lines written meanwhile, and the next save shows the
// header's client again.
TEST_F(RejillaLineas, ALineIsStoredUnderTheStoredHeadersClient)
{
    for (bool cantidad : {false, true}) {
        SCOPED_TRACE(cantidad ? "quantity" : "plain");
        EntradaFacturas& w = Abrir(cantidad);
        ASSERT_TRUE(w.Cargada());
        w.Cmp[2]->setText(QStringLiteral("C19"));
        QTest::keyClick(w.Dg, Qt::Key_Down);
        ModeloLineas* m = w.Modelo();
        ASSERT_TRUE(m->setData(m->index(1, m->ColumnaDe(QStringLiteral("ImporteConcepto"))), QStringLiteral("5")));
        ASSERT_TRUE(w.GrabarFila(1));
        EXPECT_EQ(CodigosDeLineas(), QStringList({"C1", "C1"}));
        ASSERT_TRUE(w.GuardarFactura());
        EXPECT_EQ(w.Cmp[2]->text(), QStringLiteral("C1"));
        Bd().execute(QStringLiteral("DELETE FROM [Lineas] WHERE ImporteConcepto = 50000"));
    }
}

// A fee of tens of millions (a quantity times a price reaches them) shows whole in the Importe
// column of both grids: "25.000.000,00", never "25.000.00…", which reads as 25.000,00.
TEST_F(RejillaLineas, AFeeOfMillionsShowsWholeInItsColumn)
{
    Bd().execute(QStringLiteral("UPDATE [Lineas] SET ImporteConcepto = ?"), {DbValue(factura_f1::C("25000000"))});
    for (bool cantidad : {false, true}) {
        SCOPED_TRACE(cantidad ? "quantity" : "plain");
        EntradaFacturas& w = Abrir(cantidad);
        ASSERT_TRUE(w.Cargada());
        ModeloLineas* m = w.Modelo();
        const int importe = m->ColumnaDe(QStringLiteral("ImporteConcepto"));
        ASSERT_EQ(m->data(m->index(0, importe), Qt::DisplayRole).toString(), QStringLiteral("25.000.000,00"));
        const QAbstractItemView& rejilla = *w.Dg;
        EXPECT_GE(w.Dg->columnWidth(importe), rejilla.sizeHintForColumn(importe));
        ComprobarRotulos(w);
    }
}

}  // namespace
