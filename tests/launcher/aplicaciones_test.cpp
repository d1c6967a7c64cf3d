// The launcher's items and how it starts them: a running copy comes forward through its local
// socket, else the program file is started from the program folder with no arguments, else the
// user is told which program is missing.

#include "launcher/aplicaciones.h"
#include "platform/process/activacion.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

// Each test gets a program folder under the test root and a temp folder. The launcher's socket
// folder is derived from that temp folder, so a server started here can be found by the code under
// test.
class AplicacionesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The trailing slash lets file names be appended directly. A started program's path is
        // expected to be exactly this folder plus the file name.
        programas = t->folders.root() + QStringLiteral("Fendral/");
        QDir().mkpath(programas);
        QDir().mkpath(t->folders.tempDir());
    }
    // The file's names are in another case than the table and have no ".exe". The expectations
    // below show they are still found and started under the name on disk.
    void CrearFichero(const QString& nombre)
    {
        QFile f(programas + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Servers in these tests must listen in this folder, derived from the same temp folder that
    // app() carries, for EjecutarAplicacion to reach them.
    QString Sockets() { return Activacion::CarpetaSockets(t->folders.tempDir()); }
    QString programas;
};

TEST_F(AplicacionesTest, TheItemTable)
{
    // Item 2, the Cobrix row, is the one used by the later tests. Items 4 and 5 share one program
    // file under two titles.
    const char* esperado[][2] = {
        {"MAZ2023.exe", "Mazerine 2023"},         {"NEV2023.exe", "Nevoria - Ejercicio 2022"},
        {"QOX2023.exe", "Cobrix 2023"},           {"DUV2023.exe", "Duvalis 2022"},
        {"RepararBD.exe", "Copias de Seguridad"}, {"RepararBD.exe", "Reparar Bases de Datos"},
    };
    for (int i = 0; i < VroInicio::NumeroItems; ++i) {
        EXPECT_EQ(VroInicio::Aplicaciones()[i].programa, QString::fromUtf8(esperado[i][0]));
        EXPECT_EQ(VroInicio::Aplicaciones()[i].titulo, QString::fromUtf8(esperado[i][1]));
    }
}

TEST_F(AplicacionesTest, ARunningCopyComesForwardAndNothingStarts)
{
    CrearFichero(QStringLiteral("Qox2023"));
    // The server registers under a title, not a file name. A running copy is matched by the item's
    // title, here the title of item 2.
    Activacion::Servidor cobrix;
    ASSERT_TRUE(cobrix.escuchar(Sockets(), QStringLiteral("Cobrix 2023")));
    // The activation request can arrive after EjecutarAplicacion returns, so the spy is waited on
    // with the event loop running.
    QSignalSpy activado(&cobrix, &Activacion::Servidor::activacionPedida);

    EXPECT_EQ(VroInicio::EjecutarAplicacion(app(), programas, 2), VroInicio::Arranque::Activada);
    EXPECT_TRUE(activado.wait(2000));
    // A copy that answered means the file, though present, is never started.
    EXPECT_TRUE(t->launcher->starts.empty());
}

TEST_F(AplicacionesTest, WithNoRunningCopyTheProgramStartsFromTheProgramFolder)
{
    CrearFichero(QStringLiteral("Qox2023"));
    // Another program's window does not answer for this one.
    Activacion::Servidor otro;
    ASSERT_TRUE(otro.escuchar(Sockets(), QStringLiteral("Mazerine 2023")));

    // The other program's server does not match this title, so the lookup falls through to
    // starting the file.
    EXPECT_EQ(VroInicio::EjecutarAplicacion(app(), programas, 2), VroInicio::Arranque::Iniciada);
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    const auto& s = t->launcher->starts[0];
    EXPECT_EQ(s.program, programas + QStringLiteral("Qox2023"));
    EXPECT_TRUE(s.arguments.isEmpty());
    // The two folders are compared as QDir values so a trailing slash on either side does not
    // matter.
    EXPECT_EQ(QDir(s.workingDirectory), QDir(programas));
    // The launcher starts the program and returns at once, without waiting for it to end.
    EXPECT_FALSE(s.waited);
}

TEST_F(AplicacionesTest, AMissingProgramIsNamedInTheMessage)
{
    // Each expected prompt is queued before the call that shows it. The message ends, after a
    // blank line, with the item's title.
    prompter().expect(QStringLiteral("No se ha encontrado el programa para acceder a la aplicación de:\n\nCobrix 2023"),
                      MsgAnswer::Ok, VroInicio::Caption);
    EXPECT_EQ(VroInicio::EjecutarAplicacion(app(), programas, 2), VroInicio::Arranque::NoEncontrada);
    prompter().expect(QStringLiteral("No se ha encontrado el programa para realizar la Copia de Seguridad.\n\n"
                                     "Copias de Seguridad"),
                      MsgAnswer::Ok, VroInicio::Caption);
    // The backup entry uses its own wording and the "Copias de Seguridad" title rather than the
    // generic item message.
    EXPECT_EQ(VroInicio::EjecutarCopiaSeguridad(app(), programas), VroInicio::Arranque::NoEncontrada);
    EXPECT_TRUE(t->launcher->starts.empty());
}

TEST_F(AplicacionesTest, TheBackupProgramAndAFailedStart)
{
    CrearFichero(QStringLiteral("repararbd"));
    EXPECT_EQ(VroInicio::EjecutarCopiaSeguridad(app(), programas), VroInicio::Arranque::Iniciada);
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    EXPECT_EQ(t->launcher->starts[0].program, programas + QStringLiteral("repararbd"));

    // A launch that fails gives NoIniciada with the full path in the message. This is distinct
    // from NoEncontrada, where no file was found.
    t->launcher->result = false;
    prompter().expect(QStringLiteral("No se ha podido ejecutar el fichero: ") + programas + QStringLiteral("repararbd"),
                      MsgAnswer::Ok, VroInicio::Caption);
    EXPECT_EQ(VroInicio::EjecutarCopiaSeguridad(app(), programas), VroInicio::Arranque::NoIniciada);
}

TEST_F(AplicacionesTest, WithNoStoredProgramFolderTheLaunchersOwnIsUsed)
{
    app().PathAplicacion.clear();
    // With no stored folder, the given folder is used with a slash appended: "/opt/fendral"
    // becomes "/opt/fendral/".
    EXPECT_EQ(VroInicio::CarpetaProgramas(app(), QStringLiteral("/opt/fendral")), QStringLiteral("/opt/fendral/"));
    app().PathAplicacion = programas;
    // A stored folder is returned as it is.
    EXPECT_EQ(VroInicio::CarpetaProgramas(app(), QStringLiteral("/opt/fendral")), programas);
}

// Up and Down move the frame within the six items; with none framed either key frames item 0.
TEST_F(AplicacionesTest, UpAndDownStayWithinTheItems)
{
    // An actual value of -1 means no item is framed. The values 0 and 5 are the bounds that Up and
    // Down cannot pass.
    const struct {
        int actual;
        bool abajo;
        int siguiente;
    } casos[] = {{-1, true, 0}, {-1, false, 0}, {0, false, 0}, {0, true, 1}, {4, true, 5}, {5, true, 5}, {5, false, 4}};
    // On failure, the streamed values name the case that failed.
    for (const auto& c : casos)
        EXPECT_EQ(VroInicio::ElementoSiguiente(c.actual, c.abajo), c.siguiente) << c.actual << " " << c.abajo;
}

}  // namespace
