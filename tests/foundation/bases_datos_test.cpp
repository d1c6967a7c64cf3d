// Opening and closing the year's databases, the password setting, the scratch database, the copy
// of a model and the drop of the obsolete client columns.

#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <optional>
#include <thread>

namespace {

// Sets FENDRAL_DB_KEY for as long as the object lives and unsets it when destroyed, so a key from
// the environment lasts only to the end of its block or loop pass and cannot reach the next case
// or test.
class EnvKey {
public:
    explicit EnvKey(const char* value) { qputenv("FENDRAL_DB_KEY", value); }
    ~EnvKey() { qunsetenv("FENDRAL_DB_KEY"); }
};

// The files of a folder, without the db layer's advisory lock files.
QStringList FicherosDe(const QString& carpeta)
{
    QStringList r;
    // QDir::Files lists plain files only, so subfolders never appear in the result.
    for (const QString& f : QDir(carpeta).entryList(QDir::Files))
        if (!f.endsWith(QStringLiteral(".lck")))
            r << f;
    return r;
}

// Each test starts from a fresh data folder made by bd_fixture::CrearDatos, with no database key
// in the environment.
class BasesDatosTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Unsets the key so a value left in the shell that runs the tests cannot change what
        // ClaveBD returns.
        qunsetenv("FENDRAL_DB_KEY");
        datos = t->folders.root() + QStringLiteral("Datos/");
        bd_fixture::CrearDatos(app(), datos);
    }
    void TearDown() override
    {
        // CerrarBDs leaves the scratch database open, so it is dropped separately here; after both
        // steps no database file of the test folder is held when AppTest cleans up.
        RutinasGen::CerrarBDs(app());
        app().BDTemporal.reset();
        AppTest::TearDown();
    }
    QString datos;
};

TEST_F(BasesDatosTest, OpensBothDatabasesAndTheCursorsWithAnEmptyFirm)
{
    QString etiqueta;
    // Both values are set to something else first, so the checks below show that AbrirBDs
    // overwrites them from the empty firm: the mode becomes "No" and the name empty.
    app().MostrarCantidad = QStringLiteral("Sí");
    app().NombreEmpresa = QStringLiteral("vieja");
    // A result of -1 is what a successful opening returns in these tests; the callback receives
    // the caption naming the data folder.
    EXPECT_EQ(RutinasGen::AbrirBDs(app(), [&](const QString& s) { etiqueta = s; }), -1);
    ASSERT_TRUE(app().BDGeneral && app().BDFacturas);
    ASSERT_TRUE(app().TablaContribuyentes && app().TablaConceptosGen);
    EXPECT_TRUE(app().TablaConceptosGen->isReadOnly());
    EXPECT_FALSE(app().TablaContribuyentes->isReadOnly());
    EXPECT_EQ(app().MostrarCantidad, QStringLiteral("No"));
    EXPECT_EQ(app().NombreEmpresa, QString());
    EXPECT_EQ(etiqueta, QStringLiteral("Directorio de Datos en  ") + datos);
}

TEST_F(BasesDatosTest, LoadsTheFirmsQuantityModeAndTrimmedName)
{
    {
        // The billing database is opened in its own scope, so this connection closes before
        // AbrirBDs opens the same file.
        Database qox = bd_fixture::AbrirFacturas(app());
        // The spaces around the name show the trimming: the stored name with spaces before and
        // after is read back without them.
        qox.execute(QStringLiteral("INSERT INTO [Asesoria] (Asesor, Nombre, MostrarCantidad) "
                                   "VALUES (0, ?, ?)"),
                    {DbValue("  Gestoría Ñandú "), DbValue("Sí")});
    }
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    EXPECT_EQ(app().MostrarCantidad, QStringLiteral("Sí"));
    EXPECT_EQ(app().NombreEmpresa, QStringLiteral("Gestoría Ñandú"));

    // A Null mode reads as the plain mode; a reopening reloads both.
    RutinasGen::CerrarBDs(app());
    {
        Database qox = bd_fixture::AbrirFacturas(app());
        qox.execute(QStringLiteral("UPDATE [Asesoria] SET MostrarCantidad = NULL, Nombre = 'Otra'"));
    }
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    EXPECT_EQ(app().MostrarCantidad, QStringLiteral("No"));
    EXPECT_EQ(app().NombreEmpresa, QStringLiteral("Otra"));
}

