/*
 * Tests the invoice transfer into the sibling database. VerFacturas stages one series and number
 * range into the scratch database, LeerTraspaso reads back the staged rows, and Traspasar writes
 * them into the database from AbrirBDMaz as movements and customers, asking first when invoices
 * are already there. Each fixture test starts from traspaso_maz_fixture::Preparar, opens the
 * sibling connection lazily through Maz() and drops it in TearDown before the shared databases are
 * closed. The plain tests check the model's schema against a golden listing, along with the checks
 * on concept numbers and on the selection fields.
 */
#include "utilities/traspaso_maz.h"

#include "foundation/app_state.h"
#include "platform/db/database.h"
#include "tests/foundation/listado_esquema.h"
#include "tests/support/test_env.h"
#include "tests/utilities/traspaso_maz_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace TraspasoMaz;
namespace fx = traspaso_maz_fixture;

namespace {

class TraspasoMazTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        fx::Preparar(app(), t->folders.root());
    }
    void TearDown() override
    {
        // The lazily opened sibling connection is released before the fixture closes the shared
        // databases.
        maz.reset();
        fx::Cerrar(app());
        AppTest::TearDown();
    }

    Database& Maz()
    {
        // Opens the connection on first use and then reuses it. A test that must delete or rename
        // the file resets maz first.
        if (!maz)
            maz = std::make_unique<Database>(AbrirBDMaz(app()));
        return *maz;
    }

    // The staged numbers, in the order staged.
    QList<qint64> Numeros()
    {
        QList<qint64> r;
        // Rows come back in the order VerFacturas staged them, which the tests below expect to be
        // by invoice date.
        const RowSet filas = LeerTraspaso(app());
        for (std::size_t i = 0; i < filas.rows.size(); ++i)
            r << filas.value(i, "NumeroFactura").toInt64();
        return r;
    }

    DatosTraspaso Datos() const
    {
        // Matches the destination fields checked on each movement: taxpayer MAZ1, activity 2,
        // concept slot 14 named "Subvenciones", and the comment.
        return {QStringLiteral("MAZ1"), 2, 14, QStringLiteral("Subvenciones"), QStringLiteral("Primer trimestre")};
    }

    qint64 Cuenta(const QString& sql) { return Maz().scalar(sql).toInt64(); }

    std::unique_ptr<Database> maz;
};

// By date the series "A " invoices run 3 (2022-12-30), 7, 10, 5, 12. The series is matched trimmed
// and in any case. Empty bounds are open, and reversed bounds act as the same range, so " A "
// 10..5 gives 7, 10, 5. "b" finds the one series "B" invoice.
TEST_F(TraspasoMazTest, StagesTheSeriesTrimmedAndTheRangeInOrder)
{
    struct Caso {
        const char* serie;
        const char* desde;
        const char* hasta;
        QList<qint64> numeros;  // in date order
    } casos[] = {
        {"A", "", "", {3, 7, 10, 5, 12}},
        {"a", "0", "999999999", {3, 7, 10, 5, 12}},
        {" A ", "10", "5", {7, 10, 5}},
        {"A", "5", "10", {7, 10, 5}},
        {"b", "", "", {7}},
        {"A", "12", "", {12}},
    };
    for (const Caso& c : casos) {
        // Each case stages again over the previous one, so Numeros must show only this case's
        // rows. The count returned must equal the number staged.
        EXPECT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos(c.serie, c.desde, c.hasta)),
                  c.numeros.size())
            << c.serie << " " << c.desde << "-" << c.hasta;
        EXPECT_EQ(Numeros(), c.numeros) << c.serie << " " << c.desde << "-" << c.hasta;
    }
}

TEST_F(TraspasoMazTest, StagedRowsCarryTheEnteredCodeAndTheNullRules)
{
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "", "")), 5);
    const RowSet filas = LeerTraspaso(app());
    for (std::size_t i = 0; i < filas.rows.size(); ++i)
        EXPECT_EQ(filas.value(i, "Codigo").toString(), "MAZ1");
    // Row 1 is invoice 7 of C2: a Null second surname becomes "", the tax id stays.
    EXPECT_EQ(filas.value(1, "Apellido2"), DbValue(QString()));
    EXPECT_EQ(filas.value(1, "NifClienteProveedor").toString(), "22222222J");
    EXPECT_EQ(filas.value(1, "Serie").toString(), "A ");
    // 106 = base 100 + VAT 21 − withholding 15, as the fixture computes the total.
    EXPECT_EQ(filas.value(1, "TotalFactura").toCurrency(), Currency::fromUnits(106));
    // Row 4 is invoice 12 of C3: a Null tax id stays Null.
    EXPECT_TRUE(filas.value(4, "NifClienteProveedor").isNull());
}

