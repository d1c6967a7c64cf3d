// The carry-over from last year without the window: the range, the copy rules of each table, the
// client step, the log, the repeat questions, the whole tables and the all-or-nothing transaction.

#include "utilities/traspaso_ejer.h"

#include "collections/listados_facturacion.h"

#include "foundation/bases_datos.h"
#include "foundation/rutinas_prot.h"
#include "utilities/cambiar_duplicar_codigo.h"
#include "platform/db/recordset.h"
#include "tests/clients/clientes_fixture.h"
#include "tests/support/ejercicio_anterior.h"

#include <QFile>

using clientes_fixture::ClientesTest;
using ejercicio_anterior::Fila;
using namespace RutinasTraspasoEjer;

namespace {

const QString kFin = QStringLiteral("El traspaso de datos del ejercicio anterior ha finalizado.");
const QString kDiaHora = QStringLiteral("lunes, 6 de marzo de 2023 a las 09:05");

// Wraps a UTF-8 literal as a text value, so codes and names such as "ñu1" or "Ñúñez" keep their
// accented letters.
DbValue T(const char* s) { return DbValue(QString::fromUtf8(s)); }
// Builds a currency value from whole units, for example E(21) for the VAT percentage written to
// every client.
DbValue E(int euros) { return DbValue(Currency::fromUnits(euros)); }

// Builds last year's two databases and a partial state for this year on top of ClientesTest, so
// every test starts from the same rows and the same fixed clock.
class TraspasoEjerTest : public ClientesTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first. The clock is fixed next, so every stamp a run writes to the
        // log reads as kDiaHora, with the seconds dropped. Last year's files are created before
        // any row is written to them.
        ClientesTest::SetUp();
        t->clock->set(QDateTime(QDate(2023, 3, 6), QTime(9, 5, 42)));
        ejercicio_anterior::Crear(app());
        Database g = ejercicio_anterior::AbrirGeneral(app());
        // "OTRA" is the only client with Apl3 0, and the range test expects it never to appear
        // this year, whatever the bounds.
        const struct {
            const char* codigo;
            const char* apellido;
            int apl3;
        } clientes[] = {{"ñu1", "Ñúñez", 1}, {"abc", "Antiguo", 1}, {"10", "Diez", 1}, {"OTRA", "Otra", 0}};
        // Every client gets the same phone, VAT and bank fields, so the values carried for "ñu1"
        // can be checked one by one.
        for (const auto& c : clientes)
            Fila(g, "Contribuyentes", {{"Codigo", T(c.codigo)}, {"Apellido1", T(c.apellido)}, {"Telefono", T("976111")},
                                       {"PorcentajeIVA", E(21)}, {"BancoEntidad", T("2100")}, {"BancoOficina", T("0418")},
                                       {"BancoDC", T("45")}, {"BancoCuenta", T("0200051332")}, {"BancoIBAN", T("ES00")},
                                       {"Apl3", c.apl3}});

