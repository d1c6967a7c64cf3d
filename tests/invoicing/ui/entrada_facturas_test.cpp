// The invoice entry windows on a small firm: opening by key, the create question, the live totals
// against what a save stores, failures that keep lines and header together, the close box,
// navigation across series, and the quantity window.

#include "invoicing/ui/entrada_facturas.h"

#include "clients/ui/descripciones.h"
#include "foundation/colores.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/edit_send_mail.h"
#include "foundation/ui/selectores.h"
#include "invoicing/ui/entrada_facturas_lineas.h"
#include "platform/core/spanish_format.h"
#include "tests/invoicing/factura_f1_fixture.h"
#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/rotulos.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace EntradaFac;
using factura_f1::C;
namespace gv = generacion_ventanas;

namespace {

class EntradaFacturasTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        gv::AbrirFirma(app(), t->folders.root());
        app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
        gv::InsertarCliente(app(), QStringLiteral("C001"), QString::fromUtf8("García"), QStringLiteral("Ana"));
        factura_f1::InsertarF1(Bd(), QStringLiteral("A"), 1);
        factura_f1::InsertarCabecera(Bd(), QStringLiteral("A"), 2, QStringLiteral("C002"), QStringLiteral("Otro"));
        factura_f1::InsertarLinea(Bd(), QStringLiteral("A"), 2, "10");
        factura_f1::InsertarCabecera(Bd(), QStringLiteral("B"), 1, QStringLiteral("C003"), QStringLiteral("Tercero"));
        factura_f1::InsertarLinea(Bd(), QStringLiteral("B"), 1, "20");
    }
    void TearDown() override
    {
        ventana.reset();
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }

    template <class V = EntradaFacturas>
    EntradaFacturas& Abrir(const QString& clave = {})
    {
        app().CadenaFactura = clave;
        ventana = std::make_unique<V>(app());
        MostrarVentana(*ventana);
        QCoreApplication::processEvents();
        return *ventana;
    }
    void Celda(int fila, const char* campo, const QString& texto)
    {
        ModeloLineas* m = ventana->Modelo();
        ASSERT_TRUE(m->setData(m->index(fila, m->ColumnaDe(QString::fromLatin1(campo))), texto));
    }
    QString Texto(int fila, const char* campo)
    {
        ModeloLineas* m = ventana->Modelo();
        return m->data(m->index(fila, m->ColumnaDe(QString::fromLatin1(campo))), Qt::DisplayRole).toString();
    }
    DbValue Cabecera(const char* campo, const QString& canal = QStringLiteral("A"), qint64 numero = 1)
    {
        return Bd().scalar(QStringLiteral("SELECT [%1] FROM [Cabeceras] WHERE CanalFactura=? AND NumeroFactura=?")
                               .arg(QString::fromLatin1(campo)),
                           {DbValue(canal), DbValue(std::int64_t(numero))});
    }
    std::int64_t Lineas(const QString& canal = QStringLiteral("A"), qint64 numero = 1)
    {
        return Bd().scalar(QStringLiteral("SELECT count(*) FROM [Lineas] WHERE CanalFactura=? AND NumeroFactura=?"),
                           {DbValue(canal), DbValue(std::int64_t(numero))})
            .toInt64();
    }
    // The total shown now is the one a save stores.
    void TotalComoGuardado(const char* paso, const QString& canal = QStringLiteral("A"), qint64 numero = 1)
    {
        SCOPED_TRACE(paso);
        const QString mostrado = ventana->LbTotal[12]->text();
        ASSERT_TRUE(ventana->GuardarFactura());
        const Currency guardado = Cabecera("TotalFactura", canal, numero).toCurrency();
        EXPECT_EQ(mostrado, SpanishFormat::formatNumber(guardado, QStringLiteral("#,##0.00;-###0.00;#")));
        EXPECT_EQ(ventana->LbTotal[12]->text(), mostrado);
        const auto t = ventana->Totales();
        EXPECT_EQ(t[kBaseImponible] - t[kImporteDescuento] + t[kCuotaIva] - t[kRetencion] + t[kSuplidos]
                      - t[kProvisionFondos],
                  guardado);
    }
    void FallarAl(const char* suceso)
    {
        Bd().execute(QStringLiteral("CREATE TRIGGER fallo BEFORE %1 ON Cabeceras BEGIN SELECT RAISE(ABORT, 'fallo'); END")
                         .arg(QString::fromLatin1(suceso)));
    }

    std::unique_ptr<EntradaFacturas> ventana;
};

