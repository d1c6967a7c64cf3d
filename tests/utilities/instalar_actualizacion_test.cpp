// The updater's installation: only the listed files change, all of them or none.

#include "platform/core/file_utils.h"
#include "tests/support/test_env.h"
#include "tests/utilities/paquete_prueba.h"
#include "utilities/instalar_actualizacion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

using namespace paquete_prueba;

namespace {

// One key pair for the whole file: every package is signed with its private part and every
// Instalar checks it with the public part.
const Claves kClaves = Claves::Nuevas();



// Each test gets fresh temporary folders and a program folder with eight old files, each holding
// "antes " followed by its own path. It also gets a signed package of the four entries in nuevos.
class InstalarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        programa = carpetas.root() + QStringLiteral("programa/");
        // The Datos files and QOXMOD.INI are not in the package, so every successful or undone run
        // must leave them as written here.
        for (const char* n : {"Qox2023", "Vro2023", "2023/QOX23.HTM", "2023/QOX23.INI", "Datos/GEN23.MDB",
                              "Datos/QOX23.MDB", "Datos/Seguridad/Seguridad.Vro", "QOXMOD.INI"})
            Escribir(programa + QLatin1String(n), QByteArray("antes ") + n);
        paquete = carpetas.root() + QStringLiteral("vroqox.upd");
        Escribir(paquete, Paquete(nuevos, kClaves));
    }

    TempFolders carpetas;
    QString programa;
    QString paquete;
    // The third field marks executables (checked with isExecutable later). "2023/plantillas" does
    // not exist yet, so installing must create it and undoing must remove it.
    const std::vector<Entrada> nuevos = {
        {QStringLiteral("Qox2023"), "Qox nuevo", true},
        {QStringLiteral("Vro2023"), "Vro nuevo", true},
        {QStringLiteral("2023/QOX23.HTM"), "ayuda nueva"},
        {QStringLiteral("2023/plantillas/Norma19.Xml"), "plantilla nueva"},
    };
};

}  // namespace

TEST_F(InstalarTest, TheListedFilesAreReplacedAndTheDataFolderAndOtherFilesStayAsTheyWere)
{
    // Contenido is indexed by path relative to the program folder; the expectation is the old
    // content with the four entries laid over it.
    auto esperado = Contenido(programa);
    for (const Entrada& e : nuevos)
        esperado[e.ruta] = e.contenido;

    const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica);
    ASSERT_TRUE(r.instalada) << qPrintable(r.detalle);
    EXPECT_EQ(r.mensaje(),
              QStringLiteral("La actualización se ha instalado correctamente. Inicie de nuevo la aplicación."));
    // Nothing else: no temporaries or replaced files are left behind.
    EXPECT_EQ(Contenido(programa), esperado);
    EXPECT_TRUE(QFileInfo(programa + "Qox2023").isExecutable());
    EXPECT_FALSE(QFileInfo(programa + "2023/QOX23.HTM").isExecutable());
}

TEST_F(InstalarTest, AFailureAfterHalfTheFilesPutsEveryOldFileBack)
{
    const auto antes = Contenido(programa);
    // Cut 0 stops before any file is replaced, 2 stops halfway, and 3 stops before the last entry,
    // the one in the new folder. Each pass must restore the folder, so the next pass starts from
    // the same state.
    for (int corte : {0, 2, 3}) {
        SCOPED_TRACE(corte);
        InstalarActualizacion::Opciones o;
        // Called with an entry's index before that entry is replaced; returning false makes the
        // run fail at that point.
        o.antesDeReemplazar = [corte](int i) { return i != corte; };
        const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica, o);
        EXPECT_FALSE(r.instalada);
        EXPECT_EQ(r.mensaje(),
                  QStringLiteral("No se ha podido instalar la actualización. La aplicación no se ha modificado."));
        EXPECT_EQ(Contenido(programa), antes);
        EXPECT_FALSE(QFileInfo::exists(programa + "2023/plantillas"));  // the folder it made is gone
    }
}