        // Last year's billing rows cover the firm with series B/77 and R/5, and two banks stored
        // with the placeholder IBAN "XX00". They also hold two general concepts, concept A01 for
        // each client plus A02 for "abc", two incidents, and an invoice, a log row and a
        // presented-model row that must never be copied.
        Database q = ejercicio_anterior::AbrirFacturas(app());
        Fila(q, "Asesoria", {{"Asesor", 0}, {"Nombre", T("Asesoría Vieja")}, {"CanalFactura1", T("B")},
                             {"NumeroFactura1", 77}, {"CanalFactura2", T("R")}, {"NumeroFactura2", 5}});
        Fila(q, "Bancos", {{"Asesor", 0}, {"CodigoBanco", 1}, {"NombreBanco", T("Banco Uno")},
                           {"BancoEntidad", T("2100")}, {"BancoOficina", T("0418")}, {"BancoDC", T("45")},
                           {"BancoCuenta", T("0200051332")}, {"BancoIBAN", T("XX00")}});
        // Bank 2 has no account at all, so after the carry its IBAN is expected blank, while bank
        // 1 gets one computed from its account.
        Fila(q, "Bancos", {{"Asesor", 0}, {"CodigoBanco", 2}, {"NombreBanco", T("Banco Dos")}, {"BancoIBAN", T("XX00")}});
        Fila(q, "ConceptosGenerales", {{"Asesor", 0}, {"Concepto", T("H01")}, {"ImporteConcepto", E(100)}});
        Fila(q, "ConceptosGenerales", {{"Asesor", 0}, {"Concepto", T("H02")}, {"ImporteConcepto", E(50)}});
        for (const char* c : {"ñu1", "abc", "10", "OTRA"})
            Fila(q, "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T(c)}, {"Concepto", T("A01")}, {"ImporteParticularConcepto", E(10)}});
        Fila(q, "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T("abc")}, {"Concepto", T("A02")}, {"ImporteParticularConcepto", E(20)}});
        // Incident 500 has a date and an amount, while 501 below has neither. The incidents test
        // checks that the Null date survives and that both counters are renumbered.
        Fila(q, "Incidencias", {{"Asesor", 0}, {"Codigo", T("abc")}, {"Contador", 500}, {"Concepto", T("I1")},
                                {"FechaIncidencia", DbValue(QDate(2022, 5, 1))}, {"ImporteConcepto", E(30)}});
        Fila(q, "Incidencias", {{"Asesor", 0}, {"Codigo", T("abc")}, {"Contador", 501}, {"Concepto", T("I2")}});
        // The invoice, log and presented-model rows of last year are the ones the main carry test
        // expects to find absent, or unchanged, this year.
        Fila(q, "Cabeceras", {{"Asesor", 0}, {"CanalFactura", T("A")}, {"NumeroFactura", 1}, {"Codigo", T("abc")}});
        Fila(q, "Lineas", {{"Asesor", 0}, {"CanalFactura", T("A")}, {"NumeroFactura", 1}, {"Codigo", T("abc")}});
        // Last year's log entry for "abc" has its own text. After a carry, every log row holds
        // this run's stamp instead, so this row is never copied.
        Fila(q, "CodigosTraspasados", {{"Codigo", T("abc")}, {"DiaHora", T("el año pasado")}});
        Fila(q, "ModelosPresentados", {{"Codigo", T("abc")}, {"Modelo", T("303")}, {"Tipo", T("T1")}});

        // This year: "abc" exists with Null fields, a concept and an incident of its own, and an
        // invoice; another client's concept.
        Fila(Gen(), "Contribuyentes", {{"Codigo", T("abc")}, {"Apellido1", T("Actual")}, {"Notas", T("nota 2023")}, {"Apl3", 1}});
        // X99 is this year's own concept of "abc" and the carry replaces it. K01 belongs to "K1",
        // a code last year does not have, so it stays.
        Fila(Fac(), "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T("abc")}, {"Concepto", T("X99")}});
        Fila(Fac(), "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T("K1")}, {"Concepto", T("K01")}});
        // N23 is this year's only incident, and it survives every run where the incidents box is
        // not ticked.
        Fila(Fac(), "Incidencias", {{"Asesor", 0}, {"Codigo", T("abc")}, {"Concepto", T("N23")}});
        // This year's invoice A 9 is what raises a replaced firm's series-A counter to at least 10
        // in AReplacedFirmKeepsThisYearsSeriesAndCounters.
        Fila(Fac(), "Cabeceras", {{"Asesor", 0}, {"CanalFactura", T("A")}, {"NumeroFactura", 9}, {"Codigo", T("abc")}});
        Fila(Fac(), "Lineas", {{"Asesor", 0}, {"CanalFactura", T("A")}, {"NumeroFactura", 9}, {"Codigo", T("abc")}});
    }

    // Each call opens last year's files afresh through AbrirBDTras and then runs Traspasar with
    // the given options. EXPECT_EQ, not ASSERT_EQ, is used, so a failed opening is reported but
    // the run is still attempted.
    Resultado Ejecutar(const Opciones& op)
    {
        BasesTraspaso bases;
        EXPECT_EQ(AbrirBDTras(app(), bases), Apertura::Abierta);
        return Traspasar(app(), bases, op);
    }
    // The lower bound is empty, and in every test that uses these options all of last year's
    // clients of this program are carried. The aviso flag decides whether the repeat questions are
    // asked.
    Opciones Todo(bool aviso = false)
    {
        Opciones op;
        op.desde = QString();
        op.aviso = aviso;
        return op;
    }
    QStringList Columna(Database& db, const QString& sql, const DbValues& params = {})
    {
        // Collects the first column of each row as text, in the query's order, and returns an
        // empty list when there are no rows.
        QStringList r;
        for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext())
            r << rs.field(0).toString();
        return r;
    }
    QStringList Conceptos(const char* codigo)
    {
        // Returns one client's concept codes for this year, sorted, so the comparisons do not
        // depend on insertion order.
        return Columna(Fac(), QStringLiteral("SELECT Concepto FROM ConceptosCliente WHERE Codigo = ? ORDER BY Concepto"),
                       {T(codigo)});
    }
    QString Volcados()
    {
        // Both of this year's databases are dumped with the key from ClaveBD. Comparing the
        // concatenation before and after a run shows whether anything at all was written.
        const QString clave = RutinasGen::ClaveBD(app());
        return ejercicio_anterior::Volcado(Gen().path(), clave) + ejercicio_anterior::Volcado(Fac().path(), clave);
    }
};

// A bank whose control digits were kept wrong last year gets no IBAN prefix computed over that
// account: the bank's own, typed, stays; one computed over the wrong digits goes.
TEST_F(TraspasoEjerTest, ABankWithControlDigitsKeptWrongKeepsOnlyAnIbanTypedForIt)
{
    // Computes the prefix the validator produces for the account with the wrong control digits
    // "99". Bank 4 therefore holds exactly what a computation over those digits would store, while
    // bank 3 holds a prefix typed by hand.
    const QString sobreErroneos = RutinasProt::ValidarIBAN(app(), QStringLiteral("ES"),
                                                           QStringLiteral("21000418990200051332"));
    {
        Database q = ejercicio_anterior::AbrirFacturas(app());
        for (const auto& [codigo, iban] : {std::pair{3, QStringLiteral("ES12")}, std::pair{4, sobreErroneos}})
            Fila(q, "Bancos", {{"Asesor", 0}, {"CodigoBanco", codigo}, {"NombreBanco", T("Erróneo")},
                               {"BancoEntidad", T("2100")}, {"BancoOficina", T("0418")}, {"BancoDC", T("99")},
                               {"BancoCuenta", T("0200051332")}, {"BancoIBAN", DbValue(iban)}});
    }
    prompter().expect(kFin);
    EXPECT_EQ(Ejecutar(Todo()), Resultado::Finalizado);
    // Bank 3 keeps its typed "ES12". Bank 4's computed prefix is dropped to the blank " " that
    // emptied text fields take.
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT BancoIBAN FROM Bancos WHERE CodigoBanco >= 3 ORDER BY CodigoBanco")),
              (QStringList{"ES12", " "}));
}

// The range in either order, through the databases' text order, and only this program's clients.
TEST_F(TraspasoEjerTest, TheRangeSelectsLastYearsClientsOfThisProgramInEitherOrder)
{
    // Worked cases: "B".."a" is read as a..B and, with letter case not distinguished, only "abc"
    // falls inside. "Ñ".."o" keeps only "ñu1". In "  10 ".."10" the spaces are trimmed, so only
    // "10" is carried.
    const struct {
        const char* desde;
        const char* hasta;
        QStringList codigos;
    } casos[] = {
        {"", "ZZZZZZZZZ", {"10", "abc", "ñu1"}},
        {"ZZZZZZZZZ", "", {"10", "abc", "ñu1"}},
        {"B", "a", {"abc"}},
        {"Ñ", "o", {"ñu1"}},
        {"  10 ", "10", {"10"}},
    };
    for (const auto& c : casos) {
        Opciones op = Todo();
        op.desde = QString::fromUtf8(c.desde);
        op.hasta = QString::fromUtf8(c.hasta);
        prompter().expect(kFin);
        EXPECT_EQ(Ejecutar(op), Resultado::Finalizado) << c.desde;
        EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Codigo FROM CodigosTraspasados ORDER BY Codigo")), c.codigos)
            << c.desde << ".." << c.hasta;
        // Clearing the log and the newly carried clients restores the state of SetUp, so each
        // case's log holds only the codes of its own run.
        Fac().execute(QStringLiteral("DELETE FROM CodigosTraspasados"));
        Gen().execute(QStringLiteral("DELETE FROM Contribuyentes WHERE Codigo <> 'abc'"));
    }
    // Checked after all the cases, so no range at all ever brought in the client whose Apl3 is 0.
    EXPECT_EQ(Gen().scalar(QStringLiteral("SELECT COUNT(*) FROM Contribuyentes WHERE Codigo = 'OTRA'")).toInt(), 0);
}

TEST_F(TraspasoEjerTest, CarriesConceptsClientsFirmBanksAndCatalogueButNoInvoice)
{
    // A snapshot of this year's invoice numbers, headers then lines, to show later that the carry
    // left them untouched.
    const QString facturasAntes = Columna(Fac(), QStringLiteral("SELECT NumeroFactura FROM Cabeceras")).join(',')
                                  + Columna(Fac(), QStringLiteral("SELECT NumeroFactura FROM Lineas")).join(',');
    prompter().expect(kFin);
    // With aviso on, no question is expected: "abc" already exists this year but has no entry in
    // this year's log, so only the closing message is shown.
    EXPECT_EQ(Ejecutar(Todo(true)), Resultado::Finalizado);

    // Concepts replaced, also the rows entered this year; another client's untouched.
    EXPECT_EQ(Conceptos("abc"), (QStringList{"A01", "A02"}));
    EXPECT_EQ(Conceptos("ñu1"), QStringList{"A01"});
    EXPECT_EQ(Conceptos("K1"), QStringList{"K01"});
    // Fields missing from last year's concept row take defaults: a zero discount and a blank " "
    // periodicity.
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT PorcentajeDescuento FROM ConceptosCliente WHERE Codigo='abc' AND "
                                          "Concepto='A01'")).toCurrency(), Currency());
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT Periodicidad FROM ConceptosCliente WHERE Codigo='abc' AND "
                                          "Concepto='A01'")).toString(), QStringLiteral(" "));
    // Incidents only with their box; invoices, last year's log and other tables never.
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Concepto FROM Incidencias")), QStringList{"N23"});
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT NumeroFactura FROM Cabeceras")).join(',')
                  + Columna(Fac(), QStringLiteral("SELECT NumeroFactura FROM Lineas")).join(','),
              facturasAntes);
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT COUNT(*) FROM ModelosPresentados")).toInt(), 0);

    // A missing client comes from last year; an existing one keeps its data, Nulls defaulted.
    EXPECT_EQ(CampoCliente(QStringLiteral("ñu1"), QStringLiteral("Apellido1")).toString(), QStringLiteral("Ñúñez"));
    EXPECT_EQ(CampoCliente(QStringLiteral("ñu1"), QStringLiteral("PorcentajeIVA")).toCurrency(), Currency::fromUnits(21));
    EXPECT_EQ(CampoCliente(QStringLiteral("ñu1"), QStringLiteral("Email")).toString(), QStringLiteral(" "));
    EXPECT_EQ(CampoCliente(QStringLiteral("ñu1"), QStringLiteral("BancoIBAN")).toString(), QStringLiteral("ES00"));
    // "abc" keeps this year's surname and notes. Its Null phone becomes " " and its Null VAT
    // becomes 0, not Null, instead of last year's "976111" and 21.
    EXPECT_EQ(CampoCliente(QStringLiteral("abc"), QStringLiteral("Apellido1")).toString(), QStringLiteral("Actual"));
    EXPECT_EQ(CampoCliente(QStringLiteral("abc"), QStringLiteral("Notas")).toString(), QStringLiteral("nota 2023"));
    EXPECT_EQ(CampoCliente(QStringLiteral("abc"), QStringLiteral("Telefono")).toString(), QStringLiteral(" "));
    EXPECT_EQ(CampoCliente(QStringLiteral("abc"), QStringLiteral("PorcentajeIVA")).toInt(), 0);
    EXPECT_FALSE(CampoCliente(QStringLiteral("abc"), QStringLiteral("PorcentajeIVA")).isNull());

    // The firm without its series and counters; the banks with their IBAN from the account.
    Recordset firma = Fac().query(QStringLiteral("SELECT * FROM Asesoria"));
    ASSERT_EQ(firma.recordCount(), 1);
    EXPECT_EQ(firma[QStringLiteral("Nombre")].toString(), QStringLiteral("Asesoría Vieja"));
    EXPECT_EQ(firma[QStringLiteral("CanalFactura1")].toString(), QStringLiteral(" "));
    EXPECT_EQ(firma[QStringLiteral("CanalFactura2")].toString(), QStringLiteral(" "));
    EXPECT_EQ(firma[QStringLiteral("NumeroFactura1")].toInt(), 0);
    EXPECT_FALSE(firma[QStringLiteral("NumeroFactura2")].isNull());
    // Bank 1's IBAN is recomputed from its account instead of keeping the stored "XX00". Bank 2,
    // without an account, is left blank.
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT NombreBanco || '=' || BancoIBAN FROM Bancos ORDER BY CodigoBanco")),
              (QStringList{"Banco Uno=ES91", "Banco Dos= "}));
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Concepto FROM ConceptosGenerales ORDER BY Concepto")),
              (QStringList{"H01", "H02"}));

    // One log row per carried code, each with this run's stamp, in the same text order the range
    // uses.
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Codigo || ': ' || DiaHora FROM CodigosTraspasados ORDER BY Codigo")),
              (QStringList{"10: " + kDiaHora, "abc: " + kDiaHora, "ñu1: " + kDiaHora}));
}