TEST_F(BasesDatosTest, AnotherKeyIsToldAsTheKeyByTheOpeningButQuietForTheProbe)
{
    // The databases of the data folder were not made with this key, so neither file opens with it.
    EnvKey otra("otra");
    const QString general = datos + QStringLiteral("GEN23.MDB");
    // BDAccesible only answers: it returns false and shows nothing, as the empty list of shown
    // messages proves.
    EXPECT_FALSE(RutinasGen::BDAccesible(app(), general));
    EXPECT_TRUE(prompter().shown().empty());

    // The message ends naming the environment variable as the source of the configured key, since
    // EnvKey set it.
    prompter().expect(QStringLiteral("no se abren con la clave de las bases de datos configurada: se crearon con otra "
                                     "clave, o no son bases de datos de este programa. Si la clave es la correcta, "
                                     "puede que estén dañadas; no hay copia de seguridad semanal de ellas en la "
                                     "carpeta '")
                      + datos
                      + QStringLiteral("Seguridad/'.\n\nLa clave configurada es la de la variable de entorno "
                                       "FENDRAL_DB_KEY"));
    QString fallida;
    // The result is RespuestaClave rather than a damage answer, and the failing file reported is
    // the general one, the first one tried.
    EXPECT_EQ(RutinasGen::AbrirBDs(app(), {}, &fallida), RutinasGen::RespuestaClave);
    EXPECT_EQ(fallida, general);
    // After a key failure neither database is left open.
    EXPECT_FALSE(app().BDGeneral || app().BDFacturas);
    EXPECT_EQ(prompter().shown().size(), 1u);
}

