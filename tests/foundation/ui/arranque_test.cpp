// The start-up: program folder, data folder preparation, scratch database, backup, opening loop
// and command line, first through the routines and then through the main window's activation.

#include "foundation/ui/arranque.h"
#include "foundation/copia_seguridad.h"
#include "foundation/bases_datos.h"
#include "foundation/ui/cambiar_dir.h"
#include "foundation/ejecutar_exe.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/selec_dir.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "tests/foundation/ui/principal_fixture.h"
#include "tests/support/permisos_efectivos.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QPushButton>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

using namespace principal_fixture;

namespace {

class ArranqueTest : public AppTest {
protected:
    QString programa() { return t->folders.root() + QStringLiteral("app/"); }
    QString datos() { return programa() + QStringLiteral("Datos/"); }

    // The picker answers with `carpeta` ("" cancels) and checks its caption.
    void ElegirEnSelecDir(const QString& carpeta)
    {
        prompter().onDialog(QStringLiteral("SelecDir"), [carpeta](QDialog& d) {
            auto& s = static_cast<SelecDir&>(d);
            EXPECT_EQ(s.windowTitle(), Arranque::CaptionSelecDir);
            if (carpeta.isEmpty()) {
                s.CmOp[0]->click();
                return int(QDialog::Rejected);
            }
            s.Cmp->setPlainText(carpeta);
            s.CmOp[1]->click();
            return int(QDialog::Accepted);
        });
    }

    // Start-up hooks that record what the start-up asked of the window.
    Arranque::Acciones Acciones()
    {
        Arranque::Acciones a;
        a.mostrarPathDatos = [this](const QString& t) { pathDatos = t; };
        a.habilitarTraspaso = [this] { traspaso = true; };
        a.pedirNuevoDirectorio = [this] {
            ++nuevoDirectorio;
            return Arranque::PedirNuevoDirectorio(app(), cambiarDir);
        };
        a.procesarLineaComandos = [this] { ++lineaComandos; };
        return a;
    }

    QString pathDatos;
    bool traspaso = false;
    int nuevoDirectorio = 0;
    int lineaComandos = 0;
    std::function<void()> cambiarDir;
};

TEST_F(ArranqueTest, FirstStartWithThePickerPreparesTheDataFolderAndOpensTheDatabases)
{
    CrearCarpetaPrograma(programa());
    ElegirEnSelecDir(t->folders.root() + QStringLiteral("app"));  // typed without the final "/"

    ASSERT_TRUE(Arranque::Arrancar(app(), Acciones()));

    EXPECT_EQ(app().PathAplicacion, programa());
    EXPECT_EQ(app().PathDatos, datos());
    EXPECT_EQ(app().FicheroIniAyuda, programa() + QStringLiteral("2023/QOX23.INI"));
    EXPECT_EQ(app().IdAplicacion, QStringLiteral("QOX23"));
    EXPECT_EQ(app().NombreBDGeneral, QStringLiteral("GEN23.MDB"));
    EXPECT_EQ(LeerVro(app(), "General", "PathAplicacion"), programa());
    EXPECT_EQ(LeerVro(app(), "General", "PathDatos"), datos());
    EXPECT_EQ(Contenido(datos() + "GEN23.MDB"), Contenido(programa() + "2023/_GEN23.MDB"));
    EXPECT_EQ(Contenido(datos() + "QOX23.MDB"), Contenido(programa() + "2023/_QOX23.MDB"));
    for (const char* copia : {"GEN23.MDB.Vro", "QOX23.MDB.Vro", "Seguridad.Vro"})
        EXPECT_TRUE(QFileInfo::exists(datos() + "Seguridad/" + copia)) << copia;
    EXPECT_TRUE(QFileInfo::exists(t->folders.tempDir() + "VROTemp3.Mdb"));
    ASSERT_TRUE(app().BDGeneral && app().BDFacturas && app().BDTemporal && app().TablaContribuyentes);
    EXPECT_EQ(pathDatos, QStringLiteral("Directorio de Datos en  ") + datos());
    EXPECT_TRUE(traspaso);
    EXPECT_EQ(lineaComandos, 1);
    EXPECT_EQ(nuevoDirectorio, 0);
}

TEST_F(ArranqueTest, CancellingThePickerEndsWithoutWritingAnything)
{
    ElegirEnSelecDir({});
    EXPECT_FALSE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_FALSE(QFileInfo::exists(RutaVro(app())));
    EXPECT_TRUE(app().PathAplicacion.isEmpty());
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("SelecDir")});
}

TEST_F(ArranqueTest, APickedFolderWithoutTheYearsFolderIsToldAndNotStored)
{
    QDir().mkpath(programa());
    ElegirEnSelecDir(programa());
    prompter().expect(QStringLiteral("Faltan algunos ficheros necesarios para el buen funcionamineto del "
                                     "programa.\n\nSe recomienda reinstalar la Aplicación."),
                      MsgAnswer::Ok, programa() + QStringLiteral("2023"));
    EXPECT_FALSE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_FALSE(QFileInfo::exists(RutaVro(app())));
    EXPECT_FALSE(QFileInfo::exists(datos()));
}

TEST_F(ArranqueTest, AStoredProgramFolderWithoutTheYearsFolderEndsTheProgram)
{
    QDir().mkpath(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    prompter().expect(QStringLiteral("Faltan algunos ficheros"), MsgAnswer::Ok, programa() + QStringLiteral("2023"));
    EXPECT_FALSE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_FALSE(QFileInfo::exists(datos()));
    EXPECT_TRUE(prompter().dialogsShown().isEmpty());
}

TEST_F(ArranqueTest, AStoredDataFolderThatNoLongerExistsGivesWayToTheDefaultOne)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa().chopped(1));
    EscribirVro(app(), "General", "PathDatos", t->folders.root() + QStringLiteral("borrada"));
    ASSERT_TRUE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_EQ(app().PathDatos, datos());
    EXPECT_EQ(LeerVro(app(), "General", "PathDatos"), datos());
    EXPECT_FALSE(QFileInfo::exists(t->folders.root() + QStringLiteral("borrada")));
}