// The firm's record carried from last year is the one the program shows from then on: a listing
// printed right after the carry names the firm, with no restart.
TEST_F(TraspasoEjerTest, AfterTheCarryTheListingsNameTheFirmWithoutARestart)
{
    // The in-memory firm name starts empty, so a later match can only come from the carry.
    ASSERT_TRUE(app().NombreEmpresa.isEmpty()) << "this year's firm had no name at opening";
    prompter().expect(kFin);
    EXPECT_EQ(Ejecutar(Todo()), Resultado::Finalizado);
    // The carry updates the name held by the running application, not just the database row.
    EXPECT_EQ(app().NombreEmpresa, QStringLiteral("Asesoría Vieja"));

    QString pie;
    // The preview hook captures the footer's firm label. If the section or the control is missing,
    // pie stays empty and the last check fails.
    t->impresion->onPreview = [&](Report& r, const ReportData&) {
        if (const ReportSection* s = r.section(QStringLiteral("PiePagina")))
            if (const ReportControl* c = s->control(QStringLiteral("LbEmpresa")))
                pie = c->caption;
    };
    // This year's invoice dated within the journal's first limits, so that there is a page to print.
    Fac().execute(QStringLiteral("UPDATE Cabeceras SET FechaFactura='2023-03-01', BancoAsesorRemesa=0"));
    ASSERT_TRUE(ListadosFacturacion::ListarDiario(app(), ListadosFacturacion::ValoresInicialesDiario(QDate(2023, 3, 6))));
    EXPECT_EQ(pie, QStringLiteral("Asesoría Vieja"));
}