TEST_F(BasesDatosTest, QuietProbeAnswersForMissingForeignAndGoodFiles)
{
    const QString basura = datos + QStringLiteral("BASURA.MDB");
    QFile f(basura);
    // A file of 4096 repeated bytes stands for a file that exists but is not a database.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(RutinasGen::BDAccesible(app(), datos + QStringLiteral("NADA.MDB")));
    EXPECT_FALSE(RutinasGen::BDAccesible(app(), basura));
    const QString bueno = datos + QStringLiteral("QOX23.MDB");
    EXPECT_TRUE(RutinasGen::BDAccesible(app(), bueno));
    // Closed again: the file can be moved at once.
    EXPECT_TRUE(QFile::rename(bueno, datos + QStringLiteral("MOVIDA.MDB")));
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(BasesDatosTest, AMissingDatabaseIsAnOtherErrorReport)
{
    // Deleting the billing file makes the opening fail after the general database has opened.
    QFile::remove(datos + QStringLiteral("QOX23.MDB"));
    prompter().allowErrorReports();
    // This failure gives 0 and goes through an error report, not through a message of the
    // prompter.
    EXPECT_EQ(RutinasGen::AbrirBDs(app()), 0);
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    // What opened before the failure stays open until CerrarBDs.
    EXPECT_TRUE(app().BDGeneral);
}

// A step that reads a table names the table in the report, never its statement.
TEST_F(BasesDatosTest, AFailedReadOfTheFirmNamesItsTable)
{
    {
        Database qox = bd_fixture::AbrirFacturas(app());
        // Renaming the table makes reading the firm fail while the file itself opens fine.
        qox.execute(QStringLiteral("ALTER TABLE [Asesoria] RENAME TO [AsesoriaFuera]"));
    }
    prompter().allowErrorReports();
    EXPECT_EQ(RutinasGen::AbrirBDs(app()), 0);
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    const QString descripcion = prompter().errorReports()[0].description;
    // The report's description must begin with the line naming the table.
    EXPECT_TRUE(descripcion.startsWith(QStringLiteral("Fichero: Asesoria\n"))) << descripcion.toStdString();
}

// Both files are opened at once; what a failure leaves must still be what opening them one after
// the other left: one message, for the first file that failed, the later file closed again. Two
// files that do not open with the key are told as the key, not as damage.
TEST_F(BasesDatosTest, AFailedOpeningReportsTheFirstFileThatFailedAndHoldsNothingAfterIt)
{
    const QString general = datos + QStringLiteral("GEN23.MDB");
    const QString facturas = datos + QStringLiteral("QOX23.MDB");
    // A case gives which files are damaged, whether another connection holds the billing file
    // exclusively, the expected result, a fragment of the expected message, the file reported as
    // failing, whether the general database stays open and the answer given to the message.
    struct Caso {
        bool generalDanada, facturasDanada, facturasEnUso;
        int respuesta;
        QString mensaje, fallida;
        bool generalAbierta;
        MsgAnswer respuestaMensaje = MsgAnswer::Ok;
    };
    // Traced: general damaged gives 2 and nothing open; billing damaged leaves general open; both
    // damaged are told as the key; billing locked, answered with Cancel, gives 1; general damaged
    // plus billing locked reports only the general file.
    const Caso casos[] = {
        {true, false, false, 2, general + QStringLiteral(" está defectuosa"), general, false},
        {false, true, false, 2, facturas + QStringLiteral(" está defectuosa"), facturas, true},
        {true, true, false, RutinasGen::RespuestaClave, QStringLiteral("no se abren con la clave"), general, false},
        {false, false, true, 1, QStringLiteral("bloqueado"), facturas, true, MsgAnswer::Cancel},
        {true, false, true, 2, general + QStringLiteral(" está defectuosa"), general, false},
    };
    const auto leer = [](const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // An ASSERT inside this lambda returns from the lambda alone, not from the test, so the loop
    // goes on with the next statements.
    const auto escribir = [](const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datos);
    };
    // The good contents are kept before the loop so that each case writes both files afresh and
    // never inherits the damage of an earlier case.
    const QByteArray buenaGeneral = leer(general);
    const QByteArray buenaFacturas = leer(facturas);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(n++);
        escribir(general, c.generalDanada ? QByteArray(4096, 'z') : buenaGeneral);
        escribir(facturas, c.facturasDanada ? QByteArray(4096, 'z') : buenaFacturas);
        std::optional<Database> otroUsuario;
        // An exclusive connection of its own stands for another user holding the billing file
        // open.
        if (c.facturasEnUso)
            otroUsuario.emplace(Database::open(facturas, RutinasGen::ClaveBD(app()), OpenMode::Exclusive));

        prompter().expect(c.mensaje, c.respuestaMensaje);
        // Counting the messages before the call lets each case require exactly one new message.
        const size_t mostrados = prompter().shown().size();
        QString fallida;
        EXPECT_EQ(RutinasGen::AbrirBDs(app(), {}, &fallida), c.respuesta);
        EXPECT_EQ(prompter().shown().size(), mostrados + 1);
        EXPECT_EQ(fallida, c.fallida);
        EXPECT_EQ(bool(app().BDGeneral), c.generalAbierta);
        // In every case the billing database and the clients cursor are left closed, even when the
        // general database stays open.
        EXPECT_FALSE(app().BDFacturas);
        EXPECT_FALSE(app().TablaContribuyentes);
        // The other user's connection is released first, so a true result from isFileInUse could
        // only come from this program.
        otroUsuario.reset();
        // Nothing of this program holds the billing database any longer.
        EXPECT_FALSE(Database::isFileInUse(facturas));
        // Closes what a case left open, the general database in the second and fourth cases,
        // before the next case rewrites the files.
        RutinasGen::CerrarBDs(app());
    }
    EXPECT_TRUE(prompter().allAnswered());
}

