// The generation result browser: the exchange texts, the grid's formats, the range it lists, sorting,
// what "&Modificar" hands on and what "&Imprimir" prints.

#include "invoicing/ui/ver_factura.h"

#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/imprimir_a_pdf.h"
#include "tests/support/ui/rotulos.h"
#include "platform/ui/screen_fit.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

using namespace IntercambioFactura;
namespace gv = generacion_ventanas;

namespace {

// Parses a decimal amount written with a point, e.g. "1234.5". The optional is dereferenced
// without a check, so only valid literals are passed here.
Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

TEST(IntercambioFactura, ExchangeTextsRoundTrip)
{
    // The text is series|first|next, and Leer returns an empty optional on malformed text.
    auto r = ResultadoGeneracion::Leer(QStringLiteral("A|7|9"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Canal, QStringLiteral("A"));
    EXPECT_EQ(r->Primero, 7);
    EXPECT_EQ(r->Siguiente, 9);
    EXPECT_EQ(r->Texto(), QStringLiteral("A|7|9"));
    // An empty series reads back empty.
    r = ResultadoGeneracion::Leer(QStringLiteral("|1|3"));
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->Canal.isEmpty());
    // A series of blanks is written as an empty series, because trailing blanks are dropped, as
    // the " A " case below also shows.
    EXPECT_EQ((ResultadoGeneracion{QStringLiteral("  "), 1, 3}.Texto()), QStringLiteral("|1|3"));
    // A leading blank is part of the series the invoices were written with.
    EXPECT_EQ((ResultadoGeneracion{QStringLiteral(" A "), 1, 3}.Texto()), QStringLiteral(" A|1|3"));
    EXPECT_EQ(ResultadoGeneracion::Leer(QStringLiteral(" A|1|3"))->Canal, QStringLiteral(" A"));
    // The numbers inside the range the run left to invoices it kept, as runs.
    const ResultadoGeneracion conAjenas{QStringLiteral("A"), 1, 12, {2, 3, 4, 7, 9, 10}};
    // Ajenas 2,3,4,7,9,10 follow a semicolon as runs: the consecutive 2-4 and 9-10 collapse, and 7
    // stays single.
    EXPECT_EQ(conAjenas.Texto(), QStringLiteral("A|1|12;2-4,7,9-10"));
    r = ResultadoGeneracion::Leer(QStringLiteral("A|1|12;2-4,7,9-10"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Siguiente, 12);
    EXPECT_EQ(r->Ajenas, (std::vector<std::int64_t>{2, 3, 4, 7, 9, 10}));
    EXPECT_EQ(ResultadoGeneracion::Leer(QStringLiteral("|1|3;2"))->Ajenas, std::vector<std::int64_t>{2});
    // These are rejected: empty text, missing or non-numeric fields, a negative first number, the
    // wrong separator, and a list that is empty, reversed, non-numeric, has an empty item or is
    // out of ascending order.
    for (const char* malo :
         {"", "A|9", "A|x|9", "A|7|", "A|-7|9", "A-7-9", "A|1|9;", "A|1|9;4-2", "A|1|9;x", "A|1|9;2,,3", "A|1|9;3,2"})
        EXPECT_FALSE(ResultadoGeneracion::Leer(QString::fromLatin1(malo)).has_value()) << malo;

    // A ClaveFactura is series|number, with the trailing blanks of the series dropped.
    EXPECT_EQ((ClaveFactura{QStringLiteral("A "), 12}.Texto()), QStringLiteral("A|12"));
    EXPECT_EQ((ClaveFactura{QStringLiteral("  "), 5}.Texto()), QStringLiteral("|5"));
    auto k = ClaveFactura::Leer(QStringLiteral("B|300"));
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->Canal, QStringLiteral("B"));
    EXPECT_EQ(k->Numero, 300);
    // A key without the bar is rejected.
    EXPECT_FALSE(ClaveFactura::Leer(QStringLiteral("B300")).has_value());
    // A series stored with a blank at its start is found again as it is stored.
    EXPECT_EQ((ClaveFactura{QStringLiteral(" A "), 7}.Texto()), QStringLiteral(" A|7"));
    // Reading " A |7" drops the trailing blank as well, giving " A".
    EXPECT_EQ(ClaveFactura::Leer(QStringLiteral(" A |7"))->Canal, QStringLiteral(" A"));

    // Print-list items pad a one-character series to two before the dash: "A" gives "A -12" and
    // "AB" gives "AB-12".
    EXPECT_EQ(ElementoListaImpresion(QStringLiteral("A"), 12), QStringLiteral("A -12"));
    EXPECT_EQ(ElementoListaImpresion(QStringLiteral("AB"), 12), QStringLiteral("AB-12"));
    EXPECT_EQ(ElementoListaImpresion(QStringLiteral("  "), 3), QStringLiteral("  -3"));
    // Items are joined with bars in the order given, not sorted.
    EXPECT_EQ(ListaImpresion({{QStringLiteral("A"), 2}, {QStringLiteral("A"), 1}}), QStringLiteral("A -2|A -1"));
    EXPECT_TRUE(ListaImpresion({}).isEmpty());
}

TEST(ColumnasVerFactura, CaptionsAndFormats)
{
    // The captions keep their trailing blanks exactly.
    const char* titulos[] = {"Factura  ",   "Fecha",        "Codigo",      "1r Apellido     ",
                             "2º Apellido     ", "Nombre   ", "B.Imponible ", "Provisiones ",
                             "Suplidos   ", "Total Fac.   "};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ColumnasVerFactura()[i].titulo, QString::fromUtf8(titulos[i])) << i;

