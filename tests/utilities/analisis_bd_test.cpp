/*
 * Runs the database analysis end to end and checks what it leaves behind. Each test changes the
 * data databases or their models through the fixture's Database handles, then runs
 * AnalisisBD::OpAnalizar through Analizar(). It then checks the returned Resultado (its lines,
 * anomaly count and report path), the files on disk and the messages the scripted prompter showed.
 * Every message a run shows has to be queued beforehand with prompter().expect, in order, together
 * with its answer and a kind: 'Observación' goes with runs that count anomalies, 'Información'
 * with the others. Edits are made in inner blocks so their handles go out of scope before the
 * analysis opens the same files.
 */
#include "tests/utilities/analisis_fixture.h"

#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "platform/db/repair.h"
#include "tests/support/carpeta_trabajo.h"
#include "tests/support/legacy_error_of.h"

#include <QFileInfo>

using AnalisisBD::Resultado;

namespace {

// Reads a whole file for byte comparisons; a file that cannot be opened yields an empty array, so
// a missing file and an empty one compare the same.
QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(AnalisisTest, DatabasesEqualToTheirModelsGiveTwoCleanBlocksAndNoReport)
{
    QStringList mensajes;
    // Collects every progress message the run reports, so the test can check which tables, indexes
    // and repair steps were visited.
    opciones.mensaje = [&](const QString& m) { mensajes << m; };
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Información");
    const Resultado r = Analizar();
    EXPECT_TRUE(r.terminado);
    EXPECT_EQ(r.anomalias, 0);
    // A clean run gives one block of four lines per data database: heading, blank, the no-anomaly
    // line, blank. The general database comes first, then the billing one.
    const QStringList esperadas = {
        "Base de Datos: " + datos("GEN23.MDB"), "", Limpio(), "",
        "Base de Datos: " + datos("QOX23.MDB"), "", Limpio(), "",
    };
    EXPECT_EQ(r.lineas, esperadas);
    // With no anomaly no report file is written, so there is nothing for the launcher to open.
    EXPECT_FALSE(QFile::exists(AnalisisBD::RutaAnalisis(app())));
    EXPECT_TRUE(t->launcher->opened.empty());
    EXPECT_TRUE(mensajes.contains("Contribuyentes - Codigo"));
    EXPECT_TRUE(mensajes.contains("Bancos - Principal"));
    EXPECT_TRUE(mensajes.contains("Compactando ... " + datos("QOX23.MDB")));
    EXPECT_TRUE(mensajes.contains("Reparando ... " + datos("GEN23.MDB")));
    // Both data databases were repaired and compacted; the models were not touched.
    EXPECT_TRUE(QFile::exists(datos("GEN23.MDB.CPY")));
    EXPECT_TRUE(QFile::exists(datos("QOX23.MDB.CPY")));
    EXPECT_FALSE(QFile::exists(modelo("QOX23.MDB.CPY")));
}

TEST_F(AnalisisTest, MissingFieldIsAddedAndAnotherSizeOnlyReported)
{
    {
        Database db = AbrirDatos("QOX23.MDB");
        // Two separate defects: a field missing from the data table, and a text field narrower
        // than in the model, made by rebuilding the table with an edited field list.
        db.dropFields("Bancos", {"Web"});
        QList<FieldDef> campos = db.tableDef("Asesoria").fields;
        for (FieldDef& f : campos) {
            if (f.name == "Nombre")
                f.size = 40;
        }
        db.rebuildTable("Asesoria", campos);
        // A row inserted beforehand checks that adding the missing field keeps the existing data.
        db.execute("INSERT INTO Bancos (Asesor, CodigoBanco, NombreBanco) VALUES (0, 1, 'Banco')");
    }
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Observación");
    const Resultado r = Analizar();
    EXPECT_TRUE(r.terminado);
    EXPECT_EQ(r.anomalias, 2);
    // Findings are listed in this order: the size difference is only reported, while the missing
    // field is added.
    EXPECT_EQ(Hallazgos(r), QStringList({Limpio(), "- El tamaño del campo 'Nombre' de la tabla 'Asesoria' NO es el correcto (tamaño=40).",
                                         "- Se ha añadido el campo 'Web' en la tabla 'Bancos'."}));
    {
        Database db = AbrirDatos("QOX23.MDB");
        // The added field takes the model's size of 99, while the mismatched size stays at 40,
        // which shows the analysis does not repair it.
        EXPECT_EQ(db.tableDef("Bancos").field("Web")->size, 99);
        EXPECT_EQ(db.tableDef("Asesoria").field("Nombre")->size, 40);
        EXPECT_EQ(db.scalar("SELECT NombreBanco FROM Bancos").toString(), "Banco");
    }

    // The report: seven header lines, then the result list; opened with the desktop's program.
    ASSERT_EQ(r.fichero, AnalisisBD::RutaAnalisis(app()));
    const QString texto = QString::fromUtf8(RutinasGen::LeerFichero(r.fichero));
    const QStringList lineas = texto.split("\r\n");
    ASSERT_GE(lineas.size(), 8);
    EXPECT_EQ(lineas[0], "Fichero: " + r.fichero);
    EXPECT_EQ(lineas[1], "Fecha:   15-06-2023");
    EXPECT_EQ(lineas.mid(2, 5), QStringList({" ", " ", "RESULTADO DEL ANALISIS DE LAS BASES DE DATOS",
                                             QString(44, '-'), " "}));
    EXPECT_EQ(lineas.mid(7, r.lineas.size()), r.lineas);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    // The launcher receives the report as a local file URL holding the absolute path, so a
    // relative r.fichero is still compared correctly.
    EXPECT_EQ(t->launcher->opened[0].toLocalFile(), QFileInfo(r.fichero).absoluteFilePath());

    // A second analysis reports the size again and nothing else; with no program of the desktop to
    // open the report, the user learns where it is.
    t->launcher->result = false;
    prompter()
        .expect("Final del análisis.", MsgAnswer::Ok, "Observación")
        .expect("No se ha podido abrir el informe del análisis:\n\n" + r.fichero, MsgAnswer::Ok, "Información");
    // Only the size finding is left, because the field added by the first run now exists.
    EXPECT_EQ(Analizar().anomalias, 1);
}

TEST_F(AnalisisTest, FieldsOfAnotherTypeAreReportedWithTheirTypeCode)
{
    {
        // Tables made outside the layer: the declared types give the codes.
        Database d = AbrirDatos("QOX23.MDB");
        Database m = AbrirModelo("QOX23.MDB");
        // The model is changed through executeDefinition and the data through plain execute, so
        // both tables get their types from the SQL text rather than from FieldDef.
        m.executeDefinition("CREATE TABLE [Extra] ([Uno] TEXT(10), [Dos] LONG, [Tres] DOUBLE)");
        d.execute("CREATE TABLE [Extra] ([Uno] INTEGER, [Dos] CHAR(5), [Tres] FECHA)");
    }
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Observación");
    const Resultado r = Analizar();
    // Each of the three fields differs only in type, and each is reported once with the number the
    // analysis assigns to it; the numbers are taken as they stand.
    EXPECT_EQ(Hallazgos(r), QStringList({Limpio(),
                                         "- El tipo del campo 'Uno' de la tabla 'Extra' NO es el correcto (tipo=4).",
                                         "- El tipo del campo 'Dos' de la tabla 'Extra' NO es el correcto (tipo=10).",
                                         "- El tipo del campo 'Tres' de la tabla 'Extra' NO es el correcto (tipo=0)."}));
}

TEST_F(AnalisisTest, TableOnlyInTheModelIsCreatedWithItsIndexesAsOneFinding)
{
    // Dropping a whole table counts as a single anomaly, even though its fields and indexes are
    // created with it.
    AbrirDatos("QOX23.MDB").dropTable("Bancos");
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Observación");
    const Resultado r = Analizar();
    EXPECT_EQ(r.anomalias, 1);
    EXPECT_EQ(Hallazgos(r), QStringList({Limpio(), "- Se ha añadido la tabla 'Bancos'."}));
    Database db = AbrirDatos("QOX23.MDB");
    const TableDef d = db.tableDef("Bancos");
    // The re-created table has as many fields as the schema defines, and its key index is primary.
    EXPECT_EQ(d.fields.size(), Esquema::BuscarTabla("Bancos")->fields.size());
    ASSERT_TRUE(d.index("Principal"));
    EXPECT_TRUE(d.index("Principal")->primary);
}

TEST_F(AnalisisTest, DifferingIndexesAreRebuiltFromTheModelAndTheNextAnalysisIsClean)
{
    struct Caso {
        const char* nombre;
        // Each case changes the data copy, the model copy or both, so that the Bancos indexes
        // differ in a different way.
        std::function<void(Database& datos, Database& modelo)> preparar;
    };
    const Caso casos[] = {
        {"falta el índice", [](Database& d, Database&) { d.dropIndex("Bancos", "Principal"); }},
        {"otros campos",
         [](Database& d, Database&) {
             d.dropIndex("Bancos", "Principal");
             d.createIndex("Bancos", IndexDef{"Principal", {{"CodigoBanco", false}}, true, true, false});
         }},
        {"campo descendente en el modelo",
         [](Database&, Database& m) {
             // Only the model gains an index. Its second field is descending, which fieldsText
             // writes with a leading '-' (checked below as "+NombreBanco;-CodigoBanco").
             m.createIndex("Bancos", IndexDef{"PorNombre", {{"NombreBanco", false}, {"CodigoBanco", true}}, false, false, false});
         }},
        {"sin unicidad",
         [](Database& d, Database&) {
             d.dropIndex("Bancos", "Principal");
             d.createIndex("Bancos", IndexDef{"Principal", {{"Asesor", false}, {"CodigoBanco", false}}, false, false, false});
         }},
        {"otra clave principal",
         [](Database& d, Database&) {
             d.dropIndex("Bancos", "Principal");
             d.createIndex("Bancos", IndexDef{"Principal", {{"Asesor", false}, {"CodigoBanco", false}}, false, true, false});
             d.createIndex("Bancos", IndexDef{"Otra", {{"Nif", false}}, true, true, false});
         }},
    };
    for (const Caso& c : casos) {
        // Tags any failure with the case name, because all cases share the same expectations.
        SCOPED_TRACE(c.nombre);
        // Fresh databases for each case.
        SetUp();
        {
            Database d = AbrirDatos("QOX23.MDB");
            Database m = AbrirModelo("QOX23.MDB");
            // Two rows with distinct keys are inserted before the change, so rebuilding the
            // indexes has to keep existing data (counted as 2 below).
            d.execute("INSERT INTO Bancos (Asesor, CodigoBanco, NombreBanco) VALUES (0, 1, 'B'), (0, 2, 'A')");
            c.preparar(d, m);
        }
        prompter().expect("Final del análisis.", MsgAnswer::Ok, "Observación");
        const Resultado r = Analizar();
        EXPECT_EQ(Hallazgos(r), QStringList({Limpio(), "- Se han restaurado los índices de la tabla 'Bancos'."}));
        {
            Database d = AbrirDatos("QOX23.MDB");
            Database m = AbrirModelo("QOX23.MDB");
            // After the rebuild the data indexes must match the model's by the same test the
            // analysis uses, which is why a second run finds nothing.
            EXPECT_FALSE(Esquema::IndicesDiferentes(m.tableDef("Bancos"), d.tableDef("Bancos")));
            EXPECT_EQ(d.scalar("SELECT count(*) FROM Bancos").toInt(), 2);
            // Only the descending case has a PorNombre index; in the other cases this check is
            // skipped.
            if (const IndexDef* i = d.tableDef("Bancos").index("PorNombre")) {
                EXPECT_EQ(i->fieldsText(), "+NombreBanco;-CodigoBanco");
            }
        }
        prompter().expect("Final del análisis.", MsgAnswer::Ok, "Información");
        EXPECT_EQ(Analizar().anomalias, 0);
        // Confirms that both queued messages of the case were used, so a leftover expectation
        // cannot carry over into the next case.
        EXPECT_TRUE(prompter().allAnswered());
    }
}

TEST_F(AnalisisTest, UniqueIndexTheRowsCannotSatisfyKeepsTheOldIndexesAndEveryRow)
{
    {
        Database m = AbrirModelo("QOX23.MDB");
        // A unique index over Nif in the model is added, while the data rows below share the same
        // Nif 'B1', so creating that index has to fail.
        m.createIndex("Bancos", IndexDef{"PorNif", {{"Nif", false}}, false, true, false});
        // A new counter in the model: the data table is rebuilt to take it.
        m.addField("Asesoria", FieldDef::counter("Orden"));
        Database d = AbrirDatos("QOX23.MDB");
        d.execute("INSERT INTO Bancos (Asesor, CodigoBanco, Nif) VALUES (0, 1, 'B1'), (0, 2, 'B1')");
        // A data-only field with a value checks that rebuilding Asesoria for the new counter keeps
        // fields the model does not have, along with their contents.
        d.addField("Asesoria", FieldDef::text("SoloAqui", 10));
        d.execute("INSERT INTO Asesoria (Asesor, Nombre, SoloAqui) VALUES (0, 'Firma', 'propio')");
    }
    // The failed index creation reports an error; without this the prompter would not accept that
    // report.
    prompter().allowErrorReports();
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Observación");
    const Resultado r = Analizar();
    // The counter is still added although the Bancos indexes cannot be restored, so one table's
    // failure does not stop the work on others.
    EXPECT_EQ(Hallazgos(r), QStringList({Limpio(), "- Se ha añadido el campo 'Orden' en la tabla 'Asesoria'.",
                                         "- NO se han podido restaurar los índices de la tabla 'Bancos'."}));
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, "AñadirIndices%()");
    // The single error report names the index routine and the duplicate-key error number.
    EXPECT_EQ(prompter().errorReports()[0].number, ErrorNumbers::DuplicateKey);
    Database d = AbrirDatos("QOX23.MDB");
    EXPECT_EQ(d.scalar("SELECT count(*) FROM Bancos").toInt(), 2);
    const TableDef bancos = d.tableDef("Bancos");
    // After the failure Bancos keeps its old primary index and no PorNif, and both duplicate rows
    // survive.
    EXPECT_FALSE(bancos.index("PorNif"));
    ASSERT_TRUE(bancos.index("Principal"));
    EXPECT_TRUE(bancos.index("Principal")->primary);
    EXPECT_EQ(d.scalar("SELECT SoloAqui FROM Asesoria WHERE Nombre = 'Firma'").toString(), "propio");
    EXPECT_TRUE(d.tableDef("Asesoria").field("Orden")->isCounter());
    EXPECT_TRUE(d.tableDef("Asesoria").index("Principal"));
}