namespace {
// Thrown from a step of the installation: everything stays as a kill at that point leaves it.
struct Matado {};

// The files whose names the updater gives its temporaries and the replaced files.
QStringList Sobrantes(const QString& carpeta)
{
    QStringList r;
    // Hidden and System are included so dot-named files, like the journal's, are found too.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        // Matches ".vroact" anywhere in the path and returns the path relative to carpeta, which
        // ends in "/".
        if (ruta.contains(QStringLiteral(".vroact")))
            r << ruta.mid(carpeta.size());
    }
    return r;
}
}  // namespace

TEST_F(InstalarTest, AnUpdaterKilledWhileReplacingIsFinishedByTheNextRun)
{
    auto esperado = Contenido(programa);
    for (const Entrada& e : nuevos)
        esperado[e.ruta] = e.contenido;

    InstalarActualizacion::Opciones o;
    // Throwing from the callback leaves Instalar without any clean-up it would run on failure,
    // much like a killed process; at index 2, two entries are already replaced.
    o.antesDeReemplazar = [](int i) -> bool {
        if (i == 2)
            throw Matado{};
        return true;
    };
    EXPECT_THROW(InstalarActualizacion::Instalar(paquete, programa, kClaves.publica, o), Matado);
    EXPECT_NE(Contenido(programa), esperado);  // half old, half new

    // A plain second run on the same folder finishes the job and removes what the first run left
    // behind.
    const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica);
    ASSERT_TRUE(r.instalada) << qPrintable(r.detalle);
    EXPECT_TRUE(Sobrantes(programa).isEmpty()) << qPrintable(Sobrantes(programa).join(' '));
    EXPECT_EQ(Contenido(programa), esperado);
}

TEST_F(InstalarTest, AStopAtAnyStepIsUndoneOrFinishedByTheRecoveryAndNothingIsLeftBehind)
{
    using InstalarActualizacion::Fase;
    using Estado = InstalarActualizacion::Recuperacion::Estado;
    const auto antes = Contenido(programa);
    auto nuevo = antes;
    for (const Entrada& e : nuevos)
        nuevo[e.ruta] = e.contenido;
    struct {
        Fase fase;
        int indice;
        Estado estado;
    } const casos[] = {
        {Fase::Escribir, 0, Estado::Deshecha},   {Fase::Escribir, 3, Estado::Deshecha},
        {Fase::Reemplazar, 0, Estado::Deshecha}, {Fase::Reemplazar, 1, Estado::Deshecha},
        {Fase::Reemplazar, 3, Estado::Deshecha}, {Fase::Terminar, 0, Estado::Terminada},
        {Fase::Terminar, 1, Estado::Terminada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.fase) << '/' << c.indice);
        InstalarActualizacion::Opciones o;
        // Captures the case by reference, which stays valid for the whole iteration in which
        // Instalar runs.
        o.antesDePaso = [&c](Fase fase, int i) {
            if (fase == c.fase && i == c.indice)
                throw Matado{};
        };
        EXPECT_THROW(InstalarActualizacion::Instalar(paquete, programa, kClaves.publica, o), Matado);
        // The interrupted run stays detectable until Recuperar runs, after which the check is
        // false.
        EXPECT_TRUE(InstalarActualizacion::HayInstalacionInterrumpida(programa));

        const auto r = InstalarActualizacion::Recuperar(programa);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.detalle);
        EXPECT_FALSE(InstalarActualizacion::HayInstalacionInterrumpida(programa));
        EXPECT_TRUE(Sobrantes(programa).isEmpty()) << qPrintable(Sobrantes(programa).join(' '));
        if (c.estado == Estado::Deshecha) {
            EXPECT_EQ(Contenido(programa), antes);
            EXPECT_FALSE(QFileInfo::exists(programa + "2023/plantillas"));  // the folder it made is gone
        } else {
            EXPECT_EQ(Contenido(programa), nuevo);
            // Back to the old files for the next case.
            for (const auto& [ruta, contenido] : antes)
                Escribir(programa + ruta, contenido);
            QDir(programa + "2023/plantillas").removeRecursively();
        }
    }
    // Once nothing is left interrupted, a further recovery reports Nada.
    EXPECT_EQ(InstalarActualizacion::Recuperar(programa).estado, Estado::Nada);
}