TEST_F(EntradaFacturasTest, OpensTheInvoiceOfItsKeyWithTheGridFocused)
{
    auto& w = Abrir(QStringLiteral("A|1"));
    EXPECT_EQ(w.objectName(), QStringLiteral("EntradaFacturas"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Entrada de Facturas"));
    ASSERT_TRUE(w.Cargada());
    EXPECT_EQ(w.LbTotal[12]->text(), QStringLiteral("133,80"));
    EXPECT_EQ(w.LbTotal[0]->text(), QStringLiteral("213,72"));
    EXPECT_EQ(w.Cmp[3]->text(), QString::fromUtf8("García López, Ana"));
    EXPECT_EQ(w.CmpT->toPlainText(), QStringLiteral("Notas de F1"));
    EXPECT_EQ(w.Modelo()->Filas(), 4);
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("37,50"));
    EXPECT_TRUE(w.Dg->hasFocus());
    EXPECT_TRUE(w.CmOp[6]->isEnabled());
    EXPECT_EQ(app().CadenaFactura, QStringLiteral("A|1"));
    EXPECT_TRUE(w.Cmp[1]->toolTip().startsWith(QString::fromUtf8("Número de la factura.\n"))) << w.Cmp[1]->toolTip().toStdString();

    // Entering a header box saves the invoice and goes back to search mode.
    w.Cmp[0]->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(w.Cargada());
    EXPECT_EQ(w.Modelo()->Filas(), 0);
    EXPECT_FALSE(w.CmpT->isEnabled());
    EXPECT_TRUE(w.LbTotal[12]->text().isEmpty());
    EXPECT_FALSE(w.CmOp[1]->isEnabled());
    EXPECT_EQ(Cabecera("BaseImponible").toCurrency(), C("213.72"));
    EXPECT_EQ(Cabecera("TotalFactura").toCurrency(), C("133.80"));
    EXPECT_TRUE(app().CadenaFactura.isEmpty());
}

// The total boxes show every digit: an invoice of more than a thousand million shows its totals
// whole (in a smaller type where the box needs it), and an ordinary one keeps the window's type.
TEST_F(EntradaFacturasTest, TotalBoxesShowEveryDigit)
{
    factura_f1::InsertarCabecera(Bd(), QStringLiteral("A"), 3, QStringLiteral("C001"), QStringLiteral("Grande"),
                                 C("1060002337.58"));
    Bd().execute(QStringLiteral("UPDATE [Cabeceras] SET BaseImponible = ?, ProvisionFondos = ?, Suplidos = ? "
                                "WHERE CanalFactura = 'A' AND NumeroFactura = 3"),
                 {C("876035010.40"), C("999999999.99"), C("999999999.99")});
    factura_f1::InsertarLinea(Bd(), QStringLiteral("A"), 3, "876035010.40", "No", "Sí", "999999999.99",
                              "999999999.99");
    auto& w = Abrir(QStringLiteral("A|3"));
    ASSERT_TRUE(w.Cargada());
    // Hundreds of millions in the three amounts, more than a thousand million in the total.
    const QRegularExpression cientos(QStringLiteral("^\\d{3}\\.\\d{3}\\.\\d{3},\\d{2}$"));
    for (int i : {0, 1, 2})
        EXPECT_TRUE(cientos.match(w.LbTotal[i]->text()).hasMatch()) << i << " " << w.LbTotal[i]->text().toStdString();
    const QRegularExpression milMillones(QStringLiteral("^\\d\\.\\d{3}\\.\\d{3}\\.\\d{3},\\d{2}$"));
    EXPECT_TRUE(milMillones.match(w.LbTotal[12]->text()).hasMatch()) << w.LbTotal[12]->text().toStdString();
    ComprobarRotulos(w);

    // The invoice before it, an ordinary one, has the window's type back in every box.
    w.CmOp[4]->click();
    ASSERT_EQ(w.Cmp[1]->text(), QStringLiteral("2"));
    ComprobarRotulos(w);
    for (QLabel* total : w.LbTotal)
        EXPECT_EQ(total->font(), w.LbTotal[13]->font()) << total->objectName().toStdString();
}

// The name box shows a client's whole name, or as much as the box holds ending in "…" with the whole
// name in its tooltip: never a name cut short without a mark. Whether the box shows all of its text
// is Qt's own reckoning: the caret at the end lies as far from the caret at the start as the text is
// wide only when the box did not scroll.
TEST_F(EntradaFacturasTest, TheNameBoxShowsTheWholeNameOrMarksTheCut)
{
    const QString largo = QString::fromUtf8("Fernández de la Torre Zapata-Mendizábal, Mª Carmen");
    factura_f1::InsertarCabecera(Bd(), QStringLiteral("A"), 3, QStringLiteral("C001"),
                                 QString::fromUtf8("Fernández de la Torre"));
    Bd().execute(QString::fromUtf8("UPDATE [Cabeceras] SET Apellido2 = 'Zapata-Mendizábal', Nombre = 'Mª Carmen' "
                                   "WHERE CanalFactura = 'A' AND NumeroFactura = 3"));
    factura_f1::InsertarLinea(Bd(), QStringLiteral("A"), 3, "10");
    auto& w = Abrir(QStringLiteral("A|3"));
    ASSERT_TRUE(w.Cargada());
    const QString ayuda = QString::fromUtf8("Nombre del cliente.\nCtrl+L: buscar las facturas por el primer apellido.");
    const auto comprobar = [&](const char* paso, const QString& nombre) {
        SCOPED_TRACE(paso);
        QLineEdit* caja = w.Cmp[3];
        const QString visto = caja->text();
        if (visto != nombre) {
            ASSERT_TRUE(visto.endsWith(QChar(0x2026))) << visto.toStdString();
            EXPECT_TRUE(nombre.startsWith(visto.chopped(1))) << visto.toStdString();
            EXPECT_EQ(caja->toolTip(), nombre);
        }
        caja->home(false);
        caja->repaint();
        const int inicio = caja->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        caja->end(false);
        caja->repaint();
        const int fin = caja->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        EXPECT_GE(fin - inicio + 1, caja->fontMetrics().horizontalAdvance(visto)) << visto.toStdString();
        caja->home(false);
    };
    comprobar("shown", largo);
    ComprobarRotulos(w);
    ASSERT_TRUE(w.GuardarFactura());
    comprobar("saved", largo);

    // A name that fits is shown as it is, and the box's own help comes back.
    w.CmOp[4]->click();
    ASSERT_EQ(w.Cmp[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(w.Cmp[3]->text(), QStringLiteral("Otro"));
    EXPECT_EQ(w.Cmp[3]->toolTip(), ayuda);
    comprobar("short", QStringLiteral("Otro"));
}

TEST_F(EntradaFacturasTest, ASeriesStoredWithALeadingBlankIsOpenedAsStored)
{
    // A series " A" is another series than "A": its key and its boxes keep the blank.
    factura_f1::InsertarCabecera(Bd(), QStringLiteral(" A"), 1, QStringLiteral("C004"), QStringLiteral("Cuarto"));
    factura_f1::InsertarLinea(Bd(), QStringLiteral(" A"), 1, "40");
    auto& w = Abrir(IntercambioFactura::ClaveFactura{QStringLiteral(" A"), 1}.Texto());
    ASSERT_TRUE(w.Cargada());
    EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral(" A"));
    EXPECT_EQ(w.Modelo()->Filas(), 1);
    EXPECT_EQ(Texto(0, "ImporteConcepto"), QStringLiteral("40,00"));
}

TEST_F(EntradaFacturasTest, AMissingInvoiceIsCreatedOnlyThroughTheHeaderDialog)
{
    int dialogos = 0;
    Selectores::De(app()).Cabecera = [&](const QStringList& cadena, QWidget*) {
        EXPECT_TRUE(cadena.isEmpty());
        ++dialogos;
        return QStringList();
    };
    prompter().expect(QStringLiteral("La factura no existe."), MsgAnswer::Yes, QStringLiteral("Nuevo"));
    auto& w = Abrir(QStringLiteral("A|9"));
    EXPECT_EQ(dialogos, 1);
    EXPECT_FALSE(w.Cargada());
    EXPECT_FALSE(Cabecera("Codigo", QStringLiteral("A"), 9).toString().size());
    EXPECT_TRUE(w.Cmp[1]->hasFocus());

    // Enter on "0" moves on without a lookup; "No" to the question returns to the number box.
    w.Cmp[1]->setText(QStringLiteral("0"));
    QTest::keyClick(w.Cmp[1], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[2]->hasFocus());
    w.Cmp[1]->setFocus();
    w.Cmp[1]->setText(QStringLiteral("9"));
    prompter().expect(QStringLiteral("La factura no existe."), MsgAnswer::No);
    QTest::keyClick(w.Cmp[1], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[1]->hasFocus());
    EXPECT_EQ(dialogos, 1);
}

TEST_F(EntradaFacturasTest, ANewInvoiceAfterTheYearIsDatedItsLastDay)
{
    t->clock->set(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    Selectores::De(app()).Cabecera = [](const QStringList&, QWidget*) {
        QStringList c;
        for (int i = 0; i < kSlots; ++i)
            c << QString();
        c[0] = QStringLiteral("C001");
        c[2] = QString::fromUtf8("García");
        c[18] = QStringLiteral("15");
        c[19] = QStringLiteral("21");
        c[31] = QStringLiteral("31-12-2023");
        return c;
    };
    prompter().expect(QStringLiteral("La factura no existe."), MsgAnswer::Yes);
    auto& w = Abrir(QStringLiteral("C|5"));
    ASSERT_TRUE(w.Cargada());
    EXPECT_EQ(Lineas(QStringLiteral("C"), 5), 1);
    EXPECT_EQ(Texto(0, "FechaLinea"), QStringLiteral("31-12"));
    EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT FechaLinea FROM [Lineas] WHERE CanalFactura='C'")).toDate(),
              QDate(2023, 12, 31));
    EXPECT_EQ(w.LbTotal[4]->text(), QStringLiteral("21,00"));
    EXPECT_TRUE(w.LbTotal[12]->text().isEmpty());

    // A line opened at the end is dated the same way.
    QTest::keyClick(w.Dg, Qt::Key_Down);
    EXPECT_EQ(Texto(1, "FechaLinea"), QStringLiteral("31-12"));
}

TEST_F(EntradaFacturasTest, LiveTotalsEqualWhatTheSaveStores)
{
    auto& w = Abrir(QStringLiteral("A|1"));
    Celda(0, "ImporteConcepto", QStringLiteral("100"));
    TotalComoGuardado("fee edited");
    Celda(0, "AplicaIva", QStringLiteral("NO"));
    TotalComoGuardado("no VAT");
    Celda(2, "AplicaRetencion", QStringLiteral("SI"));
    TotalComoGuardado("SI counts as yes");
    EXPECT_EQ(Cabecera("BaseRetencion").toCurrency(), C("211.90"));

    Selectores::De(app()).Brw = [](const QString& tipo, const QString&, const QString&) {
        EXPECT_EQ(tipo, QStringLiteral("ConceptosGenT"));
        return QStringLiteral("CONT|Contabilidad|50|5|Sí|Sí");
    };
    w.IrACelda(3, 0);
    QTest::keyClick(w.Dg, Qt::Key_Down);
    ASSERT_EQ(w.Modelo()->Filas(), 5);
    QTest::keyClick(w.Dg, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(Lineas(), 5);
    EXPECT_EQ(Texto(4, "ImporteSuplidos"), QStringLiteral("5,00"));
    TotalComoGuardado("concept picked");

    w.IrACelda(0, 0);
    prompter().expect(QStringLiteral("¿Eliminar linea?"), MsgAnswer::Yes, QStringLiteral("Eliminar"));
    QTest::keyClick(w.Dg, Qt::Key_Delete);
    EXPECT_EQ(Lineas(), 4);
    TotalComoGuardado("one line deleted");

    w.Dg->selectionModel()->select(w.Modelo()->index(0, 0), QItemSelectionModel::Select);
    w.Dg->selectionModel()->select(w.Modelo()->index(1, 0), QItemSelectionModel::Select);
    prompter().expect(QStringLiteral("¿Eliminar lineas?"), MsgAnswer::Yes);
    QTest::keyClick(w.Dg, Qt::Key_Delete);
    EXPECT_EQ(Lineas(), 2);
    EXPECT_EQ(w.Modelo()->Filas(), 2);
    TotalComoGuardado("two lines deleted");
}

TEST_F(EntradaFacturasTest, AFailedHeaderWriteKeepsLineHeaderAndTypedValues)
{
    prompter().allowErrorReports();
    auto& w = Abrir(QStringLiteral("A|1"));
    FallarAl("UPDATE");
    Celda(2, "ImporteSuplidos", QStringLiteral("30,40"));
    EXPECT_FALSE(w.GrabarFila(2));
    EXPECT_FALSE(prompter().errorReports().empty());
    EXPECT_EQ(LeerLineas(Bd(), {QStringLiteral("A"), 1})[2].ImporteSuplidos, C("25.40"));
    EXPECT_EQ(Cabecera("TotalFactura").toCurrency(), C("133.80"));
    EXPECT_EQ(Texto(2, "ImporteSuplidos"), QStringLiteral("30,40"));
    EXPECT_TRUE(w.Modelo()->Pendiente(2));
    EXPECT_EQ(w.LbTotal[12]->text(), QStringLiteral("138,80"));

    Bd().execute(QStringLiteral("DROP TRIGGER fallo"));
    FallarAl("DELETE");
    prompter().expect(QStringLiteral("¿Desea eliminar la factura?."), MsgAnswer::Yes, QStringLiteral("Eliminar"));
    w.CmOp[6]->click();
    EXPECT_TRUE(w.Cargada());
    EXPECT_EQ(Lineas(), 4);
    EXPECT_FALSE(Cabecera("Codigo").isNull());

    Bd().execute(QStringLiteral("DROP TRIGGER fallo"));
    prompter().expect(QStringLiteral("¿Desea eliminar la factura?."), MsgAnswer::Yes);
    prompter().expect(QStringLiteral("En la serie A queda sin factura el número 1."));
    w.CmOp[6]->click();
    EXPECT_FALSE(w.Cargada());
    EXPECT_EQ(Lineas(), 0);
    EXPECT_TRUE(Cabecera("Codigo").isNull());
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.Cmp[0]->hasFocus());
}

TEST_F(EntradaFacturasTest, TheCloseBoxStoresNotesAndTheLineBeingTyped)
{
    auto& w = Abrir(QStringLiteral("A|2"));
    w.CmpT->setPlainText(QStringLiteral("Notas nuevas"));
    QTest::keyClick(w.Dg, Qt::Key_Down);
    ASSERT_EQ(w.Modelo()->Filas(), 2);
    Celda(1, "ImporteConcepto", QStringLiteral("5,5"));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Cabecera("Notas", QStringLiteral("A"), 2).toString(), QStringLiteral("Notas nuevas"));
    EXPECT_EQ(Lineas(QStringLiteral("A"), 2), 2);
    EXPECT_EQ(Cabecera("BaseImponible", QStringLiteral("A"), 2).toCurrency(), C("15.50"));
    EXPECT_TRUE(app().CadenaFactura.isEmpty());
}

TEST_F(EntradaFacturasTest, DatesAreCheckedInTheCellAndBeforeALineIsStored)
{
    auto& w = Abrir(QStringLiteral("A|2"));
    w.IrACelda(0, 1);
    Celda(0, "FechaLinea", QStringLiteral("2902"));
    prompter().expect(QStringLiteral("La fecha es incorrecta."));
    QTest::keyClick(w.Dg, Qt::Key_Return);
    EXPECT_EQ(Texto(0, "FechaLinea"), QString());
    w.IrACelda(0, 1);
    Celda(0, "FechaLinea", QStringLiteral("2802"));
    QTest::keyClick(w.Dg, Qt::Key_Return);
    EXPECT_EQ(Texto(0, "FechaLinea"), QStringLiteral("28-02"));
    EXPECT_EQ(w.ColumnaActual(), 2);

    Celda(0, "FechaLinea", QStringLiteral("31-02"));
    prompter().expect(QStringLiteral("La fecha es incorrecta."));
    EXPECT_FALSE(w.GrabarFila(0));
    Celda(0, "FechaLinea", QString());  // the invoice's date, not today's
    EXPECT_TRUE(w.GrabarFila(0));
    EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT FechaLinea FROM [Lineas] WHERE NumeroFactura=2")).toDate(),
              QDate(2023, 6, 30));
}

