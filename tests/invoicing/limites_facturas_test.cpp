/*
 * Tests the module that lists and deletes invoices by date, series-and-number or client-code
 * range, together with the helpers that build and read its field texts. SetUp creates a fresh
 * billing database from the fixture's twelve invoices for each test. Deletion cases run inside a
 * Transaction that is rolled back, so every case starts from the same rows and counters. Before
 * each call to Eliminar or Listar, the test queues the prompter's expected dialogs in the order
 * they appear: for a deletion, the warning first and then the validation or outcome message with
 * its title. Both routines return the index of the field to focus.
 */
#include "invoicing/limites_facturas.h"

#include "platform/db/transaction.h"
#include "tests/invoicing/limites_facturas_fixture.h"

using namespace LimitesFacturas;
namespace fx = limites_facturas_fixture;

namespace {

// Writes the values into consecutive fields starting at the option's first field, then lets
// AplicarOpcion blank or zero the fields the option does not use. For example, Rango(Canal,
// {"A","5","A","7"}) gives {"", "", "A", "5", "A", "7", "", ""}.
TextosCampos Rango(Opcion opcion, const QStringList& valores)
{
    TextosCampos c;
    const int primero = PrimerCampo(opcion);
    for (int i = 0; i < valores.size(); ++i)
        c[primero + i] = valores[i];
    AplicarOpcion(opcion, c);
    return c;
}

class LimitesFacturasTest : public AppTest {
protected:
    // ValorRetorno starts as "x" so the tests can check that the routines clear it; PathAplicacion
    // points at the source tree's program data folder.
    void SetUp() override
    {
        AppTest::SetUp();
        fx::Crear(app(), t->folders.root());
        app().PathAplicacion = SourceDir() + QStringLiteral("/data/programa/");
        app().ValorRetorno = QStringLiteral("x");
    }
    Database& bd() { return *app().BDFacturas; }
    // The series are read again on each call, so an UPDATE of Asesoria made earlier in a test is
    // seen by the next deletion.
    CanalesAsesoria Canales() { return LeerCanales(bd()); }
    // The printed copies' document names, "A3-1" for the first copy of A3.
    QStringList Impresas()
    {
        QStringList r;
        // Each print job is one copy, named by its first document name; "Listado Factura A3 -
        // Copia 1" becomes "A3-1".
        for (const auto& job : t->impresion->jobs) {
            QString n = job.options.documentNames.value(0);
            n.remove(QStringLiteral("Listado Factura ")).replace(QStringLiteral(" - Copia "), QStringLiteral("-"));
            r << n;
        }
        return r;
    }
};

// Fecha keeps fields 0 and 1, writes "0" into the number fields 3 and 5, and empties the rest.
// Canal keeps fields 2 to 5 and empties the others. Codigo keeps fields 6 and 7 and also zeros 3
// and 5.
TEST_F(LimitesFacturasTest, OptionsEnableEmptyAndZeroTheirFields)
{
    TextosCampos c;
    c.fill(QStringLiteral("x"));
    AplicarOpcion(Opcion::Fecha, c);
    EXPECT_EQ(c, (TextosCampos{"x", "x", "", "0", "", "0", "", ""}));
    c.fill(QStringLiteral("7"));
    AplicarOpcion(Opcion::Canal, c);
    EXPECT_EQ(c, (TextosCampos{"", "", "7", "7", "7", "7", "", ""}));
    c.fill(QStringLiteral("x"));
    AplicarOpcion(Opcion::Codigo, c);
    EXPECT_EQ(c, (TextosCampos{"", "", "", "0", "", "0", "x", "x"}));
    EXPECT_EQ(CamposEnUso(Opcion::Canal), (std::array<bool, 8>{false, false, true, true, true, true, false, false}));
    EXPECT_EQ(PrimerCampo(Opcion::Fecha), 0);
    EXPECT_EQ(PrimerCampo(Opcion::Canal), 2);
    EXPECT_EQ(PrimerCampo(Opcion::Codigo), 6);
}

TEST_F(LimitesFacturasTest, PickerKeySplitsIntoSeriesAndNumber)
{
    using P = std::pair<QString, QString>;
    // With the flag true the series is trimmed, so a blank series "  " becomes ""; with false the
    // blanks are kept. An empty key yields no value at all.
    EXPECT_EQ(CanalNumeroDeClave(QStringLiteral("A|12"), true), P("A", "12"));
    EXPECT_EQ(CanalNumeroDeClave(QStringLiteral("  |7"), true), P("", "7"));
    EXPECT_EQ(CanalNumeroDeClave(QStringLiteral("  |7"), false), P("  ", "7"));
    EXPECT_FALSE(CanalNumeroDeClave(QString(), true));
}

// Each range deletes exactly its invoices with their lines, or says why not and deletes nothing.
TEST_F(LimitesFacturasTest, DeletionByEachOption)
{
    // borradas lists the invoices expected to be gone after the call, and foco is the field index
    // Eliminar must return.
    struct Caso {
        const char* nombre;
        Opcion opcion;
        QStringList campos;
        QStringList borradas;
        QString mensaje;
        QString titulo;
        int foco;
    };
    const QString eliminar = QStringLiteral("Eliminar");
    const QString validar = QStringLiteral("Validar");
    const QString info = QStringLiteral("Información");
    // Client codes compare as text, so "10" falls between "1" and "2": clients 1, 2 and 10 own
    // nine invoices. March takes A2 (1 March), A3 and B5 (15 March), B6 (20 March) and A4 (31
    // March), but not A1 (28 February) or A5 (1 April). Date errors are titled "Validar", series,
    // number and code errors "Información", and outcomes "Eliminar". Every client code sorts above
    // a leading quote, so the quoted final code matches nothing.
    const Caso casos[] = {
        {"marzo", Opcion::Fecha, {"01-03", "31-03"}, {"A2", "A3", "A4", "B5", "B6"}, "Se han eliminado 5 facturas.",
         eliminar, 0},
        {"fecha con barra", Opcion::Fecha, {"1/6", "30/6"}, {"B8"}, "Se ha eliminado 1 factura.", eliminar, 0},
        {"A5 a A7", Opcion::Canal, {"A", "5", "A", "7"}, {"A5", "A6", "A7"}, "Se han eliminado 3 facturas.", eliminar, 2},
        {"serie en minúscula", Opcion::Canal, {"b", "7", "b", "9"}, {"B7", "B8"}, "Se han eliminado 2 facturas.",
         eliminar, 2},
        {"códigos 1 a 2 incluyen 10", Opcion::Codigo, {"1", "2"}, {"A1", "A2", "A3", "A5", "A6", "A7", "B5", "B6", "B7"},
         "Se han eliminado 9 facturas.", eliminar, 6},
        {"último código en blanco", Opcion::Codigo, {"1", ""}, {}, "No existen facturas a eliminar con estos límites",
         eliminar, 6},
        {"sin facturas", Opcion::Fecha, {"01-01", "31-01"}, {}, "No existen facturas a eliminar", eliminar, 0},
        {"fecha inicial vacía", Opcion::Fecha, {"", "31-03"}, {}, "La fecha inicial no es correcta.", validar, 0},
        {"fecha final sin separador", Opcion::Fecha, {"32-01", "3103"}, {}, "La fecha final no es correcta.", validar, 1},
        {"fecha inicial imposible", Opcion::Fecha, {"30-02", "31-03"}, {}, "La fecha inicial no es correcta.", validar, 0},
        {"fecha final imposible", Opcion::Fecha, {"01-03", "31-04"}, {}, "La fecha final no es correcta.", validar, 1},
        {"fechas invertidas", Opcion::Fecha, {"01-04", "31-03"}, {},
         "La fecha inicial no puede ser mayor que la fecha final.", validar, 0},
        {"serie inicial desconocida", Opcion::Canal, {"C", "5", "A", "7"}, {},
         "El canal del número de factura No existe.", info, 2},
        {"serie final desconocida", Opcion::Canal, {"A", "5", "C", "7"}, {},
         "El canal del número de factura No existe.", info, 4},
        {"dos series", Opcion::Canal, {"A", "5", "B", "7"}, {}, "Las series inicial y final deben ser iguales.", info, 4},
        {"números invertidos", Opcion::Canal, {"A", "7", "A", "5"}, {},
         "El número de factura inicial es mayor que el final.", info, 3},
        {"códigos invertidos", Opcion::Codigo, {"2", "10"}, {}, "El código cliente inicial es mayor que el final.",
         info, 6},
        {"código con comillas", Opcion::Codigo, {"", "'or'1'<'2"}, {},
         "No existen facturas a eliminar con estos límites", eliminar, 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Rolled back at the end of each case, so each case sees all twelve invoices and the
        // counters A9 and B9.
        Transaction caso(bd());  // undone after each case
        // The warning is answered Ok so the deletion goes on to its checks and its result message.
        prompter().expect(QStringLiteral("!!! ATENCION !!!"), MsgAnswer::Ok, info);
        prompter().expect(c.mensaje, MsgAnswer::Ok, c.titulo);
        EXPECT_EQ(Eliminar(app(), c.opcion, Rango(c.opcion, c.campos), Canales()), c.foco);
        EXPECT_EQ(fx::Facturas(bd()), fx::Salvo(c.borradas));
        EXPECT_EQ(fx::FacturasConLineas(bd()), fx::Salvo(c.borradas));
        EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
        EXPECT_TRUE(prompter().allAnswered());
        caso.rollback();
    }
}

// A deletion leaves no silent hole: removing a series' last numbers brings its counter back to the
// number after the highest left, and numbers removed below that are named as left unused.
TEST_F(LimitesFacturasTest, DeletionBringsTheCounterBackAndNamesTheNumbersLeftUnused)
{
    // Concatenates each series with its next number; the fixture starts it at "A9B9".
    auto contadores = [&] {
        return bd().scalar(QStringLiteral("SELECT CanalFactura1 || NumeroFactura1 || CanalFactura2 || NumeroFactura2 "
                                          "FROM Asesoria"))
            .toString();
    };
    struct Caso {
        const char* nombre;
        Opcion opcion;
        QStringList campos;
        QString contadores;
        QStringList dice;  // sentences of the closing message after the count
    };
    // "the last three" asks for A6 to A9; only A6 to A8 exist, and A5 becomes the highest left, so
    // A returns to 6. Client 3 owns A4, A8 and B8: A8 and B8 were the tops of their series, so
    // both counters return to 8, while A4 lies below the A5 to A7 that remain. In "scattered
    // numbers" A4 and A8 remain, so counter A stays at 9 and the gaps 1 to 3 and 5 to 7 are named.
    const Caso casos[] = {
        {"the last invoice", Opcion::Canal, {"A", "8", "A", "8"}, "A8B9",
         {"El contador de la serie A vuelve al número 8."}},
        {"the last three", Opcion::Canal, {"A", "6", "A", "9"}, "A6B9",
         {"El contador de la serie A vuelve al número 6."}},
        {"one in the middle", Opcion::Canal, {"A", "2", "A", "2"}, "A9B9",
         {"En la serie A queda sin factura el número 2."}},
        {"two series in the middle", Opcion::Fecha, {"01-03", "31-03"}, "A9B9",
         {"En la serie A quedan sin factura los números del 2 al 4.",
          "En la serie B quedan sin factura los números 5 y 6."}},
        {"a client's invoices: the middle and the end", Opcion::Codigo, {"3", "3"}, "A8B8",
         {"El contador de la serie A vuelve al número 8.", "En la serie A queda sin factura el número 4.",
          "El contador de la serie B vuelve al número 8."}},
        {"scattered numbers", Opcion::Codigo, {"1", "2"}, "A9B9",
         {"En la serie A quedan sin factura los números del 1 al 3 y del 5 al 7.",
          "En la serie B quedan sin factura los números del 5 al 7."}},
        // Emptied, a series goes back to the lowest number deleted: B 1 to B 4 were issued before.
        {"every invoice", Opcion::Codigo, {"", "ZZZ"}, "A1B5",
         {"El contador de la serie A vuelve al número 1.", "El contador de la serie B vuelve al número 5."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Transaction caso(bd());
        prompter().expect(QStringLiteral("!!! ATENCION !!!"));
        prompter().expect(QStringLiteral(" eliminado "), MsgAnswer::Ok, QStringLiteral("Eliminar"));
        Eliminar(app(), c.opcion, Rango(c.opcion, c.campos), Canales());
        EXPECT_EQ(contadores().toStdString(), c.contadores.toStdString());
        // The last message shown is the closing one; its first line holds the count, and the
        // remaining lines are compared as one joined string.
        const QString texto = prompter().shown().back().request.text;
        const QStringList frases = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        EXPECT_EQ(frases.join(QStringLiteral(" | ")).toStdString(), c.dice.join(QStringLiteral(" | ")).toStdString());
        caso.rollback();
    }
}

TEST_F(LimitesFacturasTest, WarningTextAndCancelDeletesNothing)
{
    // The exact warning text starts with leading blanks and uses a carriage return before its
    // second sentence.
    prompter().expect(QStringLiteral("                                    !!! ATENCION !!!\rUna vez iniciado el proceso "
                                     "se perderan definitivamente las facturas seleccionadas."),
                      MsgAnswer::Cancel);
    // Cancel comes before any check: an empty date says nothing either.
    EXPECT_EQ(Eliminar(app(), Opcion::Fecha, Rango(Opcion::Fecha, {"", ""}), Canales()), -1);
    // Nothing is deleted after Cancel, and -1 comes back instead of a field index.
    EXPECT_EQ(fx::Facturas(bd()), fx::Todas());
    ASSERT_EQ(prompter().shown().size(), 1u);
    EXPECT_EQ(prompter().shown()[0].request.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(prompter().shown()[0].request.icon, MsgIcon::Exclamation);
}

// The trigger aborts the delete of A4, the third March header; the whole range must stay, lines
// included, and one error report names the routine and module.
TEST_F(LimitesFacturasTest, FailureOnTheThirdHeaderLeavesTheWholeRange)
{
    // March in order: A2, A3, A4, B5, B6; A4 cannot be deleted.
    bd().execute(QStringLiteral("CREATE TRIGGER falla BEFORE DELETE ON Cabeceras WHEN OLD.NumeroFactura = 4 "
                                "BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END"));
    prompter().allowErrorReports();
    prompter().expect(QStringLiteral("!!! ATENCION !!!"));
    Eliminar(app(), Opcion::Fecha, Rango(Opcion::Fecha, {"01-03", "31-03"}), Canales());
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, "GeneraLimitesEliminar()");
    EXPECT_EQ(prompter().errorReports()[0].module, "EliminaFac");
    EXPECT_EQ(fx::Facturas(bd()), fx::Todas());
    EXPECT_EQ(fx::FacturasConLineas(bd()), fx::Todas());
    // Twelve invoices with two lines each give 24 lines.
    EXPECT_EQ(bd().scalar(QStringLiteral("SELECT COUNT(*) FROM Lineas")).toInt64(), 24);

    // The counter goes back with the deletion or not at all.
    bd().execute(QStringLiteral("CREATE TRIGGER falla_contador BEFORE UPDATE ON Asesoria "
                                "BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END"));
    prompter().expect(QStringLiteral("!!! ATENCION !!!"));
    // B7 and B8 are the top of series B, so the deletion would move its counter. The failing
    // UPDATE must undo the header and line deletes too, leaving NumeroFactura2 at 9.
    Eliminar(app(), Opcion::Canal, Rango(Opcion::Canal, {"B", "7", "B", "8"}), Canales());
    ASSERT_EQ(prompter().errorReports().size(), 2u);
    EXPECT_EQ(fx::Facturas(bd()), fx::Todas());
    EXPECT_EQ(bd().scalar(QStringLiteral("SELECT COUNT(*) FROM Lineas")).toInt64(), 24);
    EXPECT_EQ(bd().scalar(QStringLiteral("SELECT NumeroFactura2 FROM Asesoria")).toInt64(), 9);
}

// The 1,234 invoices go in series C, which the firm does not own, on days 1 to 30 of July; a date
// range deletes them regardless of series.
TEST_F(LimitesFacturasTest, CountWithThousandsSeparator)
{
    {
        Transaction tr(bd());
        for (int n = 1; n <= 1234; ++n)
            fx::InsertarFacturaConLineas(bd(), QStringLiteral("C"), n, QDate(2023, 7, 1 + n % 30), QStringLiteral("5"));
        tr.commit();
    }
    prompter().expect(QStringLiteral("!!! ATENCION !!!"));
    // The count is printed with a dot as its thousands separator.
    prompter().expect(QStringLiteral("Se han eliminado 1.234 facturas."), MsgAnswer::Ok, QStringLiteral("Eliminar"));
    Eliminar(app(), Opcion::Fecha, Rango(Opcion::Fecha, {"01-07", "31-07"}), Canales());
    // The July range removes only the added invoices, so the fixture's twelve remain with their 24
    // lines.
    EXPECT_EQ(fx::Facturas(bd()), fx::Todas());
    EXPECT_EQ(bd().scalar(QStringLiteral("SELECT COUNT(*) FROM Lineas")).toInt64(), 24);
}

// Takes a snapshot of the counters and of the client-concept and incident counts, before and after
// a deletion of every invoice.
TEST_F(LimitesFacturasTest, FirmConceptsAndIncidentsUntouched)
{
    auto foto = [&] {
        QStringList r;
        for (const char* sql : {"SELECT CanalFactura1 || NumeroFactura1 || CanalFactura2 || NumeroFactura2 FROM Asesoria",
                                "SELECT COUNT(*) FROM ConceptosCliente", "SELECT COUNT(*) FROM Incidencias"})
            r << bd().scalar(QString::fromLatin1(sql)).toString();
        return r;
    };
    const QStringList antes = foto();
    prompter().expect(QStringLiteral("!!! ATENCION !!!"));
    prompter().expect(QStringLiteral("Se han eliminado 12 facturas."));
    // The code range "" to "ZZZ" covers all four clients, so all twelve invoices go.
    Eliminar(app(), Opcion::Codigo, Rango(Opcion::Codigo, {"", "ZZZ"}), Canales());
    EXPECT_TRUE(fx::Facturas(bd()).isEmpty());
    // Only the counters move: with every invoice gone each series goes back to its lowest number.
    EXPECT_EQ(antes, (QStringList{"A9B9", "1", "1"}));
    EXPECT_EQ(foto(), (QStringList{"A1B5", "1", "1"}));
}

// " A" (a blank at its start) is a series of its own: listing or deleting " A" 5 touches that
// invoice only, and "A" 5 only the other.
TEST_F(LimitesFacturasTest, LeadingBlankSeriesIsItsOwnRange)
{
    // The firm's second series becomes " A", so " A" 5 for client 77 passes the series check
    // alongside "A" 5 and "B" 5.
    bd().execute(QStringLiteral("UPDATE Asesoria SET CanalFactura2 = ' A'"));
    fx::InsertarFacturaConLineas(bd(), QStringLiteral(" A"), 5, QDate(2023, 4, 1), QStringLiteral("77"));
    // Lists the invoices numbered 5, with bracketed series and their line count, so " A" and "A"
    // stay apart in the output.
    auto quinta = [&] {
        QStringList r;
        bd().forEachRow(QStringLiteral("SELECT '[' || CanalFactura || ']', (SELECT COUNT(*) FROM Lineas l WHERE "
                                       "l.CanalFactura = c.CanalFactura AND l.NumeroFactura = 5) FROM Cabeceras c "
                                       "WHERE NumeroFactura = 5 ORDER BY 1"),
                        {}, [&](const Recordset& f) {
                            r << f.field(0).toString() + f.field(1).toString();
                            return true;
                        });
        return r;
    };
    ASSERT_EQ(quinta(), (QStringList{"[ A]2", "[A]2", "[B]2"}));
    struct Caso {
        const char* canal;
        const char* cliente;   // of the invoice printed
        QStringList quedan;  // the invoices numbered 5 left after the deletion, with their lines
    };
    const Caso casos[] = {{" A", "77", {"[A]2", "[B]2"}}, {"A", "1", {"[ A]2", "[B]2"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.canal);
        const TextosCampos campos = Rango(Opcion::Canal, {c.canal, "5", c.canal, "5"});
        QStringList clientes;
        // Records the client code of each printed copy, so the test can tell which invoice
        // numbered 5 was listed.
        t->impresion->onPrint = [&](const Report&, const ReportData& d) { clientes << d.value(0, "Codigo").toString(); };
        Listar(app(), Opcion::Canal, campos);
        EXPECT_EQ(clientes, QStringList(2, QString::fromLatin1(c.cliente)));  // two copies

        Transaction caso(bd());
        prompter().expect(QStringLiteral("!!! ATENCION !!!"));
        prompter().expect(QStringLiteral("Se ha eliminado 1 factura."));
        Eliminar(app(), Opcion::Canal, campos, Canales());
        EXPECT_EQ(quinta(), c.quedan);
        caso.rollback();
    }
    // A series is compared with its leading blank: " A" is not the firm's "A".
    bd().execute(QStringLiteral("UPDATE Asesoria SET CanalFactura2 = 'B'"));
    prompter().expect(QStringLiteral("!!! ATENCION !!!"));
    prompter().expect(kCanalNoExiste);
    EXPECT_EQ(Eliminar(app(), Opcion::Canal, Rango(Opcion::Canal, {" A", "5", " A", "5"}), Canales()), kCanal1);
    EXPECT_EQ(quinta(), (QStringList{"[ A]2", "[A]2", "[B]2"}));
}

// Every selection and deletion names the firm: another firm's invoices under the same keys, codes
// and dates are never listed, shown or deleted.
TEST_F(LimitesFacturasTest, AnotherFirmsInvoicesAreNeverTouched)
{
    // Firm 1's copies of A5 (client "1", 1 April) and B7 (client "10", 10 April).
    for (const auto& [canal, numero, codigo, dia] :
         {std::tuple{"A", 5, "1", 1}, std::tuple{"B", 7, "10", 10}}) {
        // Each copy is inserted under series Z and then moved to firm 1 and its real series in
        // both tables, so it shares series, number, code and date with firm 0's A5 or B7.
        fx::InsertarFacturaConLineas(bd(), QStringLiteral("Z"), numero, QDate(2023, 4, dia), QString::fromLatin1(codigo));
        for (const char* tabla : {"Cabeceras", "Lineas"})
            bd().execute(QStringLiteral("UPDATE %1 SET Asesor = 1, CanalFactura = ? WHERE CanalFactura = 'Z'")
                             .arg(QLatin1String(tabla)),
                         {QString::fromLatin1(canal)});
    }
    auto deOtraFirma = [&] {
        return bd().scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Cabeceras WHERE Asesor = 1) || '+' || "
                                          "(SELECT COUNT(*) FROM Lineas WHERE Asesor = 1)"))
            .toString();
    };
    // Two headers with two lines each.
    ASSERT_EQ(deOtraFirma(), "2+4");

    // Series A from 1 to 9 gives firm 0's A1 to A8 only; firm 1's A5 is not counted.
    const RowSet generadas = LeerFacturasGeneradas(bd(), QStringLiteral("A"), 1, 9, 0, false);
    EXPECT_EQ(generadas.rows.size(), 8u);

    struct Caso {
        Opcion opcion;
        QStringList campos;
        int propias;
    };
    // Client 1 owns A1, A5 and B5; 1 to 10 April takes A5, A6, A7 and B7.
    const Caso casos[] = {
        {Opcion::Canal, {"A", "5", "A", "5"}, 1},
        {Opcion::Codigo, {"1", "1"}, 3},
        {Opcion::Fecha, {"01-04", "10-04"}, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.opcion));
        t->impresion->jobs.clear();
        Listar(app(), c.opcion, Rango(c.opcion, c.campos));
        // The firm prints two copies, so each invoice gives two jobs.
        EXPECT_EQ(t->impresion->jobs.size(), std::size_t(2 * c.propias));  // two copies

        Transaction caso(bd());
        prompter().expect(QStringLiteral("!!! ATENCION !!!"));
        prompter().expect(TextoEliminadas(c.propias));
        Eliminar(app(), c.opcion, Rango(c.opcion, c.campos), Canales());
        EXPECT_EQ(deOtraFirma(), "2+4");
        caso.rollback();
    }
}

// ---- The list -----------------------------------------------------------------------------------

TEST_F(LimitesFacturasTest, OneDayPrintsThatDayInSeriesAndNumberOrder)
{
    // 15 March holds B5 and A3, which print as A3 then B5 although the fixture lists B5 first.
    EXPECT_EQ(Listar(app(), Opcion::Fecha, Rango(Opcion::Fecha, {"15-03", "15-03"})), 0);
    EXPECT_EQ(Impresas(), (QStringList{"A3-1", "A3-2", "B5-1", "B5-2"}));
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    EXPECT_EQ(fx::Facturas(bd()), fx::Todas());
}

TEST_F(LimitesFacturasTest, ListTakesTheSeriesOfField4AndChecksNoSeries)
{
    // The start series "Z" is not checked; the list takes series B from field 4, prints B5 to B7
    // and returns 2.
    EXPECT_EQ(Listar(app(), Opcion::Canal, Rango(Opcion::Canal, {"Z", "5", "B", "7"})), 2);
    EXPECT_EQ(Impresas(), (QStringList{"B5-1", "B5-2", "B6-1", "B6-2", "B7-1", "B7-2"}));
    t->impresion->jobs.clear();
    // Codes "1" to "2" take "10" too.
    Listar(app(), Opcion::Codigo, Rango(Opcion::Codigo, {"1", "2"}));
    // Codes "1" to "2" take clients 1, 2 and 10: nine invoices, two copies each.
    EXPECT_EQ(t->impresion->jobs.size(), 18u);
}

TEST_F(LimitesFacturasTest, ListChecksAndEmptyRange)
{
    struct Caso {
        Opcion opcion;
        QStringList campos;
        QString mensaje;
        QString titulo;
        int foco;
    };
    // The list shares the date, number and code checks. An empty range is titled "Listar" and
    // focuses the option's first field, and an unknown series "C" reports only an empty range.
    const Caso casos[] = {
        {Opcion::Fecha, {"", "31-03"}, "La fecha inicial no es correcta.", "Validar", 0},
        {Opcion::Fecha, {"01-04", "31-03"}, "La fecha inicial no puede ser mayor", "Validar", 0},
        {Opcion::Canal, {"A", "7", "A", "5"}, "El número de factura inicial es mayor que el final.", "Información", 3},
        {Opcion::Codigo, {"2", "1"}, "El código cliente inicial es mayor que el final.", "Información", 6},
        {Opcion::Codigo, {"1", ""}, "No existen facturas a listar con estos límites", "Listar", 6},
        {Opcion::Canal, {"C", "1", "C", "9"}, "No existen facturas a listar con estos límites", "Listar", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        prompter().expect(c.mensaje, MsgAnswer::Ok, c.titulo);
        EXPECT_EQ(Listar(app(), c.opcion, Rango(c.opcion, c.campos)), c.foco);
    }
    // No case reaches the printer.
    EXPECT_TRUE(t->impresion->jobs.empty());
}

TEST_F(LimitesFacturasTest, CancelledPrinterDialogPrintsNothing)
{
    // With the printer dialog refused, a range covering every invoice still yields no job.
    t->impresion->dialogAccepted = false;
    Listar(app(), Opcion::Fecha, Rango(Opcion::Fecha, {"01-01", "31-12"}));
    EXPECT_TRUE(t->impresion->jobs.empty());
}

}  // namespace