TEST_F(InstalarTest, LeftoversOfRunsWithoutAJournalAreRemovedAndALoneReplacedFileGoesBack)
{
    const auto antes = Contenido(programa);
    // "Qox2023" still exists, so this leftover only has to be removed.
    Escribir(programa + "Qox2023.vroact-41.nuevo", QByteArray(1000, 'n'));
    // The original of this "anterior" still exists, so the leftover is deleted, not put back: the
    // help file keeps "antes 2023/QOX23.HTM".
    Escribir(programa + "2023/QOX23.HTM.vroact-41.anterior", "ayuda vieja");
    // Vro2023 is missing and only its "anterior" is left, so recovery renames it back; that is why
    // the expected map contains Vro2023 unchanged.
    ASSERT_TRUE(QFile::rename(programa + "Vro2023", programa + "Vro2023.vroact-41.anterior"));
    Escribir(programa + "Datos/notas.vroact.txt", "del usuario");  // not a name the updater gives
    // The journal's write temporary, named for its computer and process.
    Escribir(programa + "..vroact-diario.json." + FileUtils::ownerTag("tmp", 41) + "aB3dE9", "{");

    const auto r = InstalarActualizacion::Recuperar(programa);
    EXPECT_EQ(r.estado, InstalarActualizacion::Recuperacion::Estado::Nada);
    // Four leftovers are removed: the three ".vroact-41." files and the journal's write temporary;
    // the user's notes file is not counted.
    EXPECT_EQ(r.sobrantes, 4);
    auto esperado = antes;
    esperado[QStringLiteral("Datos/notas.vroact.txt")] = "del usuario";
    EXPECT_EQ(Contenido(programa), esperado);
}

TEST_F(InstalarTest, WhileAnotherInstallationHoldsTheFolderNothingIsTouched)
{
    Escribir(programa + "Qox2023.vroact-41.nuevo", "sobrante");
    // flock locks belong to the open file description, so the updater's own open of the folder
    // conflicts with this one even within the same process.
    const int fd = ::open(QFile::encodeName(programa).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes the test fail at once, instead of hanging, if the folder is already locked.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto antes = Contenido(programa);
    EXPECT_EQ(InstalarActualizacion::Recuperar(programa).estado,
              InstalarActualizacion::Recuperacion::Estado::Ocupada);
    EXPECT_FALSE(InstalarActualizacion::Instalar(paquete, programa, kClaves.publica).instalada);
    EXPECT_EQ(Contenido(programa), antes);
    ::close(fd);
    // Once the lock is released, the leftover written at the start is removed and counted.
    EXPECT_EQ(InstalarActualizacion::Recuperar(programa).sobrantes, 1);
}

TEST_F(InstalarTest, APathThroughALinkInTheProgramFolderIsRefusedBeforeAnythingIsWritten)
{
    const QString fuera = carpetas.root() + QStringLiteral("fuera/");
    QDir().mkpath(fuera);
    QDir(programa + "2023").removeRecursively();
    // "2023" becomes a link to a folder outside, so every "2023/..." entry would be written
    // through it; the refusal must come before the first write, leaving fuera empty.
    ASSERT_TRUE(QFile::link(fuera, programa + "2023"));
    const auto antes = Contenido(programa);
    const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica);
    EXPECT_FALSE(r.instalada);
    EXPECT_EQ(Contenido(programa), antes);
    EXPECT_TRUE(QDir(fuera).isEmpty());
}