// Where GEN23.MDB comes from when it is missing: last year's file carries the clients over unless
// the marker says otherwise; QOX23.MDB always comes from the model; existing files stay.
TEST_F(ArranqueTest, DataFolderPreparationTakesEachDatabaseFromTheRightSource)
{
    struct Caso {
        bool gen22, marca, gen23Existente;
        const char* origenGeneral;  // "GEN22", "modelo" or "existente"
    };
    const Caso casos[] = {
        {false, false, false, "modelo"},
        {true, false, false, "GEN22"},
        {true, true, false, "modelo"},
        {true, false, true, "existente"},
    };
    CrearCarpetaPrograma(programa());
    app().PathAplicacion = programa();
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(n);
        QString carpeta = t->folders.root() + QStringLiteral("datos%1").arg(n++);
        QDir().mkpath(carpeta);
        // Last year's file in our own format, with a client that must carry over.
        if (c.gen22) {
            Database db = Database::create(carpeta + "/gen22.mdb", RutinasGen::ClaveBD(app()));
            db.execute("CREATE TABLE Marca (x TEXT)");
        }
        if (c.gen23Existente)
            CrearFichero(carpeta + "/GEN23.MDB", "existente");
        QFile::remove(t->folders.systemDir() + "vro2023.dll");
        if (c.marca)
            CrearFichero(t->folders.systemDir() + "vro2023.dll");

        ASSERT_TRUE(RutinasGen::CrearPathDatos(app(), carpeta));
        EXPECT_TRUE(carpeta.endsWith('/'));
        const QByteArray general = Contenido(carpeta + "GEN23.MDB");
        const QString origen = QString::fromLatin1(c.origenGeneral);
        if (origen == "GEN22")
            EXPECT_EQ(general, Contenido(carpeta + "gen22.mdb"));
        else if (origen == "modelo")
            EXPECT_EQ(general, Contenido(programa() + "2023/_GEN23.MDB"));
        else
            EXPECT_EQ(general, QByteArray("existente"));
        EXPECT_EQ(Contenido(carpeta + "QOX23.MDB"), Contenido(programa() + "2023/_QOX23.MDB"));
        EXPECT_EQ(LeerVro(app(), "General", "PathDatos"), carpeta);
    }
}

TEST_F(ArranqueTest, AModelThatCannotBeCopiedIsReportedAndLeavesNoDatabaseBehind)
{
    CrearCarpetaPrograma(programa());
    QFile::remove(programa() + "2023/_QOX23.MDB");
    app().PathAplicacion = programa();
    prompter().allowErrorReports();
    QString carpeta = datos();
    EXPECT_FALSE(RutinasGen::CrearPathDatos(app(), carpeta));
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(datos() + "QOX23.MDB"));
    EXPECT_TRUE(LeerVro(app(), "General", "PathDatos").isEmpty());
}

// A new year's creation killed (kill -9) while it copies the billing database leaves in the data
// folder a temporary named for its computer and its process; the next start removes it.
TEST_F(ArranqueTest, WhatAKilledNewYearCreationLeftGoesAtTheNextStart)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    app().PathAplicacion = programa();
    // The billing model is a pipe: its copy waits there, half-way, for more bytes.
    const QString modelo = programa() + "2023/_QOX23.MDB";
    const QByteArray bytes = Contenido(modelo);
    ASSERT_TRUE(QFile::remove(modelo));
    ASSERT_EQ(::mkfifo(QFile::encodeName(modelo).constData(), 0600), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        QString carpeta = datos();
        RutinasGen::CrearPathDatos(app(), carpeta);
        ::_exit(0);
    }
    const int tuberia = ::open(QFile::encodeName(modelo).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(tuberia, 0);
    ASSERT_EQ(::write(tuberia, bytes.constData(), 4096), 4096);
    QStringList restos;
    for (int i = 0; i < 2000 && restos.isEmpty(); ++i) {
        ::usleep(5000);
        restos = QDir(datos()).entryList({QStringLiteral("*QOX23.MDB*")}, QDir::Files | QDir::Hidden);
    }
    ::kill(hijo, SIGKILL);
    ASSERT_EQ(::waitpid(hijo, nullptr, 0), hijo);
    ::close(tuberia);
    QFile::remove(modelo);
    CrearFichero(modelo, bytes);

    ASSERT_FALSE(restos.isEmpty());
    for (const QString& f : restos) {
        EXPECT_TRUE(f.contains(FileUtils::ownerTag("tmp", hijo))) << f.toStdString();
    }
    EXPECT_TRUE(Arranque::Arrancar(app(), Acciones()));
    for (const QString& f : restos)
        EXPECT_FALSE(QFileInfo::exists(datos() + f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(datos() + "QOX23.MDB").isFile());
}

TEST_F(ArranqueTest, ADamagedDatabaseOffersRepairThenAnotherDataFolder)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    QDir().mkpath(datos());
    CrearFichero(datos() + "GEN23.MDB", QByteArray(4096, 'z'));
    // The billing database is there: nothing is to be created, the damaged general one is opened.
    QFile::copy(programa() + "2023/_QOX23.MDB", datos() + "QOX23.MDB");

    // Without the repair window a Yes goes on as a No; the program then ends.
    prompter()
        .expect(QStringLiteral("defectuosa"))
        .expect(Arranque::PreguntaReparar, MsgAnswer::Yes)
        .expect(Arranque::PreguntaNuevoDirectorio, MsgAnswer::No);
    EXPECT_FALSE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_EQ(nuevoDirectorio, 1);
    EXPECT_EQ(lineaComandos, 0);
}