TEST_F(AnalisisTest, SpaceRuleRepairsOnlyWhenTheVolumeHasRoom)
{
    // With a 500000-byte file, 2000001 free bytes is enough and 2000000 is not. This matches the
    // lambda below: twice the size plus 1000000 is exactly one byte short.
    EXPECT_TRUE(AnalisisBD::HayEspacio(500000, 2000001));
    EXPECT_FALSE(AnalisisBD::HayEspacio(500000, 2000000));

    // The billing database's volume is exactly one byte short.
    almacen_->libres = [](const QString& ruta) {
        const std::uint64_t tamano = std::uint64_t(QFileInfo(ruta).size());
        // Only QOX23.MDB is short; every other path gets one spare byte, so GEN23 is still
        // repaired.
        return ruta.endsWith("QOX23.MDB") ? tamano * 2 + 1000000 : tamano * 2 + 1000001;
    };
    prompter()
        .expect("En la unidad '" + almacen_->montaje + "' no hay espacio suficiente para realizar los procesos de reparación y "
                "compactación de las bases de datos. Estos dos procesos no se realizarán.",
                MsgAnswer::Ok, "Información")
        .expect("Final del análisis.", MsgAnswer::Ok, "Información");
    EXPECT_TRUE(Analizar().terminado);
    EXPECT_TRUE(QFile::exists(datos("GEN23.MDB.CPY")));
    // Only the database on the short volume skips repair and compaction, so only it has no .CPY
    // file.
    EXPECT_FALSE(QFile::exists(datos("QOX23.MDB.CPY")));
}

