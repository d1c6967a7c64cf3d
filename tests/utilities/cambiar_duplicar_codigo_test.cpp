// The change and duplication of a client code without the window: the checks, the copy to the new
// code, the moved invoices, the rollback of a failed run, hostile codes and the space test.

#include "utilities/cambiar_duplicar_codigo.h"

#include "clients/rutinas_clientes.h"

#include "platform/core/storage.h"
#include "platform/db/recordset.h"
#include "tests/clients/clientes_fixture.h"

#include <map>

using namespace clientes_fixture;
using RutinasCambioCodigo::Modo;

namespace {

// A storage stub that reports the same free byte count whatever path is asked and lists two
// volumes. The space test's expected message names "/tmp", the second of these volumes.
class EspacioFijo : public Storage {
public:
    explicit EspacioFijo(std::uint64_t libres) : libres_(libres) {}
    // The path is ignored, so every volume shows the count given to the constructor. SetUp's
    // 5,000,000 passes the duplication's space check, and the space test's 999,999 does not.
    std::uint64_t freeBytes(const QString&) const override { return libres_; }
    QList<StorageVolume> volumes() const override
    {
        StorageVolume raiz, datos;
        raiz.rootPath = QStringLiteral("/");
        datos.rootPath = QStringLiteral("/tmp");
        return {raiz, datos};
    }

private:
    std::uint64_t libres_;
};

// Cuenta returns its vectors in this order, and Foto returns its maps in this order too. So {1, 2,
// 2, 0, 0} reads as one Contribuyentes row, two ConceptosCliente rows, two Incidencias rows and no
// Cabeceras or Lineas rows.
const char* const kTablas[] = {"Contribuyentes", "ConceptosCliente", "Incidencias", "Cabeceras", "Lineas"};

// The fixture gives each test three clients: "abc", "APL" and "ZZZ". After the inserts below,
// "abc" has 2 concepts, 2 incidents, 2 invoice headers and 3 lines, which is the {1, 2, 2, 2, 3}
// the change test finds under the new code.
class CambioCodigoTest : public ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        // This amount of free space lets a duplication pass its space check unless a test installs
        // a smaller stub.
        app().setStorage(std::make_unique<EspacioFijo>(5000000));
        // "abc" with two concepts, two incidents and two invoices of two lines each.
        Alta({QStringLiteral("abc")});
        // "APL" is the client the checks test expects to be refused a change but allowed a
        // duplication.
        Alta({QStringLiteral("APL"), 1, 1});
        Alta({QStringLiteral("ZZZ")});
        Filas(QStringLiteral("abc"), 1);
        Fac().execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto, ImporteParticularConcepto, "
                                     "Periodicidad) VALUES (0, 'abc', 'B02', 12.5, 'M')"));
        Fac().execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto, FechaIncidencia, ImporteConcepto) "
                                     "VALUES (0, 'abc', 'B02', '2023-03-01', 40)"));
        Fac().execute(QStringLiteral("INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, Codigo, TotalFactura) "
                                     "VALUES (0, 'A', 2, 'abc', 121)"));
        // One line goes to invoice 2 and one goes to invoice 1. Together with the fixture's own
        // rows, this gives "abc" lines for more than one invoice, and the moved invoices must keep
        // them.
        Fac().execute(QStringLiteral("INSERT INTO [Lineas] (Asesor, Codigo, CanalFactura, NumeroFactura, CodigoConcepto) "
                                     "VALUES (0, 'abc', 'A', 2, 'B02'), (0, 'abc', 'A', 1, 'B02')"));
        // Rows of other codes give the "no other row changed" comparisons something to catch.
        Filas(QStringLiteral("ZZZ"), 7);
        Filas(QStringLiteral("APL"), 8);
    }

    // Contribuyentes is read from the general database and the other four tables from the billing
    // one. A wrong table name would silently go to billing.
    Database& Bd(const char* tabla) { return QLatin1String(tabla) == QLatin1String("Contribuyentes") ? Gen() : Fac(); }

    // Every row of a table but its counter, as text, by code; for "nothing else changed".
    std::multimap<QString, QString> FilasTabla(const char* tabla, const QString& excepto = {})
    {
        // The key is the row's Codigo, so rows of the excepted code can be dropped. The value is
        // every field joined by "|", with "<null>" marking a null so it can't be mistaken for
        // empty text.
        std::multimap<QString, QString> r;
        Recordset rs = Bd(tabla).query(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(tabla)));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList valores;
            for (int i = 0; i < rs.fieldCount(); ++i)
                valores << (rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).toString());
            const QString codigo = rs.field(QStringLiteral("Codigo")).toString();
            if (codigo != excepto)
                r.emplace(codigo, valores.join(QLatin1Char('|')));
        }
        return r;
    }
    using Todo = std::vector<std::multimap<QString, QString>>;
    // This is a snapshot of all five tables in kTablas order. Passing a code leaves its rows out,
    // so a snapshot taken before a run can equal one taken after, once the codes the run touched
    // are removed.
    Todo Foto(const QString& excepto = {})
    {
        Todo r;
        for (const char* t : kTablas)
            r.push_back(FilasTabla(t, excepto));
        return r;
    }
    // Rows of the code (exact text) in the five tables.
    std::vector<std::int64_t> Cuenta(const QString& codigo)
    {
        // COLLATE BINARY counts the exact text. The routine stores upper-cased codes ("abc"
        // becomes "ABC"), so "abc" and "ABC" must be counted apart.
        std::vector<std::int64_t> r;
        for (const char* t : kTablas)
            r.push_back(Bd(t).scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE Codigo = ? COLLATE BINARY")
                                         .arg(QLatin1String(t)), {DbValue(codigo)}).toInt64());
        return r;
    }
    // Header rows come as channel, number, "=" and total, sorted by number. Line rows follow as
    // number, "/" and ContadorLineas, sorted by counter. The insert above gives a header that
    // starts "A2=". Comparing these lists before and after a change checks that invoice keys and
    // line counters are kept.
    QStringList Facturas(const QString& codigo)
    {
        QStringList r;
        Recordset rs = Fac().query(QStringLiteral("SELECT CanalFactura, NumeroFactura, TotalFactura FROM [Cabeceras] "
                                                  "WHERE Codigo = ? COLLATE BINARY ORDER BY NumeroFactura"), {DbValue(codigo)});
        for (; !rs.eof(); rs.moveNext())
            r << rs.field(0).toString() + rs.field(1).toString() + QLatin1Char('=') + rs.field(2).toString();
        Recordset ls = Fac().query(QStringLiteral("SELECT NumeroFactura, ContadorLineas FROM [Lineas] "
                                                  "WHERE Codigo = ? COLLATE BINARY ORDER BY ContadorLineas"), {DbValue(codigo)});
        for (; !ls.eof(); ls.moveNext())
            r << ls.field(0).toString() + QLatin1Char('/') + ls.field(1).toString();
        return r;
    }
    // The codes are taken by value because Aceptar writes back into the strings it is given, as
    // the duplication test shows. Copies let callers pass literals.
    bool Ejecutar(Modo modo, QString actual, QString nuevo)
    {
        return RutinasCambioCodigo::Aceptar(app(), modo, actual, nuevo);
    }
    // The trigger aborts every insert into the table, so a run fails once it reaches that table.
    // The prompter is told to accept the error report the failed run then files. The trigger is
    // named Falla so a test can drop it again.
    void FallaAlInsertar(const char* tabla)
    {
        Bd(tabla).execute(QStringLiteral("CREATE TRIGGER Falla BEFORE INSERT ON [%1] BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END")
                              .arg(QLatin1String(tabla)));
        prompter().allowErrorReports();
    }
};