TEST_F(TraspasoMazTest, AnEmptyRangeSaysSoAndEmptiesTheTable)
{
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "", "")), 5);
    // The empty range has to show the no-records message. The rows staged before must also be
    // gone.
    prompter().expect(kSinRegistros);
    EXPECT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "13", "20")), 0);
    EXPECT_TRUE(Numeros().isEmpty());
}

TEST_F(TraspasoMazTest, TransferWritesTheMappingAndOneCustomerPerTaxId)
{
    // The customer without a tax id is looked up under "".
    Maz().execute(QStringLiteral("INSERT INTO [ClientesProveedores] (Codigo, NIF, Nombre) VALUES ('MAZ1', '', 'Varios')"));
    // The rowid of the blank-tax-id customer, which invoice 12 is expected to point at.
    const qint64 varios = Maz().lastInsertRowId();
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "", "")), 5);

    const ResultadoTraspaso r = Traspasar(app(), Maz(), Datos());
    EXPECT_TRUE(r.Correcto);
    EXPECT_EQ(r.Escritas, 5);
    // Invoice 12 has a Null tax id and reuses the existing blank customer. The two invoices of
    // each tax id create one customer between them, so 2 in all.
    EXPECT_EQ(r.ClientesNuevos, 2);  // 22222222J and 11111111H

    Recordset m = Maz().query(QStringLiteral("SELECT * FROM [Movimientos] ORDER BY rowid"));
    ASSERT_EQ(m.recordCount(), 5);
    // The first movement is invoice 3, the earliest staged date.
    m.moveFirst();
    const std::map<QString, DbValue> esperado{
        {"Codigo", DbValue("MAZ1")},       {"TipoActividad", DbValue("D")},  {"NumeroActividad", DbValue(2)},
        {"TipoIG", DbValue("I")},          {"NumConcepto", DbValue(14)},     {"Concepto", DbValue("Subvenciones")},
        {"ClaseMov", DbValue("+")},        {"Comentario", DbValue("Primer trimestre")},
        {"RegimenIVA", DbValue("G")},      {"SerieFactura", DbValue("A ")},  {"NumeroFactura", DbValue(3)},
        {"NifClienteProveedor", DbValue("22222222J")},
    };
    for (const auto& [campo, valor] : esperado)
        EXPECT_EQ(m.field(campo).toString(), valor.toString()) << campo.toStdString();
    EXPECT_EQ(m.field("Fecha").toDate(), QDate(2022, 12, 30));
    EXPECT_EQ(m.field("FechaFactura").toDate(), QDate(2022, 12, 30));
    EXPECT_EQ(m.field("ImporteFactura").toCurrency(), Currency::fromUnits(106));
    EXPECT_EQ(m.field("BaseImponible1").toCurrency(), Currency::fromUnits(100));
    EXPECT_EQ(m.field("PorcentajeIva1").toCurrency(), Currency::fromUnits(21));
    EXPECT_EQ(m.field("CuotaIva1").toCurrency(), Currency::fromUnits(21));
    EXPECT_EQ(m.field("Retencion").toCurrency(), Currency::fromUnits(15));
    for (const char* si : {"IvaDeducible1", "IvaDeducible2", "IvaDeducible3", "IRPF1", "IRPF2", "IRPF3", "C3471",
                           "C3472", "C3473"})
        EXPECT_EQ(m.field(si).toString(), "Sí") << si;

    // Both invoices of a tax id point at its one customer; the Null tax id at "Varios".
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [ClientesProveedores] WHERE NIF='22222222J'"), 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(DISTINCT ContadorClienteProveedor) FROM [Movimientos] WHERE NifClienteProveedor='11111111H'"), 1);
    // Four movements match their customer on both counter and tax id. The fifth has a Null tax id,
    // and an equality join drops it.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [Movimientos] m JOIN [ClientesProveedores] c ON c.Contador = "
                     "m.ContadorClienteProveedor AND c.NIF = m.NifClienteProveedor"),
              4);
    EXPECT_EQ(Cuenta("SELECT ContadorClienteProveedor FROM [Movimientos] WHERE NumeroFactura=12"), varios);
    EXPECT_TRUE(Maz().scalar("SELECT NifClienteProveedor FROM [Movimientos] WHERE NumeroFactura=12").isNull());

    Recordset c = Maz().query(QStringLiteral("SELECT * FROM [ClientesProveedores] WHERE NIF='11111111H'"));
    c.moveFirst();
    EXPECT_EQ(c.field("Codigo").toString(), "MAZ1");
    // The customer name joins first surname, second surname and name with blanks.
    EXPECT_EQ(c.field("Nombre").toString(), "García López Ana");
    EXPECT_EQ(c.field("Domicilio").toString(), "Calle Mayor");
    EXPECT_EQ(c.field("Poblacion").toString(), "Logroño");
    EXPECT_EQ(c.field("Siglas").toString(), "");
    EXPECT_EQ(c.field("Metalico").toString(), "Sí");
}