TEST_F(AnalisisTest, UnknownFreeSpaceDoesNotStopTheRepair)
{
    // The storage service cannot tell the free space.
    almacen_->libres = [](const QString& ruta) -> std::uint64_t {
        // Throwing here stands for a storage service that cannot tell the free space; the run goes
        // on and repairs both databases.
        throw LegacyError(ErrorNumbers::PathNotFound, "No se ha encontrado la ruta de acceso '" + ruta + "'.");
    };
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Información");
    EXPECT_TRUE(Analizar().terminado);
    EXPECT_TRUE(QFile::exists(datos("GEN23.MDB.CPY")));
    EXPECT_TRUE(QFile::exists(datos("QOX23.MDB.CPY")));
}

// From a foreign read-only working folder; a damaged billing database is rebuilt: the result
// says so and where the damaged file was kept, instead of "no anomaly" for it, the closing message
// says it too, and the next analysis keeps that file.
TEST_F(AnalisisTest, ARebuiltDatabaseIsReportedWithItsCopyWhichTheNextRunKeeps)
{
    // Keeps the damaged bytes so the saved copy can be compared byte for byte with the file as it
    // was before the rebuild.
    const QByteArray danada = bd_fixture::DanarAsesoria(datos("QOX23.MDB"), RutinasGen::ClaveBD(app()));
    const QString copia = datos("QOX23.MDB.20230615-100000.CPY");
    // Sets up a foreign, read-only working folder for the run; its contents are checked below to
    // show nothing was written there.
    CarpetaTrabajoAjena ajena;
    prompter().expect("Final del análisis.\n\nLa base de datos '" + datos("QOX23.MDB")
                          + "' estaba dañada y se ha reconstruido. No se han podido recuperar todos los registros de: "
                            "Asesoria.\nLa base de datos tal como estaba se ha guardado en '"
                          + copia + "'.",
                      MsgAnswer::Ok, "Observación");
    const Resultado r = Analizar();
    EXPECT_TRUE(r.terminado);
    EXPECT_EQ(Hallazgos(r), QStringList({Limpio(),
                                         "- La base de datos '" + datos("QOX23.MDB")
                                             + "' estaba dañada y se ha reconstruido: no se han podido recuperar "
                                               "todos los registros de la tabla 'Asesoria'.",
                                         "- La base de datos tal como estaba se ha guardado en '" + copia + "'."}));
    // The rebuild counts as two anomalies, one for each line it adds to the findings.
    EXPECT_EQ(r.anomalias, 2);
    EXPECT_TRUE(QFile::exists(r.fichero));
    EXPECT_EQ(Contenido(copia), danada);
    EXPECT_EQ(ajena.contenido(), "");

    opciones.interactivo = false;
    // The second run is unattended, so it shows no message; it finds nothing and must not
    // overwrite or remove the saved copy.
    const Resultado otra = Analizar();
    EXPECT_EQ(otra.anomalias, 0);
    EXPECT_EQ(Hallazgos(otra), QStringList({Limpio(), Limpio()}));
    EXPECT_EQ(Contenido(copia), danada);
}