// The program starts opening the files its settings name before the window is built; the opening
// takes those connections when they are of the files it opens (it does not open the files again:
// here they are even moved away meanwhile), and otherwise closes them unused.
TEST_F(BasesDatosTest, AnEarlyOpeningIsTakenForItsOwnFilesAndClosedForOthers)
{
    const QString general = datos + QStringLiteral("GEN23.MDB");
    const QString facturas = datos + QStringLiteral("QOX23.MDB");
    // A second complete data folder, whose files an early opening can start on without the opening
    // then taking them.
    const QString otra = t->folders.root() + QStringLiteral("Otra/");
    bd_fixture::CrearDatos(app(), otra);
    // PathDatos names the folder AbrirBDs opens, while the settings file read by the early opening
    // may name another.
    app().PathDatos = datos;
    // Writes the program folder and a data folder into the settings file, starts the early opening
    // and checks that it began.
    const auto anticipar = [&](const QString& pathDatosIni) {
        EXPECT_TRUE(RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("General"),
                                            QStringLiteral("PathAplicacion"), t->folders.root()));
        EXPECT_TRUE(RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("General"),
                                            QStringLiteral("PathDatos"), pathDatosIni));
        auto a = RutinasGen::AnticiparAperturaBDs(app());
        EXPECT_TRUE(a);
        return a;
    };

    auto anticipada = anticipar(datos);
    // Both openings under way (each takes its file's lock first), then given time to end.
    for (int i = 0; i < 100 && !(Database::isFileInUse(general) && Database::isFileInUse(facturas)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // With both files moved away, AbrirBDs can succeed only by taking the connections already
    // open, not by opening the paths again.
    ASSERT_TRUE(QFile::rename(general, general + QStringLiteral(".fuera")));
    ASSERT_TRUE(QFile::rename(facturas, facturas + QStringLiteral(".fuera")));
    EXPECT_EQ(RutinasGen::AbrirBDs(app(), {}, nullptr, std::move(anticipada)), -1);
    ASSERT_TRUE(app().BDGeneral && app().BDFacturas);
    EXPECT_TRUE(app().TablaContribuyentes && app().TablaConceptosGen);
    RutinasGen::CerrarBDs(app());
    // The files are put back for the second part, which opens them normally.
    ASSERT_TRUE(QFile::rename(general + QStringLiteral(".fuera"), general));
    ASSERT_TRUE(QFile::rename(facturas + QStringLiteral(".fuera"), facturas));

    // The settings name the other folder while PathDatos names this one, so the early connections
    // are of other files: AbrirBDs opens this folder's files and closes the others.
    EXPECT_EQ(RutinasGen::AbrirBDs(app(), {}, nullptr, anticipar(otra)), -1);
    EXPECT_EQ(app().BDGeneral->path(), general);
    EXPECT_EQ(app().BDFacturas->path(), facturas);
    // Neither file of the other folder is still held after the early connections were closed.
    EXPECT_FALSE(Database::isFileInUse(otra + QStringLiteral("GEN23.MDB")));
    EXPECT_FALSE(Database::isFileInUse(otra + QStringLiteral("QOX23.MDB")));

    // Without a program folder in the settings nothing is started.
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), app().FicheroIni, QStringLiteral("General"),
                                        QStringLiteral("PathAplicacion"), QString()));
    EXPECT_FALSE(RutinasGen::AnticiparAperturaBDs(app()));
}

TEST_F(BasesDatosTest, CloseReleasesEverythingButTheScratchDatabase)
{
    // The scratch database is opened before the year's databases, so the close below can be seen
    // to leave it open.
    ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), RutinasGen::RutaBDTemporal(app()), app().BDTemporal));
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    RutinasGen::CerrarBDs(app());
    EXPECT_FALSE(app().BDGeneral || app().BDFacturas || app().TablaContribuyentes
                 || app().TablaConceptosGen);
    ASSERT_TRUE(app().BDTemporal);
    EXPECT_TRUE(app().BDTemporal->isOpen());
    RutinasGen::CerrarBDs(app());  // twice is harmless
}