// Ticking incidents removes this year's N23 and copies both of last year's incidents.
TEST_F(TraspasoEjerTest, IncidentsWithTheirBoxReplaceThisYearsAndTakeNewNumbers)
{
    Opciones op = Todo();
    op.incidencias = true;
    prompter().expect(kFin);
    EXPECT_EQ(Ejecutar(op), Resultado::Finalizado);
    Recordset rs = Fac().query(QStringLiteral("SELECT Concepto, Contador, FechaIncidencia, ImporteConcepto FROM Incidencias "
                                              "ORDER BY Concepto"));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs[QStringLiteral("Concepto")].toString(), QStringLiteral("I1"));
    EXPECT_EQ(rs[QStringLiteral("FechaIncidencia")].toDate(), QDate(2022, 5, 1));
    EXPECT_EQ(rs[QStringLiteral("ImporteConcepto")].toCurrency(), Currency::fromUnits(30));
    // Both counters are assigned anew: neither keeps 500 or 501, and the two differ from each
    // other.
    const int primero = rs[QStringLiteral("Contador")].toInt();
    rs.moveNext();
    // I2 had no date last year and its date stays Null rather than taking a default.
    EXPECT_TRUE(rs[QStringLiteral("FechaIncidencia")].isNull());
    const int segundo = rs[QStringLiteral("Contador")].toInt();
    EXPECT_NE(primero, 500);
    EXPECT_NE(segundo, 501);
    EXPECT_NE(primero, segundo);
}

// Whole tables: carried while empty, replaced when ticked, untouched otherwise.
TEST_F(TraspasoEjerTest, WholeTablesFollowTheirBoxesAndThisYearsRows)
{
    // This year already has a bank, a general concept and a named firm. With the boxes unticked,
    // all three are left exactly as they are.
    Fila(Fac(), "Bancos", {{"Asesor", 0}, {"CodigoBanco", 7}, {"NombreBanco", T("Banco Propio")}});
    Fila(Fac(), "ConceptosGenerales", {{"Asesor", 0}, {"Concepto", T("P01")}});
    Fila(Fac(), "Asesoria", {{"Asesor", 0}, {"Nombre", T("Mía")}, {"CanalFactura1", T("F")}});
    prompter().expect(kFin);
    EXPECT_EQ(Ejecutar(Todo()), Resultado::Finalizado);
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT NombreBanco FROM Bancos")), QStringList{"Banco Propio"});
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Concepto FROM ConceptosGenerales")), QStringList{"P01"});
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Nombre || CanalFactura1 FROM Asesoria")), QStringList{"MíaF"});

    // Ticked: replaced; last year without concepts leaves none; a firm without a name is replaced,
    // keeping this year's series.
    ejercicio_anterior::AbrirFacturas(app()).execute(QStringLiteral("DELETE FROM ConceptosGenerales"));
    // A name made only of spaces counts as no name, so the firm is replaced. This year's series
    // "F" stays, giving "Asesoría ViejaF".
    Fac().execute(QStringLiteral("UPDATE Asesoria SET Nombre = '  '"));
    Opciones op = Todo();
    // The chained assignment ticks both the banks and the general concepts.
    op.bancos = op.conceptos = true;
    prompter().expect(kFin);
    EXPECT_EQ(Ejecutar(op), Resultado::Finalizado);
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT NombreBanco FROM Bancos ORDER BY CodigoBanco")),
              (QStringList{"Banco Uno", "Banco Dos"}));
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT COUNT(*) FROM ConceptosGenerales")).toInt(), 0);
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Nombre || CanalFactura1 FROM Asesoria")), QStringList{"Asesoría ViejaF"});
}