TEST_F(TraspasoMazTest, CustomerNamesAreCutAndTaxIdsWithQuotesGoThrough)
{
    const QString largo = QStringLiteral("Abcdefghijklmnopqrstuvwxyzabcdefghijklm");  // 39 characters
    // A single quote in the tax id checks that it reaches the sibling database unbroken. The
    // 39-character surname pushes the joined name past the 40-character cut.
    fx::InsertarFactura(*app().BDFacturas, {QStringLiteral("C"), 1, QDate(2023, 6, 1), "C9", DbValue("X'1"), largo,
                                            DbValue("Zapata"), "Ana"});
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("C", "", "")), 1);
    ASSERT_TRUE(Traspasar(app(), Maz(), Datos()).Correcto);
    // 39 + " " + "Zapata...": cut to 40, the blank at the end trimmed.
    EXPECT_EQ(Maz().scalar("SELECT Nombre FROM [ClientesProveedores] WHERE NIF = 'X''1'").toString(), largo);
    // The outer blanks are trimmed and two blanks stay between surname and name.
    EXPECT_EQ(NombreCliente(" Ruiz ", "", " Ana "), "Ruiz  Ana");
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [Movimientos] WHERE NifClienteProveedor = 'X''1'"), 1);
}

TEST_F(TraspasoMazTest, ASecondTransferListsTheInvoicesAndAsks)
{
    // Range 5..10 of series "A " holds invoices 7, 10 and 5.
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "5", "10")), 3);
    ASSERT_TRUE(Traspasar(app(), Maz(), Datos()).Correcto);
    const qint64 clientes = Cuenta("SELECT COUNT(*) FROM [ClientesProveedores]");

    // Yes: written again, the customers found.
    prompter().expect(kYaTraspasadas + "\n\nA  7\nA  10\nA  5\n\n" + kDeNuevo, MsgAnswer::Yes, kTituloTraspaso);
    ResultadoTraspaso r = Traspasar(app(), Maz(), Datos());
    EXPECT_TRUE(r.Correcto);
    EXPECT_EQ(r.Escritas, 3);
    // 6 = the first 3 plus the 3 written again.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [Movimientos]"), 6);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [ClientesProveedores]"), clientes);

    // No: only an invoice added to the range since.
    fx::InsertarFactura(*app().BDFacturas, {QStringLiteral("A"), 8, QDate(2023, 6, 1), "C2", DbValue("33333333P"),
                                            "Nuevo", DbValue(""), "Cliente"});
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "5", "10")), 4);
    // No means only the row not yet written goes. Omitidas counts the 3 that were skipped.
    prompter().expect(kYaTraspasadas, MsgAnswer::No);
    r = Traspasar(app(), Maz(), Datos());
    EXPECT_TRUE(r.Correcto);
    EXPECT_EQ(r.Escritas, 1);
    EXPECT_EQ(r.Omitidas, 3);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [Movimientos] WHERE NumeroFactura = 8"), 1);
    // 7 = 6 + the new invoice 8.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [Movimientos]"), 7);

    // Another taxpayer's transfer of the same invoices asks nothing.
    DatosTraspaso otro = Datos();
    otro.Codigo = QStringLiteral("MAZ2");
    // The repeat check depends on the taxpayer code, so MAZ2 writes all 4 without any question.
    EXPECT_EQ(Traspasar(app(), Maz(), otro).Escritas, 4);
}