    // Amounts use dots for thousands and a comma before two decimals, and zero shows as empty. A
    // negative amount shows no thousands dots, so -1234.5 gives -1234,50.
    const std::pair<const char*, const char*> importes[] = {
        {"1234.5", "1.234,50"}, {"-1234.5", "-1234,50"}, {"0", ""}, {"1000000", "1.000.000,00"},
    };
    // Columns 6 to 9 are the four amounts.
    for (int col = 6; col < 10; ++col)
        for (const auto& [valor, texto] : importes)
            EXPECT_EQ(TextoColumnaVerFactura(col, DbValue(C(valor))), QString::fromUtf8(texto)) << col << " " << valor;
    EXPECT_EQ(TextoColumnaVerFactura(0, DbValue(1234)), QStringLiteral("1234"));
    // Dates show only the day and month.
    EXPECT_EQ(TextoColumnaVerFactura(1, DbValue(QDate(2023, 6, 30))), QStringLiteral("30-06"));
    EXPECT_EQ(TextoColumnaVerFactura(2, DbValue(QStringLiteral("C001"))), QStringLiteral("C001"));
}

class VerFacturaTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gv::AbrirFirma(app(), t->folders.root());
        // Builds an invoice dated 30-06-2023 with the code C plus the number padded to three
        // digits (8 gives C008), and with base and total both set to the given amount.
        auto f = [](const char* canal, qint64 n, const char* ap1, const char* total) {
            gv::Factura x;
            x.canal = QString::fromUtf8(canal);
            x.numero = n;
            x.fecha = QDate(2023, 6, 30);
            x.codigo = QStringLiteral("C%1").arg(n, 3, 10, QLatin1Char('0'));
            x.apellido1 = QString::fromUtf8(ap1);
            x.nombre = QStringLiteral("Ana");
            x.base = C(total);
            x.total = C(total);
            return x;
        };
        // A run of series A from 6 that left the counter at 10; 7 was an older invoice kept.
        gv::InsertarFactura(app(), f("A", 5, "Anterior", "1"));
        gv::InsertarFactura(app(), f("A", 6, "Pérez", "121"));
        gv::InsertarFactura(app(), f("A", 7, "álvarez", "-50"));
        gv::InsertarFactura(app(), f("A", 8, "Fernández Zapata", "0"));
        gv::InsertarFactura(app(), f("A", 9, "Fernández Abad", "1234.5"));
        gv::InsertarFactura(app(), f("A", 10, "Posterior", "1"));
        gv::InsertarFactura(app(), f("B", 8, "Otra serie", "1"));
    }

    // Hands the run's result text through ValorRetorno before the window is built, since the
    // window reads it on opening; processEvents lets the window finish showing.
    VerFactura& Abrir(const QString& resultado)
    {
        app().ValorRetorno = resultado;
        ventana = std::make_unique<VerFactura>(app());
        ventana->show();
        ventana->activateWindow();
        QCoreApplication::processEvents();
        return *ventana;
    }
    // Returns the invoice numbers of the grid's rows in the order shown.
    std::vector<qint64> Numeros() const
    {
        std::vector<qint64> n;
        for (int i = 0; i < ventana->NumeroFilas(); ++i)
            n.push_back(ventana->NumeroFactura(i));
        return n;
    }
    // Clicks 5 pixels inside the column's header section, at half the header's height, so the sort
    // goes through a real mouse click.
    void PulsarCabecera(int columna)
    {
        QHeaderView* h = ventana->Dg->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(columna) + 5, h->height() / 2));
    }

    // The entry windows record the key they are opened with.
    void RegistrarEntradas()
    {
        // Answers each entry dialog at once with 0, recording its name and the key held in
        // CadenaFactura at that moment.
        for (const char* nombre : {"EntradaFacturas", "EntradaFacturasCan"})
            prompter().onDialog(QString::fromLatin1(nombre), [this](QDialog& d) {
                abiertas << d.objectName() + QLatin1Char(' ') + app().CadenaFactura;
                return 0;
            });
    }

    std::unique_ptr<VerFactura> ventana;
    QStringList abiertas;
};