TEST_F(EntradaFacturasTest, SiguienteCrossesSeriesAndStopsAtTheEnd)
{
    auto& w = Abrir(QStringLiteral("A|2"));
    w.CmOp[5]->click();
    EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("B"));
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Cmp[3]->text(), QStringLiteral("Tercero"));  // no blank where a second surname would go
    prompter().expect(QStringLiteral("No existen más facturas a presentar"));
    w.CmOp[5]->click();
    EXPECT_FALSE(w.CmOp[5]->isEnabled());
    EXPECT_TRUE(w.Cargada());
    EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("B"));
    w.CmOp[4]->click();
    EXPECT_TRUE(w.CmOp[5]->isEnabled());
    EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("A"));
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("2"));
    // Leaving each invoice saved it by this window's rules.
    EXPECT_EQ(Cabecera("TotalFactura", QStringLiteral("B"), 1).toCurrency(), C("21.20"));
}

TEST_F(EntradaFacturasTest, SearchesNeedTheirBoxAndOpenThePick)
{
    auto& w = Abrir();
    EXPECT_FALSE(w.Cargada());
    EXPECT_FALSE(w.CmOp[1]->isEnabled());
    EXPECT_TRUE(w.Cmp[0]->hasFocus());
    QStringList pedidas;
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        pedidas << tipo + QLatin1Char(':') + codigo;
        return QStringLiteral("B|1");
    };
    prompter().expect(QStringLiteral("Se ha de informar el código"));
    w.ImBrw_Click(1);
    EXPECT_TRUE(w.Cmp[2]->hasFocus());
    w.Cmp[3]->setText(QString::fromUtf8("García López, Ana"));
    w.ImBrw_Click(2);
    EXPECT_EQ(pedidas, QStringList{QString::fromUtf8("EntradaFacNombre:García")});
    ASSERT_TRUE(w.Cargada());
    EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("B"));
}