TEST_F(TraspasoMazTest, AFailureHalfWayLeavesTheSiblingUnchanged)
{
    // The third row written fails.
    Maz().execute(QStringLiteral("CREATE TRIGGER fallo BEFORE INSERT ON [Movimientos] WHEN (SELECT COUNT(*) FROM "
                                 "[Movimientos]) >= 2 BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END"));
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "", "")), 5);
    const QStringList antes = fx::Volcado(Maz());
    // Lets the error report through, so the test can inspect it instead of failing on it.
    prompter().allowErrorReports();

    const ResultadoTraspaso r = Traspasar(app(), Maz(), Datos());
    EXPECT_FALSE(r.Correcto);
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, "Traspaso facturas");
    EXPECT_EQ(prompter().errorReports()[0].module, "");
    // No transaction is left open after the failure. The identical dump, sequence counter
    // included, shows that the two rows already written were rolled back.
    EXPECT_EQ(Maz().transactionDepth(), 0);
    EXPECT_EQ(fx::Volcado(Maz()), antes);
}

TEST_F(TraspasoMazTest, ALockedSiblingIsAskedAboutBeforeAnythingIsWritten)
{
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("B", "", "")), 1);
    // Another program is writing to the sibling database.
    Database otro = AbrirBDMaz(app());
    // An open write transaction on a second connection holds the file's write lock.
    otro.beginTransaction();
    otro.execute(QStringLiteral("INSERT INTO [Conceptos] (Codigo) VALUES ('OTRO')"));
    // Cancel on the locked-file question ends the run as failed, before any movement is written.
    prompter().expect(QStringLiteral("bloqueado"), MsgAnswer::Cancel);
    EXPECT_FALSE(Traspasar(app(), Maz(), Datos()).Correcto);
    // Releasing the lock lets the same transfer succeed and write the single series "B" invoice.
    otro.rollback();
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [Movimientos]"), 0);
    EXPECT_TRUE(Traspasar(app(), Maz(), Datos()).Correcto);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [Movimientos]"), 1);
}

// A second program on the same files: its messages go to the test's script, and `antes` runs once
// just before its next message is answered, as while that message was open on its screen.
class OtroPrograma : public Prompter {
public:
    explicit OtroPrograma(ScriptedPrompter& guion) : guion_(guion) {}
    // std::exchange clears antes before calling it, so the hook runs at most once even if it leads
    // to another question on this screen.
    MsgAnswer ask(const MsgRequest& r) override
    {
        if (antes)
            std::exchange(antes, {})();
        return guion_.ask(r);
    }
    // Error reports and dialogs go straight to the shared script.
    void reportError(const ErrorReport& e) override { guion_.reportError(e); }
    int exec(QDialog& d) override { return guion_.exec(d); }
    std::function<void()> antes;

private:
    ScriptedPrompter& guion_;
};

