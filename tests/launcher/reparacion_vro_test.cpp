/*
 * Tests the launcher's database repair in Vro. ComprobarInicio checks the ticked boxes and the
 * data folder, stopping at the first check that fails. BasesDatosAProcesar picks the files to
 * handle, and ProcesoReparacion repairs and compacts each one, adding its path to the caller's
 * list once it is done. Each test creates databases in a Datos folder and runs the process with
 * both pauses at zero. It then checks the processed list, the .CPY files left beside the
 * databases, the progress texts and the notices. A failure is thrown as LegacyError, and the
 * databases handled before it stay processed.
 */
#include "launcher/reparacion_vro.h"

#include "foundation/bases_datos.h"
#include "foundation/clave_bd.h"
#include "foundation/copia_seguridad.h"
#include "foundation/esquema.h"
#include "platform/db/database.h"
#include "tests/support/carpeta_trabajo.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives each test its own empty Datos folder under the test root, where Crear puts databases that
// the process can open.
class ReparacionVroTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The trailing slash lets file names be appended directly, as Crear and the expected paths
        // do.
        carpeta = t->folders.root() + "Datos/";
        QDir().mkpath(carpeta);
    }
    // Creates a database with the general tables, opened with the key that ClaveBD returns for the
    // running app.
    void Crear(const QString& nombre)
    {
        Esquema::CrearBaseDatos(carpeta + nombre, RutinasGen::ClaveBD(app()), Esquema::TablasGeneral());
    }
    QString carpeta;
};

// All four application boxes ticked.
constexpr Vro::Marcadas kTodas{true, true, true, true};

}  // namespace

// Each row is one outcome of ComprobarInicio, tried in this order: no box ticked wins even with a
// valid folder, then a blank folder, then a missing folder, then a folder with no database for the
// year, and last a valid folder.
TEST_F(ReparacionVroTest, ChecksOfInicioInOrder)
{
    using Paso = Vro::ComprobacionInicio::Paso;
    Crear("GEN23.MDB");
    // An empty folder that exists, so the SinBasesDatos case differs from the missing NoHay
    // folder.
    QDir().mkpath(t->folders.root() + "Vacia");
    struct Caso {
        Vro::Marcadas marcadas;
        QString carpeta;
        Paso paso;
        QString mensaje;
        bool focoEnCasillas;
    };
    // Only the first row sends the focus back to the boxes. The last row gives the folder without
    // its slash and with two trailing spaces, and it still passes.
    const Caso casos[] = {
        {{false, false, false, false}, carpeta, Paso::SinAplicacion, "Se ha de informar una Aplicación.", true},
        {kTodas, "   ", Paso::SinParticion, "Se ha de informar la partición de datos.", false},
        {kTodas, t->folders.root() + "NoHay", Paso::ParticionNoExiste, "La partición de datos informada no existe.", false},
        {kTodas, t->folders.root() + "Vacia", Paso::SinBasesDatos,
         "En la partición seleccionada no existe ninguna base de datos\npara restaurar del ejercicio 2023.", false},
        {{false, true, false, false}, carpeta.chopped(1) + "  ", Paso::Correcto, "", false},
    };
    for (const Caso& c : casos) {
        // Failures are labelled by the expected message; the Correcto row has an empty one.
        SCOPED_TRACE(c.mensaje.toStdString());
        const Vro::ComprobacionInicio r = Vro::ComprobarInicio(c.marcadas, c.carpeta);
        EXPECT_EQ(r.paso, c.paso);
        EXPECT_EQ(r.mensaje, c.mensaje);
        EXPECT_EQ(r.focoEnCasillas, c.focoEnCasillas);
    }
    // The folder comes back trimmed and with its slash put back: carpeta without its final '/'
    // plus a space returns exactly carpeta.
    EXPECT_EQ(Vro::ComprobarInicio(kTodas, carpeta.chopped(1) + " ").carpeta, carpeta);
}