TEST_F(EntradaFacturasTest, TheQuantityWindowMultipliesAndHasNoDelete)
{
    auto& w = Abrir<EntradaFacturasCan>(QStringLiteral("A|1"));
    EXPECT_EQ(w.objectName(), QStringLiteral("EntradaFacturasCan"));
    EXPECT_EQ(w.CmOp[6], nullptr);
    EXPECT_EQ(w.Modelo()->columnCount(), 10);
    EXPECT_EQ(Texto(1, "Cantidad"), QStringLiteral("3,00"));
    EXPECT_EQ(Texto(1, "Precio"), QStringLiteral("12,50"));

    Celda(1, "Cantidad", QStringLiteral("2"));
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("25,00"));
    Celda(1, "Precio", QStringLiteral("0,333"));
    Celda(1, "Cantidad", QStringLiteral("3"));
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("1,00"));
    Celda(1, "Cantidad", QStringLiteral("0"));
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("1,00"));
    Celda(1, "Cantidad", QStringLiteral("4"));
    Celda(1, "Precio", QString());
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("1,33"));
    TotalComoGuardado("quantity edits");

    Selectores::De(app()).Brw = [](const QString& tipo, const QString&, const QString&) {
        EXPECT_EQ(tipo, QStringLiteral("ConceptosGenTCan"));
        return QStringLiteral("NOMI|Nóminas|0|40|0|Sí|Sí");
    };
    w.IrACelda(0, 0);
    w.ElegirConcepto();
    EXPECT_EQ(Texto(0, "ImporteConcepto"), QStringLiteral("40,00"));
    EXPECT_EQ(Texto(0, "Precio"), QString());
    TotalComoGuardado("pick with quantity 0");
}

}  // namespace

namespace {

// Quantity 1000000 and then price 1000000000, each fitting its column, typed through the grid's
// cell editors: their product fits no amount, so the price is refused with a message, the line
// keeps what it had and the window goes on. The refused cell stays in edit with its old value, so
// that what is typed next, after the message took the focus and gave it back, goes into it.
TEST_F(EntradaFacturasTest, AQuantityTimesPriceThatDoesNotFitIsRefused)
{
    auto& w = Abrir<EntradaFacturasCan>(QStringLiteral("A|1"));
    QWidget mensaje;
    prompter().onMessage = [&](const MsgRequest&) { PasarPorMensaje(mensaje, w); };
    const auto teclear = [&](const char* campo, const QString& texto) {
        w.IrACelda(1, w.Modelo()->ColumnaDe(QString::fromLatin1(campo)));
        QTest::keyClick(w.Dg, texto.at(0).toLatin1());  // the first key opens the cell's editor
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->objectName(), QStringLiteral("DgEditor"));
        QTest::keyClicks(editor, texto.mid(1));
        EXPECT_EQ(editor->text(), texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    teclear("Cantidad", QStringLiteral("1000000"));
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("12.500.000,00"));
    prompter().expect(QStringLiteral("El importe no cabe"));
    teclear("Precio", QStringLiteral("1000000000"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Texto(1, "Cantidad"), QStringLiteral("1.000.000,00"));
    EXPECT_EQ(Texto(1, "Precio"), QStringLiteral("12,50"));
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("12.500.000,00"));
    EXPECT_TRUE(w.isVisible());
    const QModelIndex precio = w.Modelo()->index(1, w.Modelo()->ColumnaDe(QStringLiteral("Precio")));
    auto* editor = qobject_cast<QLineEdit*>(w.Dg->indexWidget(precio));
    ASSERT_NE(editor, nullptr) << "the refused cell, in edit";
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("12,5"));
    for (char tecla : {'2', '5'})
        QTest::keyClick(QApplication::focusWidget(), tecla);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    prompter().onMessage = nullptr;
    EXPECT_EQ(Texto(1, "Cantidad"), QStringLiteral("1.000.000,00"));
    EXPECT_EQ(Texto(1, "Precio"), QStringLiteral("25,00"));
    EXPECT_EQ(Texto(1, "ImporteConcepto"), QStringLiteral("25.000.000,00"));
    EXPECT_EQ(w.ColumnaActual(), precio.column() + 1);
    TotalComoGuardado("after the refusal");