TEST_F(BasesDatosTest, ThePasswordComesFromTheEnvironmentThenTheKeyFileThenTheDefault)
{
    // With no environment key and no key file, ClaveBD gives the default key.
    EXPECT_EQ(RutinasGen::ClaveBD(app()), RutinasGen::ClaveBDPredeterminada());
    EXPECT_EQ(RutinasGen::ClaveBDPredeterminada(), QStringLiteral("kolpa"));
    // The key file lives in the Windows folder of the test environment.
    QFile f(t->folders.windowsDir() + QStringLiteral("clave.bd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first line counts, taken without its CR LF and with its non-ASCII characters kept.
    f.write("s3creta ñ\r\nsegunda línea\r\n");
    f.close();
    EXPECT_EQ(RutinasGen::ClaveBD(app()), QStringLiteral("s3creta ñ"));
    // The environment key wins even though the key file is still there.
    EnvKey entorno("de-entorno");
    EXPECT_EQ(RutinasGen::ClaveBD(app()), QStringLiteral("de-entorno"));
}

// A key file that is there but gives no key is told, naming it (the default key is used
// meanwhile); a missing file, a good one and a key from the environment are not.
TEST_F(BasesDatosTest, AKeyFileThatGivesNoKeyIsToldAndTheDefaultIsUsed)
{
    const QString fichero = t->folders.windowsDir() + QStringLiteral("clave.bd");
    struct Caso {
        const char* nombre;
        std::optional<QByteArray> contenido;  // nullopt: no file; "<carpeta>": a folder of that name
        bool entorno;
        QString clave;
        QString problema;
    };
    const QString porDefecto = RutinasGen::ClaveBDPredeterminada();
    // An absent file or one with a key gives no warning; an empty file or a blank first line is
    // told as empty; a folder at that path as unreadable; an environment key hides an empty file.
    const Caso casos[] = {
        {"sin fichero", std::nullopt, false, porDefecto, {}},
        {"con clave", QByteArray("s3creta\n"), false, QStringLiteral("s3creta"), {}},
        {"vacío", QByteArray(), false, porDefecto, QStringLiteral("está vacío")},
        {"primera línea vacía", QByteArray("\r\nclave\r\n"), false, porDefecto, QStringLiteral("está vacío")},
        {"una carpeta", QByteArray("<carpeta>"), false, porDefecto, QStringLiteral("no se puede leer")},
        {"vacío con entorno", QByteArray(), true, QStringLiteral("de-entorno"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both a file and a folder left by the previous case are removed, since one case makes a
        // directory at this path.
        QFile::remove(fichero);
        QDir(fichero).removeRecursively();
        // An empty optional compares unequal to any QByteArray, so the no-file case goes past both
        // branches.
        if (c.contenido == QByteArray("<carpeta>")) {
            ASSERT_TRUE(QDir().mkpath(fichero));
        } else if (c.contenido) {
            QFile f(fichero);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.contenido);
        }
        // The environment key, when a case wants it, is unset at the end of each pass when the
        // optional is destroyed.
        std::optional<EnvKey> entorno;
        if (c.entorno)
            entorno.emplace("de-entorno");
        EXPECT_EQ(RutinasGen::ClaveBD(app()), c.clave);
        // AvisoFicheroClave returns the warning text without showing it, so no message appears
        // during the loop.
        const QString aviso = RutinasGen::AvisoFicheroClave(app());
        if (c.problema.isEmpty()) {
            EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
        } else {
            EXPECT_EQ(aviso, QStringLiteral("El fichero de la clave de las bases de datos '") + fichero
                                 + QStringLiteral("' ") + c.problema
                                 + QStringLiteral(": se usa la clave predeterminada del programa."));
        }
    }
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(BasesDatosTest, AModelCopyIsRekeyedToTheConfiguredPassword)
{
    const QString modelo = t->folders.root() + QStringLiteral("_GEN23.MDB");
    // The model is created with the default key, as a model copy starts out.
    Esquema::CrearBaseDatos(modelo, RutinasGen::ClaveBDPredeterminada(), Esquema::TablasGeneral());
    const QString nueva = t->folders.root() + QStringLiteral("Nuevos/");
    QDir().mkpath(nueva);

    // The configured key now differs from the model's, so the copy has to be rekeyed to it.
    EnvKey otra("propia");
    // The default key is passed as the key the source opens with.
    RutinasGen::CopiarBaseDatos(app(), modelo, nueva + QStringLiteral("GEN23.MDB"),
                                RutinasGen::ClaveBDPredeterminada());
    // The copy opens only with the configured key, while the model still opens only with the
    // default one.
    EXPECT_TRUE(Database::isAccessible(nueva + QStringLiteral("GEN23.MDB"), QStringLiteral("propia")));
    EXPECT_FALSE(Database::isAccessible(nueva + QStringLiteral("GEN23.MDB"),
                                        RutinasGen::ClaveBDPredeterminada()));
    EXPECT_TRUE(Database::isAccessible(modelo, RutinasGen::ClaveBDPredeterminada()));
    // The target folder holds the copy alone, with no temporary file beside it.
    EXPECT_EQ(FicherosDe(nueva), QStringList{QStringLiteral("GEN23.MDB")});

    // A failed copy leaves nothing behind under the target's name.
    EXPECT_THROW(RutinasGen::CopiarBaseDatos(app(), t->folders.root() + QStringLiteral("NADA.MDB"),
                                             nueva + QStringLiteral("QOX23.MDB"),
                                             RutinasGen::ClaveBDPredeterminada()),
                 LegacyError);
    EXPECT_EQ(FicherosDe(nueva), QStringList{QStringLiteral("GEN23.MDB")});
}

TEST_F(BasesDatosTest, ScratchDatabaseIsCreatedPlainAndReplacedWhenDamaged)
{
    const QString ruta = RutinasGen::RutaBDTemporal(app());
    EXPECT_EQ(ruta, t->folders.tempDir() + QStringLiteral("VROTemp3.Mdb"));
    ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), ruta, app().BDTemporal));
    app().BDTemporal->execute(QStringLiteral("CREATE TABLE Prueba (x TEXT)"));
    app().BDTemporal.reset();
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The first 15 bytes are the SQLite header string, so the scratch file is written as an
        // SQLite file whose header can be read directly.
        EXPECT_EQ(f.read(15), QByteArray("SQLite format 3"));
    }

    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is overwritten with 8192 repeated bytes, so it no longer opens as a database.
    f.write(QByteArray(8192, '\x5a'));
    f.close();
    // The damage is told with a message, and the file is then replaced by a new empty database.
    prompter().expect(QStringLiteral("está defectuosa"));
    ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), ruta, app().BDTemporal));
    // The table made before the damage is absent, showing the file was replaced rather than
    // repaired.
    EXPECT_FALSE(RutinasGen::ExisteTabla(*app().BDTemporal, QStringLiteral("Prueba")));
}