// A rebuild whose repair was killed before it could tell it (its note beside the file) is told by
// the next analysis, which finds nothing to report, once.
TEST_F(AnalisisTest, ARebuildAKilledRepairCouldNotTellIsToldOnce)
{
    bd_fixture::DanarAsesoria(datos("QOX23.MDB"), RutinasGen::ClaveBD(app()));
    // Repairs the database directly, outside an analysis, so the rebuild is recorded but never
    // shown; the analysis must report it afterwards.
    ASSERT_TRUE(RutinasGen::RepararBD(app(), datos("QOX23.MDB"), {}).rebuilt);  // no window told it
    const QString aviso = "Final del análisis.\n\nLa base de datos '" + datos("QOX23.MDB")
                          + "' estaba dañada y se ha reconstruido. No se han podido recuperar todos los registros de: "
                            "Asesoria.\nLa base de datos tal como estaba se ha guardado en '"
                          + datos("QOX23.MDB.20230615-100000.CPY") + "'.";
    // The first run shows the pending rebuild notice and the second only the plain closing
    // message. Neither counts an anomaly, so the notice is shown once and not repeated.
    for (const QString& fin : {aviso, QString("Final del análisis.")}) {
        prompter().expect(fin, MsgAnswer::Ok, "Información");
        const Resultado r = Analizar();
        EXPECT_EQ(r.anomalias, 0);
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(prompter().shown().back().request.text, fin);
    }
}