    // The quantity shows whole in its column: "1.000.000,00", not "1…".
    const QAbstractItemView& rejilla = *w.Dg;
    const int cantidad = w.Modelo()->ColumnaDe(QStringLiteral("Cantidad"));
    EXPECT_GE(w.Dg->columnWidth(cantidad), rejilla.sizeHintForColumn(cantidad));
    ComprobarRotulos(w);
}

// Typing through the grid's cell editors: the typing rules, Enter moving on and storing the line.
TEST_F(EntradaFacturasTest, TypingInCellsFollowsTheColumnRules)
{
    auto& w = Abrir(QStringLiteral("A|2"));
    w.IrACelda(0, w.Modelo()->ColumnaDe(QStringLiteral("ImporteConcepto")));
    QTest::keyClick(w.Dg, Qt::Key_Minus, Qt::NoModifier);  // the first key opens the cell's editor
    auto* editor = w.findChild<QLineEdit*>(QStringLiteral("DgEditor"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("12a,5"));
    EXPECT_EQ(editor->text(), QStringLiteral("-12,5"));
    EXPECT_FALSE(w.CmOp[1]->isEnabled());  // buttons wait while a cell is edited
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Texto(0, "ImporteConcepto"), QStringLiteral("-12,50"));
    EXPECT_EQ(w.ColumnaActual(), w.Modelo()->ColumnaDe(QStringLiteral("ImporteSuplidos")));
    EXPECT_TRUE(w.CmOp[1]->isEnabled());
    EXPECT_EQ(w.LbTotal[0]->text(), QStringLiteral("-12,50"));

    // Enter on the last column stores the line and opens a new one at the end.
    w.IrACelda(0, w.Modelo()->columnCount() - 1);
    QTest::keyClick(w.Dg, Qt::Key_Return);
    EXPECT_EQ(Cabecera("BaseImponible", QStringLiteral("A"), 2).toCurrency(), C("-12.50"));
    EXPECT_EQ(w.Modelo()->Filas(), 2);
    EXPECT_EQ(w.FilaActual(), 1);
    // Left without typing, the new line goes away.
    QTest::keyClick(w.Dg, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.Modelo()->Filas(), 1);
    EXPECT_EQ(Lineas(QStringLiteral("A"), 2), 1);

}

}  // namespace

namespace {

// "Más datos" hands the header's 34 slots to the header dialog and stores what it gives back;
// "Imprimir" stores the invoice before its preview.
TEST_F(EntradaFacturasTest, MasDatosStoresTheEditedHeaderAndImprimirPreviews)
{
    auto& w = Abrir(QStringLiteral("A|1"));
    QStringList recibida;
    Selectores::De(app()).Cabecera = [&](const QStringList& cadena, QWidget*) {
        recibida = cadena;
        QStringList c = cadena;
        c[9] = QStringLiteral("Mayor|Bis");
        c[18] = QStringLiteral("0");
        c[32] = QStringLiteral("15-07-2023");
        return c;
    };
    w.CmOp[2]->click();
    ASSERT_EQ(recibida.size(), kSlots);
    EXPECT_EQ(recibida[1], QStringLiteral("12345678Z"));
    EXPECT_EQ(recibida[16], QStringLiteral(" "));
    EXPECT_EQ(recibida[20], QStringLiteral("5"));
    EXPECT_EQ(recibida[31], QStringLiteral("30-06-2023"));
    EXPECT_EQ(Cabecera("Domicilio").toString(), QStringLiteral("Mayor|Bis"));
    EXPECT_EQ(Cabecera("RetencionTxt").toString(), QString());
    EXPECT_EQ(Cabecera("FechaPago").toDate(), QDate(2023, 7, 15));
    EXPECT_TRUE(w.LbTotal[8]->text().isEmpty());
    EXPECT_EQ(w.LbTotal[13]->text(), QStringLiteral("15-07-2023"));
    EXPECT_EQ(w.LbTotal[12]->text(), QStringLiteral("159,98"));
    EXPECT_TRUE(w.Dg->hasFocus());

    // Left without saving: the invoice stays shown as it was.
    Selectores::De(app()).Cabecera = [](const QStringList&, QWidget*) { return QStringList(); };
    w.CmOp[2]->click();
    EXPECT_TRUE(w.Cargada());
    EXPECT_EQ(Cabecera("Domicilio").toString(), QStringLiteral("Mayor|Bis"));

    QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"),
                app().PathAplicacion + QStringLiteral("QOXMOD.INI"));
    Celda(0, "ImporteSuplidos", QStringLiteral("1"));
    w.CmOp[1]->click();
    EXPECT_EQ(Cabecera("Suplidos").toCurrency(), C("26.40"));
    ASSERT_EQ(t->impresion->jobs.size(), 1u);
    EXPECT_TRUE(t->impresion->jobs[0].preview);
}

}  // namespace