// ---- Obsolete client columns.

const QStringList kOtrosValores = {QStringLiteral("Nif"), QStringLiteral("Apellido1"),
                                   QStringLiteral("Notas")};

// Rebuilds Contribuyentes of the data folder with the catalogue's fields plus `obsoletas`, and
// two clients with a value in every column.
void ClientesAntiguos(const AppState& app, const QStringList& obsoletas)
{
    // Drops the clients table and creates it again from a copy of the catalogue's definition, so
    // appending fields leaves the catalogue itself unchanged.
    Database gen = bd_fixture::AbrirGeneral(app);
    gen.dropTable(QStringLiteral("Contribuyentes"));
    TableDef def = *Esquema::BuscarTabla(QStringLiteral("Contribuyentes"));
    for (const QString& c : obsoletas)
        def.fields.append(c == QStringLiteral("LongitudCuenta")
                              ? FieldDef::ofType(c, JetType::Short)
                              : FieldDef::text(c, 50));
    gen.createTable(def);
    // Two clients, one with a non-ASCII code, so the later lookups can check case and accent
    // handling of the key.
    for (const QString& codigo : {QStringLiteral("A1"), QStringLiteral("Ñ2")}) {
        QStringList columnas{QStringLiteral("Codigo"), QStringLiteral("Nif"),
                             QStringLiteral("Apellido1"), QStringLiteral("Notas"),
                             QStringLiteral("PorcentajeIVA")};
        DbValues valores{DbValue(codigo), DbValue(codigo + QStringLiteral("-nif")),
                         DbValue(codigo + QStringLiteral(" Ñandú")),
                         DbValue(QStringLiteral("nota de ") + codigo),
                         DbValue(Currency::fromCents(2100))};
        for (const QString& c : obsoletas) {
            columnas << c;
            valores.push_back(c == QStringLiteral("LongitudCuenta") ? DbValue(20) : DbValue("viejo"));
        }
        QStringList marcas;
        // One placeholder per column, so the statement binds the five catalogue values plus one
        // per added column.
        for (int i = 0; i < columnas.size(); ++i)
            marcas << QStringLiteral("?");
        gen.execute(QStringLiteral("INSERT INTO [Contribuyentes] (%1) VALUES (%2)")
                        .arg(columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                    valores);
    }
}

QStringList Campos(AppState& app)
{
    QStringList nombres;
    // Field names of the open general database, in the order the table defines them.
    for (const FieldDef& f : app.BDGeneral->tableDef(QStringLiteral("Contribuyentes")).fields)
        nombres << f.name;
    return nombres;
}

QStringList CamposCatalogo(const QStringList& extra = {})
{
    QStringList nombres;
    for (const FieldDef& f : Esquema::BuscarTabla(QStringLiteral("Contribuyentes"))->fields)
        nombres << f.name;
    // The catalogue's names followed by the extra ones, matching a table whose extra fields were
    // appended at the end.
    return nombres + extra;
}

void EsperarClientesIntactos(AppState& app)
{
    Recordset rs = app.BDGeneral->query(
        QStringLiteral("SELECT * FROM [Contribuyentes] ORDER BY Codigo"));
    ASSERT_EQ(rs.recordCount(), 2);
    for (const QString& codigo : {QStringLiteral("A1"), QStringLiteral("Ñ2")}) {
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field(QStringLiteral("Codigo")).toString(), codigo);
        EXPECT_EQ(rs.field(QStringLiteral("Nif")).toString(), codigo + QStringLiteral("-nif"));
        EXPECT_EQ(rs.field(QStringLiteral("Apellido1")).toString(), codigo + QStringLiteral(" Ñandú"));
        EXPECT_EQ(rs.field(QStringLiteral("Notas")).toString(), QStringLiteral("nota de ") + codigo);
        EXPECT_EQ(rs.field(QStringLiteral("PorcentajeIVA")).toCurrency(), Currency::fromCents(2100));
        rs.moveNext();
    }
}