// Every box is ticked but only GEN23.MDB exists, so only the general database is processed and no
// error is raised.
TEST_F(ReparacionVroTest, OnlyTheGeneralDatabaseIsProcessedWhenNoTickedOneExists)
{
    Crear("GEN23.MDB");
    Vro::OpcionesProceso o;
    o.pausaTrasReparar = o.pausaTrasCompactar = 0;
    QStringList textos;
    // Collects every progress text the process sends through the mensaje callback.
    o.mensaje = [&](const QString& m) { textos << m; };
    QStringList hechas;
    Vro::ProcesoReparacion(app(), carpeta, kTodas, o, hechas);
    EXPECT_EQ(hechas, QStringList{carpeta + "GEN23.MDB"});
    // A processed database leaves a .CPY copy beside it.
    EXPECT_TRUE(QFile::exists(carpeta + "GEN23.MDB.CPY"));
    // The progress texts show the path in upper case, whatever case the file has on disk.
    const QString d = (carpeta + "GEN23.MDB").toUpper();
    // An empty text opens and closes the run, around one analysis line and one compaction line for
    // the database.
    EXPECT_EQ(textos, QStringList({"", "Analizando ...     " + d, "Compactando ... " + d, ""}));
}

// Checks which databases are chosen and in what order, and that an error stops the run while
// keeping what was already done.
TEST_F(ReparacionVroTest, TickedDatabasesInBoxOrderAndTheFirstFailureStopsNamingTheFile)
{
    Crear("GEN23.MDB");
    Crear("qox23.mdb");  // any case of the name
    Crear("MAZ23.MDB");
    // NEV23 has a database name but holds 4096 'x' bytes, so it is not a database file.
    QFile ajeno(carpeta + "NEV23.MDB");
    ASSERT_TRUE(ajeno.open(QIODevice::WriteOnly));
    ajeno.write(QByteArray(4096, 'x'));
    ajeno.close();

    // With the first and fourth boxes ticked, the general database comes first, then the ticked
    // ones in box order. NEV23 belongs to the second box, so it is left out.
    EXPECT_EQ(Vro::BasesDatosAProcesar(carpeta, {true, false, false, true}),
              QStringList({carpeta + "GEN23.MDB", carpeta + "qox23.mdb", carpeta + "MAZ23.MDB"}));

    Vro::OpcionesProceso o;
    o.pausaTrasReparar = o.pausaTrasCompactar = 0;
    QStringList hechas;
    // A file that is not a database of the suite stops the process.
    try {
        // With every box ticked, NEV23 falls between qox23 and MAZ23, so the run stops there.
        Vro::ProcesoReparacion(app(), carpeta, kTodas, o, hechas);
        ADD_FAILURE() << "no error";
    } catch (const LegacyError& e) {
        EXPECT_TRUE(e.description().contains("NEV23.MDB")) << e.description().toStdString();
    }
    // The list keeps the two databases finished before the failure, and MAZ23 never gets its copy.
    EXPECT_EQ(hechas, QStringList({carpeta + "GEN23.MDB", carpeta + "qox23.mdb"}));
    EXPECT_FALSE(QFile::exists(carpeta + "MAZ23.MDB.CPY"));

    // A database in use stops it too; those before it stay processed.
    QFile::remove(carpeta + "GEN23.MDB.CPY");
    // This open connection keeps qox23 in use until the end of the test. GEN23's copy was removed
    // first, so its return shows that GEN23 was processed again.
    Database enUso = Database::open(carpeta + "qox23.mdb", RutinasGen::ClaveBD(app()));
    try {
        // hechas still holds the previous run's two paths; the expectation below shows the process
        // starts the list afresh.
        Vro::ProcesoReparacion(app(), carpeta, {true, false, false, true}, o, hechas);
        ADD_FAILURE() << "no error";
    } catch (const LegacyError& e) {
        EXPECT_EQ(e.number(), 3045);
        // The description names the file in the letter case it has on disk.
        EXPECT_TRUE(e.description().contains("qox23.mdb")) << e.description().toStdString();
        // TextoError builds the message as a fixed heading, a blank line, the description, another
        // blank line and "Proceso: " followed by the name passed in.
        EXPECT_EQ(Vro::TextoError(e.description(), "Reparar Bases de Datos: ProcesoReparacion"),
                  "Se ha detectado el siguiente error:\n\n" + e.description()
                      + "\n\nProceso: Reparar Bases de Datos: ProcesoReparacion");
    }
    EXPECT_EQ(hechas, QStringList{carpeta + "GEN23.MDB"});
    EXPECT_TRUE(QFile::exists(carpeta + "GEN23.MDB.CPY"));
}