// A firm raises a fee, adds an incident and a concept, then carries again (a client added to last
// year late): with "Avisar" each question says what a Yes replaces and Enter keeps this year's work;
// without it nothing is asked and last year's rows come back, as the user chose.
TEST_F(TraspasoEjerTest, ARepeatedCarryKeepsThisYearsWorkOnEnter)
{
    // Gives last year's A01 fee for "abc" a raw value different from the 60 entered this year, so
    // the check at the end tells whose fee won.
    ejercicio_anterior::AbrirFacturas(app()).execute(
        QStringLiteral("UPDATE ConceptosCliente SET ImporteParticularConcepto = ? WHERE Codigo = 'abc' AND Concepto = 'A01'"),
        {DbValue(Currency::fromRaw(551234))});
    const struct {
        bool aviso;
        bool incidencias;
        const char* reemplaza;  // what the question says a Yes replaces; null: no question
    } casos[] = {
        {true, true, "Si lo traspasa otra vez, sus conceptos e incidencias de este ejercicio se sustituirán por los del "
                     "ejercicio anterior."},
        {true, false, "Si lo traspasa otra vez, sus conceptos de este ejercicio se sustituirán por los del ejercicio "
                      "anterior."},
        {false, true, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.reemplaza ? c.reemplaza : "sin aviso");
        // Each case starts with a full carry including incidents. All three codes are then in the
        // log and the rows are back to last year's before this year's work is added.
        Opciones primero = Todo();
        primero.incidencias = true;
        prompter().expect(kFin);
        ASSERT_EQ(Ejecutar(primero), Resultado::Finalizado);
        // This year's work: the fee raised to 60, a new incident I23 and an extra concept Y01 for
        // "ñu1".
        Fac().execute(QStringLiteral("UPDATE ConceptosCliente SET ImporteParticularConcepto = ? WHERE Codigo = 'abc' "
                                     "AND Concepto = 'A01'"),
                      {DbValue(Currency::fromUnits(60))});
        Fila(Fac(), "Incidencias", {{"Asesor", 0}, {"Codigo", T("abc")}, {"Concepto", T("I23")},
                                    {"FechaIncidencia", DbValue(QDate(2023, 3, 1))}});
        Fila(Fac(), "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T("ñu1")}, {"Concepto", T("Y01")}});

        Opciones otraVez = Todo(c.aviso);
        otraVez.incidencias = c.incidencias;
        // Remembers how many messages were shown, so only this run's questions are checked below.
        const std::size_t antes = prompter().shown().size();
        if (c.aviso) {
            // Only the first expectation spells out the log line. The ones for "abc" and "ñu1"
            // give just their opening words.
            prompter().expect(QStringLiteral("El código 10 ya existe.\nEste código se traspasó el ") + kDiaHora,
                              MsgAnswer::No);
            prompter().expect(QStringLiteral("El código abc ya existe."), MsgAnswer::No);
            prompter().expect(QStringLiteral("El código ñu1 ya existe."), MsgAnswer::No);
        }
        prompter().expect(kFin);
        ASSERT_EQ(Ejecutar(otraVez), Resultado::Finalizado);
        const auto& mostrados = prompter().shown();
        // The loop stops before the last message shown, which is the closing one, not a question.
        for (std::size_t i = antes; i + 1 < mostrados.size(); ++i) {
            const MsgRequest& r = mostrados[i].request;
            EXPECT_EQ(r.buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(r.defaultButton, 1) << "Enter answers No";
            // The replacement sentence names incidents only when the incidents box is ticked, as
            // the first two cases show.
            EXPECT_TRUE(r.text.contains(QString::fromUtf8(c.reemplaza) + QStringLiteral("\n\n¿Desea traspasarlo otra vez?")))
                << r.text.toStdString();
        }

        // With aviso, every answer is No and this year's rows survive. Without it, nothing is
        // asked and everything is carried again, incidents included.
        const bool conserva = c.aviso;
        EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT ImporteParticularConcepto FROM ConceptosCliente WHERE Codigo = 'abc' "
                                              "AND Concepto = 'A01'")).toCurrency(),
                  conserva ? Currency::fromUnits(60) : Currency::fromRaw(551234));
        EXPECT_EQ(Conceptos("ñu1"), conserva ? (QStringList{"A01", "Y01"}) : QStringList{"A01"});
        EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT COUNT(*) FROM Incidencias WHERE Concepto = 'I23'")).toInt(),
                  conserva ? 1 : 0);
    }
}