// The tag picks both the caption and the mode. "D" means duplicate, "C" means change, and an empty
// tag gives the combined caption.
TEST(CambioCodigoTitulo, CaptionAndModeByTag)
{
    EXPECT_EQ(RutinasCambioCodigo::TituloVentana(QStringLiteral("D")), QStringLiteral("Duplicar un Código"));
    EXPECT_EQ(RutinasCambioCodigo::TituloVentana(QStringLiteral("C")), QStringLiteral("Cambiar de Código"));
    EXPECT_EQ(RutinasCambioCodigo::TituloVentana(QString()), QStringLiteral("Cambiar - Duplicar Códigos"));
    EXPECT_EQ(RutinasCambioCodigo::ModoDeEtiqueta(QStringLiteral("C")), Modo::Cambiar);
    EXPECT_EQ(RutinasCambioCodigo::ModoDeEtiqueta(QStringLiteral("D")), Modo::Duplicar);
}

TEST_F(CambioCodigoTest, DuplicationCopiesClientConceptsAndIncidentsButNoInvoice)
{
    // This snapshot leaves out "abc", so later it can be compared with everything except the new
    // code and "abc".
    const auto otros = Foto(QStringLiteral("abc"));
    const auto abc = Cuenta(QStringLiteral("abc"));
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    QStringList pasos;
    // The spaces and the lower case are there to show that Aceptar trims and upper-cases both
    // codes in the caller's strings.
    QString actual = QStringLiteral(" abc "), nuevo = QStringLiteral("new");
    ASSERT_TRUE(RutinasCambioCodigo::Aceptar(app(), Modo::Duplicar, actual, nuevo,
                                             [&](const QString& t) { pasos << t; }));
    EXPECT_EQ(actual, QStringLiteral("ABC"));
    EXPECT_EQ(nuevo, QStringLiteral("NEW"));
    // The copy has the client, both concepts and both incidents, and no invoice headers or lines.
    EXPECT_EQ(Cuenta(QStringLiteral("NEW")), (std::vector<std::int64_t>{1, 2, 2, 0, 0}));
    EXPECT_EQ(Cuenta(QStringLiteral("abc")), abc);
    auto resto = Foto(QStringLiteral("NEW"));
    for (auto& t : resto)
        t.erase(QStringLiteral("abc"));
    EXPECT_EQ(resto, otros) << "no other client's row changes";
    // The progress callback receives an empty text at the start and at the end. In between come
    // the removal of leftovers under the new code and one line for each table copied.
    EXPECT_EQ(pasos, (QStringList{"", "Eliminando en destino ...", "Traspasando ... Contribuyentes",
                                  "Traspasando ... ConceptosCliente", "Traspasando ... Incidencias", ""}));
    // The copied values keep their types; the incidents get numbers of their own.
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT ImporteParticularConcepto FROM ConceptosCliente WHERE Codigo='NEW' AND Concepto='B02'")).toString(),
              Fac().scalar(QStringLiteral("SELECT ImporteParticularConcepto FROM ConceptosCliente WHERE Codigo='abc' AND Concepto='B02'")).toString());
    // The two incidents of "abc" and their two copies have four distinct counters, so the copies
    // did not reuse the originals' numbers.
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT COUNT(DISTINCT Contador) FROM Incidencias WHERE Codigo IN ('abc', 'NEW')")).toInt64(), 4);
    EXPECT_EQ(CampoCliente(QStringLiteral("NEW"), QStringLiteral("Apellido1")).toString(), QStringLiteral("Pérez"));
}