// Two transfers of the same invoices at once: the one that takes the write lock second finds the
// other's rows and writes nothing, whether the other wrote while this one waited for the lock or
// while its repeat question was open. Nothing is counted twice.
TEST_F(TraspasoMazTest, ATransferThatFindsAnotherOnesRowsUnderTheLockWritesNothing)
{
    // A second program state shares the scratch database, so it sees the same staged rows, but it
    // uses the OtroPrograma screen, whose hook acts while one of its questions is open.
    AppState a;
    auto p = std::make_unique<OtroPrograma>(prompter());
    OtroPrograma* pantallaA = p.get();
    a.setPrompter(std::move(p));
    a.PathAplicacion = app().PathAplicacion;
    a.PathDatos = app().PathDatos;
    a.BDTemporal = app().BDTemporal;
    auto facturas = [&] { return Cuenta("SELECT COUNT(*) FROM [Movimientos]"); };
    auto repetidas = [&] {
        return Cuenta("SELECT COUNT(*) FROM (SELECT 1 FROM [Movimientos] GROUP BY Codigo, SerieFactura, "
                      "NumeroFactura HAVING COUNT(*) > 1)");
    };

    // Nothing transferred yet: neither looks finds anything; the other holds the lock with invoice
    // 5 written, and commits while this one is asked to retry the locked file.
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "", "")), 5);
    // The other connection writes invoice 5 and keeps its transaction open, so this run finds the
    // file locked.
    Database otra = AbrirBDMaz(app());
    otra.beginTransaction();
    otra.execute(QStringLiteral("INSERT INTO [Movimientos] (Codigo, SerieFactura, NumeroFactura) VALUES "
                                "('MAZ1', 'A ', 5)"));
    // The other program commits just before the lock question is answered Retry. The retry then
    // finds invoice 5 and reports another transfer, writing nothing.
    pantallaA->antes = [&] { otra.commit(); };
    prompter().expect(QStringLiteral("bloqueado"), MsgAnswer::Retry);
    prompter().expect(kOtroTraspaso, MsgAnswer::Ok, kTituloTraspaso);
    ResultadoTraspaso r = Traspasar(a, Maz(), Datos());
    EXPECT_FALSE(r.Correcto);
    EXPECT_EQ(r.Escritas, 0);
    // The single movement is the other program's invoice 5, and no customer was created.
    EXPECT_EQ(facturas(), 1);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM [ClientesProveedores]"), 0);
    EXPECT_EQ(Maz().transactionDepth(), 0);
    Maz().execute(QStringLiteral("DELETE FROM [Movimientos]"));

    // Invoices 5, 7 and 10 already there: while this run's question is open, a whole other
    // transfer writes the rest (3 and 12), answering No to the same question.
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "5", "10")), 3);
    // Writes 5, 7 and 10, then stages all five again for the second case.
    ASSERT_TRUE(Traspasar(app(), Maz(), Datos()).Correcto);
    ASSERT_EQ(VerFacturas(app(), QStringLiteral("MAZ1"), RangoDeCampos("A", "", "")), 5);
    Database otraB = AbrirBDMaz(app());
    // Runs while this run's repeat question is open. The other transfer, on its own connection,
    // writes only 3 and 12.
    pantallaA->antes = [&] { EXPECT_EQ(Traspasar(app(), otraB, Datos()).Escritas, 2); };
    // The scripted answers follow the order of the questions: the hook's transfer asks first, then
    // this run, which then finds the other's rows and reports them.
    prompter().expect(kYaTraspasadas, MsgAnswer::No);  // the other's
    prompter().expect(kYaTraspasadas, MsgAnswer::No);  // this one's
    prompter().expect(kOtroTraspaso, MsgAnswer::Ok, kTituloTraspaso);
    r = Traspasar(a, Maz(), Datos());
    EXPECT_FALSE(r.Correcto);
    // All five invoices are present once, and none is duplicated by series and number for the same
    // code.
    EXPECT_EQ(facturas(), 5);
    EXPECT_EQ(repetidas(), 0);

    // Asked again, it lists all five and, told No, writes nothing more.
    prompter().expect(kYaTraspasadas + "\n\nA  3\nA  7\nA  10\nA  5\nA  12\n\n" + kDeNuevo, MsgAnswer::No);
    r = Traspasar(a, Maz(), Datos());
    EXPECT_TRUE(r.Correcto);
    EXPECT_EQ(r.Omitidas, 5);
    EXPECT_EQ(facturas(), 5);
}

TEST_F(TraspasoMazTest, TheSiblingDatabaseComesFromTheModel)
{
    const QString ruta = RutaBDMaz(app());
    // The cached connection is closed before its file is removed.
    maz.reset();
    ASSERT_TRUE(QFile::remove(ruta));
    // The recreated database is a copy of the model: it has the tables but none of the fixture's
    // concept rows.
    Database nueva = AbrirBDMaz(app());
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_TRUE(nueva.tableExists("Actividades Directas"));
    EXPECT_EQ(nueva.scalar("SELECT COUNT(*) FROM [Conceptos]").toInt64(), 0);
    nueva.close();

    // A file of another case is the one used.
    ASSERT_TRUE(QFile::rename(ruta, app().PathDatos + "maz23.mdb"));
    EXPECT_EQ(RutaBDMaz(app()), app().PathDatos + "maz23.mdb");

    ASSERT_TRUE(QFile::remove(app().PathDatos + "maz23.mdb"));
    // With neither the database nor the model present, opening throws FileNotFound and creates no
    // file.
    ASSERT_TRUE(QFile::remove(RutaModeloMaz(app())));
    try {
        AbrirBDMaz(app());
        ADD_FAILURE() << "opened without a model";
    } catch (const LegacyError& e) {
        EXPECT_EQ(e.number(), ErrorNumbers::FileNotFound);
    }
    EXPECT_FALSE(QFile::exists(ruta));
}

