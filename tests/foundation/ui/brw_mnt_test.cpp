// The browse-and-pick window on small year databases: every kind of list, sorting, the find box,
// picking and cancelling, and the window's measures.

#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/presentar_error.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include "tests/support/ui/teclear.h"
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

namespace {


// Every amount inserted below goes through Currency before it is bound.
Currency Euros(double v) { return Currency::fromDouble(v); }

// Collects a column's displayed text row by row in the grid's current order, so a sort can be
// compared as one list.
QStringList Columna(const BrwMnt& w, int columna)
{
    QStringList r;
    for (int f = 0; f < w.NumeroFilas(); ++f)
        r << w.Texto(f, columna);
    return r;
}

class BrwMntTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Sets colour scheme 1 before any window opens, so the widget colours read back in the
        // tests have a known source in app().
        Tema::AsignaColorAPL(app(), 1);
        // Opens fresh databases under the test's temporary root; TearDown closes them.
        bd_fixture::AbrirDatos(app(), t->folders.root());
        Llenar();
    }
    void TearDown() override
    {
        // Closes the databases before the base teardown runs.
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }

    // The four flags fill the Maz, Nev, Qox and Duv columns in that order, as in the table in
    // Llenar; Apl5 is always zero.
    void Cliente(const char* codigo, const char* ap1, int apl1, int apl2, int apl3, int apl4)
    {
        app().BDGeneral->execute(
            QStringLiteral("INSERT INTO Contribuyentes (Codigo,Nif,Apellido1,Apellido2,Nombre,Apl1,"
                           "Apl2,Apl3,Apl4,Apl5) VALUES (?,?,?,?,?,?,?,?,?,0)"),
            {DbValue(codigo), DbValue("12345678Z"), DbValue(ap1), DbValue("Segundo"), DbValue("Nom"),
             DbValue(apl1), DbValue(apl2), DbValue(apl3), DbValue(apl4)});
    }
    // The surname is stored on the invoice itself, and that stored surname is what the surname
    // search matches.
    void Factura(int asesor, const char* canal, int numero, QDate fecha, const char* codigo,
                 const char* ap1, double total)
    {
        app().BDFacturas->execute(
            QStringLiteral("INSERT INTO Cabeceras (Asesor,CanalFactura,NumeroFactura,FechaFactura,"
                           "Codigo,Apellido1,Apellido2,Nombre,TotalFactura) VALUES (?,?,?,?,?,?,?,?,?)"),
            {DbValue(asesor), DbValue(canal), DbValue(numero), DbValue(fecha), DbValue(codigo),
             DbValue(ap1), DbValue("Segundo"), DbValue("Nom"), DbValue(Euros(total))});
    }
    // Periodicidad is always 'M'; ret and iva are the Sí/No flags that the full concept lists
    // return last.
    void Concepto(int asesor, const char* concepto, const char* descripcion, double importe,
                  double suplidos, const char* ret, const char* iva, double cantidad)
    {
        app().BDFacturas->execute(
            QStringLiteral("INSERT INTO ConceptosGenerales (Asesor,Concepto,DescripcionConcepto,"
                           "ImporteConcepto,ImporteSuplidos,AplicaRetencion,AplicaIva,Periodicidad,"
                           "Cantidad) VALUES (?,?,?,?,?,?,?,'M',?)"),
            {DbValue(asesor), DbValue(concepto), DbValue(descripcion), DbValue(Euros(importe)),
             DbValue(Euros(suplidos)), DbValue(ret), DbValue(iva), DbValue(Euros(cantidad))});
    }
    // Always firm 0, with no supplements; descuento fills the discount percentage shown as "%Des".
    void ConceptoCliente(const char* codigo, const char* concepto, double importe, double descuento)
    {
        app().BDFacturas->execute(
            QStringLiteral("INSERT INTO ConceptosCliente (Asesor,Codigo,Concepto,"
                           "ImporteParticularConcepto,PorcentajeDescuento,ImporteSuplidos,Periodicidad)"
                           " VALUES (0,?,?,?,?,0,'M')"),
            {DbValue(codigo), DbValue(concepto), DbValue(Euros(importe)), DbValue(Euros(descuento))});
    }
    // Every incident gets an amount of 20 and no provision; a null QDate leaves the date empty.
    void Incidencia(const char* codigo, const char* concepto, QDate fecha, const char* descripcion)
    {
        app().BDFacturas->execute(
            QStringLiteral("INSERT INTO Incidencias (Asesor,Codigo,Concepto,FechaIncidencia,"
                           "DescripcionConcepto,ImporteConcepto,ImporteProvision,ImporteSuplidos,"
                           "AplicaIVA,AplicaRetencion) VALUES (0,?,?,?,?,?,0,0,'No','No')"),
            {DbValue(codigo), DbValue(concepto), DbValue(fecha), DbValue(descripcion),
             DbValue(Euros(20))});
    }
    // The codes are inserted out of order, so the list has to sort them as numbers: 1, 2, 10.
    void Banco(int codigo, const char* nombre)
    {
        app().BDFacturas->execute(
            QStringLiteral("INSERT INTO Bancos (Asesor,CodigoBanco,Nif,NombreBanco) VALUES (0,?,?,?)"),
            {DbValue(codigo), DbValue("A12345678"), DbValue(nombre)});
    }

    // Each database gets one transaction for all its inserts, committed once at the end.
    void Llenar()
    {
        Transaction general(*app().BDGeneral);
        Transaction facturas(*app().BDFacturas);
        //       code   first surname  Maz Nev Qox Duv
        Cliente("A01", "Álvarez", 1, 0, 1, 0);
        // The quote in D'Ors is what the searches below must handle as plain text.
        Cliente("B02", "D'Ors", 0, 0, 1, 0);
        // The lower-case code b10 must sort between B02 and N01, which shows that case is ignored.
        Cliente("b10", "García", 1, 0, 1, 0);
        Cliente("N01", "Núñez", 0, 0, 1, 0);
        // Ñ01 must sort after N01 and before O01.
        Cliente("Ñ01", "Ñandú", 0, 0, 1, 0);
        // O01 is the only client not flagged Qox, so only the all-clients list shows it.
        Cliente("O01", "Ortega", 0, 1, 0, 0);
        Cliente("Z99", "Zamora", 0, 0, 1, 1);

        Factura(0, "A", 1, QDate(2023, 1, 15), "A01", "Álvarez", 9);
        Factura(0, "A", 2, QDate(2023, 2, 10), "B02", "D'Ors", 1000);
        Factura(0, "A", 10, QDate(2023, 3, 5), "b10", "García", 600);
        // The same client with the surname in capitals, on another channel; the surname search
        // must still find it.
        Factura(0, "B", 1, QDate(2023, 1, 20), "b10", "GARCÍA", 250.5);
        Factura(0, "C", 5, QDate(2023, 4, 1), "N01", "Núñez", 75);
        // Firm 1's rows must never appear in firm 0's lists.
        Factura(1, "A", 3, QDate(2023, 4, 2), "A01", "Álvarez", 1);  // another firm

        // The '|' in this description tests that returned fields keep their places.
        Concepto(0, "C01", "Contabilidad | mensual", 120.5, 10, "Sí", "Sí", 2);
        Concepto(0, "C02", "Declaración de la renta", 80, 0, "No", "Sí", 1);
        // Code 0003 sorts before C01 as text.
        Concepto(0, "0003", "Nóminas", 1234.5, 0, "Sí", "No", 1);
        Concepto(1, "C99", "Otra asesoría", 1, 1, "No", "No", 1);

        ConceptoCliente("B02", "C02", 90, 5);
        ConceptoCliente("B02", "C01", 100, 0);
        ConceptoCliente("A01", "C01", 110, 0);

        Incidencia("B02", "X1", QDate(2023, 3, 1), "Visita");
        // An incident with no date shows an empty date.
        Incidencia("B02", "A5", QDate(), "Llamada");
        Incidencia("B02", "X3", QDate(2023, 5, 10), "Gestión");
        Incidencia("A01", "X2", QDate(2023, 2, 2), "Otra");

        Banco(2, "Banco Dos");
        Banco(10, "Caja Diez");
        Banco(1, "Banco Uno");
        general.commit();
        facturas.commit();
    }

    // Opens a list, lets `accion` act on the window and returns BrwLlamada's result.
    QString Abrir(const QString& tipo, const QString& codigo, const std::function<int(BrwMnt&)>& accion)
    {
        // The prompter calls this for the BrwMnt dialog in place of a user; the cast gives accion
        // the list's own members.
        prompter().onDialog(QStringLiteral("BrwMnt"),
                            [&](QDialog& d) { return accion(static_cast<BrwMnt&>(d)); });
        return RutinasMnt::BrwLlamada(app(), tipo, codigo);
    }

    qint64 ContadorDe(const char* concepto)
    {
        // Contador is not set by the inserts, so tests look it up rather than fix it.
        return app().BDFacturas->scalar(QStringLiteral("SELECT Contador FROM Incidencias WHERE Concepto=?"),
                                        {DbValue(concepto)}).toInt64();
    }
};