TEST_F(AnalisisTest, DatabaseInUseOffersRetryAndAfterCancelNothingChanged)
{
    // An open transaction on this handle keeps QOX23.MDB locked for the whole analysis.
    Database otro = AbrirDatos("QOX23.MDB");
    otro.beginTransaction();
    otro.execute("INSERT INTO Bancos (Asesor, CodigoBanco) VALUES (0, 7)");
    // Adds a row to GEN23 and saves its bytes, to show that cancelling leaves even the unlocked
    // database exactly as it was, with no repair copy.
    AbrirDatos("GEN23.MDB").execute("INSERT INTO Contribuyentes (Codigo) VALUES ('1')");
    QFile g(datos("GEN23.MDB"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray general = g.readAll();
    g.close();
    prompter()
        .expect(datos("QOX23.MDB") + " bloqueado(a) en estos momentos.", MsgAnswer::Retry)
        .expect("bloqueado(a)", MsgAnswer::Cancel);
    const Resultado r = Analizar();
    EXPECT_FALSE(r.terminado);
    // The other handle is rolled back and closed before the files are compared, so its pending
    // insert is not part of the comparison.
    otro.rollback();
    otro.close();
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), general);
    EXPECT_FALSE(QFile::exists(datos("GEN23.MDB.CPY")));
    // Closed again: the databases open for everyone.
    EXPECT_EQ(AbrirDatos("GEN23.MDB").scalar("SELECT count(*) FROM Contribuyentes").toInt(), 1);
}