TEST(EsquemaMaz, TheModelTheBuildWritesHoldsTheContractsTables)
{
    // The model of the laid-out program folder; without one, the same code writes it here.
    TempFolders carpetas;
    // Uses the model found in the program folder named by the environment variable, if there is
    // one.
    QString modelo = qEnvironmentVariable("FENDRAL_APP_DIR") + "/2023/_MAZ23.MDB";
    if (!QFile::exists(modelo)) {
        modelo = carpetas.root() + "_MAZ23.MDB";
        Esquema::CrearBaseDatos(modelo, RutinasGen::ClaveBDPredeterminada(), EsquemaMaz::Tablas());
    }
    const auto esperado =
        listado_esquema::ListadoEsperado(SourceDir() + "tests/utilities/golden/esquema_maz.txt");
    // The golden listing must contain exactly one MAZ23.MDB section, which is compared against the
    // model's listing read with the default key.
    ASSERT_EQ(esperado.count("MAZ23.MDB"), 1u);
    listado_esquema::CompararListados(listado_esquema::ListadoDe(modelo, RutinasGen::ClaveBDPredeterminada()),
                                      esperado.at("MAZ23.MDB"), "_MAZ23.MDB");
}

TEST(TraspasoMazConceptos, TypedNumbersAndPickedLines)
{
    // Slots 1, 2 and 14 are named, and slot 1 keeps its trailing blanks.
    NombresConceptos n;
    n[1] = QStringLiteral("Honorarios     ");
    n[2] = QStringLiteral("Otros");
    n[14] = QStringLiteral("Subvenciones");
    // "02" reads as 2 and "2x" as 2. "0", "14" and empty text are outside the range that can be
    // typed, even though slot 14 has a name. "3" is in range but its slot is empty.
    struct Caso {
        const char* texto;
        const char* nombre;
        QString mensaje;
    } casos[] = {
        {"1", "Honorarios", {}},  {"02", "Otros", {}},   {"0", "", kRangoConcepto},
        {"14", "", kRangoConcepto}, {"", "", kRangoConcepto}, {"3", "", kConceptoNoExiste},
        {"2x", "Otros", {}},
    };
    for (const Caso& c : casos) {
        const ComprobacionConcepto r = ComprobarConcepto(n, c.texto);
        EXPECT_EQ(r.Nombre, c.nombre) << c.texto;
        EXPECT_EQ(r.Mensaje, c.mensaje) << c.texto;
    }
    // Lines give the slot as two digits, then "-  ", then the name with its blanks kept.
    // ConceptoDeLinea reads a line back into its number and name.
    EXPECT_EQ(LineasConceptos(n), (QStringList{"01-  Honorarios     ", "02-  Otros", "14-  Subvenciones"}));
    const ConceptoElegido e = ConceptoDeLinea(QStringLiteral("14-  Subvenciones"));
    EXPECT_EQ(e.Numero, 14);
    EXPECT_EQ(e.Nombre, "Subvenciones");

    // Blank text and zeros count as no concept given. Any other text counts as given, even a
    // non-number like "x".
    for (const auto& [texto, informado] : std::vector<std::pair<QString, bool>>{
             {"", false}, {"  ", false}, {"0", false}, {"00", false}, {"3", true}, {"x", true}})
        EXPECT_EQ(ConceptoInformado(texto), informado) << texto.toStdString();
}

TEST(TraspasoMazSeleccion, StagingNeedsTheConfirmedCodeAnActivityAndAConcept)
{
    using F = ComprobacionSeleccion::Destino;
    // Codes that differ or are empty, and an activity that is empty or 0, give kSinActividad with
    // the focus on the code. A concept of 0 or a blank concept name gives kConceptoNoExiste with
    // the focus on the concept.
    struct Caso {
        Seleccion s;
        QString mensaje;
        F foco;
    } casos[] = {
        {{"MAZ1", "MAZ1", "2", "1", "Honorarios"}, {}, F::Ninguno},
        {{"MAZ1", "MAZ2", "2", "1", "Honorarios"}, kSinActividad, F::Codigo},
        {{"", "", "2", "1", "Honorarios"}, kSinActividad, F::Codigo},
        {{"MAZ1", "MAZ1", "0", "1", "Honorarios"}, kSinActividad, F::Codigo},
        {{"MAZ1", "MAZ1", "", "1", "Honorarios"}, kSinActividad, F::Codigo},
        {{"MAZ1", "MAZ1", "2", "0", "Honorarios"}, kConceptoNoExiste, F::Concepto},
        {{"MAZ1", "MAZ1", "2", "3", "  "}, kConceptoNoExiste, F::Concepto},
    };
    for (const Caso& c : casos) {
        const ComprobacionSeleccion r = ComprobarSeleccion(c.s);
        EXPECT_EQ(r.Mensaje, c.mensaje) << c.s.Codigo.toStdString();
        EXPECT_EQ(r.Foco, c.foco) << c.s.Codigo.toStdString();
    }
}

}  // namespace