// ---- Each kind -------------------------------------------------------------------------------

TEST_F(BrwMntTest, EveryKindListsItsRowsAndReturnsTheKeyItsCallerExpects)
{
    // The incident list returns the Contador, so the expected value is read before the case table
    // is built.
    const QString incidenciaA5 = QString::number(ContadorDe("A5"));
    struct Caso {
        const char* tipo;
        const char* codigo;
        const char* titulo;
        QStringList primeraColumna;
        int fila;  // the row picked
        QString valor;
    };
    // Worked cases: EntradaDatos lists only clients flagged Qox, without O01; the code "a" keeps
    // only channel A, and "B10" finds b10, so case is ignored; invoice keys come back as
    // channel|number; the full concept lists return code, description, amount, supplements and
    // both flags, with the quantity after the description for ConceptosGenTCan.
    const QList<Caso> casos = {
        {"EntradaDatos", "", "Búsqueda de Clientes (Sólo de la aplicación QOX)",
         {"A01", "B02", "b10", "N01", "Ñ01", "Z99"}, 2, "b10"},
        {"EntradaDatosT", "", "Búsqueda de Clientes (Todos)",
         {"A01", "B02", "b10", "N01", "Ñ01", "O01", "Z99"}, 5, "O01"},
        {"EntradaDatosMaz", "", "Búsqueda de Clientes (Sólo de la aplicación MAZ)", {"A01", "b10"}, 0,
         "A01"},
        {"EntradaFacNumero", "", "Búsqueda por número de factura", {"A", "A", "A", "B", "C"}, 2, "A|10"},
        {"EntradaFacNumero", "a", "Búsqueda por número de factura", {"A", "A", "A"}, 1, "A|2"},
        {"EntradaFacCodigo", "B10", "Búsqueda por código de cliente", {"A", "B"}, 1, "B|1"},
        {"EntradaFacNombre", "garcia", "Búsqueda por 1º Apellido del cliente", {"A", "B"}, 0, "A|10"},
        {"EntradaFacNombre", "D'Ors", "Búsqueda por 1º Apellido del cliente", {"A"}, 0, "A|2"},
        {"ConceptosGen", "", "Búsqueda de Conceptos Generales", {"0003", "C01", "C02"}, 1, "C01"},
        {"ConceptosGenT", "", "Búsqueda de Conceptos Generales", {"0003", "C01", "C02"}, 0,
         "0003|Nóminas|1234,5|0|Sí|No"},
        {"ConceptosGenTCan", "", "Búsqueda de Conceptos Generales", {"0003", "C01", "C02"}, 2,
         "C02|Declaración de la renta|1|80|0|No|Sí"},
        {"ConceptosCli", "B02", "Búsqueda de Conceptos del Cliente", {"C01", "C02"}, 1, "C02"},
        {"Incidencias", "B02", "Búsqueda de Incidencias", {"A5", "X1", "X3"}, 0, incidenciaA5},
        {"Bancos", "", "Búsqueda de Bancos", {"1", "2", "10"}, 2, "10"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.codigo);
        QStringList vistas;
        QString titulo;
        const QString r = Abrir(QString::fromUtf8(c.tipo), QString::fromUtf8(c.codigo), [&](BrwMnt& w) {
            vistas = Columna(w, 0);
            titulo = w.windowTitle();
            EXPECT_EQ(w.Tag, QString::fromUtf8(c.tipo));
            // Picks a row and accepts it as a user would; the dialog's result becomes accion's
            // return.
            w.IrAFila(c.fila);
            w.RetornaValor();
            return w.result();
        });
        EXPECT_EQ(vistas, c.primeraColumna);
        EXPECT_EQ(titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(r, c.valor);
        // The value comes back only as BrwLlamada's return; app().ValorRetorno stays empty.
        EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    }
    // The twelve distinct kinds in the cases are all the registered ones, so adding a kind breaks
    // this count until it gets a case.
    EXPECT_EQ(Brw::TiposBrw().size(), 12);
}

TEST_F(BrwMntTest, ColumnsShowTheirCaptionsFormatsAndMarks)
{
    Abrir(QStringLiteral("EntradaDatosT"), {}, [](BrwMnt& w) {
        const QStringList titulos = {"Código", "DNI", "Primer apellido", "Segundo apellido", "Nombre",
                                     "Maz", "Nev", "Qox", "Duv"};
        for (int i = 0; i < titulos.size(); ++i)
            EXPECT_EQ(w.DbGrid->model()->headerData(i, Qt::Horizontal).toString(), titulos[i]);
        EXPECT_EQ(w.DbGrid->model()->columnCount(), 9);  // vA5 is read but not shown
        // A set flag shows this single character and an unset one shows nothing.
        const QString x = QString(QChar(0x00D7));
        // Qox: every client but O01; Maz: A01 and b10.
        EXPECT_EQ(Columna(w, 7), (QStringList{x, x, x, x, x, "", x}));
        EXPECT_EQ(Columna(w, 5), (QStringList{x, "", x, "", "", "", ""}));
        EXPECT_EQ(Columna(w, 6), (QStringList{"", "", "", "", "", x, ""}));
        return 0;
    });
    Abrir(QStringLiteral("EntradaFacNumero"), {}, [](BrwMnt& w) {
        // Invoice dates show only day and month; amounts use a dot for thousands and a comma with
        // two decimals, so 1000 shows as 1.000,00 and 250.5 as 250,50.
        EXPECT_EQ(w.Texto(1, 1), "2");
        EXPECT_EQ(w.Texto(1, 2), "10-02");
        EXPECT_EQ(w.Texto(1, 6), "1.000,00");
        EXPECT_EQ(w.Texto(3, 6), "250,50");
        EXPECT_EQ(w.DbGrid->model()->headerData(1, Qt::Horizontal).toString(), "Nº Factura");
        // Amount cells are right-aligned.
        EXPECT_EQ(w.DbGrid->model()->index(0, 6).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                      & Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
        return 0;
    });
    Abrir(QStringLiteral("ConceptosCli"), QStringLiteral("B02"), [](BrwMnt& w) {
        EXPECT_EQ(w.Texto(0, 1), "Contabilidad | mensual");  // from the general concept
        EXPECT_EQ(w.Texto(1, 2), "90,00");
        EXPECT_EQ(w.Texto(1, 4), "5,00");
        // The captions keep their trailing spaces exactly as given.
        EXPECT_EQ(w.DbGrid->model()->headerData(2, Qt::Horizontal).toString(), "Importe    ");
        EXPECT_EQ(w.DbGrid->model()->headerData(4, Qt::Horizontal).toString(), "%Des ");
        return 0;
    });
    Abrir(QStringLiteral("Incidencias"), QStringLiteral("B02"), [](BrwMnt& w) {
        // Rows come in concept order, and A5, having no date, shows an empty cell.
        EXPECT_EQ(Columna(w, 2), (QStringList{"", "01-03-2023", "10-05-2023"}));
        EXPECT_EQ(w.Texto(0, 3), "20,00");
        EXPECT_EQ(w.DbGrid->model()->headerData(5, Qt::Horizontal).toString(), "Provisión   ");
        return 0;
    });
}

TEST_F(BrwMntTest, ConceptFieldsKeepTheirPlacesWhenADescriptionHoldsTheSeparator)
{
    // Row 1 is C01, whose description holds a '|'; it comes back with each '|' turned into '/', so
    // splitting on '|' still gives six fields, or seven with the quantity.
    for (const char* tipo : {"ConceptosGenT", "ConceptosGenTCan"}) {
        const QString r = Abrir(QString::fromUtf8(tipo), {}, [](BrwMnt& w) {
            w.IrAFila(1);
            w.RetornaValor();
            return 1;
        });
        const QStringList partes = r.split(QLatin1Char('|'));
        const bool conCantidad = QString::fromUtf8(tipo) == u"ConceptosGenTCan";
        ASSERT_EQ(partes.size(), conCantidad ? 7 : 6) << r.toStdString();
        EXPECT_EQ(partes[0], "C01");
        EXPECT_EQ(partes[1], "Contabilidad / mensual");
        if (conCantidad) {
            EXPECT_EQ(partes[2], "2");
        }
        // The amount comes back as 120,5 here, not in the grid's two-decimal form.
        EXPECT_EQ(partes.mid(conCantidad ? 3 : 2), (QStringList{"120,5", "10", "Sí", "Sí"}));
    }
    // Each '|' is swapped for '/', including doubled ones.
    EXPECT_EQ(Brw::TextoUnible(QStringLiteral("a|b||c")), "a/b//c");
}

// ---- Typed codes never change what a list selects ----------------------------------------------

TEST_F(BrwMntTest, CodesWithQuotesAndWildcardsSelectOnlyWhatTheyName)
{
    struct Caso {
        const char* tipo;
        const char* codigo;
        QStringList claves;  // empty: nothing to show
    };
    // In these patterns * stands for any run, ? for one character, and [..] or [!..] for a set;
    // '%' and quotes are plain text, so the injected SQL fragments just match nothing.
    const QList<Caso> casos = {
        {"EntradaFacNombre", "gar*", {"A|10", "B|1"}},
        {"EntradaFacNombre", "?'ORS", {"A|2"}},
        {"EntradaFacNombre", "[a-c]*", {"A|1"}},        // Álvarez: accents aside
        {"EntradaFacNombre", "[!a-m]*", {"C|5"}},
        {"EntradaFacNombre", "N*", {"C|5"}},
        {"EntradaFacNombre", "G%", {}},                  // % is no wildcard here
        {"EntradaFacNombre", "García", {"A|10", "B|1"}},
        {"EntradaFacNombre", "x' OR '1'='1", {}},
        {"EntradaFacNumero", "A' OR 'x'='x", {}},
        {"EntradaFacCodigo", "' OR 1=1 --", {}},
        {"ConceptosCli", "B02' OR '1'='1", {}},
        {"Incidencias", "B02' OR Codigo<>'", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.codigo);
        QStringList claves;
        // An empty result is told with this message, so the expectation has to be queued before
        // the list is opened.
        if (c.claves.isEmpty())
            prompter().expect(QStringLiteral("No existe información a presentar."), MsgAnswer::Ok,
                              QStringLiteral("Buscar"));
        Abrir(QString::fromUtf8(c.tipo), QString::fromUtf8(c.codigo), [&](BrwMnt& w) {
            // Keys are the first two columns joined by '|', which for invoices is channel|number.
            for (int f = 0; f < w.NumeroFilas(); ++f)
                claves << w.Texto(f, 0) + "|" + w.Texto(f, 1);
            return 0;
        });
        EXPECT_EQ(claves, c.claves);
        // Every queued message was shown, so an empty case really did report that it had nothing
        // to show.
        EXPECT_TRUE(prompter().allAnswered());
    }
}

TEST(BrwPatron, PatternsMatchTheWholeTextAsTheDatabasesCompareText)
{
    struct Caso {
        const char* patron;
        const char* texto;
        bool coincide;
    };
    const Caso casos[] = {
        {"garcia", "GARCÍA", true}, {"gar*", "García", true},  {"gar", "García", false},
        {"*ez", "Núñez", true},     {"n?nez", "Núñez", false}, {"n??ez", "Núñez", true},
        {"ñ*", "Núñez", false},     {"ñ*", "ñandú", true},     {"a#", "A7", true},
        {"a#", "AB", false},        {"[*]*", "*x", true},      {"[*]*", "x", false},
        {"50%", "50%", true},       {"50%", "500", false},     {"a_b", "axb", false},
        {"*", "", true},            {"d'ors", "D'Ors  ", true}, {"[", "[", true},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Brw::CoincidePatron(QString::fromUtf8(c.patron), QString::fromUtf8(c.texto)), c.coincide)
            << c.patron << " ~ " << c.texto;
    }
}

// ---- Opening ---------------------------------------------------------------------------------

TEST_F(BrwMntTest, AClientListOpensOnTheFirstCodeAtOrAboveTheOneGiven)
{
    struct Caso {
        const char* tipo;
        const char* codigo;
        const char* fila;
    };
    // The given code moves the list to the first code at or above it, ignoring case: "b05" lands
    // on b10, "N02" on Ñ01 because Ñ sorts after N, and "ZZZ" ends on the last row, Z99.
    const Caso casos[] = {
        {"EntradaDatos", "", "A01"},    {"EntradaDatos", "B", "B02"},   {"EntradaDatos", "b05", "b10"},
        {"EntradaDatos", "N02", "Ñ01"}, {"EntradaDatos", "ZZZ", "Z99"}, {"EntradaDatosT", "o", "O01"},
        {"EntradaDatosMaz", "b", "A01"},  // this kind does not position
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.codigo);
        QString actual;
        QString pista;
        Abrir(QString::fromUtf8(c.tipo), QString::fromUtf8(c.codigo), [&](BrwMnt& w) {
            actual = w.Texto(w.FilaActual(), 0);
            pista = w.Text1->text();
            return 0;
        });
        EXPECT_EQ(actual, QString::fromUtf8(c.fila));
        EXPECT_EQ(pista, BrwMnt::Pista);  // the hint does not move the row
    }
}