namespace {

// The description editor takes the line's description and its text replaces it; Ctrl+End and
// Ctrl+Home go to the last and the first line.
TEST_F(EntradaFacturasTest, DescriptionEditorAndLineJumps)
{
    auto& w = Abrir(QStringLiteral("A|1"));
    QString visto;
    prompter().onDialog(QStringLiteral("Descripciones"), [&](QDialog& d) {
        auto& e = static_cast<Descripciones&>(d);
        EXPECT_EQ(e.HelpContextID, 2);
        visto = e.Cmp[0]->toPlainText();
        e.Cmp[0]->setPlainText(QString::fromUtf8("Servicio de asesoría\ncon dos líneas"));
        e.Aceptar();
        return 1;
    });
    const int descripcion = w.Modelo()->ColumnaDe(QStringLiteral("DescripcionConcepto"));
    w.IrACelda(2, descripcion);
    emit w.Dg->doubleClicked(w.Modelo()->index(2, descripcion));
    EXPECT_EQ(visto, QStringLiteral("Servicio"));
    EXPECT_TRUE(w.Modelo()->Pendiente(2));
    QTest::keyClick(w.Dg, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.FilaActual(), 3);
    EXPECT_EQ(w.ColumnaActual(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(LeerLineas(Bd(), {QStringLiteral("A"), 1})[2].Descripcion,
              QString::fromUtf8("Servicio de asesoría\ncon dos líneas"));
    QTest::keyClick(w.Dg, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.FilaActual(), 0);
}

}  // namespace

namespace {

// A line with a wrong date keeps the window open to be corrected; once the database has failed and
// its error was reported, the window closes as asked.
TEST_F(EntradaFacturasTest, SalirStaysForAWrongDateButNotForADatabaseFailure)
{
    auto& w = Abrir(QStringLiteral("A|2"));
    Celda(0, "FechaLinea", QStringLiteral("31-02"));
    prompter().expect(QStringLiteral("La fecha es incorrecta."));
    w.CmOp[0]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Cargada());

    prompter().allowErrorReports();
    FallarAl("UPDATE");
    Celda(0, "FechaLinea", QStringLiteral("01-03"));
    w.CmOp[0]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(prompter().errorReports().empty());
    EXPECT_TRUE(app().CadenaFactura.isEmpty());
}

}  // namespace

namespace {

// "E-Mail" stores the invoice, then writes its PDF and hands it to the mail window.
TEST_F(EntradaFacturasTest, EMailSavesThenMailsTheInvoiceFile)
{
    QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"),
                app().PathAplicacion + QStringLiteral("QOXMOD.INI"));
    const QString carpeta = t->folders.root() + QStringLiteral("correo");
    Bd().execute(QStringLiteral("UPDATE [Asesoria] SET ParticionEMail=?"), {DbValue(carpeta)});
    auto& w = Abrir(QStringLiteral("A|2"));
    Celda(0, "ImporteConcepto", QStringLiteral("12"));
    QStringList adjuntos;
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
    prompter().onDialog(QStringLiteral("EditSendMail"), [&](QDialog& d) {
        adjuntos = static_cast<EditSendMail&>(d).Adjuntos();
        return 0;
    });
    w.CmOp[3]->click();
    EXPECT_EQ(Cabecera("BaseImponible", QStringLiteral("A"), 2).toCurrency(), C("12"));
    EXPECT_EQ(adjuntos, QStringList{carpeta + QStringLiteral("/A2.pdf")});
    EXPECT_TRUE(w.Cargada());
}

}  // namespace

namespace {

// The plain window shows neither quantity nor price: a line it stores keeps the ones stored; the
// quantity window writes them.
TEST_F(EntradaFacturasTest, ThePlainWindowKeepsAQuantityLinesQuantityAndPrice)
{
    auto& w = Abrir(QStringLiteral("A|1"));
    Celda(1, "ImporteSuplidos", QStringLiteral("2"));
    ASSERT_TRUE(w.GrabarFila(1));
    LineaFactura l = LeerLineas(Bd(), {QStringLiteral("A"), 1})[1];
    EXPECT_EQ(l.ImporteSuplidos, C("2"));
    EXPECT_EQ(l.Cantidad, C("3"));
    EXPECT_EQ(l.Precio, C("12.50"));
    EXPECT_EQ(l.ImporteConcepto, C("37.50"));
    ventana.reset();

    auto& q = Abrir<EntradaFacturasCan>(QStringLiteral("A|1"));
    Celda(1, "Cantidad", QStringLiteral("4"));
    ASSERT_TRUE(q.GrabarFila(1));
    l = LeerLineas(Bd(), {QStringLiteral("A"), 1})[1];
    EXPECT_EQ(l.Cantidad, C("4"));
    EXPECT_EQ(l.Precio, C("12.50"));
    EXPECT_EQ(l.ImporteConcepto, C("50"));
}

// A line whose flags have no value counts in neither base: leaving its invoice unchanged keeps the
// stored totals, and the live totals while another line is edited are still what a save stores.
TEST_F(EntradaFacturasTest, FlagsWithoutValueDoNotCount)
{
    const QString c = QStringLiteral("C");
    factura_f1::InsertarCabecera(Bd(), c, 1, QStringLiteral("C001"), QString::fromUtf8("García"));
    factura_f1::InsertarLinea(Bd(), c, 1, "100");
    factura_f1::InsertarLinea(Bd(), c, 1, "50");
    Bd().execute(QStringLiteral("UPDATE [Lineas] SET AplicaRetencion=NULL, AplicaIva=NULL WHERE CanalFactura='C' "
                                "AND ImporteConcepto=?"),
                 {DbValue(C("50"))});
    Bd().execute(QStringLiteral("UPDATE [Cabeceras] SET BaseImponible=?, BaseIva=?, CuotaIva=?, BaseRetencion=?, "
                                "Retencion=?, TotalFactura=? WHERE CanalFactura='C'"),
                 {DbValue(C("150")), DbValue(C("100")), DbValue(C("21")), DbValue(C("100")), DbValue(C("15")),
                  DbValue(C("156"))});
    auto& w = Abrir(QStringLiteral("C|1"));
    EXPECT_EQ(Texto(1, "AplicaIva"), QString());
    ASSERT_TRUE(w.GuardarFactura());
    EXPECT_EQ(Cabecera("BaseIva", c).toCurrency(), C("100"));
    EXPECT_EQ(Cabecera("BaseRetencion", c).toCurrency(), C("100"));
    EXPECT_EQ(Cabecera("TotalFactura", c).toCurrency(), C("156"));

    Celda(0, "ImporteConcepto", QStringLiteral("200"));
    TotalComoGuardado("the other line edited", c);
    EXPECT_EQ(Cabecera("BaseIva", c).toCurrency(), C("200"));
    EXPECT_EQ(Cabecera("TotalFactura", c).toCurrency(), C("262"));
}

// A yes/no cell of either window reads what a user types: "N", "n" and "no" are No, "S" and "si"
// Sí, stored as "No" and "Sí"; a 100,00 line made No and No is billed 100,00, without VAT and
// withholding. Anything else is refused naming the column, and the cell stays in edit. The mouse
// chooses from the value list under the cell.
TEST_F(EntradaFacturasTest, YesNoCellsReadWhatAUserTypes)
{
    const QString c = QStringLiteral("C");
    factura_f1::InsertarCabecera(Bd(), c, 1, QStringLiteral("C001"), QString::fromUtf8("García"));
    factura_f1::InsertarLinea(Bd(), c, 1, "100");
    struct Caso {
        bool cantidad;
        const char* retencion;  // typed into Ret., then into IVA
        const char* iva;
    };
    const Caso casos[] = {{false, "N", "n"}, {true, "no", "N"}, {false, "n", "NO"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.cantidad ? "quantity" : "plain") + " " + caso.retencion + " " + caso.iva);
        Bd().execute(QStringLiteral("UPDATE [Lineas] SET AplicaRetencion = 'Sí', AplicaIva = 'Sí' "
                                    "WHERE CanalFactura = 'C'"));
        ventana.reset();
        EntradaFacturas& w = caso.cantidad ? Abrir<EntradaFacturasCan>(QStringLiteral("C|1")) : Abrir(QStringLiteral("C|1"));
        const int ret = w.Modelo()->ColumnaDe(QStringLiteral("AplicaRetencion"));
        const int iva = w.Modelo()->ColumnaDe(QStringLiteral("AplicaIva"));
        // Keys as a user types them on the current cell: each to the widget that has the focus.
        const auto teclear = [](const QString& texto) {
            for (QChar ch : texto)
                Teclear(QApplication::focusWidget(), QString(ch));
        };
        w.IrACelda(0, ret);
        teclear(QString::fromUtf8(caso.retencion));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(w.ColumnaActual(), iva);

        // Refused, naming the column: the cell stays in edit with what was typed.
        prompter().expect(QStringLiteral("El campo IVA ha de ser Sí o No (S o N)."));
        teclear(QStringLiteral("x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompter().allAnswered());
        auto* editor = qobject_cast<QLineEdit*>(w.Dg->indexWidget(w.Modelo()->index(0, iva)));
        ASSERT_NE(editor, nullptr) << "still in edit";
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->text(), QStringLiteral("x"));
        editor->selectAll();
        teclear(QString::fromUtf8(caso.iva));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();

        EXPECT_EQ(Texto(0, "AplicaRetencion"), QStringLiteral("No"));
        EXPECT_EQ(Texto(0, "AplicaIva"), QStringLiteral("No"));
        TotalComoGuardado("No and No typed", c);
        const LineaFactura l = LeerLineas(Bd(), {c, 1}).at(0);
        EXPECT_EQ(l.AplicaRetencion, QStringLiteral("No"));
        EXPECT_EQ(l.AplicaIva, QStringLiteral("No"));
        EXPECT_EQ(Cabecera("BaseIva", c).toCurrency(), Currency());
        EXPECT_EQ(Cabecera("CuotaIva", c).toCurrency(), Currency());
        EXPECT_EQ(Cabecera("BaseRetencion", c).toCurrency(), Currency());
        EXPECT_EQ(Cabecera("Retencion", c).toCurrency(), Currency());
        EXPECT_EQ(Cabecera("TotalFactura", c).toCurrency(), C("100"));
    }

    // "S" gives the withholding back; the mouse gives the VAT back from the list under the cell.
    EntradaFacturas& w = *ventana;
    w.IrACelda(0, w.Modelo()->ColumnaDe(QStringLiteral("AplicaRetencion")));
    QTest::keyClick(w.Dg, 'S');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    const int iva = w.Modelo()->ColumnaDe(QStringLiteral("AplicaIva"));
    ASSERT_EQ(w.ColumnaActual(), iva);
    w.Dg->edit(w.Dg->currentIndex());
    QCoreApplication::processEvents();
    auto* lista = w.findChild<QListWidget*>(QStringLiteral("LsCmp"));
    ASSERT_NE(lista, nullptr);
    ASSERT_FALSE(lista->isHidden());
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->currentItem()->text(), QStringLiteral("No"));
    const QRect celda = w.Dg->visualRect(w.Dg->currentIndex());
    EXPECT_EQ(lista->geometry().top(), w.Dg->viewport()->mapTo(&w, celda.bottomLeft()).y() + 1);
    ComprobarRotulos(w);
    const QPoint punto = lista->visualItemRect(lista->item(1)).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
    QCoreApplication::processEvents();
    EXPECT_TRUE(lista->isHidden());
    EXPECT_EQ(Texto(0, "AplicaIva"), QString::fromUtf8("Sí"));
    TotalComoGuardado("Sí typed and chosen", c);
    EXPECT_EQ(Cabecera("CuotaIva", c).toCurrency(), C("21"));
    EXPECT_EQ(Cabecera("Retencion", c).toCurrency(), C("15"));
    EXPECT_EQ(Cabecera("TotalFactura", c).toCurrency(), C("106"));
}