TEST_F(CambioCodigoTest, ChangeMovesEveryRowAndTheInvoicesKeepTheirKeysAndLines)
{
    const auto otros = Foto(QStringLiteral("abc"));
    const QStringList facturas = Facturas(QStringLiteral("abc"));
    // Five entries are two invoice headers plus three lines.
    ASSERT_EQ(facturas.size(), 5);
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    ASSERT_TRUE(Ejecutar(Modo::Cambiar, QStringLiteral("abc"), QStringLiteral("xyz")));
    EXPECT_EQ(Cuenta(QStringLiteral("abc")), std::vector<std::int64_t>(5, 0));
    // Every row is under the upper-cased new code, including both invoices and all three of their
    // lines.
    EXPECT_EQ(Cuenta(QStringLiteral("XYZ")), (std::vector<std::int64_t>{1, 2, 2, 2, 3}));
    EXPECT_EQ(Facturas(QStringLiteral("XYZ")), facturas);
    // Nothing is excepted here, because after the change no row should be left under "abc".
    auto resto = Foto();
    for (auto& t : resto)
        t.erase(QStringLiteral("XYZ"));
    EXPECT_EQ(resto, otros);
}

// The carry-over's log follows a changed code: each row keeps last year's code and the moment of its
// carry, and names the code its client has now; a duplication leaves it alone. The fixture logged
// "abc", "APL" and "ZZZ" ("ayer").
TEST_F(CambioCodigoTest, TheCarryOverLogNamesTheCodeAChangedClientHasNow)
{
    // "NUEVO" is a client that does not appear in the carry-over log.
    Alta({QStringLiteral("NUEVO")});
    const struct {
        Modo modo;
        const char* actual;
        const char* nuevo;
        QStringList registro;  // Codigo:DiaHora:CodigoActual
    } pasos[] = {
        {Modo::Cambiar, "abc", "xyz", {"abc:ayer:XYZ", "APL:ayer:", "ZZZ:ayer:"}},
        {Modo::Cambiar, "xyz", "q25", {"abc:ayer:Q25", "APL:ayer:", "ZZZ:ayer:"}},
        {Modo::Duplicar, "q25", "dup", {"abc:ayer:Q25", "APL:ayer:", "ZZZ:ayer:"}},
        {Modo::Cambiar, "q25", "abc", {"abc:ayer:", "APL:ayer:", "ZZZ:ayer:"}},
        // A client never carried: the change alone is kept, and forgotten when changed back.
        {Modo::Cambiar, "nuevo", "n2", {"abc:ayer:", "APL:ayer:", "NUEVO::N2", "ZZZ:ayer:"}},
        {Modo::Cambiar, "n2", "nuevo", {"abc:ayer:", "APL:ayer:", "ZZZ:ayer:"}},
    };
    // Each step runs on the state left by the step before. After every step, the whole log is read
    // in code order, trimmed, and compared with the expected entries. For example, "abc" to "xyz"
    // writes XYZ into CodigoActual, "xyz" to "q25" rewrites it as Q25, and changing back to "abc"
    // empties it.
    for (const auto& p : pasos) {
        SCOPED_TRACE(std::string(p.actual) + " > " + p.nuevo);
        prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
        ASSERT_TRUE(Ejecutar(p.modo, QString::fromUtf8(p.actual), QString::fromUtf8(p.nuevo)));
        QStringList registro;
        Recordset rs = Fac().query(QStringLiteral("SELECT Codigo, DiaHora, CodigoActual FROM CodigosTraspasados ORDER BY Codigo"));
        for (; !rs.eof(); rs.moveNext())
            registro << rs.field(0).toString().trimmed() + ':' + rs.field(1).toString().trimmed() + ':'
                            + rs.field(2).toString().trimmed();
        EXPECT_EQ(registro, p.registro);
    }
}