TEST_F(BrwMntTest, ActivationSetsTheHintsAndTheSortColumnName)
{
    Abrir(QStringLiteral("Bancos"), {}, [this](BrwMnt& w) {
        EXPECT_EQ(w.Lb[0]->text(), BrwMnt::TextoAyuda);
        EXPECT_EQ(w.Text1->text(), BrwMnt::Pista);
        // TextoDatos begins with the sort column's caption, which for banks is Código.
        EXPECT_TRUE(w.TextoDatos().startsWith(QStringLiteral("Código ")));
        EXPECT_EQ(w.Text1->toolTip(), QStringLiteral(" Buscar un valor por Código "));
        EXPECT_EQ(ColorTextoDe(w.Text1), app().ColorTextoCampo);
        EXPECT_EQ(ColorFondoDe(w.Text1), app().ColorCampo);
        EXPECT_EQ(ColorFondoDe(w.Lb[0]), app().ColorTexto);
        EXPECT_EQ(ColorFondoDe(w.DbGrid), app().ColorFondo);

        // Entering the find box clears the hint without moving the row.
        w.IrAFila(2);
        // The focus-in event is sent directly, so the window need not be shown.
        QFocusEvent entrada(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(w.Text1, &entrada);
        EXPECT_TRUE(w.Text1->text().isEmpty());
        EXPECT_EQ(w.FilaActual(), 2);
        return 0;
    });
}

TEST_F(BrwMntTest, MeasuresFollowTheColumnsAndTheRowsBetweenFiveAndTwentySeven)
{
    const QList<ColumnaBrw> columnas = Brw::EspecBrwDe(QStringLiteral("EntradaDatos"), {})->columnas;
    struct Caso {
        int filas;
        int visibles;
    };
    // Visible rows are the row count kept within 5 and 27: 0 and 3 give 5, and 100 gives 27. For 6
    // rows the grid is 570 + 270 × 6 = 2190 and the window is 2190 + 615 = 2805.
    for (const Caso c : {Caso{0, 5}, Caso{3, 5}, Caso{6, 6}, Caso{27, 27}, Caso{100, 27}}) {
        const MedidasBrw m = Brw::CalcularMedidas(columnas, c.filas);
        EXPECT_EQ(m.filasVisibles, c.visibles) << c.filas;
        EXPECT_EQ(m.altoRejilla, 570 + 270 * c.visibles);
        EXPECT_EQ(m.altoVentana, m.altoRejilla + 345 + 240 + 30);
    }
    const MedidasBrw m = Brw::CalcularMedidas(columnas, 3);
    // The EntradaDatos column widths, 1400 + 1400 + 2500 + 2500 + 2000, plus 555 and 150, give
    // 10505; the window adds 100 more.
    EXPECT_EQ(m.anchoRejilla, 555 + 1400 + 1400 + 2500 + 2500 + 2000 + 150);
    EXPECT_EQ(m.anchoVentana, m.anchoRejilla + 100);
    // With the limits passed here, 40 rows are cut to 23 visible.
    EXPECT_EQ(Brw::CalcularMedidas(columnas, 40, 5, 23, 240).filasVisibles, 23);

    Abrir(QStringLiteral("EntradaDatos"), {}, [](BrwMnt& w) {
        // EntradaDatos has six rows, which is within the bounds, so all six show.
        EXPECT_EQ(w.Medidas().filasVisibles, 6);
        // The window and the grid take their pixel sizes from the same measures through Pixeles.
        EXPECT_EQ(w.size(), QSize(Pixeles(w.Medidas().anchoVentana), Pixeles(w.Medidas().altoVentana)));
        EXPECT_EQ(w.DbGrid->columnWidth(0), Pixeles(1400));
        EXPECT_EQ(w.DbGrid->verticalHeader()->defaultSectionSize(), Pixeles(270));
        return 0;
    });
}

// ---- Sorting and searching -------------------------------------------------------------------

TEST_F(BrwMntTest, HeaderClicksSortAndTheFindBoxSeeksTheNearestRowAtOrAboveTheValue)
{
    Abrir(QStringLiteral("EntradaFacNumero"), {}, [](BrwMnt& w) {
        // The first click on the opening column reverses it.
        w.OrdenarColumna(0);
        EXPECT_TRUE(w.Descendente());
        EXPECT_EQ(Columna(w, 0), (QStringList{"C", "B", "A", "A", "A"}));

        // Another column keeps the direction; a second click on it reverses it.
        w.OrdenarColumna(1);
        EXPECT_EQ(Columna(w, 1), (QStringList{"10", "5", "2", "1", "1"}));
        w.OrdenarColumna(1);
        EXPECT_FALSE(w.Descendente());
        EXPECT_EQ(Columna(w, 1), (QStringList{"1", "1", "2", "5", "10"}));
        // A third click on column 1 makes it descending again, which the searches below rely on.
        w.OrdenarColumna(1);
        EXPECT_EQ(w.ColumnaOrden(), 1);
        EXPECT_TRUE(w.TextoDatos().startsWith(QStringLiteral("Nº Factura ")));
        // Sorting also moves the grid's current cell to the sorted column.
        EXPECT_EQ(w.DbGrid->currentIndex().column(), 1);

        // Descending: the last row at or above the value.
        w.Escribir(QStringLiteral("3"));
        // Descending 10, 5, 2, 1, 1: the rows at or above 3 are 10 and 5, and the last of them, 5,
        // is the nearest.
        EXPECT_EQ(w.Texto(w.FilaActual(), 1), "5");
        w.Escribir(QStringLiteral("11"));  // nothing at or above: the row stays
        EXPECT_EQ(w.Texto(w.FilaActual(), 1), "5");
        // An empty find box goes back to the first row.
        w.Escribir(QString());
        EXPECT_EQ(w.FilaActual(), 0);

        // Amounts compare as amounts, not as their text.
        w.OrdenarColumna(6);
        // Sorted as the numbers 1000, 600, 250.5, 75, 9; as text, "9,00" would come first.
        EXPECT_EQ(Columna(w, 6), (QStringList{"1.000,00", "600,00", "250,50", "75,00", "9,00"}));
        w.OrdenarColumna(6);
        EXPECT_EQ(Columna(w, 6), (QStringList{"9,00", "75,00", "250,50", "600,00", "1.000,00"}));
        // Ascending: 500 finds the first amount at or above it, 600; 250,6 is just over 250,50, so
        // it also lands on 600; "1.000" is read with its thousands dot.
        w.Escribir(QStringLiteral("500"));
        EXPECT_EQ(w.Texto(w.FilaActual(), 6), "600,00");
        w.Escribir(QStringLiteral("250,6"));
        EXPECT_EQ(w.Texto(w.FilaActual(), 6), "600,00");
        w.Escribir(QStringLiteral("1.000"));
        EXPECT_EQ(w.Texto(w.FilaActual(), 6), "1.000,00");
        // Text that is not an amount leaves the row where it was.
        w.Escribir(QStringLiteral("abc"));
        EXPECT_EQ(w.Texto(w.FilaActual(), 6), "1.000,00");

        // The date column sorts by date and is not searched.
        w.OrdenarColumna(2);
        EXPECT_EQ(Columna(w, 2), (QStringList{"15-01", "20-01", "10-02", "05-03", "01-04"}));
        // Sorting by this invoice date column turns the find box off; sorting column 3 turns it on
        // again.
        EXPECT_FALSE(w.Text1->isEnabled());
        w.OrdenarColumna(3);
        EXPECT_TRUE(w.Text1->isEnabled());
        return 0;
    });
}

TEST_F(BrwMntTest, TextSortsAndSearchesIgnoreCaseAndAccentsAndPutÑAfterN)
{
    Abrir(QStringLiteral("EntradaDatosT"), {}, [](BrwMnt& w) {
        w.OrdenarColumna(2);
        // Accents and case are ignored, but Ñ sorts as its own letter between N and O.
        EXPECT_EQ(Columna(w, 2), (QStringList{"Álvarez", "D'Ors", "García", "Núñez", "Ñandú", "Ortega",
                                              "Zamora"}));
        struct Caso {
            const char* escrito;
            const char* fila;
        };
        // "nz" is past "Núñez", since u comes before z, so it lands on Ñandú; "ñ" finds Ñandú, not
        // Núñez.
        for (const Caso c : {Caso{"alv", "Álvarez"}, Caso{"d'o", "D'Ors"}, Caso{"GARCIA", "García"},
                             Caso{"nz", "Ñandú"}, Caso{"ñ", "Ñandú"}, Caso{"o", "Ortega"}}) {
            w.Escribir(QString::fromUtf8(c.escrito));
            EXPECT_EQ(w.Texto(w.FilaActual(), 2), QString::fromUtf8(c.fila)) << c.escrito;
        }
        // Flag columns sort by the flag and switch the find box off.
        w.OrdenarColumna(6);
        EXPECT_EQ(w.Texto(w.NumeroFilas() - 1, 0), "O01");
        EXPECT_FALSE(w.Text1->isEnabled());
        return 0;
    });

    // Typed through the keyboard, with Ñ and a quote.
    const QString r = Abrir(QStringLiteral("EntradaDatos"), {}, [](BrwMnt& w) {
        // Shown so that the typed keys reach the find box.
        w.show();
        w.OrdenarColumna(2);
        w.Text1->clear();
        // Typed as key events, so the find box reacts as it would to a user, Ñ included.
        Teclear(w.Text1, QStringLiteral("Ñ"));
        EXPECT_EQ(w.Texto(w.FilaActual(), 2), "Ñandú");
        w.Text1->clear();
        Teclear(w.Text1, QStringLiteral("d'"));
        EXPECT_EQ(w.Texto(w.FilaActual(), 2), "D'Ors");
        // Return in the find box accepts the current row, whose code is B02.
        QTest::keyClick(w.Text1, Qt::Key_Return);
        return w.result();
    });
    EXPECT_EQ(r, "B02");
}

TEST_F(BrwMntTest, DescriptionsSortByTheirFirstFifteenCharacters)
{
    Concepto(0, "C05", "Contabilidad | anual", 1, 1, "No", "No", 1);  // same first 15 as C01
    Abrir(QStringLiteral("ConceptosGen"), {}, [](BrwMnt& w) {
        w.OrdenarColumna(1);
        // C01 and C05 tie on their first fifteen characters and C01 stays ahead; "Declaración" and
        // "Nóminas" follow.
        EXPECT_EQ(Columna(w, 0), (QStringList{"C01", "C05", "C02", "0003"}));
        w.Escribir(QStringLiteral("Contabilidad | n"));  // the find compares the whole text
        // In full, "…| n" is above both "…| mensual" and "…| anual", so the first row at or above
        // it is C02.
        EXPECT_EQ(w.Texto(w.FilaActual(), 0), "C02");
        return 0;
    });
}

TEST_F(BrwMntTest, ADateColumnSeeksOnlyOnceTheTextIsAValidDate)
{
    Abrir(QStringLiteral("Incidencias"), QStringLiteral("B02"), [](BrwMnt& w) {
        w.OrdenarColumna(2);  // ascending: the incident without a date first
        EXPECT_EQ(Columna(w, 2), (QStringList{"", "01-03-2023", "10-05-2023"}));
        w.IrAFila(1);
        // Partial dates, and impossible ones such as 31-02-2023, leave the row where it is.
        for (const char* parcial : {"0", "01-0", "01-04-2", "31-02-2023"}) {
            w.Escribir(QString::fromUtf8(parcial));
            EXPECT_EQ(w.FilaActual(), 1) << parcial;
        }
        // 1 April 2023 is past 1 March, so the nearest date at or above it is 10-05-2023, row 2.
        w.Escribir(QStringLiteral("01-04-2023"));
        EXPECT_EQ(w.FilaActual(), 2);
        // A short form with slashes and a two-digit year is accepted: 1 March 2023 is row 1.
        w.Escribir(QStringLiteral("1/3/23"));
        EXPECT_EQ(w.FilaActual(), 1);
        w.Escribir(QStringLiteral("15-06"));  // this year, later than every incident: the row stays
        EXPECT_EQ(w.FilaActual(), 1);
        return 0;
    });
}

// ---- Picking and cancelling ------------------------------------------------------------------

TEST_F(BrwMntTest, EnterAndDoubleClickPickEscCancelsAndHomeEndWheelMove)
{
    struct Caso {
        const char* nombre;
        std::function<void(BrwMnt&)> accion;
        QString esperado;
    };
    const QList<Caso> casos = {
        {"Enter on the grid",
         [](BrwMnt& w) {
             // End then Return picks the last bank, code 10.
             QTest::keyClick(w.DbGrid, Qt::Key_End);
             QTest::keyClick(w.DbGrid, Qt::Key_Return);
         },
         "10"},
        {"Home on the grid",
         [](BrwMnt& w) {
             w.IrAFila(2);
             // Home goes back to row 0 from row 2; the keypad Enter picks like Return.
             QTest::keyClick(w.DbGrid, Qt::Key_Home);
             QTest::keyClick(w.DbGrid, Qt::Key_Enter);
         },
         "1"},
        {"double click",
         [](BrwMnt& w) {
             // Row 1 holds bank 2; the single click makes it current and the double click picks
             // it.
             const QRect r = w.DbGrid->visualRect(w.DbGrid->model()->index(1, 2));
             QTest::mouseClick(w.DbGrid->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(w.DbGrid->viewport(), Qt::LeftButton, {}, r.center());
         },
         "2"},
        {"Esc on the grid", [](BrwMnt& w) { QTest::keyClick(w.DbGrid, Qt::Key_Escape); }, ""},
        {"Esc in the find box", [](BrwMnt& w) { QTest::keyClick(w.Text1, Qt::Key_Escape); }, ""},
        {"Enter in the find box",
         [](BrwMnt& w) {
             // Typing 2 finds bank code 2, which Return in the find box then picks.
             w.Escribir(QStringLiteral("2"));
             QTest::keyClick(w.Text1, Qt::Key_Return);
         },
         "2"},
        {"wheel and the bar's buttons",
         [](BrwMnt& w) {
             auto girar = [&](int delta) {
                 QWheelEvent e(QPointF(10, 30), QPointF(10, 30), QPoint(), QPoint(0, delta), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
                 QCoreApplication::sendEvent(w.DbGrid->viewport(), &e);
             };
             girar(120);  // at the first row: stays
             EXPECT_EQ(w.FilaActual(), 0);
             // Each step down moves one row.
             girar(-120);
             girar(-120);
             EXPECT_EQ(w.FilaActual(), 2);
             w.MoverData(QStringLiteral("SIG"));  // at the last row: stays
             EXPECT_EQ(w.FilaActual(), 2);
             // The two bar buttons leave the list on row 1, bank 2, which RetornaValor returns.
             w.DtBrwBoton[0]->click();
             w.DtBrwBoton[2]->click();
             w.RetornaValor();
         },
         "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Confirms the handler ran, so an empty result comes from the action and not from a window
        // that never opened.
        bool mostrada = false;
        const QString r = Abrir(QStringLiteral("Bancos"), {}, [&](BrwMnt& w) {
            w.show();
            c.accion(w);
            mostrada = true;
            return w.result();
        });
        EXPECT_TRUE(mostrada);
        EXPECT_EQ(r, c.esperado);
        EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    }
}

TEST_F(BrwMntTest, UnknownKindsEmptyListsAndDatabaseFailuresGiveAnEmptyResult)
{
    // An unregistered kind is told with this message and gives an empty result.
    prompter().expect(QStringLiteral("Clientes no tiene definido el Brw"));
    EXPECT_EQ(RutinasMnt::BrwLlamada(app(), QStringLiteral("Clientes"), {}), "");

    prompter().expect(QStringLiteral("No existe información a presentar."), MsgAnswer::Ok,
                      QStringLiteral("Buscar"));
    // Z99 has no incidents, so the empty-list message is shown instead.
    EXPECT_EQ(RutinasMnt::BrwLlamada(app(), QStringLiteral("Incidencias"), QStringLiteral("Z99")), "");

    prompter().allowErrorReports();
    // Dropping the invoice database makes the query fail; the failure goes to one error report
    // carrying the module and routine names, and no list window is shown.
    app().BDFacturas.reset();
    EXPECT_EQ(RutinasMnt::BrwLlamada(app(), QStringLiteral("Bancos"), {}), "");
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, "Rutinas de Mantenimiento");
    EXPECT_EQ(prompter().errorReports()[0].routine, "BrwLlamada%()");
    EXPECT_FALSE(prompter().dialogsShown().contains(QStringLiteral("BrwMnt")));
}

// A list of the caller's own, as the transfer window builds it.
TEST_F(BrwMntTest, ACallersOwnListReturnsByItsTag)
{
    EspecBrw e;
    e.tipo = QStringLiteral("Movimientos");
    e.titulo = QStringLiteral("Búsqueda de Actividades");
    // Contador is selected but has no column; the value returned is the Contador and the
    // description, with the description's '|' turned into '/'.
    e.sql = QStringLiteral("SELECT Contador, Concepto, DescripcionConcepto AS Descripcion FROM Incidencias "
                           "WHERE Codigo=? ORDER BY Concepto");
    e.parametros = {DbValue("B02")};
    e.columnas = {Brw::Columna(QStringLiteral("Epígrafe"), QStringLiteral("Concepto"), 1500),
                  Brw::Columna(QStringLiteral("Descripción"), QStringLiteral("Descripcion"), 5500)};
    e.filasMaximas = 23;
    e.altoFila = 240;
    app().BDFacturas->execute(QStringLiteral("UPDATE Incidencias SET DescripcionConcepto='Visita | casa' "
                                             "WHERE Concepto='X1'"));
    prompter().onDialog(QStringLiteral("BrwMnt"), [](QDialog& d) {
        auto& w = static_cast<BrwMnt&>(d);
        // 555 + 1500 + 5500 + 150 = 7705, taken from this list's own column widths.
        EXPECT_EQ(w.Medidas().anchoRejilla, 555 + 1500 + 5500 + 150);
        // Rows are ordered by concept: A5, X1, X3, so row 1 is X1.
        w.IrAFila(1);
        w.RetornaValor();
        return 1;
    });
    EXPECT_EQ(RutinasMnt::BrwMostrar(app(), e, app().BDFacturas.get()),
              QString::number(ContadorDe("X1")) + QStringLiteral("|Visita / casa"));
}

}  // namespace