// A pasted amount is read whole. A line its check refuses names the cell that is wrong, and Esc then
// drops the line (a stored one gets its stored values back, a new one goes), so the window can be
// left.
TEST_F(EntradaFacturasTest, PastedAmountsAreReadWholeAndARefusedLineCanBeDropped)
{
    auto& w = Abrir(QStringLiteral("A|2"));
    const int importe = w.Modelo()->ColumnaDe(QStringLiteral("ImporteConcepto"));
    w.IrACelda(0, importe);
    QTest::keyClick(w.Dg, Qt::Key_1);
    auto* editor = w.findChild<QLineEdit*>(QStringLiteral("DgEditor"));
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QApplication::clipboard()->setText(QString::fromUtf8("1.234,5 €"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("1234,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Texto(0, "ImporteConcepto"), QStringLiteral("1.234,50"));

    // The description editor can put any text in any cell.
    Celda(0, "ImporteSuplidos", QStringLiteral("12a"));
    prompter().expect(QStringLiteral("Los suplidos son incorrectos."));
    EXPECT_FALSE(w.GrabarFila(0));
    EXPECT_EQ(w.ColumnaActual(), w.Modelo()->ColumnaDe(QStringLiteral("ImporteSuplidos")));
    QTest::keyClick(w.Dg, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Modelo()->Pendiente(0));
    EXPECT_EQ(Texto(0, "ImporteConcepto"), QStringLiteral("10,00"));
    EXPECT_EQ(Texto(0, "ImporteSuplidos"), QString());

    QTest::keyClick(w.Dg, Qt::Key_Down);
    ASSERT_EQ(w.Modelo()->Filas(), 2);
    Celda(1, "FechaLinea", QStringLiteral("31-02"));
    prompter().expect(QStringLiteral("La fecha es incorrecta."));
    EXPECT_FALSE(w.GrabarFila(1));
    QTest::keyClick(w.Dg, Qt::Key_Escape);
    EXPECT_EQ(w.Modelo()->Filas(), 1);

    w.CmOp[0]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Lineas(QStringLiteral("A"), 2), 1);
    EXPECT_EQ(Cabecera("BaseImponible", QStringLiteral("A"), 2).toCurrency(), C("10"));
}

// Amounts typed into the cells are the numbers stored, in every amount column of both windows: "."
// is the decimal comma, a thousands mark is dropped and a minus sign kept. Pasted text is read
// whole; text that is not a number is refused with a message naming the column, and the cell keeps
// what it had.
TEST_F(EntradaFacturasTest, AmountsTypedOrPastedInCellsAreStoredAsMeant)
{
    Abrir(QStringLiteral("A|2"));
    // The window of the moment: the quantity window replaces the plain one at the end.
    const auto w = [&]() -> EntradaFacturas& { return *ventana; };
    const auto editor = [&]() { return qobject_cast<QLineEdit*>(w().Dg->indexWidget(w().Dg->currentIndex())); };
    const auto enter = [&] {
        QTest::keyClick(editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // The first key opens the cell's editor over its text, as a user types over a cell.
    const auto teclear = [&](int fila, const char* campo, const QString& texto) {
        w().IrACelda(fila, w().Modelo()->ColumnaDe(QLatin1String(campo)));
        QTest::keyClick(w().Dg, texto.front().toLatin1());
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), texto.mid(1));
        enter();
    };
    const auto guardada = [&](int fila, const ClaveFactura& clave) {
        EXPECT_TRUE(w().GrabarFila(fila));
        return LeerLineas(Bd(), clave).at(std::size_t(fila));
    };
    struct Caso {
        const char* campo;
        Currency LineaFactura::*valor;
        const char* tecleado;
        const char* guardado;
    };
    const Caso tecleados[] = {
        {"ImporteConcepto", &LineaFactura::ImporteConcepto, "12.5", "12.50"},
        {"ImporteSuplidos", &LineaFactura::ImporteSuplidos, "7.5", "7.50"},
        {"ImporteProvision", &LineaFactura::ImporteProvision, "1.000,50", "1000.50"},
        {"ImporteConcepto", &LineaFactura::ImporteConcepto, "-50.25", "-50.25"},
        {"ImporteSuplidos", &LineaFactura::ImporteSuplidos, ".5", "0.50"},
    };
    for (const Caso& c : tecleados) {
        SCOPED_TRACE(std::string(c.campo) + " typed " + c.tecleado);
        teclear(0, c.campo, QString::fromLatin1(c.tecleado));
        EXPECT_EQ(guardada(0, {QStringLiteral("A"), 2}).*c.valor, C(c.guardado));
    }

    struct Pegado {
        const char* campo;
        Currency LineaFactura::*valor;
        const char* pegado;
        const char* guardado;
        const char* mensaje;  // a refusal's
    };
    const Pegado pegados[] = {
        {"ImporteConcepto", &LineaFactura::ImporteConcepto, "12,5a", "-50.25",
         "El texto «12,5a» no es un importe válido para el campo Importe."},
        {"ImporteSuplidos", &LineaFactura::ImporteSuplidos, "1.2.3", "0.50",
         "El texto «1.2.3» no es un importe válido para el campo Suplidos."},
        {"ImporteSuplidos", &LineaFactura::ImporteSuplidos, "1.234,5 \xe2\x82\xac", "1234.50", nullptr},
        {"ImporteProvision", &LineaFactura::ImporteProvision, "-7.5", "-7.50", nullptr},
        {"ImporteConcepto", &LineaFactura::ImporteConcepto, "12.5", "12.50", nullptr},
    };
    for (const Pegado& c : pegados) {
        SCOPED_TRACE(std::string(c.campo) + " pasted " + c.pegado);
        w().IrACelda(0, w().Modelo()->ColumnaDe(QLatin1String(c.campo)));
        w().Dg->edit(w().Dg->currentIndex());
        ASSERT_NE(editor(), nullptr);
        const QString antes = editor()->text();
        editor()->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(c.pegado));
        if (c.mensaje)
            prompter().expect(QString::fromUtf8(c.mensaje));
        QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();  // a refusal is told once the key is done with
        EXPECT_TRUE(prompter().allAnswered());
        if (c.mensaje) {
            EXPECT_EQ(editor()->text(), antes);
        }
        enter();
        EXPECT_EQ(guardada(0, {QStringLiteral("A"), 2}).*c.valor, C(c.guardado));
    }

    // The quantity window's quantity and price take "." as well, and the fee is their product.
    ventana.reset();
    Abrir<EntradaFacturasCan>(QStringLiteral("A|1"));
    teclear(1, "Cantidad", QStringLiteral("7.5"));
    teclear(1, "Precio", QStringLiteral("12.5"));
    const LineaFactura l = guardada(1, {QStringLiteral("A"), 1});
    EXPECT_EQ(l.Cantidad, C("7.5"));
    EXPECT_EQ(l.Precio, C("12.5"));
    EXPECT_EQ(l.ImporteConcepto, C("93.75"));

    // A price takes four decimals, so "45.335" could be either reading: the cell says both and
    // stays in edit with the text, typed or pasted alike.
    const QString ambiguo =
        QStringLiteral("El texto «45.335» del campo Precio puede ser 45,335 o 45.335,00");
    prompter().expect(ambiguo);
    teclear(1, "Precio", QStringLiteral("45.335"));
    EXPECT_TRUE(prompter().allAnswered());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("45.335"));
    editor()->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("45.335"));
    prompter().expect(ambiguo);
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter().allAnswered());
    editor()->setText(QStringLiteral("45,335"));
    enter();
    EXPECT_EQ(guardada(1, {QStringLiteral("A"), 1}).Precio, C("45.335"));
}