// A code changed this year is the client it is now: a carry-over over its old code asks about the
// code it has now, Enter keeps it as it is, and neither a Yes nor a run without questions brings the
// old code back beside it. Changed twice, changed back, and changed without ever being carried.
TEST_F(TraspasoEjerTest, ACodeChangedThisYearIsCarriedAsTheCodeItHasNow)
{
    // "abc" and "ñu1" carried; "10" typed by hand this year, never carried.
    Opciones primero = Todo();
    // The lower bound "a" carries "abc" and "ñu1" but leaves out "10", which sorts before it.
    primero.desde = QStringLiteral("a");
    prompter().expect(kFin);
    ASSERT_EQ(Ejecutar(primero), Resultado::Finalizado);
    Fila(Gen(), "Contribuyentes", {{"Codigo", T("10")}, {"Apellido1", T("Diez de este año")}, {"Apl3", 1}});
    // %1 is filled with the code the client has now, not with last year's code.
    const QString pregunta = QStringLiteral("\n\nSi lo traspasa otra vez, los conceptos de %1 de este ejercicio se "
                                            "sustituirán por los del ejercicio anterior.\n\n¿Desea traspasarlo otra vez?");
    // This line appears in a question only for codes that are in this year's log.
    const QString traspasado = QStringLiteral("\nEste código se traspasó el ") + kDiaHora;
    // The steps run in order, each on the state the previous one left. Step 1 changes abc to C19
    // and answers No. Steps 2 and 3 carry again with a Yes and then with no question. Step 4
    // changes the code again and step 5 changes it back. Steps 6 and 7 change "10", which was
    // never carried.
    const struct {
        const char* codigo;  // last year's code carried
        const char* de;      // a change of code before the carry ("" none)
        const char* a;
        bool aviso;
        MsgAnswer respuesta;
        QString texto;       // the question; empty: none
        const char* ahora;   // the code the client has now
        QStringList conceptos;
    } pasos[] = {
        {"abc", "abc", "C19", true, MsgAnswer::No,
         QStringLiteral("El código abc se cambió a C19 en este ejercicio.") + traspasado + pregunta.arg("C19"), "C19",
         {"A01", "A02", "Z23"}},
        {"abc", "", "", true, MsgAnswer::Yes, QStringLiteral("El código abc se cambió a C19"), "C19", {"A01", "A02"}},
        {"abc", "", "", false, MsgAnswer::Ok, QString(), "C19", {"A01", "A02"}},
        {"abc", "C19", "C25", true, MsgAnswer::No,
         QStringLiteral("El código abc se cambió a C25 en este ejercicio.") + traspasado + pregunta.arg("C25"), "C25",
         {"A01", "A02", "Z23"}},
        {"abc", "C25", "abc", true, MsgAnswer::Yes, QStringLiteral("El código abc ya existe.") + traspasado, "ABC",
         {"A01", "A02"}},
        {"10", "10", "D10", true, MsgAnswer::No,
         QStringLiteral("El código 10 se cambió a D10 en este ejercicio.") + pregunta.arg("D10"), "D10", {"Z23"}},
        {"10", "", "", false, MsgAnswer::Ok, QString(), "D10", {"A01"}},
    };
    // The number of clients is fixed before the steps, and every step must leave it unchanged.
    const int clientes = Gen().scalar(QStringLiteral("SELECT COUNT(*) FROM Contribuyentes")).toInt();
    for (const auto& p : pasos) {
        SCOPED_TRACE(std::string(p.codigo) + " " + p.de + " > " + p.a);
        // A non-empty "de" first changes the code through RutinasCambioCodigo::Aceptar in Cambiar
        // mode, which shows its own closing message.
        if (*p.de) {
            QString de = QString::fromUtf8(p.de), a = QString::fromUtf8(p.a);
            prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
            ASSERT_TRUE(RutinasCambioCodigo::Aceptar(app(), RutinasCambioCodigo::Modo::Cambiar, de, a));
        }
        // This year's own concept of the client.
        Fila(Fac(), "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T(p.ahora)}, {"Concepto", T("Z23")}});
        Opciones op = Todo(p.aviso);
        // The range is exactly last year's code, so each step carries one client only.
        op.desde = op.hasta = QString::fromUtf8(p.codigo);
        if (!p.texto.isEmpty())
            prompter().expect(p.texto, p.respuesta, QStringLiteral("Información"));
        prompter().expect(kFin);
        ASSERT_EQ(Ejecutar(op), Resultado::Finalizado);
        if (!p.texto.isEmpty()) {
            // The question is second to last among the messages shown, just before the closing
            // one, and its default button is No.
            EXPECT_EQ(prompter().shown()[prompter().shown().size() - 2].request.defaultButton, 1);
        }

        EXPECT_EQ(Gen().scalar(QStringLiteral("SELECT COUNT(*) FROM Contribuyentes")).toInt(), clientes)
            << "no client comes back under its old code";
        const QStringList ahora = Columna(Gen(), QStringLiteral("SELECT Codigo FROM Contribuyentes WHERE Codigo IN "
                                                               "('abc', 'C19', 'C25', '10', 'D10') ORDER BY Codigo"));
        // Exactly two of the listed codes exist: the current code of last year's "abc" and that of
        // "10".
        EXPECT_EQ(ahora.size(), 2);
        EXPECT_TRUE(ahora.contains(QString::fromUtf8(p.ahora))) << ahora.join(' ').toStdString();
        EXPECT_EQ(Conceptos(p.ahora), p.conceptos);
        Fac().execute(QStringLiteral("DELETE FROM ConceptosCliente WHERE Concepto = 'Z23'"));
    }
    // "10", changed before it was ever carried, is carried now.
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT DiaHora FROM CodigosTraspasados WHERE Codigo = '10'")).toString(), kDiaHora);
}

// This year's firm record still without a name is replaced from last year's, but this year's series
// and counters stay, never below the number after the series' highest invoice (this year has A 9).
TEST_F(TraspasoEjerTest, AReplacedFirmKeepsThisYearsSeriesAndCounters)
{
    // This year now has invoice R 5 besides A 9, so series R needs a counter of at least 6 and
    // series A at least 10.
    Fila(Fac(), "Cabeceras", {{"Asesor", 0}, {"CanalFactura", T("R")}, {"NumeroFactura", 5}, {"Codigo", T("abc")}});
    const struct {
        const char* canal1;
        int numero1;
        const char* canal2;
        int numero2;
        // Traced: A 3 is raised to 10 and R 0 to 6. A blank second series ends with counter 1. B
        // has no invoices and keeps 4, and A 10 already meets 9+1.
        const char* queda;  // CanalFactura1 NumeroFactura1 CanalFactura2 NumeroFactura2 after the carry
    } casos[] = {
        {"A", 12, "R", 6, "A 12 R 6"},
        {"A", 3, "R", 0, "A 10 R 6"},   // counters below the series' invoices are raised
        {"A", 0, " ", 0, "A 10   1"},   // an empty series keeps its blank
        {"B", 4, "A", 10, "B 4 A 10"},  // a series without invoices keeps its counter
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.queda);
        // Each case starts from a single nameless firm row with that case's series and counters.
        Fac().execute(QStringLiteral("DELETE FROM Asesoria"));
        Fila(Fac(), "Asesoria", {{"Asesor", 0}, {"Nombre", T("  ")}, {"CanalFactura1", T(c.canal1)},
                                 {"NumeroFactura1", c.numero1}, {"CanalFactura2", T(c.canal2)}, {"NumeroFactura2", c.numero2}});
        prompter().expect(kFin);
        ASSERT_EQ(Ejecutar(Todo()), Resultado::Finalizado);
        EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT Nombre FROM Asesoria")), QStringList{"Asesoría Vieja"});
        EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT CanalFactura1 || ' ' || NumeroFactura1 || ' ' || CanalFactura2 "
                                                "|| ' ' || NumeroFactura2 FROM Asesoria")),
                  QStringList{c.queda});
    }
}