TEST_F(AnalisisTest, UnattendedRunShowsNoMessageAndKeepsTheReport)
{
    // An unattended run shows no message at all, whether or not there are findings.
    opciones.interactivo = false;
    EXPECT_TRUE(Analizar().terminado);
    EXPECT_TRUE(prompter().shown().empty());

    AbrirDatos("QOX23.MDB").dropFields("Bancos", {"Web"});
    const Resultado r = Analizar();
    EXPECT_TRUE(r.terminado);
    EXPECT_TRUE(prompter().shown().empty());
    // With a finding the report is still written but not opened, since nobody is there to read it.
    EXPECT_TRUE(QFile::exists(r.fichero));
    EXPECT_TRUE(t->launcher->opened.empty());
}

TEST(ExisteEnLista, LooksAtTheFirstElementsAndAtTheSecondListUpToItsFirstBlank)
{
    struct Caso {
        QStringList primera, segunda;
        int cuantos;
        bool esperado;
    };
    // Names are compared without regard to case, so in the first case "Nif" matches "nif". The
    // count limits how many names of the first list are checked, and a count above the list size
    // is capped at it.
    const Caso casos[] = {
        {{"Codigo", "Nif"}, {"nif", "Otro", ""}, 2, true},
        {{"Codigo", "Nif"}, {"nif", "Otro", ""}, 1, false},     // only the first element looked at
        {{"", "Nif"}, {"", "nif", ""}, 2, false},                // the second list stops at its first blank
        {{"Nif"}, {"Otro", "NIF"}, 1, false},                    // its last element is never looked at
        {{"Nif"}, {"Otro", "NIF", "x"}, 1, true},
        {{"Nif"}, {"Otro", "NIF", "x"}, 5, true},                // more than the list holds
        {{}, {"a", "b"}, 0, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AnalisisBD::ExisteEnLista(c.primera, c.segunda, c.cuantos), c.esperado)
            << c.primera.join(',').toStdString() << " / " << c.segunda.join(',').toStdString() << " " << c.cuantos;
}

TEST_F(AnalisisTest, RepresentativesTableIsCreatedOnceWithItsKey)
{
    // Gives the app a shared handle to the data GEN23, since the creation routine works through
    // app().BDGeneral.
    app().BDGeneral = std::make_shared<Database>(AbrirDatos("GEN23.MDB"));
    ASSERT_TRUE(RutinasProt::CrearRepresentantes2011(app()));
    const TableDef def = app().BDGeneral->tableDef("Representantes");
    // The created table has 40 fields, and its Nif, Nominal and FechaPoder fields have the
    // expected size and types.
    EXPECT_EQ(def.fields.size(), 40);
    EXPECT_EQ(def.field("Nif")->size, 9);
    EXPECT_EQ(def.field("Nominal")->type, JetType::Currency);
    EXPECT_EQ(def.field("FechaPoder")->type, JetType::DateTime);
    ASSERT_TRUE(def.index("Principal"));
    EXPECT_TRUE(def.index("Principal")->primary);
    app().BDGeneral->execute("INSERT INTO Representantes (Nif, Nombre) VALUES ('1', 'Ana')");

    // A second call still succeeds and keeps the existing row, so it does not re-create the table.
    EXPECT_TRUE(RutinasProt::CrearRepresentantes2011(app()));
    EXPECT_EQ(app().BDGeneral->scalar("SELECT count(*) FROM Representantes").toInt(), 1);
    // Drops the app's shared handle, so the app does not keep the database object after the test.
    app().BDGeneral.reset();
}