// A database password that opens neither year database is not damage: the user is told where the
// key came from (never the key) and is offered another data folder, not a repair.
TEST_F(ArranqueTest, AKeyThatOpensNeitherYearDatabaseIsToldAndNoRepairIsOffered)
{
    const QString fichero = t->folders.windowsDir() + QStringLiteral("clave.bd");
    struct Caso {
        const char* nombre;
        QByteArray claveBd;  // "" no key file
        QString claveDatos;  // the key the data were made with
        bool copiaSemanal;   // last week's copy of the general database is in Seguridad/
        QString copia;       // what is said of the weekly copies
        QString origen;
    };
    const Caso casos[] = {
        {"otra clave en clave.bd", "otra clave\n", RutinasGen::ClaveBDPredeterminada(), false,
         QStringLiteral("no hay copia de seguridad semanal de ellas en la carpeta '") + datos()
             + QStringLiteral("Seguridad/'."),
         QStringLiteral("La clave configurada es la del fichero '") + fichero
             + QStringLiteral("': escriba en él la clave con la que se crearon.")},
        {"datos con otra clave, sin clave.bd", {}, QStringLiteral("secreto"), true,
         QStringLiteral("hay copia de seguridad semanal de GEN23.MDB en la carpeta '") + datos()
             + QStringLiteral("Seguridad/'."),
         QStringLiteral("No hay fichero de clave de las bases de datos y se usa la clave predeterminada del "
                        "programa: si estas bases de datos se crearon con otra clave, escríbala en el fichero '")
             + fichero + QStringLiteral("'.")},
    };
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(fichero);
        if (!c.claveBd.isEmpty())
            CrearFichero(fichero, c.claveBd);
        QDir(datos()).removeRecursively();
        QDir().mkpath(datos());
        Esquema::CrearBaseDatos(datos() + "GEN23.MDB", c.claveDatos, Esquema::TablasGeneral());
        Esquema::CrearBaseDatos(datos() + "QOX23.MDB", c.claveDatos, Esquema::TablasFacturas());
        const QByteArray general = Contenido(datos() + "GEN23.MDB");
        if (c.copiaSemanal) {
            QDir().mkpath(datos() + "Seguridad");
            QFile::copy(datos() + "GEN23.MDB", datos() + "Seguridad/GEN23.MDB.Vro");
        }
        nuevoDirectorio = 0;
        prompter()
            .expect(QStringLiteral("Las bases de datos GEN23.MDB y QOX23.MDB de la carpeta '") + datos()
                    + QStringLiteral("' no se abren con la clave de las bases de datos configurada: se crearon con "
                                     "otra clave, o no son bases de datos de este programa. Si la clave es la "
                                     "correcta, puede que estén dañadas; ")
                    + c.copia + QStringLiteral("\n\n") + c.origen)
            .expect(Arranque::PreguntaNuevoDirectorio, MsgAnswer::No);
        EXPECT_FALSE(Arranque::Arrancar(app(), Acciones()));
        EXPECT_EQ(nuevoDirectorio, 1);
        EXPECT_EQ(Contenido(datos() + "GEN23.MDB"), general);
        EXPECT_TRUE(prompter().allAnswered());
        for (const auto& m : prompter().shown())
            EXPECT_FALSE(m.request.text.contains(QStringLiteral("otra clave\n"))) << "the key is never shown";
    }
}

// The first start of a new year copies last year's clients and makes the billing database with
// the configured key: a key that opens none of the year files there (no key file, or another key
// in it) is told before anything is copied or created, and the folder stays byte for byte as it
// was. With the right key the year's files are made as always.
TEST_F(ArranqueTest, OnANewYearAKeyThatOpensNoYearFileCreatesNothing)
{
    const QString fichero = t->folders.windowsDir() + QStringLiteral("clave.bd");
    struct Caso {
        const char* nombre;
        QByteArray claveBd;  // "" no key file
        bool abre;
        QString origen;
    };
    const Caso casos[] = {
        {"sin clave.bd", {}, false,
         QStringLiteral("No hay fichero de clave de las bases de datos y se usa la clave predeterminada")},
        {"otra clave en clave.bd", "otra clave\n", false,
         QStringLiteral("La clave configurada es la del fichero '") + fichero + QStringLiteral("'")},
        {"la clave de los datos en clave.bd", "secreto\n", true, {}},
    };
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    EscribirVro(app(), "General", "CopiaSeguridadBD", "N");
    const auto contenidoCarpeta = [&] {
        QMap<QString, QByteArray> out;
        QDirIterator it(datos(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            out.insert(f, Contenido(f));
        }
        return out;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(fichero);
        if (!c.claveBd.isEmpty())
            CrearFichero(fichero, c.claveBd);
        QDir(datos()).removeRecursively();
        QDir().mkpath(datos());
        Esquema::CrearBaseDatos(datos() + "GEN22.MDB", QStringLiteral("secreto"), Esquema::TablasGeneral());
        Esquema::CrearBaseDatos(datos() + "QOX22.MDB", QStringLiteral("secreto"), Esquema::TablasFacturas());
        const auto antes = contenidoCarpeta();

        if (!c.abre) {
            prompter().expect(QStringLiteral("Las bases de datos GEN22.MDB y QOX22.MDB de la carpeta '") + datos()
                              + QStringLiteral("' no se abren con la clave de las bases de datos configurada"));
            EXPECT_FALSE(Arranque::Arrancar(app(), Acciones()));
            ASSERT_TRUE(prompter().allAnswered());
            EXPECT_TRUE(prompter().shown().back().request.text.contains(c.origen));
            EXPECT_EQ(contenidoCarpeta(), antes);
        } else {
            EXPECT_TRUE(Arranque::Arrancar(app(), Acciones()));
            EXPECT_TRUE(Database::isAccessible(datos() + "GEN23.MDB", QStringLiteral("secreto")));
            EXPECT_TRUE(Database::isAccessible(datos() + "QOX23.MDB", QStringLiteral("secreto")));
            RutinasGen::CerrarBDs(app());
        }
    }
}

// An empty key file is told at the start, naming it; the default key then opens the databases.
TEST_F(ArranqueTest, AnEmptyKeyFileIsToldAtTheStart)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    CrearFichero(t->folders.windowsDir() + QStringLiteral("clave.bd"), {});
    prompter().expect(QStringLiteral("El fichero de la clave de las bases de datos '") + t->folders.windowsDir()
                      + QStringLiteral("clave.bd' está vacío"));
    EXPECT_TRUE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_TRUE(app().BDGeneral && app().BDFacturas);
}