TEST_F(TraspasoEjerTest, RepeatQuestionsYesCarriesAgainNoSkipsCancelWritesNothing)
{
    prompter().expect(kFin);
    // The first run carries every code and stamps all three log rows with kDiaHora.
    EXPECT_EQ(Ejecutar(Todo(true)), Resultado::Finalizado);
    // The clock is moved, so any stamp the second run wrote would differ from kDiaHora.
    t->clock->set(QDateTime(QDate(2023, 4, 1), QTime(18, 30)));
    // Y01 under both codes shows the answers at work: the Yes for "ñu1" removes it, the No for
    // "abc" keeps it.
    Fila(Fac(), "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T("abc")}, {"Concepto", T("Y01")}});
    Fila(Fac(), "ConceptosCliente", {{"Asesor", 0}, {"Codigo", T("ñu1")}, {"Concepto", T("Y01")}});

    prompter()
        .expect(QStringLiteral("El código 10 ya existe.\nEste código se traspasó el ") + kDiaHora
                    + QStringLiteral("\n\nSi lo traspasa otra vez, sus conceptos de este ejercicio se sustituirán por "
                                     "los del ejercicio anterior.\n\n¿Desea traspasarlo otra vez?"),
                MsgAnswer::Yes, QStringLiteral("Información"))
        .expect(QStringLiteral("El código abc ya existe."), MsgAnswer::No)
        .expect(QStringLiteral("El código ñu1 ya existe."), MsgAnswer::Yes)
        .expect(kFin);
    EXPECT_EQ(Ejecutar(Todo(true)), Resultado::Finalizado);
    // Index 1 is this run's first question, right after the first run's closing message.
    EXPECT_EQ(prompter().shown()[1].request.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(Conceptos("abc"), (QStringList{"A01", "A02", "Y01"}));
    EXPECT_EQ(Conceptos("ñu1"), QStringList{"A01"});
    // After Yes to two codes at the later time, the log still holds only the first stamp.
    EXPECT_EQ(Columna(Fac(), QStringLiteral("SELECT DISTINCT DiaHora FROM CodigosTraspasados")), QStringList{kDiaHora});

    // Cancel, even after a Yes: nothing written, no closing message.
    const QString antes = Volcados();
    prompter().expect(QStringLiteral("El código 10 ya existe."), MsgAnswer::Yes)
        .expect(QStringLiteral("El código abc ya existe."), MsgAnswer::Cancel);
    EXPECT_EQ(Ejecutar(Todo(true)), Resultado::Cancelado);
    EXPECT_EQ(Volcados(), antes);
}

// Ticked banks are never emptied by a run that carries no code.
TEST_F(TraspasoEjerTest, NoToEveryCodeOrCancelOnTheFirstLeavesBothDatabasesAsTheyWere)
{
    // Every code is logged, so each one is asked about. Each expectation gives just the start of
    // its question.
    for (const char* c : {"10", "abc", "ñu1"})
        Fila(Fac(), "CodigosTraspasados", {{"Codigo", T(c)}, {"DiaHora", T("ayer")}});
    // This year's own bank would be replaced by the ticked banks box, yet with No to every code it
    // stays.
    Fila(Fac(), "Bancos", {{"Asesor", 0}, {"CodigoBanco", 7}, {"NombreBanco", T("Banco Propio")}});
    Opciones op = Todo(true);
    op.bancos = op.conceptos = op.incidencias = true;
    const QString antes = Volcados();
    prompter().expect(QStringLiteral("El código 10"), MsgAnswer::No)
        .expect(QStringLiteral("El código abc"), MsgAnswer::No)
        .expect(QStringLiteral("El código ñu1"), MsgAnswer::No)
        .expect(kFin);
    EXPECT_EQ(Ejecutar(op), Resultado::Finalizado);
    EXPECT_EQ(Volcados(), antes);
    prompter().expect(QStringLiteral("El código 10"), MsgAnswer::Cancel);
    // Cancel on the very first question also leaves both dumps identical.
    EXPECT_EQ(Ejecutar(op), Resultado::Cancelado);
    EXPECT_EQ(Volcados(), antes);
}

TEST_F(TraspasoEjerTest, AFailureAtTheThirdClientLeavesBothDatabasesAsTheyWere)
{
    // The trigger aborts any insert of a concept for "ñu1". In text order that client is the
    // third, after "10" and "abc" have already been written.
    Fac().execute(QStringLiteral("CREATE TRIGGER Falla BEFORE INSERT ON [ConceptosCliente] WHEN NEW.Codigo = 'ñu1' "
                                 "BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END"));
    // Lets the run report an error without the prompter failing the test.
    prompter().allowErrorReports();
    const QString antes = Volcados();
    Opciones op = Todo();
    op.bancos = op.incidencias = true;
    // Both dumps match afterwards, so everything written for the first two clients was rolled
    // back.
    EXPECT_EQ(Ejecutar(op), Resultado::Error);
    EXPECT_EQ(Volcados(), antes);
    // Exactly one error report, naming the module and routine where the failure was caught.
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].module, QStringLiteral("TraspasoEjer"));
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("TraspasarFicheros()"));
    EXPECT_TRUE(prompter().shown().empty()) << "no closing message";
}