// A billing file made before the log named the current code gets the field at the first change.
TEST_F(CambioCodigoTest, AnOlderBillingFileGetsTheLogsNewFieldAtTheFirstChange)
{
    // Dropping the column makes the billing file look like one made before the log named the
    // current code.
    Fac().dropFields(QStringLiteral("CodigosTraspasados"), {QStringLiteral("CodigoActual")});
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    ASSERT_TRUE(Ejecutar(Modo::Cambiar, QStringLiteral("abc"), QStringLiteral("xyz")));
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT CodigoActual FROM CodigosTraspasados WHERE Codigo = 'abc'")).toString(),
              QStringLiteral("XYZ"));
    // The column the change adds back is declared with size 9.
    EXPECT_EQ(Fac().tableDef(QStringLiteral("CodigosTraspasados")).field(QStringLiteral("CodigoActual"))->size, 9);
}

TEST_F(CambioCodigoTest, EachFailingCheckGivesItsMessageAndChangesNothing)
{
    // This test also needs a code that has invoices but no client row.
    Filas(QStringLiteral("HUERF"), 20);  // invoices of a code without client
    Fac().execute(QStringLiteral("DELETE FROM ConceptosCliente WHERE Codigo = 'HUERF'"));
    // The cases follow the order in which the checks are listed. Each case is refused with its own
    // message. Blank codes, a new code equal to the current one once trimmed and upper-cased, a
    // missing current code, an existing new code, a new code that already has invoices, and a
    // change to "APL" are all refused.
    const struct {
        Modo modo;
        const char* actual;
        const char* nuevo;
        const char* mensaje;
    } casos[] = {
        {Modo::Duplicar, "  ", "NEW", "Se ha de informar el código actual."},
        {Modo::Duplicar, "abc", " ", "Se ha de informar el nuevo código."},
        {Modo::Duplicar, "abc", " ABC", "El código nuevo y el actual no puede ser el mismo."},
        {Modo::Cambiar, "nada", "NEW", "No existe el código actual seleccionado."},
        {Modo::Duplicar, "abc", "zzz", "El nuevo código seleccionado ya existe."},
        {Modo::Duplicar, "abc", "huerf", "El nuevo código seleccionado ya tiene facturas."},
        {Modo::Cambiar, "abc", "HUERF", "El nuevo código seleccionado ya tiene facturas."},
        {Modo::Cambiar, "apl", "NEW", "El código actual está siendo utilizado en otras aplicaciones.\n"
                                      "No se permite cambiarlo sólo duplicarlo."},
    };
    // There is one snapshot for all the cases, so a case that writes anything fails its own
    // comparison and every one after it.
    const auto antes = Foto();
    for (const auto& c : casos) {
        prompter().expect(QString::fromUtf8(c.mensaje));
        EXPECT_FALSE(Ejecutar(c.modo, QString::fromUtf8(c.actual), QString::fromUtf8(c.nuevo))) << c.mensaje;
        // The expected message must have been shown before the next case sets up its own.
        EXPECT_TRUE(prompter().allAnswered()) << c.mensaje;
        EXPECT_EQ(Foto(), antes) << c.mensaje;
    }
    // The client of another program may be duplicated.
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    EXPECT_TRUE(Ejecutar(Modo::Duplicar, QStringLiteral("apl"), QStringLiteral("apl2")));
    // Duplicating "APL" copies its client, one concept and one incident.
    EXPECT_EQ(Cuenta(QStringLiteral("APL2")), (std::vector<std::int64_t>{1, 1, 1, 0, 0}));
}