// A remittance file left by a run that did not finish, in the folder of the last remittance, is told
// at the start with its name; without the mark nothing is said.
TEST_F(ArranqueTest, ARemittanceLeftUnfinishedIsToldAtTheStart)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    const QString remesas = t->folders.root() + QStringLiteral("remesas");
    QDir().mkpath(remesas);
    EscribirVro(app(), "General", "PathRemesa", remesas);
    CrearFichero(remesas + QStringLiteral("/REMXML.xml"), "<xml/>");
    CrearFichero(remesas + QStringLiteral("/NORMA19"), "0180");
    EXPECT_TRUE(Arranque::Arrancar(app(), Acciones()));
    RutinasGen::CerrarBDs(app());

    CrearFichero(remesas + QStringLiteral("/REMXML.xml.pendiente"), {});
    prompter().expect(QStringLiteral("La remesa que grababa el fichero ") + remesas
                      + QStringLiteral("/REMXML.xml no terminó: el fichero puede haberse grabado sin que sus facturas "
                                       "quedaran marcadas con la fecha de cobro."));
    EXPECT_TRUE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_TRUE(prompter().allAnswered());
}

// A data folder or year database that cannot be written is told as soon as the databases are open,
// before the user types anything; the program still starts, to look at the data.
TEST_F(ArranqueTest, AReadOnlyDataFolderOrDatabaseIsToldAtTheStart)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    EscribirVro(app(), "General", "CopiaSeguridadBD", "N");
    QDir().mkpath(datos());
    QFile::copy(programa() + "2023/_GEN23.MDB", datos() + "GEN23.MDB");
    QFile::copy(programa() + "2023/_QOX23.MDB", datos() + "QOX23.MDB");
    const auto lectura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto escritura = lectura | QFileDevice::WriteOwner;
    const auto carpeta = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    struct Caso {
        const char* nombre;
        bool carpetaSoloLectura, facturasSoloLectura;
        QStringList lineas;
    };
    const Caso casos[] = {
        {"todo se puede escribir", false, false, {}},
        {"QOX23.MDB de solo lectura", false, true,
         {QStringLiteral("- La base de datos '") + datos() + QStringLiteral("QOX23.MDB' es de solo lectura.")}},
        {"la carpeta de solo lectura", true, false,
         {QStringLiteral("- La carpeta de datos '") + datos() + QStringLiteral("' es de solo lectura.")}},
        {"las dos", true, true,
         {QStringLiteral("- La carpeta de datos '") + datos() + QStringLiteral("' es de solo lectura."),
          QStringLiteral("- La base de datos '") + datos() + QStringLiteral("QOX23.MDB' es de solo lectura.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::setPermissions(datos() + "QOX23.MDB", c.facturasSoloLectura ? lectura : escritura);
        QFile::setPermissions(datos(), (c.carpetaSoloLectura ? lectura : escritura) | carpeta);
        {
            PermisosEfectivos permisos;
            if (!permisos.activo())
                GTEST_SKIP() << "file modes do not bind this user";
            if (!c.lineas.isEmpty())
                prompter().expect(QStringLiteral("Los datos de este ejercicio no se pueden modificar:\n\n")
                                  + c.lineas.join(QLatin1Char('\n'))
                                  + QStringLiteral("\n\nPuede consultarlos, pero no se guardará ningún cambio. Dé "
                                                   "permiso de escritura a su usuario y vuelva a iniciar el programa."));
            EXPECT_TRUE(Arranque::Arrancar(app(), Acciones()));
            EXPECT_TRUE(prompter().allAnswered());
            RutinasGen::CerrarBDs(app());
            app().BDTemporal.reset();
        }
        QFile::setPermissions(datos(), escritura | carpeta);
        QFile::setPermissions(datos() + "QOX23.MDB", escritura);
    }
}

TEST_F(ArranqueTest, TheRepairWindowRunsWithTheDatabasesClosedAndTheLoopStartsAgain)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    QDir().mkpath(datos());
    CrearFichero(datos() + "GEN23.MDB", QByteArray(4096, 'z'));
    // The billing database is there: nothing is to be created, the damaged general one is opened.
    QFile::copy(programa() + "2023/_QOX23.MDB", datos() + "QOX23.MDB");

    auto acciones = Acciones();
    int reparaciones = 0;
    acciones.reparar = [&](const QString& fichero) {
        ++reparaciones;
        EXPECT_EQ(fichero, datos() + "GEN23.MDB");  // the window opens on the file that failed
        EXPECT_FALSE(app().BDGeneral);
        QFile::remove(datos() + "GEN23.MDB");
        QFile::copy(programa() + "2023/_GEN23.MDB", datos() + "GEN23.MDB");
        return QStringList{};
    };
    prompter().expect(QStringLiteral("defectuosa")).expect(Arranque::PreguntaReparar, MsgAnswer::Yes);
    EXPECT_TRUE(Arranque::Arrancar(app(), acciones));
    EXPECT_EQ(reparaciones, 1);
    EXPECT_EQ(nuevoDirectorio, 0);
    EXPECT_EQ(lineaComandos, 1);
}

// The weekly backup after a start that changed a database for good (rebuilt from a damaged file,
// old client columns dropped) keeps last week's copy of it; an ordinary start renews it.
TEST_F(ArranqueTest, ABackupAfterAStartThatRebuiltOrConvertedADatabaseKeepsLastWeeksCopy)
{
    enum class Caso { Normal, Reconstruida, Convertida };
    for (const Caso caso : {Caso::Normal, Caso::Reconstruida, Caso::Convertida}) {
        SCOPED_TRACE(int(caso));
        t.reset();
        t = std::make_unique<TestApp>();
        t->clock->set(QDateTime(QDate(2023, 6, 19), QTime(9, 0)));  // a Monday
        CrearCarpetaPrograma(programa());
        EscribirVro(app(), "General", "PathAplicacion", programa());
        QDir().mkpath(datos() + "Seguridad");
        const QByteArray anterior = "la copia de la semana pasada";
        CrearFichero(datos() + "Seguridad/GEN23.MDB.Vro", anterior);
        CrearFichero(datos() + "Seguridad/QOX23.MDB.Vro", anterior);
        CrearFichero(datos() + "Seguridad/Seguridad.Vro", {});
        QFile marca(datos() + "Seguridad/Seguridad.Vro");
        ASSERT_TRUE(marca.open(QIODevice::ReadWrite));
        ASSERT_TRUE(marca.setFileTime(QDateTime(QDate(2023, 6, 12), QTime(9, 0)), QFileDevice::FileModificationTime));
        marca.close();

        auto acciones = Acciones();
        QFile::copy(programa() + "2023/_QOX23.MDB", datos() + "QOX23.MDB");
        if (caso == Caso::Reconstruida) {
            CrearFichero(datos() + "GEN23.MDB", QByteArray(4096, 'z'));
            acciones.reparar = [&](const QString& fichero) {
                QFile::remove(fichero);
                QFile::copy(programa() + "2023/_GEN23.MDB", fichero);
                return QStringList{fichero};
            };
            prompter().expect(QStringLiteral("defectuosa")).expect(Arranque::PreguntaReparar, MsgAnswer::Yes);
        } else {
            QFile::copy(programa() + "2023/_GEN23.MDB", datos() + "GEN23.MDB");
            if (caso == Caso::Convertida) {
                Database g = Database::open(datos() + "GEN23.MDB", RutinasGen::ClaveBD(app()));
                g.addField(QStringLiteral("Contribuyentes"), FieldDef::text(QStringLiteral("LongitudCuenta"), 2));
            }
        }

        ASSERT_TRUE(Arranque::Arrancar(app(), acciones));
        EXPECT_FALSE(app().BDGeneral->fieldExists(QStringLiteral("Contribuyentes"), QStringLiteral("LongitudCuenta")));
        EXPECT_EQ(Contenido(datos() + "Seguridad/GEN23.MDB.Vro") == anterior, caso != Caso::Normal);
        EXPECT_NE(Contenido(datos() + "Seguridad/QOX23.MDB.Vro"), anterior);
        EXPECT_EQ(QFileInfo(datos() + "Seguridad/Seguridad.Vro").lastModified().date(), QDate(2023, 6, 19));
        RutinasGen::CerrarBDs(app());
        app().BDTemporal.reset();
        EXPECT_TRUE(prompter().allAnswered());
    }
}

TEST_F(ArranqueTest, ALockedDatabaseRetriesThenMovesToANewDataFolder)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    QString carpeta = datos();
    app().PathAplicacion = programa();
    ASSERT_TRUE(RutinasGen::CrearPathDatos(app(), carpeta));
    Database bloqueo = Database::open(datos() + "GEN23.MDB", RutinasGen::ClaveBD(app()), OpenMode::Exclusive);

    const QString otra = t->folders.root() + QStringLiteral("otra/");
    cambiarDir = [&] {
        EXPECT_FALSE(app().BDGeneral);
        QString c = otra;
        ASSERT_TRUE(RutinasGen::CrearPathDatos(app(), c));
        app().PathDatos = c;
        app().ValorRetorno = c;
    };
    prompter()
        .expect(QStringLiteral("bloqueado"), MsgAnswer::Retry)
        .expect(QStringLiteral("bloqueado"), MsgAnswer::Cancel)
        .expect(Arranque::PreguntaNuevoDirectorio, MsgAnswer::Yes);
    EXPECT_TRUE(Arranque::Arrancar(app(), Acciones()));
    EXPECT_EQ(app().PathDatos, otra);
    EXPECT_EQ(LeerVro(app(), "General", "PathDatos"), otra);
    EXPECT_EQ(pathDatos, QStringLiteral("Directorio de Datos en  ") + otra);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(ArranqueTest, TheNewFolderQuestionLeftWithoutAChoiceEndsTheProgram)
{
    cambiarDir = [] {};
    prompter().expect(Arranque::PreguntaNuevoDirectorio, MsgAnswer::Yes);
    EXPECT_FALSE(Arranque::PedirNuevoDirectorio(app(), cambiarDir));
    prompter().expect(Arranque::PreguntaNuevoDirectorio, MsgAnswer::No);
    EXPECT_FALSE(Arranque::PedirNuevoDirectorio(app(), [] { ADD_FAILURE() << "no dialog after a No"; }));
}

TEST_F(ArranqueTest, AnUnsafeTempFolderEndsTheStartUp)
{
    QFile::setPermissions(t->folders.tempDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                    | QFileDevice::ExeOther);
    prompter().expect(QStringLiteral("abierta a otros usuarios"));
    EXPECT_FALSE(Arranque::AbrirTemporal(app()));
    EXPECT_FALSE(app().BDTemporal);
}

TEST(ArranqueRutinas, CommandLine)
{
    const std::pair<const char*, std::optional<int>> casos[] = {
        {"ED1", 1}, {"ED0", 0}, {"ED 1", 1}, {"ED", std::nullopt}, {"EDx", std::nullopt},
        {"ed1", std::nullopt}, {"Ed1", std::nullopt}, {"", std::nullopt}, {"XED1", std::nullopt},
        {"ED99999999999", std::nullopt},
    };
    for (const auto& [linea, esperado] : casos)
        EXPECT_EQ(Arranque::PeticionLineaComandos(QString::fromLatin1(linea)), esperado) << linea;
    EXPECT_EQ(Arranque::LineaComandos({"ED1"}), QStringLiteral("ED1"));
    EXPECT_EQ(Arranque::LineaComandos({}), QString());
}

TEST(ArranqueRutinas, SeasonAndScreen)
{
    EXPECT_FALSE(Arranque::EsTemporadaFiestas(QDate(2023, 12, 16)));
    EXPECT_TRUE(Arranque::EsTemporadaFiestas(QDate(2023, 12, 17)));
    EXPECT_TRUE(Arranque::EsTemporadaFiestas(QDate(2024, 1, 5)));
    EXPECT_FALSE(Arranque::EsTemporadaFiestas(QDate(2024, 1, 6)));
    EXPECT_FALSE(Arranque::EsTemporadaFiestas(QDate(2022, 12, 25)));
    EXPECT_TRUE(Arranque::PantallaInsuficiente(533));   // 7995 twips
    EXPECT_FALSE(Arranque::PantallaInsuficiente(534));  // 8010 twips
}

// ---- Through the main window ------------------------------------------------------------------

TEST_F(ArranqueTest, TheFirstActivationStartsTheProgramAndLaterOnesDoNothing)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    QStringList llamadas;
    Principal p(app(), VentanasEspia(llamadas));
    p.setLineaComandos(QStringLiteral("ED1"));
    EXPECT_FALSE(p.LbOp[111]->isEnabled());

    p.Form_Activate();
    EXPECT_FALSE(p.CierreProgramado);
    EXPECT_TRUE(p.LbOp[111]->isEnabled());
    EXPECT_EQ(p.LbPathDatos->text(), QStringLiteral("Directorio de Datos en  ") + datos());
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("Contribuyentes 1")});

    p.Form_Activate();
    EXPECT_EQ(llamadas.size(), 1);
}