TEST_F(VerFacturaTest, ListsTheRunsSeriesFromTheFirstNumberToTheLastWritten)
{
    auto& w = Abrir(QStringLiteral("A|6|10"));
    EXPECT_EQ(w.objectName(), QStringLiteral("VerFactura"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Facturas Generadas"));
    EXPECT_EQ(w.CmOp[0]->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(w.CmOp[2]->text(), QStringLiteral("&Modificar"));
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(Numeros(), (std::vector<qint64>{6, 7, 8, 9})) << "the kept 7 is listed, 10 is not of the run";
    EXPECT_EQ(w.ColumnaOrden(), 0);
    // The grid opens sorted ascending by column 0, with the first row current and the grid
    // focused.
    EXPECT_EQ(w.Orden(), QStringLiteral("ASC;"));
    EXPECT_EQ(w.FilaActual(), 0);
    EXPECT_TRUE(w.Dg->hasFocus());
    EXPECT_EQ(w.Dg->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("1r Apellido     "));
    // Amounts: the minus sign shows, zero shows nothing.
    EXPECT_EQ(w.Texto(1, 9), QStringLiteral("-50,00"));
    EXPECT_EQ(w.Texto(2, 9), QString());
    EXPECT_EQ(w.Texto(3, 6), QStringLiteral("1.234,50"));
    EXPECT_EQ(w.Texto(0, 1), QStringLiteral("30-06"));
    EXPECT_EQ(w.Texto(0, 0), QStringLiteral("6"));
}

// Invoices the run kept inside its range (Enter on the higher-numbers question) are not its own.
TEST_F(VerFacturaTest, ListsOnlyTheInvoicesTheRunWrote)
{
    // Ajenas 5 and 7 are dropped, and 10 is the next number, so it is never listed.
    auto& w = Abrir(QStringLiteral("A|5|10;5,7"));
    EXPECT_EQ(Numeros(), (std::vector<qint64>{6, 8, 9}));
    // Sorting by the total gives 8 (0), 6 (121), 9 (1234.5).
    PulsarCabecera(9);
    EXPECT_EQ(Numeros(), (std::vector<qint64>{8, 6, 9}));
    // Reloading keeps the chosen order.
    EXPECT_TRUE(w.CargarLista());
    EXPECT_EQ(Numeros(), (std::vector<qint64>{8, 6, 9}));
}

// Every amount is shown whole: its cell is as wide as the text the grid's own delegate needs.
TEST_F(VerFacturaTest, AmountsOfThousandsOfMillionsFitTheirCells)
{
    gv::Factura f;
    f.canal = QStringLiteral("G");
    f.fecha = QDate(2023, 6, 30);
    f.apellido1 = QStringLiteral("Grande");
    f.numero = 1;
    f.codigo = QStringLiteral("G1");
    f.base = C("2000000000");
    f.provision = C("1000000000");
    f.suplidos = C("999999999.99");
    // Adds totals in the tens of thousands of millions here, and a negative of over a thousand
    // million in the second invoice.
    f.total = C("98765432100");
    gv::InsertarFactura(app(), f);
    f.numero = 2;
    f.codigo = QStringLiteral("G2");
    f.base = f.total = C("-1234567890.12");
    f.provision = f.suplidos = C("5");
    gv::InsertarFactura(app(), f);

    // G|1|3 lists numbers 1 and 2.
    auto& w = Abrir(QStringLiteral("G|1|3"));
    ASSERT_EQ(w.NumeroFilas(), 2);
    EXPECT_EQ(w.Texto(0, 9), QStringLiteral("98.765.432.100,00"));
    // The style option copies the grid's viewport and font so that the delegate's sizeHint
    // measures the text as the grid paints it.
    QStyleOptionViewItem opcion;
    opcion.initFrom(w.Dg->viewport());
    opcion.font = w.Dg->font();
    opcion.fontMetrics = QFontMetrics(opcion.font);
    for (int fila = 0; fila < 2; ++fila) {
        for (int columna = 6; columna < 10; ++columna) {
            const QModelIndex i = w.Dg->model()->index(fila, columna);
            // Each amount's needed width must fit within its drawn cell.
            EXPECT_LE(w.Dg->itemDelegate()->sizeHint(opcion, i).width(), w.Dg->visualRect(i).width())
                << w.Texto(fila, columna).toStdString();
        }
    }
    // Wider amount columns leave every column in sight, "Total Fac." the last, without scrolling.
    for (int columna = 0; columna < 10; ++columna)
        EXPECT_LE(w.Dg->columnViewportPosition(columna) + w.Dg->columnWidth(columna), w.Dg->viewport()->width())
            << columna;
    // There is no horizontal scroll, and the grid ends inside the window.
    EXPECT_EQ(w.Dg->horizontalScrollBar()->value(), 0);
    EXPECT_LT(w.Dg->geometry().right(), w.width());
    EXPECT_NEAR(w.CmOp[0]->geometry().right(), w.Dg->geometry().right(), 2) << "Salir stays under the grid's right edge";
    ComprobarRotulos(w);
}

// On a 1024x768 screen (as the programs fit every window to its screen) the browser of large totals
// fits: every amount and "Total Fac." whole and in sight without scrolling, "&Salir" inside the
// window under the grid's right edge; the names give way and end in "…".
TEST_F(VerFacturaTest, LargeTotalsFitA1024By768Screen)
{
    gv::Factura f;
    f.canal = QStringLiteral("G");
    f.fecha = QDate(2023, 6, 30);
    f.apellido1 = QString::fromUtf8("Fernández de la Torre");
    f.apellido2 = QString::fromUtf8("Zapata-Mendizábal");
    f.nombre = QString::fromUtf8("Mª Carmen");
    f.numero = 1;
    f.codigo = QStringLiteral("G1");
    f.base = C("209999999999.79");
    f.provision = C("109999999999.99");
    f.suplidos = C("99999999999.99");
    f.total = C("419999999999.77");
    gv::InsertarFactura(app(), f);

    auto& w = Abrir(QStringLiteral("G|1|2"));
    ASSERT_EQ(w.NumeroFilas(), 1);
    // Widened by its amounts once shown, the window was fitted to the test's own screen again.
    EXPECT_EQ(w.width(), std::clamp(w.screen()->availableGeometry().width(), w.minimumWidth(), w.maximumWidth()));

    // Models a 1024x768 screen at the origin. The window is first grown to its maximum and then
    // fitted down by ScreenFit::fitted, keeping at least its minimum size.
    const QRect pantalla(0, 0, 1024, 768);
    w.resize(w.maximumSize());
    w.setGeometry(ScreenFit::fitted(QRect(pantalla.topLeft(), w.size()), pantalla, w.minimumSize()));
    QCoreApplication::processEvents();
    EXPECT_LE(w.width(), 1024);
    EXPECT_LE(w.height(), 768);
    QStyleOptionViewItem opcion;
    opcion.initFrom(w.Dg->viewport());
    opcion.font = w.Dg->font();
    opcion.fontMetrics = QFontMetrics(opcion.font);
    // Every column ends inside the viewport, and amount columns 6 to 9 are at least as wide as
    // their delegate's hint.
    for (int columna = 0; columna < 10; ++columna) {
        EXPECT_LE(w.Dg->columnViewportPosition(columna) + w.Dg->columnWidth(columna), w.Dg->viewport()->width())
            << columna;
        if (columna >= 6) {
            const QModelIndex i = w.Dg->model()->index(0, columna);
            EXPECT_LE(w.Dg->itemDelegate()->sizeHint(opcion, i).width(), w.Dg->columnWidth(columna))
                << w.Texto(0, columna).toStdString();
        }
    }
    EXPECT_EQ(w.Dg->horizontalScrollBar()->value(), 0);
    EXPECT_LE(w.Dg->geometry().right(), w.width());
    EXPECT_LE(w.CmOp[0]->geometry().right(), w.width()) << "Salir in sight";
    EXPECT_NEAR(w.CmOp[0]->geometry().right(), w.Dg->geometry().right(), 2);
    // The name columns gave way: at least one shows its name cut.
    bool cortado = false;
    // Columns 3 to 5 are the two surnames and the name.
    for (int columna = 3; columna <= 5; ++columna)
        cortado |= w.Dg->itemDelegate()->sizeHint(opcion, w.Dg->model()->index(0, columna)).width()
                   > w.Dg->columnWidth(columna);
    EXPECT_TRUE(cortado);
    // Cut names end in an ellipsis on the right.
    EXPECT_EQ(w.Dg->textElideMode(), Qt::ElideRight);
    ComprobarRotulos(w);
}

TEST_F(VerFacturaTest, AnEmptyRangeClosesAtOnce)
{
    // A first number equal to the next means no invoices: the window rejects and closes with no
    // message.
    auto& w = Abrir(QStringLiteral("A|20|20"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(prompter().shown().empty());

    // Text that does not parse also leaves the window closed.
    auto& w2 = Abrir(QStringLiteral("no es un resultado"));
    EXPECT_FALSE(w2.isVisible());
}

TEST_F(VerFacturaTest, HeaderClicksSortByTheFirstTenCharactersAndReverse)
{
    auto& w = Abrir(QStringLiteral("A|6|10"));
    // The first click on a column sorts it ascending.
    PulsarCabecera(3);
    EXPECT_EQ(w.ColumnaOrden(), 3);
    EXPECT_EQ(w.Orden(), QStringLiteral("ASC;"));
    // "Fernández " is all the two Fernández share: they keep the invoice order.
    EXPECT_EQ(Numeros(), (std::vector<qint64>{7, 8, 9, 6}));
    // A second click on the same column reverses the order.
    PulsarCabecera(3);
    EXPECT_EQ(w.Orden(), QStringLiteral("DESC;"));
    EXPECT_EQ(Numeros(), (std::vector<qint64>{6, 9, 8, 7}));

    // A new column starts ascending again: the totals -50, 0, 121 and 1234.5 give the order 7, 8,
    // 6, 9.
    w.OrdenarColumna(9);
    EXPECT_EQ(w.Orden(), QStringLiteral("ASC;"));
    EXPECT_EQ(Numeros(), (std::vector<qint64>{7, 8, 6, 9}));
    // Two calls on column 0 first sort ascending and then turn it to descending.
    w.OrdenarColumna(0);
    w.OrdenarColumna(0);
    EXPECT_EQ(Numeros(), (std::vector<qint64>{9, 8, 7, 6}));
}

TEST_F(VerFacturaTest, ModificarHandsTheInvoicesKeyToTheEntryWindow)
{
    RegistrarEntradas();
    auto& w = Abrir(QStringLiteral("A|6|10"));
    // Row 2 is invoice 8 in the opening order.
    w.IrAFila(2);
    w.CmOp[2]->click();
    EXPECT_EQ(w.ClaveFacturaEnviada, QStringLiteral("A|8"));
    EXPECT_EQ(w.VentanaEntradaPedida, QStringLiteral("EntradaFacturas"));
    // The key sits in CadenaFactura only while the entry window is open and is empty again
    // afterwards.
    EXPECT_TRUE(app().CadenaFactura.isEmpty());
    EXPECT_EQ(w.FilaActual(), 2);
    EXPECT_TRUE(w.Dg->hasFocus());

    // With MostrarCantidad "Sí", the window asked for is EntradaFacturasCan.
    app().MostrarCantidad = QStringLiteral("Sí");
    w.IrAFila(3);
    // Return on the grid does the same as Modificar.
    QTest::keyClick(w.Dg, Qt::Key_Return);
    EXPECT_EQ(w.ClaveFacturaEnviada, QStringLiteral("A|9"));
    EXPECT_EQ(w.VentanaEntradaPedida, QStringLiteral("EntradaFacturasCan"));
    EXPECT_EQ(abiertas, (QStringList{"EntradaFacturas A|8", "EntradaFacturasCan A|9"}));
    EXPECT_TRUE(app().CadenaFactura.isEmpty());

    // Esc closes the browser.
    QTest::keyClick(w.Dg, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Back from the entry window the list is read again: invoices deleted there go, and once none of the
// list is left the browser says so and closes.
TEST_F(VerFacturaTest, InvoicesDeletedInTheEntryWindowLeaveTheList)
{
    // The stub deletes these numbers of series A while the entry window is open.
    std::vector<int> borrar{6};
    prompter().onDialog(QStringLiteral("EntradaFacturas"), [&](QDialog&) {
        for (int n : borrar)
            app().BDFacturas->execute(
                QStringLiteral("DELETE FROM [Cabeceras] WHERE CanalFactura='A' AND NumeroFactura=?"), {n});
        return 0;
    });
    auto& w = Abrir(QStringLiteral("A|6|10"));
    // Opens the current row, invoice 6, which the stub deletes, and the list is read again.
    w.AbrirFactura();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Numeros(), (std::vector<qint64>{7, 8, 9}));

    // Deleting the rest leaves the list empty, so the browser shows the message and closes.
    borrar = {7, 8, 9};
    prompter().expect(QStringLiteral("No queda ninguna factura"));
    w.AbrirFactura();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompter().allAnswered());
}

TEST_F(VerFacturaTest, ImprimirPrintsEveryInvoiceInTheOrderShown)
{
    QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"),
                app().PathAplicacion + QStringLiteral("QOXMOD.INI"));
    // Gives each listed invoice a line so it has something to print.
    for (int n = 6; n <= 9; ++n)
        app().BDFacturas->execute(QStringLiteral("INSERT INTO [Lineas] (Asesor, Codigo, CanalFactura, NumeroFactura, "
                                                 "FechaLinea, DescripcionConcepto, ImporteConcepto) "
                                                 "VALUES (0, 'C', 'A', ?, '2023-06-30', 'Servicio', 10000)"),
                                  {n});
    auto& w = Abrir(QStringLiteral("A|6|10"));
    // Column 0 a second time turns the order to descending (9, 8, 7, 6), so row 1 is invoice 8.
    w.OrdenarColumna(0);
    w.IrAFila(1);
    // Sets a key beforehand so the test can check that printing leaves CadenaFactura empty.
    app().CadenaFactura = QStringLiteral("A|6");
    w.CmOp[1]->click();
    std::vector<QString> trabajos;
    for (const auto& j : t->impresion->jobs)
        trabajos.push_back(j.options.documentNames.value(0));
    // There is one job per invoice, in the order shown, named with the series, number and copy.
    EXPECT_EQ(trabajos, (std::vector<QString>{"Listado Factura A9 - Copia 1", "Listado Factura A8 - Copia 1",
                                              "Listado Factura A7 - Copia 1", "Listado Factura A6 - Copia 1"}));
    EXPECT_TRUE(app().CadenaFactura.isEmpty());
    // The current invoice stays, so it can still be opened.
    EXPECT_EQ(w.FilaActual(), 1);
    RegistrarEntradas();
    w.AbrirFactura();
    // The current row still points to invoice 8.
    EXPECT_EQ(w.ClaveFacturaEnviada, QStringLiteral("A|8"));

    w.CmOp[0]->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(VerFacturaTest, ImprimirToAFileKeepsEveryInvoiceInOneDocument)
{
    QFile::copy(SourceDir() + QStringLiteral("/data/programa/QOXMOD.INI"),
                app().PathAplicacion + QStringLiteral("QOXMOD.INI"));
    // Each line carries its invoice number in the description, so each PDF page can be matched to
    // its invoice.
    for (int n = 5; n <= 9; ++n)
        app().BDFacturas->execute(QStringLiteral("INSERT INTO [Lineas] (Asesor, Codigo, CanalFactura, NumeroFactura, "
                                                 "FechaLinea, DescripcionConcepto, ImporteConcepto) "
                                                 "VALUES (0, 'C', 'A', ?, '2023-06-30', ?, 10000)"),
                                  {n, QStringLiteral("Servicio de la factura %1").arg(n)});
    const QString pdf = t->folders.root() + QStringLiteral("facturas.pdf");
    ImprimirAPdf(app(), prompter(), pdf);
    // The range starts at 5 with nothing kept, so A5 is listed too.
    auto& w = Abrir(QStringLiteral("A|5|10"));
    ASSERT_EQ(Numeros(), (std::vector<qint64>{5, 6, 7, 8, 9}));
    w.CmOp[1]->click();

    const QStringList paginas = PaginasPdf(pdf);
    // Expects one page per invoice, all in the one file.
    ASSERT_EQ(paginas.size(), 5) << paginas.join(QStringLiteral("\n----\n")).toStdString();
    for (int n = 5; n <= 9; ++n)
        EXPECT_TRUE(paginas[n - 5].contains(QStringLiteral("Servicio de la factura %1").arg(n))) << n;
}

TEST_F(VerFacturaTest, TheBlankSeriesIsListedAndHandedOnAsStored)
{
    gv::Factura f;
    // The blank series is stored as two spaces, while the result asks for it as an empty series.
    f.canal = QStringLiteral("  ");
    f.numero = 1;
    f.fecha = QDate(2023, 1, 31);
    f.codigo = QStringLiteral("C001");
    gv::InsertarFactura(app(), f);
    auto& w = Abrir(QStringLiteral("|1|2"));
    ASSERT_EQ(Numeros(), std::vector<qint64>{1});
    RegistrarEntradas();
    w.AbrirFactura();
    // The key handed on drops the blanks, as ClaveFactura::Texto does.
    EXPECT_EQ(w.ClaveFacturaEnviada, QStringLiteral("|1"));
}

}  // namespace