TEST_F(BasesDatosTest, ReformatDropsTheTwelveOldColumnsKeepingEveryRowAndValue)
{
    ClientesAntiguos(app(), RutinasGen::CamposObsoletosContribuyentes());
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    // Before reformatting, the open table holds the catalogue's fields plus every obsolete one at
    // the end.
    ASSERT_EQ(Campos(app()), CamposCatalogo(RutinasGen::CamposObsoletosContribuyentes()));

    EXPECT_TRUE(RutinasGen::ReformatearBD(app()));
    EXPECT_EQ(Campos(app()), CamposCatalogo());
    EsperarClientesIntactos(app());
    // The key of the clients table still holds, and the cursor was reopened on it.
    EXPECT_TRUE(RutinasMnt::ExisteContribuyente(app(), QStringLiteral("ñ2")));
    // Inserting the lowercase form of an existing code throws, so the key still rejects it after
    // the rebuild.
    EXPECT_THROW(bd_fixture::InsertarCliente(*app().BDGeneral, QStringLiteral("a1")), LegacyError);

    // A second run has nothing to do.
    EXPECT_TRUE(RutinasGen::ReformatearBD(app()));
    EXPECT_EQ(Campos(app()), CamposCatalogo());
    EsperarClientesIntactos(app());
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(BasesDatosTest, ReformatDropsOnlyTheOldColumnsPresentAndOnlyWithLongitudCuenta)
{
    // The set includes LongitudCuenta, so its obsolete columns are dropped, while MiCampo is not
    // obsolete and must stay.
    const QStringList algunas{QStringLiteral("SMSMensajes"), QStringLiteral("PaisExtranjero"),
                              QStringLiteral("LongitudCuenta")};
    const QStringList extrana{QStringLiteral("PaisExtranjero"), QStringLiteral("MiCampo")};

    ClientesAntiguos(app(), algunas + QStringList{QStringLiteral("MiCampo")});
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    EXPECT_TRUE(RutinasGen::ReformatearBD(app()));
    EXPECT_EQ(Campos(app()), CamposCatalogo({QStringLiteral("MiCampo")}));
    EsperarClientesIntactos(app());
    // Closed before the clients table is rebuilt for the second part.
    RutinasGen::CerrarBDs(app());

    // Without LongitudCuenta the table is left as it is.
    ClientesAntiguos(app(), extrana);
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    EXPECT_TRUE(RutinasGen::ReformatearBD(app()));
    EXPECT_EQ(Campos(app()), CamposCatalogo(extrana));
}

}  // namespace