// The header boxes: their descriptors and help numbers, F1 opens the help page, and what is typed or
// pasted goes through the typing filter of their type.
TEST_F(EntradaFacturasTest, HeaderBoxesHaveFieldHelpAndTheTypingFilter)
{
    auto& w = Abrir();
    const char* tags[] = {"A02  @", "N09  @", "A09  @", "A30  @"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TagCampo(w.Cmp[i]), QString::fromLatin1(tags[i]));
        EXPECT_EQ(HelpContextIdCampo(w.Cmp[i]), i);
    }
    prompter().expect(QStringLiteral("No se ha encontrado el fichero de ayudas"));
    QTest::keyClick(w.Cmp[0], Qt::Key_F1);
    EXPECT_TRUE(prompter().allAnswered());

    w.Cmp[1]->setFocus(Qt::TabFocusReason);
    w.Cmp[1]->clear();
    QApplication::clipboard()->setText(QStringLiteral("12a3"));
    QTest::keyClick(w.Cmp[1], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("123"));
}

// The date cell takes four digits "ddmm" as the header boxes and the range windows do, whether the
// line is left by Enter or by moving on.
TEST_F(EntradaFacturasTest, TheDateCellTakesDayAndMonthDigits)
{
    auto& w = Abrir(QStringLiteral("A|2"));
    QTest::keyClick(w.Dg, Qt::Key_Down);
    ASSERT_EQ(w.Modelo()->Filas(), 2);
    const int fecha = w.Modelo()->ColumnaDe(QStringLiteral("FechaLinea"));
    w.IrACelda(1, fecha);
    QTest::keyClick(w.Dg, Qt::Key_3);
    auto* editor = w.findChild<QLineEdit*>(QStringLiteral("DgEditor"));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3103"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Texto(1, "FechaLinea"), QStringLiteral("31-03"));

    Celda(1, "FechaLinea", QStringLiteral("3003"));
    Celda(1, "ImporteConcepto", QStringLiteral("5"));
    ASSERT_TRUE(w.GrabarFila(1));
    EXPECT_EQ(LeerLineas(Bd(), {QStringLiteral("A"), 2})[0].FechaLinea, QDate(2023, 3, 30));
}

}  // namespace