TEST_F(TraspasoEjerTest, LimitsAndRangeMessages)
{
    Opciones op;
    // Bounds made only of spaces count as no bounds and give SinLimites.
    op.desde = QStringLiteral("  ");
    op.hasta = QStringLiteral(" ");
    prompter().expect(QStringLiteral("Se ha de informar algún valor entre los límites."));
    EXPECT_EQ(Ejecutar(op), Resultado::SinLimites);
    // Bounds with no client of last year between them give SinCodigos, with its own message.
    op.desde = QStringLiteral("X1");
    op.hasta = QStringLiteral("X9");
    prompter().expect(QStringLiteral("No existen códigos entre los límites seleccionados."));
    EXPECT_EQ(Ejecutar(op), Resultado::SinCodigos);
}

TEST_F(TraspasoEjerTest, OpeningFindsLastYearsFilesWhateverTheirCaseAndReadsTheBoxes)
{
    EXPECT_EQ(TituloVentana(app()), QStringLiteral("QOX - Traspaso de Datos del ejercicio 2022 al 2023"));
    // The stamp text omits the seconds, as kDiaHora does for the clock set in SetUp.
    EXPECT_EQ(TextoDiaHora(QDateTime(QDate(2023, 12, 24), QTime(23, 59))),
              QStringLiteral("domingo, 24 de diciembre de 2023 a las 23:59"));
    // Last year's files are renamed to other letter cases, and opening must still find them.
    ASSERT_TRUE(QFile::rename(app().PathDatos + "QOX22.MDB", app().PathDatos + "qox22.mdb"));
    ASSERT_TRUE(QFile::rename(app().PathDatos + "GEN22.MDB", app().PathDatos + "Gen22.Mdb"));
    // This year's only bank makes the banks box start unticked but enabled. With no general
    // concepts this year, that box starts ticked and disabled.
    Fila(Fac(), "Bancos", {{"Asesor", 0}, {"CodigoBanco", 7}});
    BasesTraspaso bases;
    EstadoInicial estado;
    ASSERT_EQ(AbrirBDTras(app(), bases, &estado), Apertura::Abierta);
    EXPECT_FALSE(estado.bancos.marcada);
    EXPECT_TRUE(estado.bancos.habilitada);
    EXPECT_TRUE(estado.conceptos.marcada);
    EXPECT_FALSE(estado.conceptos.habilitada);
    // Read-only: last year's files are never written.
    EXPECT_THROW(bases.facturas.execute(QStringLiteral("DELETE FROM Bancos")), LegacyError);
}

TEST_F(TraspasoEjerTest, OpeningWithoutLastYearsBillingFileOrWithAForeignFile)
{
    BasesTraspaso bases;
    // Without last year's billing file, there is nothing to carry and the result is NoNecesario.
    ASSERT_TRUE(QFile::remove(app().PathDatos + "QOX22.MDB"));
    prompter().expect(QStringLiteral("No es necesario realizar el traspaso de datos."));
    EXPECT_EQ(AbrirBDTras(app(), bases), Apertura::NoNecesario);

    // A file with that name that is not a database gives an error, and the general file is left
    // closed.
    QFile f(app().PathDatos + "QOX22.MDB");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es una base de datos de este programa");
    f.close();
    prompter().expect(QStringLiteral("QOX22.MDB está defectuosa o el formato de la base de datos es incorrecto."));
    EXPECT_EQ(AbrirBDTras(app(), bases), Apertura::Error);
    EXPECT_FALSE(bases.general.isOpen());
}

}  // namespace