// A database whose key index is gone cannot be opened by the program's start (3265): the repair
// puts back the indexes of its model, as the analysis does, and says so; a database of another
// program of the suite, whose model is not in this program folder, is repaired as before.
TEST_F(ReparacionVroTest, TheModelsIndexesAreRestored)
{
    // The program folder holds the model _GEN23.MDB under its year subfolder. The model is created
    // with the default key, not the app's key.
    app().PathAplicacion = t->folders.root() + "VRO/";
    QDir().mkpath(app().PathAplicacion + "2023");
    Esquema::CrearBaseDatos(app().PathAplicacion + "2023/_GEN23.MDB", RutinasGen::ClaveBDPredeterminada(),
                            Esquema::TablasGeneral());
    Crear("GEN23.MDB");
    Crear("NEV23.MDB");
    const QString general = carpeta + "GEN23.MDB";
    {
        Database bd = Database::open(general, RutinasGen::ClaveBD(app()));
        // Dropping Principal and inserting a row leaves a table with data and no key index.
        bd.dropIndex("Contribuyentes", "Principal");
        bd.execute("INSERT INTO Contribuyentes (Codigo, Nombre) VALUES ('C1', 'Uno')");
    }
    Vro::OpcionesProceso o;
    o.pausaTrasReparar = o.pausaTrasCompactar = 0;
    QStringList hechas, avisos;
    // Passing &avisos collects the notices. Only the second box is ticked, so the list is the
    // general database and then NEV23.
    Vro::ProcesoReparacion(app(), carpeta, {false, true, false, false}, o, hechas, &avisos);
    EXPECT_EQ(hechas, QStringList({general, carpeta + "NEV23.MDB"}));
    EXPECT_EQ(avisos, QStringList{"Se han restaurado los índices de la tabla 'Contribuyentes' de '" + general + "'."});
    // Reopened read-only to check that Principal came back as the primary index and the row
    // survived.
    Database bd = Database::open(general, RutinasGen::ClaveBD(app()), OpenMode::SharedReadOnly);
    const IndexDef* principal = bd.tableDef("Contribuyentes").index("Principal");
    ASSERT_TRUE(principal);
    EXPECT_TRUE(principal->primary);
    EXPECT_EQ(bd.scalar("SELECT Nombre FROM Contribuyentes WHERE Codigo = 'C1'").toString(), "Uno");
    bd.close();

    // Nothing to restore the next time.
    avisos.clear();
    // With no box ticked only the general database runs again, and since its indexes now match the
    // model there is no notice.
    Vro::ProcesoReparacion(app(), carpeta, {false, false, false, false}, o, hechas, &avisos);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join('\n').toStdString();

    // A code repeated while the key was gone keeps it out: the repair is done and says why.
    {
        Database bd = Database::open(general, RutinasGen::ClaveBD(app()));
        bd.dropIndex("Contribuyentes", "Principal");
        // A second 'C1' row repeats the code, so the primary index cannot be built again.
        bd.execute("INSERT INTO Contribuyentes (Codigo, Nombre) VALUES ('C1', 'Otro')");
    }
    Vro::ProcesoReparacion(app(), carpeta, {false, false, false, false}, o, hechas, &avisos);
    // The database still counts as processed, and the single notice gives its path and a reason
    // that mentions duplicates.
    EXPECT_EQ(hechas, QStringList{general});
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith("No se han podido restaurar los índices de '" + general + "': "))
        << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains("duplicados")) << avisos[0].toStdString();
}

TEST_F(ReparacionVroTest, WorksFromAForeignReadOnlyWorkingFolder)
{
    Crear("GEN23.MDB");
    Crear("QOX23.MDB");
    // While this object is in place the process runs as usual, and its contents are checked at the
    // end.
    CarpetaTrabajoAjena ajena;
    Vro::OpcionesProceso o;
    o.pausaTrasReparar = o.pausaTrasCompactar = 0;
    QStringList hechas;
    Vro::ProcesoReparacion(app(), carpeta, kTodas, o, hechas);
    EXPECT_EQ(hechas, QStringList({carpeta + "GEN23.MDB", carpeta + "QOX23.MDB"}));
    EXPECT_TRUE(QFile::exists(carpeta + "GEN23.MDB.CPY"));
    EXPECT_TRUE(QFile::exists(carpeta + "QOX23.MDB.CPY"));
    // The process wrote nothing there.
    EXPECT_EQ(ajena.contenido(), "");
}