TEST_F(CambioCodigoTest, LeftoverRowsOfTheNewCodeAreRemovedInsideTheTransaction)
{
    // These are leftover rows under "NEW" with no client of that code.
    Fac().execute(QStringLiteral("INSERT INTO [ConceptosCliente] (Asesor, Codigo, Concepto) VALUES (0, 'NEW', 'Z99'), (0, 'NEW', 'A01')"));
    Fac().execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto) VALUES (0, 'NEW', 'Z99')"));
    const auto antes = Foto();

    // A failure later in the same run brings them back.
    FallaAlInsertar("Incidencias");
    // The insert trigger on Incidencias makes the run fail after the leftovers have been deleted.
    EXPECT_FALSE(Ejecutar(Modo::Duplicar, QStringLiteral("abc"), QStringLiteral("NEW")));
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    // The deleted leftovers and any rows already copied come back, so both databases match the
    // snapshot.
    EXPECT_EQ(Foto(), antes);
    // The failed run leaves no database attached to the general one.
    EXPECT_TRUE(Gen().attachedAliases().isEmpty());

    Fac().execute(QStringLiteral("DROP TRIGGER Falla"));
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    ASSERT_TRUE(Ejecutar(Modo::Duplicar, QStringLiteral("abc"), QStringLiteral("NEW")));
    // On a good run the leftovers are gone, and the only rows under "NEW" are the copies from
    // "abc".
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT COUNT(*) FROM ConceptosCliente WHERE Codigo = 'NEW' AND Concepto = 'Z99'")).toInt64(), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("NEW")), (std::vector<std::int64_t>{1, 2, 2, 0, 0}));
}

TEST_F(CambioCodigoTest, AFailureWhileIncidentsAreCopiedLeavesBothCodesAsTheyWere)
{
    FallaAlInsertar("Incidencias");
    // The trigger stays in place, so both modes fail at the incidents. Each mode must leave both
    // codes exactly as the snapshot had them.
    for (Modo modo : {Modo::Duplicar, Modo::Cambiar}) {
        const auto antes = Foto();
        EXPECT_FALSE(Ejecutar(modo, QStringLiteral("abc"), QStringLiteral("NEW")));
        EXPECT_EQ(Foto(), antes);
    }
    // Each failed run files one error report, and the first one names the copying routine.
    EXPECT_EQ(prompter().errorReports().size(), 2u);
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("TraspasarCampos()"));
}

// The log moves in the change's transaction: when it cannot, the client stays where it was.
TEST_F(CambioCodigoTest, AFailureWhileTheLogFollowsTheChangeLeavesEverythingAsItWas)
{
    // Here inserts work, and only the update of the carry-over log aborts. That makes the change
    // fail at its log step.
    Fac().execute(QStringLiteral("CREATE TRIGGER Falla BEFORE UPDATE ON [CodigosTraspasados] BEGIN "
                                 "SELECT RAISE(ABORT, 'fallo provocado'); END"));
    prompter().allowErrorReports();
    const auto antes = Foto();
    EXPECT_FALSE(Ejecutar(Modo::Cambiar, QStringLiteral("abc"), QStringLiteral("NEW")));
    EXPECT_EQ(Foto(), antes);
    // No log row keeps a current code from the failed change.
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT COUNT(*) FROM CodigosTraspasados WHERE CodigoActual IS NOT NULL")).toInt(), 0);
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("CambiarDuplicar%()"));
}