TEST_F(ArranqueTest, TheCommandLineWithoutTheClientsWindowTellsItIsNotAvailable)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    Principal p(app());
    p.setLineaComandos(QStringLiteral("ED1"));
    prompter().expect(QStringLiteral("La opción no está disponible en esta versión."));
    p.Form_Activate();
    EXPECT_FALSE(p.CierreProgramado);
}

TEST_F(ArranqueTest, AFailedStartClosesTheWindowWithoutTheExitQuestion)
{
    ElegirEnSelecDir({});
    Principal p(app());
    QSignalSpy fin(&p, &Principal::programaTerminado);
    p.Form_Activate();
    EXPECT_TRUE(p.CierreProgramado);
    EXPECT_EQ(fin.count(), 1);
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("SelecDir")});
    EXPECT_FALSE(QFileInfo::exists(RutaVro(app())));
}

TEST_F(ArranqueTest, TheNewFolderAnswerAtStartUpUsesTheDataFolderDialog)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    QDir().mkpath(datos());
    CrearFichero(datos() + "GEN23.MDB", QByteArray(4096, 'z'));
    // The billing database is there: nothing is to be created, the damaged general one is opened.
    QFile::copy(programa() + "2023/_QOX23.MDB", datos() + "QOX23.MDB");
    const QString otra = t->folders.root() + QStringLiteral("otra/");
    prompter()
        .expect(QStringLiteral("defectuosa"))
        .expect(Arranque::PreguntaReparar, MsgAnswer::No)
        .expect(Arranque::PreguntaNuevoDirectorio, MsgAnswer::Yes)
        .expect(QStringLiteral("El directorio de datos no existe"), MsgAnswer::Yes)
        .onDialog(QStringLiteral("CambiarDir"), [&](QDialog& d) {
            auto& c = static_cast<CambiarDir&>(d);
            c.Cmp[1]->setText(programa());
            c.Cmp[0]->setText(otra);
            return c.OpAceptar() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    Principal p(app());
    p.Form_Activate();
    EXPECT_FALSE(p.CierreProgramado);
    EXPECT_EQ(app().PathDatos, otra);
    EXPECT_EQ(p.LbPathDatos->text(), QStringLiteral("Directorio de Datos en  ") + otra);
}

// A stopped update of the program folder is dealt with first, once the program folder is known:
// before the databases open, the backup copies the program folder's files or the command line opens
// a window; also when what it left would make the start fail (here, the year's folder missing);
// and when it must close the program, nothing else happens.
TEST_F(ArranqueTest, AStoppedUpdateIsRecoveredBeforeAnythingElse)
{
    struct Caso {
        const char* nombre;
        bool sinCarpetaEjercicio;  // the stopped update left the program folder without "2023/"
        bool cerrar;               // the recovery put files back: the program must close
    };
    const Caso casos[] = {{"nada que recuperar", false, false},
                          {"sin la carpeta del ejercicio", true, false},
                          {"archivos repuestos", false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        t.reset();
        t = std::make_unique<TestApp>();
        CrearCarpetaPrograma(programa());
        EscribirVro(app(), "General", "PathAplicacion", programa());
        if (c.sinCarpetaEjercicio)
            QDir(programa() + "2023").removeRecursively();
        QStringList llamadas;
        VentanasPrincipal v = VentanasEspia(llamadas);
        int recuperaciones = 0;
        v.RecuperarActualizacion = [&](Principal& p) {
            ++recuperaciones;
            EXPECT_EQ(p.app().PathAplicacion, programa());
            EXPECT_FALSE(p.app().BDGeneral || p.app().BDFacturas);
            EXPECT_FALSE(QFileInfo::exists(datos() + "Seguridad"));
            EXPECT_TRUE(llamadas.isEmpty());
            if (c.sinCarpetaEjercicio)
                CrearCarpetaPrograma(programa());
            return c.cerrar;
        };
        Principal p(app(), std::move(v));
        p.setLineaComandos(QStringLiteral("ED1"));
        QSignalSpy fin(&p, &Principal::programaTerminado);
        p.Form_Activate();
        EXPECT_EQ(recuperaciones, 1);
        EXPECT_EQ(p.CierreProgramado, c.cerrar);
        EXPECT_EQ(fin.count(), c.cerrar ? 1 : 0);
        EXPECT_EQ(bool(app().BDGeneral), !c.cerrar);
        EXPECT_EQ(QFileInfo::exists(datos() + "Seguridad/Seguridad.Vro"), !c.cerrar);
        EXPECT_EQ(llamadas, c.cerrar ? QStringList{} : QStringList{QStringLiteral("Contribuyentes 1")});
        p.CierreProgramado = true;
        p.close();
    }
}

// A starter of threads that refuses, as a system out of threads does.
struct SinHilos : ThreadStarter {
    int pedidos = 0;
    std::thread start(std::function<void()>) override
    {
        ++pedidos;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

// The early opening and the weekly backup run beside the window on threads of their own; when no
// thread can be started, they are done on the window's own thread and the program starts all the same.
TEST_F(ArranqueTest, WithoutThreadsTheStartOpensAndCopiesOnItsOwnThread)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    QString carpeta = datos();
    app().PathAplicacion = programa();
    ASSERT_TRUE(RutinasGen::CrearPathDatos(app(), carpeta));
    auto hilos = std::make_unique<SinHilos>();
    SinHilos* sinHilos = hilos.get();
    app().setThreads(std::move(hilos));

    auto arranque = std::make_unique<Arranque::Secuencia>(app());
    arranque->AnticiparApertura();
    QStringList llamadas;
    Principal p(app(), VentanasEspia(llamadas));
    p.setArranque(std::move(arranque));
    p.Form_Activate();
    EXPECT_FALSE(p.CierreProgramado);
    EXPECT_TRUE(app().BDGeneral && app().BDFacturas && app().TablaContribuyentes);
    // The backup was made before the start returned.
    EXPECT_TRUE(QFileInfo::exists(datos() + "Seguridad/Seguridad.Vro"));
    EXPECT_TRUE(QFileInfo::exists(datos() + "Seguridad/QOX23.MDB.Vro"));
    EXPECT_EQ(sinHilos->pedidos, 3);  // the two early openings and the backup
    QTRY_VERIFY(!p.CopiaSeguridadEnCurso());
    EXPECT_TRUE(p.LbCopia->isHidden());
    p.CierreProgramado = true;
    p.close();
}

// The weekly backup runs once the databases are open, while the window already answers. A writer
// holding one of the suite's databases keeps it running for a moment (the copy waits for it, then
// leaves that file out), long enough to look at the window meanwhile.
class CopiaArranqueTest : public ArranqueTest {
protected:
    void SetUp() override
    {
        ArranqueTest::SetUp();
        CrearCarpetaPrograma(programa());
        EscribirVro(app(), "General", "PathAplicacion", programa());
        QDir().mkpath(datos());
        const QString otra = datos() + QStringLiteral("Maz23.Mdb");
        Database::create(otra, RutinasGen::ClaveBD(app())).close();
        escritor.emplace(Database::open(otra, RutinasGen::ClaveBD(app())));
        escritor->execute(QStringLiteral("PRAGMA cache_size=10"));
        escritor->beginTransaction();
        escritor->execute(QStringLiteral("CREATE TABLE Relleno (Datos BLOB)"));
        for (int i = 0; i < 100; ++i)
            escritor->execute(QStringLiteral("INSERT INTO Relleno VALUES (randomblob(4000))"));
    }
    void TearDown() override
    {
        escritor.reset();
        ArranqueTest::TearDown();
    }

    // The backup running and shown, the databases open and the options enabled.
    void ComprobarListaConCopiaEnCurso(Principal& p)
    {
        EXPECT_FALSE(p.CierreProgramado);
        EXPECT_TRUE(p.CopiaSeguridadEnCurso());
        EXPECT_FALSE(p.LbCopia->isHidden());
        EXPECT_EQ(p.cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(app().BDGeneral && app().BDFacturas);
        EXPECT_TRUE(p.LbOp[111]->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(datos() + "Seguridad/Seguridad.Vro"));
    }

    // Done: the two year databases copied, the held one left out, no temporary file, the marker
    // dated today and nothing shown any longer.
    void ComprobarCopiaTerminada(Principal& p)
    {
        EXPECT_FALSE(p.CopiaSeguridadEnCurso());
        EXPECT_TRUE(p.LbCopia->isHidden());
        EXPECT_NE(p.cursor().shape(), Qt::BusyCursor);
        EXPECT_EQ(QDir(datos() + "Seguridad").entryList(QDir::Files, QDir::Name),
                  (QStringList{"GEN23.MDB.Vro", "QOX23.MDB.Vro", "Seguridad.Vro"}));
        EXPECT_EQ(QFileInfo(datos() + "Seguridad/Seguridad.Vro").lastModified().date(), app().clock().today());
        // Once a day: a later start the same day copies nothing.
        EXPECT_EQ(CopiaSeguridad::CopiaSeguridadBD(app()), CopiaSeguridad::Resultado::NoToca);
    }

    std::optional<Database> escritor;
};

// The recording windows, each noting whether the backup was still running when it was asked for.
VentanasPrincipal VentanasQueMiranLaCopia(QStringList& llamadas)
{
    VentanasPrincipal v = VentanasEspia(llamadas);
    const auto mirar = [&llamadas](auto& entrada) {
        entrada = [&llamadas, f = entrada](Principal& p, auto&&... argumentos) {
            const bool enCurso = p.CopiaSeguridadEnCurso();
            f(p, argumentos...);
            llamadas.last() += enCurso ? QStringLiteral(" durante la copia") : QStringLiteral(" tras la copia");
        };
    };
    mirar(v.Contribuyentes);
    mirar(v.CambiarDir);
    mirar(v.Ayuda);
    mirar(v.TraspasoEjer);
    mirar(v.TraspasarCodigos);
    mirar(v.AnalizarBD);
    return v;
}

// Every way into an option waits at one gate for a backup still running: the labels, the menus,
// the keys (F1, and F2, the carry-over that rewrites both year files) and the command line.
TEST_F(CopiaArranqueTest, EveryWayIntoAnOptionWaitsForTheBackup)
{
    struct Camino {
        const char* nombre;
        std::function<void(Principal&)> elegir;
        QString ventana;
        QString lineaComandos;
    };
    const Camino caminos[] = {
        {"una opción", [](Principal& p) { QTest::mouseClick(p.LbOp[0], Qt::LeftButton); }, "Contribuyentes", {}},
        {"la carpeta de datos", [](Principal& p) { QTest::mouseClick(p.LbPathDatos, Qt::LeftButton); }, "CambiarDir", {}},
        {"la ayuda", [](Principal& p) { QTest::mouseClick(p.ImAyuda, Qt::LeftButton); }, "Ayuda", {}},
        {"F1", [](Principal& p) { QTest::keyClick(&p, Qt::Key_F1); }, "Ayuda", {}},
        {"F2", [](Principal& p) { QTest::keyClick(&p, Qt::Key_F2); }, "TraspasoEjer", {}},
        {"F3", [](Principal& p) { QTest::keyClick(&p, Qt::Key_F3); }, "CambiarDir", {}},
        {"el menú de códigos", [](Principal& p) { p.MnCod[10]->trigger(); }, "TraspasarCodigos I", {}},
        {"el menú de bases de datos", [](Principal& p) { p.MnBD[10]->trigger(); }, "AnalizarBD", {}},
        {"la línea de órdenes", {}, "Contribuyentes 1", QStringLiteral("ED1")},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        QDir(datos() + "Seguridad").removeRecursively();
        QStringList llamadas;
        Principal p(app(), VentanasQueMiranLaCopia(llamadas));
        p.setLineaComandos(c.lineaComandos);
        p.Form_Activate();
        if (c.elegir) {
            ComprobarListaConCopiaEnCurso(p);
            c.elegir(p);
        }
        EXPECT_EQ(llamadas, QStringList{c.ventana + QStringLiteral(" tras la copia")});
        ComprobarCopiaTerminada(p);
        p.CierreProgramado = true;
        p.close();
    }
}

// The backup tells the window when it ends: the window stops showing it without an option chosen.
TEST_F(CopiaArranqueTest, TheWindowHearsTheEndOfTheBackupByItself)
{
    Principal p(app());
    p.Form_Activate();
    ComprobarListaConCopiaEnCurso(p);
    ComprobarRotulos(p);
    QTRY_VERIFY_WITH_TIMEOUT(!p.CopiaSeguridadEnCurso(), 30000);
    ComprobarCopiaTerminada(p);
}

TEST_F(CopiaArranqueTest, TheExitWaitsForTheBackup)
{
    Principal p(app());
    QSignalSpy fin(&p, &Principal::programaTerminado);
    p.Form_Activate();
    ComprobarListaConCopiaEnCurso(p);

    p.CierreProgramado = true;
    p.close();
    EXPECT_EQ(fin.count(), 1);
    ComprobarCopiaTerminada(p);
}

TEST_F(ArranqueTest, ABackupFolderThatCannotBeMadeIsToldAndTheProgramStillStarts)
{
    CrearCarpetaPrograma(programa());
    EscribirVro(app(), "General", "PathAplicacion", programa());
    QDir().mkpath(datos());
    CrearFichero(datos() + "Seguridad", "un fichero, no una carpeta");
    prompter().expect(QStringLiteral("Se ha producido un error al intentar crear el directorio:"));
    Principal p(app());
    p.Form_Activate();
    EXPECT_FALSE(p.CierreProgramado);
    EXPECT_FALSE(p.CopiaSeguridadEnCurso());
    EXPECT_TRUE(app().BDGeneral && app().BDFacturas);
}

}  // namespace

namespace {

// The program itself, on the offscreen platform, with a settings folder that names a fresh program
// folder: it prepares the data folder and then keeps running with its window, answering for its
// title.
TEST(ArranqueEjecutable, TheProgramStartsOnAReadyProgramFolder)
{
    const QString exe = qEnvironmentVariable("FENDRAL_APP_DIR") + QStringLiteral("/Qox2023");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "Qox2023 has not been built";
    TempFolders carpetas;
    const QString programa = CrearCarpetaPrograma(carpetas.root() + QStringLiteral("app/"));
    const QString datos = programa + QStringLiteral("Datos/");
    {
        AppState app;
        EscribirVro(app, "General", "PathAplicacion", programa);
    }
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proceso.setProcessEnvironment(entorno);
    proceso.start(exe, {});
    ASSERT_TRUE(proceso.waitForStarted(5000));

    AppState app;
    bool responde = false;
    for (int i = 0; i < 150 && !responde; ++i) {
        QTest::qWait(100);
        responde = QFileInfo::exists(datos + QStringLiteral("Seguridad/Seguridad.Vro"))
                   && RutinasGen::ActivarAplicacion(app, AppState::TituloAplicacion);
    }
    EXPECT_TRUE(responde);
    EXPECT_EQ(proceso.state(), QProcess::Running);
    EXPECT_EQ(LeerVro(app, "General", "PathDatos"), datos);
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("GEN23.MDB")));
    EXPECT_TRUE(QFileInfo::exists(datos + QStringLiteral("QOX23.MDB")));
    proceso.kill();
    proceso.waitForFinished(5000);
}

}  // namespace