// A billing database damaged in a page of its rows: the start's weekly backup tells it and keeps
// last week's copy; the launcher's repair rebuilds it without the rows of that page; the next start
// of the same Monday renews the weekly copy from the rebuilt file. The copy made before the
// damage stays, under a dated name the repair's message gives, with every row.
TEST_F(ReparacionVroTest, ARebuildByTheLauncherKeepsTheWeeklyCopyMadeBeforeTheDamage)
{
    // PathDatos points at carpeta so the weekly backup finds the databases there.
    app().PathAplicacion = t->folders.root() + "VRO/";
    app().PathDatos = carpeta;
    QDir().mkpath(app().PathAplicacion);
    Crear("GEN23.MDB");
    const QString facturas = carpeta + "QOX23.MDB";
    // Counts the rows of Lineas through a read-only connection.
    const auto filas = [&](const QString& ruta) {
        Database bd = Database::open(ruta, RutinasGen::ClaveBD(app()), OpenMode::SharedReadOnly);
        return bd.scalar("SELECT count(*) FROM Lineas").toInt();
    };
    {
        // 300 rows of 900 random bytes each make a file of many pages, so the bytes flipped near
        // its end fall in row pages.
        Database bd = Database::create(facturas, RutinasGen::ClaveBD(app()));
        bd.beginTransaction();
        bd.execute("CREATE TABLE Lineas (Numero INTEGER, Texto BLOB)");
        for (int i = 0; i < 300; ++i)
            bd.execute("INSERT INTO Lineas VALUES (?, randomblob(900))", {DbValue(i)});
        bd.commit();
    }
    const QString seguridad = carpeta + "Seguridad/";
    t->clock->set(QDateTime(QDate(2023, 6, 15), QTime(9, 0)));  // Thursday
    // The first backup, taken while the file is sound, writes the weekly QOX23.MDB.Vro copy into
    // Seguridad.
    ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), CopiaSeguridad::Resultado::Hecha);
    {
        QFile copia(seguridad + "QOX23.MDB.Vro");  // made on that Thursday
        ASSERT_TRUE(copia.open(QIODevice::ReadWrite));
        // Fixing the copy's modification time makes its dated name and the message's date and time
        // predictable.
        ASSERT_TRUE(copia.setFileTime(QDateTime(QDate(2023, 6, 15), QTime(9, 0)), QFileDevice::FileModificationTime));
    }

    QFile f(facturas);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Inverts the 64 bytes that start 3000 bytes before the end; for example 0x00 becomes 0xFF.
    for (int i = 0; i < 64; ++i)
        bytes[bytes.size() - 3000 + i] = char(~bytes[bytes.size() - 3000 + i]);
    // Writes the whole altered buffer back from offset 0, so the file keeps its length.
    f.seek(0);
    f.write(bytes);
    f.close();

    // On the later start the backup finds the damage, tells it through the prompter and reports
    // Fallida.
    t->clock->set(QDateTime(QDate(2023, 6, 19), QTime(9, 0)));  // Monday
    prompter().expect("La base de datos '" + facturas + "' tiene partes dañadas");
    ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), CopiaSeguridad::Resultado::Fallida);

    Vro::OpcionesProceso o;
    o.pausaTrasReparar = o.pausaTrasCompactar = 0;
    QStringList hechas, avisos;
    // Only the first box is ticked, and that is enough to rebuild QOX23.
    Vro::ProcesoReparacion(app(), carpeta, {true, false, false, false}, o, hechas, &avisos);
    ASSERT_EQ(avisos.size(), 1);
    // The kept copy's name puts the copy's modification day, in yyyyMMdd form, between the
    // database name and .Vro.
    const QString fechada = seguridad + "QOX23.MDB.20230615.Vro";
    EXPECT_TRUE(avisos[0].contains("La copia de seguridad semanal del 15-06-2023 a las 09:00, anterior a la "
                                   "reconstrucción, se conserva en '" + fechada + "'"))
        << avisos[0].toStdString();
    // The rebuild dropped the rows of the damaged page.
    ASSERT_LT(filas(facturas), 300);

    // A new backup renews the weekly copy from the rebuilt file, so the two row counts match,
    // while the dated copy still has all 300 rows.
    ASSERT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), CopiaSeguridad::Resultado::Hecha);
    EXPECT_EQ(filas(seguridad + "QOX23.MDB.Vro"), filas(facturas));
    ASSERT_TRUE(QFileInfo::exists(fechada));
    EXPECT_EQ(filas(fechada), 300);
    EXPECT_TRUE(prompter().allAnswered());
}