TEST_F(InstalarTest, AMissingPackageOrProgramFolderInstallsNothing)
{
    // Appending "x" names a package that does not exist, and "no/" names a program folder that
    // does not exist.
    EXPECT_FALSE(InstalarActualizacion::Instalar(paquete + "x", programa, kClaves.publica).instalada);
    EXPECT_FALSE(InstalarActualizacion::Instalar(paquete, programa + "no/", kClaves.publica).instalada);
}

TEST_F(InstalarTest, ThePackageOfTheRunningVersionOrAnOlderOneIsNotInstalled)
{
    const auto antes = Contenido(programa);
    // "1.00" counts as the running version: a package of that version or an older one is refused
    // and leaves the folder unchanged.
    for (const char* version : {"1.00", "0.90"}) {
        Escribir(paquete, Paquete(nuevos, kClaves, QString::fromLatin1(version)));
        const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica);
        EXPECT_FALSE(r.instalada) << version;
        EXPECT_EQ(Contenido(programa), antes) << version;
    }
}

// The data folder is the program folder's "Datos" whatever the case of its name, and the
// configured one wherever it is: no package writes there, and the user is told which file it
// brought. The other files of the program still install, a folder named "Datos" deeper down too.
TEST_F(InstalarTest, NoPackageWritesIntoTheDataFolder)
{
    const QString fuera = carpetas.root() + QStringLiteral("fuera/");
    Escribir(fuera + "MisDatos/GEN23.MDB", "antes fuera");
    Escribir(programa + "Empresa/GEN23.MDB", "antes Empresa/GEN23.MDB");
    // A configured data folder outside, reached through a link into the program folder.
    ASSERT_TRUE(QFile::link(programa + "Empresa", fuera + "enlace"));
    struct Caso {
        const char* ruta;
        QString pathDatos;
        bool instala;
    } const casos[] = {
        {"Datos/GEN23.MDB", {}, false},
        {"datos/x", {}, false},
        {"DATOS/x", {}, false},
        {"Datos/Seguridad/Seguridad.Vro", fuera + "MisDatos/", false},
        {"Empresa/GEN23.MDB", programa + "Empresa/", false},
        {"empresa/nuevo.txt", programa + "Empresa", false},
        {"Empresa/GEN23.MDB", fuera + "enlace/", false},
        {"Empresa/GEN23.MDB", {}, true},
        {"Empresa/GEN23.MDB", fuera + "MisDatos/", true},
        {"2023/Datos/plantilla.txt", {}, true},
        {"Datos.txt", {}, true},
        {"2023/QOX23.INI", programa + "Empresa/", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ruta << " / " << qPrintable(c.pathDatos));
        const QString ruta = QString::fromLatin1(c.ruta);
        // Each package pairs Qox2023 with the case's file, so a refused run must also leave
        // Qox2023 old.
        Escribir(paquete, Paquete({{QStringLiteral("Qox2023"), "Qox nuevo", true}, {ruta, "del paquete"}}, kClaves));
        const auto antes = Contenido(programa);
        const auto antesFuera = Contenido(fuera);
        InstalarActualizacion::Opciones o;
        o.pathDatos = c.pathDatos;
        const auto r = InstalarActualizacion::Instalar(paquete, programa, kClaves.publica, o);
        EXPECT_EQ(r.instalada, c.instala) << qPrintable(r.detalle);
        // The folder outside must never change, whether the configured data folder lies there or
        // not.
        EXPECT_EQ(Contenido(fuera), antesFuera);
        if (c.instala) {
            EXPECT_EQ(Leer(programa + ruta), QByteArray("del paquete"));
            // Back as it was for the next case.
            for (const auto& [anterior, contenido] : antes)
                Escribir(programa + anterior, contenido);
            if (!antes.count(ruta))
                QFile::remove(programa + ruta);
            QDir().rmpath(QFileInfo(programa + ruta).path());
            continue;
        }
        EXPECT_EQ(Contenido(programa), antes);
        // The message names the refused entry exactly as its path appears in the package.
        EXPECT_EQ(r.mensaje(), QStringLiteral("No se ha podido instalar la actualización: trae el fichero \"")
                                   + ruta
                                   + QStringLiteral("\", que está en la carpeta de datos. La aplicación no se ha "
                                                    "modificado."));
    }
}