TEST_F(CambioCodigoTest, HostileCodesTouchNoOtherRow)
{
    // Typed as the new code, only the code's characters are kept.
    EXPECT_EQ(RutinasClientes::NormalizarCodigo(QStringLiteral("'OR''='")), QStringLiteral("OR"));
    // A code stored by another program with quotes and a comment mark duplicates as any other.
    Alta({QStringLiteral("a'--")});
    Filas(QStringLiteral("a'--"), 30);
    const auto otros = Foto();
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    ASSERT_TRUE(Ejecutar(Modo::Duplicar, QStringLiteral("a'--"), QStringLiteral("SEGURO")));
    EXPECT_EQ(Cuenta(QStringLiteral("SEGURO")), (std::vector<std::int64_t>{1, 1, 1, 0, 0}));
    auto resto = Foto(QStringLiteral("SEGURO"));
    // Apart from the rows added under "SEGURO", every row is as it was.
    EXPECT_EQ(resto, otros);
    // Even unchecked, a quoted new code is a plain value.
    const auto antes = Foto();
    // Calling CambiarDuplicar directly skips Aceptar's checks and normalisation, so the quoted
    // text reaches it unchanged as the new code.
    EXPECT_TRUE(RutinasCambioCodigo::CambiarDuplicar(app(), Modo::Duplicar, QStringLiteral("ZZZ"), QStringLiteral("'OR''='")));
    // Leaving out rows under the quoted code gives exactly the snapshot, so the only rows written
    // are the copies under that exact text.
    auto despues = Foto(QStringLiteral("'OR''='"));
    EXPECT_EQ(despues, antes);
}

TEST_F(CambioCodigoTest, DuplicationNeedsAMillionFreeBytesAndChangeNone)
{
    const auto antes = Foto();
    // This is one byte short of the million a duplication requires.
    app().setStorage(std::make_unique<EspacioFijo>(999999));
    // The message names the volume and the free amount, written with dots between thousands.
    prompter().expect(QStringLiteral("Falta espacio en la unidad  /tmp para poder duplicar el código.\n"
                                     "El espacio disponible es sólo de 999.999 bytes."));
    EXPECT_FALSE(Ejecutar(Modo::Duplicar, QStringLiteral("abc"), QStringLiteral("NEW")));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Foto(), antes);

    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    // A change runs with the same 999,999 bytes, because only duplication checks space.
    EXPECT_TRUE(Ejecutar(Modo::Cambiar, QStringLiteral("ZZZ"), QStringLiteral("YYY")));

    // Exactly 1,000,000 bytes is enough, so the limit itself passes.
    app().setStorage(std::make_unique<EspacioFijo>(1000000));
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    EXPECT_TRUE(Ejecutar(Modo::Duplicar, QStringLiteral("abc"), QStringLiteral("NEW")));
}

TEST_F(CambioCodigoTest, NullNumbersArriveAsZeroAndNullDatesStayNull)
{
    // This incident has no amount, no date and no description.
    Fac().execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto) VALUES (0, 'abc', 'N00')"));
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    ASSERT_TRUE(Ejecutar(Modo::Duplicar, QStringLiteral("abc"), QStringLiteral("NEW")));
    Recordset rs = Fac().query(QStringLiteral("SELECT * FROM Incidencias WHERE Codigo = 'NEW' AND Concepto = 'N00'"));
    ASSERT_FALSE(rs.eof());
    EXPECT_FALSE(rs.field(QStringLiteral("ImporteConcepto")).isNull());
    // The null amount is copied as a zero Currency value, not as a null.
    EXPECT_EQ(rs.field(QStringLiteral("ImporteConcepto")).toString(), DbValue(Currency()).toString());
    EXPECT_TRUE(rs.field(QStringLiteral("FechaIncidencia")).isNull());
    // The empty description arrives in the copy as a single space.
    EXPECT_EQ(rs.field(QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral(" "));
}

}  // namespace