// The updater waits for the program to end; when it does not, nothing is installed and the user
// learns why.
TEST_F(InstalarTest, AProgramStillOpenIsToldAndNothingIsInstalled)
{
    QProcess abierta;
    // The sleep process plays the program that is still open; Actualizar waits on its pid.
    abierta.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(abierta.waitForStarted());
    const auto antes = Contenido(programa);
    InstalarActualizacion::Opciones o;
    // A short wait limit keeps the test fast while the process is certain to still be running.
    o.esperaMaxima = 200;
    const auto r = InstalarActualizacion::Actualizar(paquete, programa, kClaves.publica, abierta.processId(), o);
    EXPECT_FALSE(r.instalada);
    EXPECT_EQ(r.mensaje(), QStringLiteral("No se ha podido instalar la actualización porque la aplicación sigue "
                                          "abierta: ciérrela e instale de nuevo."));
    EXPECT_EQ(Contenido(programa), antes);
    abierta.kill();
    abierta.waitForFinished();

    // Once it has ended, the same call installs.
    const auto ok = InstalarActualizacion::Actualizar(paquete, programa, kClaves.publica, abierta.processId(), o);
    EXPECT_TRUE(ok.instalada) << qPrintable(ok.detalle);
    EXPECT_EQ(Leer(programa + "Qox2023"), QByteArray("Qox nuevo"));
}

TEST(EsperarFinProceso, WaitsForTheProcessToEndAndGivesUpAfterTheTime)
{
    QProcess p;
    p.start(QStringLiteral("sleep"), {QStringLiteral("5")});
    ASSERT_TRUE(p.waitForStarted());
    const qint64 pid = p.processId();
    EXPECT_FALSE(InstalarActualizacion::EsperarFinProceso(pid, 200));
    p.kill();
    p.waitForFinished();
    // After the process has ended, a wait with the longer limit returns true.
    EXPECT_TRUE(InstalarActualizacion::EsperarFinProceso(pid, 2000));
}

TEST_F(InstalarTest, TheUpdaterProgramWithoutAKeyInItsBuildChangesNothing)
{
    // The updater is looked for in the folder named by the environment variable; without it, or in
    // a build with a compiled key, the test is skipped.
    const QString exe = qEnvironmentVariable("FENDRAL_APP_DIR") + QStringLiteral("/VroActualizador");
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "VroActualizador no está compilado";
    if (!PaqueteActualizacion::ClavePublicaCompilada().isEmpty())
        GTEST_SKIP() << "esta compilación tiene clave";
    ASSERT_TRUE(QFile::copy(exe, programa + "VroActualizador"));
    const auto antes = Contenido(programa);

    QProcess terminado;
    terminado.start(QStringLiteral("true"), {});
    ASSERT_TRUE(terminado.waitForStarted());
    // A pid whose process has already ended, so the updater has nothing to wait for.
    const qint64 pid = terminado.processId();
    ASSERT_TRUE(terminado.waitForFinished());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // These variables are removed so the updater runs without a display.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QString::fromLatin1(v));
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa + "VroActualizador", {paquete, QString::number(pid)});
    ASSERT_TRUE(p.waitForFinished(20000));
    // With no key, the updater exits with 1, writes both messages on standard error and changes no
    // file.
    EXPECT_EQ(p.exitCode(), 1);
    const QString salida = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(salida.contains(PaqueteActualizacion::kMensajeSinClave)) << qPrintable(salida);
    EXPECT_TRUE(salida.contains(InstalarActualizacion::kMensajeNoInstalada)) << qPrintable(salida);
    EXPECT_EQ(Contenido(programa), antes);

    p.start(programa + "VroActualizador", {paquete});
    ASSERT_TRUE(p.waitForFinished(20000));
    // Without the pid argument it exits with 2.
    EXPECT_EQ(p.exitCode(), 2);
}
