// Leaving the program and starting others: the exit confirmation, the unload, the sibling
// programs, the previous years' programs, and bringing a running program forward by its title.

#include "foundation/ui/ejecutar_exe.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/vro_salir.h"
#include "platform/db/database.h"
#include "platform/process/activacion.h"
#include "tests/foundation/ui/principal_fixture.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace principal_fixture;

namespace {

// The exact text the confirmation must show, checked in every scripted answer.
const QString kPregunta = QStringLiteral("¿ Desea salir de la aplicación ?");

class SalidaTest : public AppTest {
protected:
    // Folder for the program's executables, under the test root.
    QString programa() { return t->folders.root() + QStringLiteral("app/"); }

    // The exit confirmation answers with the button `boton` (0 "Sí", 1 "No").
    void ResponderSalir(int boton)
    {
        // Clicks the chosen button inside the modal dialog and returns the dialog's result as the
        // value of exec.
        prompter().onDialog(QStringLiteral("VroSalir"), [boton](QDialog& d) {
            auto& s = static_cast<VroSalir&>(d);
            EXPECT_EQ(s.lbMsg->text(), kPregunta);
            s.CmdOp[boton]->click();
            return s.result();
        });
    }
    std::unique_ptr<Principal> Ventana()
    {
        // With CierreProgramado false, a close counts as the user's and asks first; tests set it
        // to true to close without asking.
        auto p = std::make_unique<Principal>(app(), VentanasPrincipal{});
        p->CierreProgramado = false;
        return p;
    }
    // Socket folder under the test temp directory, shared by the servers and ActivarAplicacion.
    QString Carpeta() { return Activacion::CarpetaSockets(t->folders.tempDir()); }
};

TEST_F(SalidaTest, TheExitConfirmationAnswersInTextoRetorno)
{
    VroSalir s(app());
    EXPECT_EQ(s.objectName(), QStringLiteral("VroSalir"));
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(s.CmdOp[0]->text(), QStringLiteral("Sí"));
    EXPECT_EQ(s.CmdOp[1]->text(), QStringLiteral("No"));
    EXPECT_FALSE(s.Im[0]->pixmap().isNull());
    // "No" stores "No", "Sí" leaves TextoRetorno empty, and Escape answers like "No".
    s.CmdOp[1]->click();
    EXPECT_EQ(app().TextoRetorno, QStringLiteral("No"));
    s.CmdOp[0]->click();
    EXPECT_EQ(app().TextoRetorno, QString());
    app().TextoRetorno.clear();
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_EQ(app().TextoRetorno, QStringLiteral("No"));
}

TEST_F(SalidaTest, EscAsksAndNoKeepsTheProgramRunning)
{
    // Opens the program's databases so the test can see that they stay open.
    ProgramaAbierto(app(), t->folders.root());
    auto p = Ventana();
    QSignalSpy fin(p.get(), &Principal::programaTerminado);
    ResponderSalir(1);
    // Shift+Escape asks as well; answering No leaves the window running and the databases open.
    QTest::keyClick(p.get(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("VroSalir")});
    EXPECT_EQ(fin.count(), 0);
    EXPECT_TRUE(app().BDGeneral && app().BDGeneral->isOpen());
    EXPECT_TRUE(app().TextoRetorno.isEmpty());
}

TEST_F(SalidaTest, YesClosesEverythingAndClearsThePendingUpdate)
{
    ProgramaAbierto(app(), t->folders.root());
    // A temporary database too, to show that it is also closed at exit.
    ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), t->folders.tempDir() + "VROTemp3.Mdb", app().BDTemporal));
    // A pending update in the settings; exiting with Yes must clear it without starting it.
    EscribirVro(app(), "Actualizaciones", "EjecutarEXE", "actualizador.exe");
    auto p = Ventana();
    QSignalSpy fin(p.get(), &Principal::programaTerminado);
    ResponderSalir(0);
    QTest::keyClick(p.get(), Qt::Key_Escape);
    EXPECT_EQ(fin.count(), 1);
    EXPECT_FALSE(app().BDGeneral);
    EXPECT_FALSE(app().BDFacturas);
    EXPECT_FALSE(app().BDTemporal);
    EXPECT_TRUE(LeerVro(app(), "Actualizaciones", "EjecutarEXE").isEmpty());
    EXPECT_TRUE(t->launcher->starts.empty());
    // The data file is no longer held once everything has closed.
    EXPECT_FALSE(Database::isFileInUse(app().PathDatos + "GEN23.MDB"));
}

TEST_F(SalidaTest, TheProgramClosingItselfAsksNothingAndWritesNothing)
{
    auto p = Ventana();
    // A programmed close asks nothing and writes no settings file.
    p->CierreProgramado = true;
    QSignalSpy fin(p.get(), &Principal::programaTerminado);
    p->close();
    EXPECT_EQ(fin.count(), 1);
    EXPECT_TRUE(prompter().dialogsShown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(RutaVro(app())));
}

TEST_F(SalidaTest, APendingUpdateStartsAtExitAsAnArgumentList)
{
    EscribirVro(app(), "Actualizaciones", "EjecutarEXE", "pendiente");
    auto p = Ventana();
    p->CierreProgramado = true;
    p->ActualizarAlSalir = true;
    // Each quoted part becomes one argument with its quotes removed: the program "/opt/mi
    // programa/actualizar" and the arguments "/S" and "a b".
    p->ComandoActualizacion = QStringLiteral("\"/opt/mi programa/actualizar\" /S \"a b\"");
    p->close();
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    EXPECT_EQ(t->launcher->starts[0].program, QStringLiteral("/opt/mi programa/actualizar"));
    EXPECT_EQ(t->launcher->starts[0].arguments, (QStringList{"/S", "a b"}));
    // This path leaves the stored update entry as it was.
    EXPECT_EQ(LeerVro(app(), "Actualizaciones", "EjecutarEXE"), QStringLiteral("pendiente"));

    auto q = Ventana();
    q->CierreProgramado = true;
    q->ActualizarAlSalir = true;
    q->close();  // an empty command starts nothing
    EXPECT_EQ(t->launcher->starts.size(), 1u);
}

TEST_F(SalidaTest, ASiblingProgramClosesThisOneAndStartsAtExit)
{
    // The program folder holds the sibling executable that option 101 starts.
    app().PathAplicacion = CrearCarpetaPrograma(programa());
    CrearFichero(programa() + "nev2023.exe");
    auto p = Ventana();
    QSignalSpy fin(p.get(), &Principal::programaTerminado);

    // Option 100 only shows this message: nothing closes and AplicacionSalida stays at -1.
    prompter().expect(QStringLiteral("El aplicativo no se encuentra disponible hasta la publicación de los "
                                     "modelos oficiales."));
    p->LbOp_Click(100);
    EXPECT_EQ(fin.count(), 0);
    EXPECT_FALSE(p->CierreProgramado);
    EXPECT_EQ(p->AplicacionSalida, -1);

    // Option 101 marks a programmed close, records itself as the exit application and starts the
    // sibling without arguments, asking nothing.
    p->LbOp_Click(101);
    EXPECT_EQ(fin.count(), 1);
    EXPECT_TRUE(p->CierreProgramado);
    EXPECT_EQ(p->AplicacionSalida, 101);
    EXPECT_TRUE(prompter().dialogsShown().isEmpty());
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    EXPECT_EQ(t->launcher->starts[0].program, programa() + "nev2023.exe");
    EXPECT_TRUE(t->launcher->starts[0].arguments.isEmpty());
}

TEST_F(SalidaTest, PreviousYearsAreListedNewestFirstUpToFive)
{
    CrearCarpetaPrograma(programa());
    // The stored folder is where previous years' programs are looked for.
    EscribirVro(app(), "General", "PathAplicacion", programa());
    app().PathAplicacion = programa();
    CrearFichero(programa() + "QOX2022.Exe");
    // Case in the name is ignored, so "qox2019.EXE" is found.
    CrearFichero(programa() + "qox2019.EXE");
    CrearFichero(programa() + "QOX2000.Exe");
    CrearFichero(programa() + "QOX2023.Exe");  // this year's: not an earlier year in 2023
    auto exes = RutinasGen::BuscarExesAnteriores(app());
    ASSERT_TRUE(exes);
    ASSERT_EQ(exes->size(), 2);
    EXPECT_EQ(exes->at(0).caption(), QStringLiteral("Cobrix 2022"));
    EXPECT_EQ(exes->at(0).ruta, programa() + "QOX2022.Exe");
    EXPECT_EQ(exes->at(1).caption(), QStringLiteral("Cobrix 2019"));
    EXPECT_EQ(exes->at(1).ruta, programa() + "qox2019.EXE");

    // With the years 2010 to 2018 added, only the five newest earlier years stay: 2022, 2019,
    // 2018, 2017 and 2016.
    for (int anio = 2010; anio <= 2018; ++anio)
        CrearFichero(programa() + QStringLiteral("QOX%1.Exe").arg(anio));
    exes = RutinasGen::BuscarExesAnteriores(app());
    ASSERT_EQ(exes->size(), 5);
    EXPECT_EQ(exes->at(4).ejercicio, 2016);

    // The window fills its pop-up menu from the first item on; a click starts that program.
    auto p = Ventana();
    // Option 112 fills the pop-up menu with the previous years and shows it.
    p->LbOp_Click(112);
    EXPECT_TRUE(p->MnExesAnteriores->isVisible());
    EXPECT_EQ(p->MnExes[0]->text(), QStringLiteral("Cobrix 2022"));
    EXPECT_EQ(p->MnExes[4]->text(), QStringLiteral("Cobrix 2016"));
    // Menu items left unused stay hidden.
    EXPECT_FALSE(p->MnExes[5]->isVisible());
    p->MnExesAnteriores->close();
    // The menu is closed first, so its item is triggered directly.
    p->MnExes[1]->trigger();
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    EXPECT_EQ(t->launcher->starts[0].program, programa() + "qox2019.EXE");
}

TEST_F(SalidaTest, PreviousYearsWithoutProgramsOrWithoutAFolder)
{
    auto p = Ventana();
    p->LbOp_Click(112);  // no program folder stored: nothing, no message
    EXPECT_FALSE(p->MnExesAnteriores->isVisible());

    EscribirVro(app(), "General", "PathAplicacion", CrearCarpetaPrograma(programa()));
    CrearFichero(programa() + "QOX2000.Exe");
    // Only QOX2000 is present, and it is not listed, so the list counts as empty.
    prompter().expect(QStringLiteral("No existen programas de ejercicios anteriores."));
    p->LbOp_Click(112);
    EXPECT_FALSE(p->MnExesAnteriores->isVisible());
    // The first item shows the placeholder text.
    EXPECT_EQ(p->MnExes[0]->text(), QStringLiteral("(No existe ninguna versión anterior)"));
}

TEST_F(SalidaTest, EjecutarExeTellsAMissingProgramOrOneThatCannotStart)
{
    prompter().expect(QStringLiteral("No se encuentra el fichero: /no/existe/VroEdit.exe\nReinstale la aplicación, y "
                                     "si el problema aún persiste póngase en contacto con VRO."));
    // A missing file tells this message and starts nothing.
    RutinasGen::EjecutarExe(app(), QStringLiteral("VRO - Edición de Cartas"), "/no/existe/VroEdit.exe", {"3,x"});
    EXPECT_TRUE(t->launcher->starts.empty());

    CrearFichero(t->folders.root() + "roto.exe");
    // The launcher double is set to fail: the start is tried once, then the message follows.
    t->launcher->result = false;
    prompter().expect(QStringLiteral("No se ha podido ejecutar el fichero: ") + t->folders.root() + "roto.exe");
    RutinasGen::EjecutarExe(app(), {}, t->folders.root() + "roto.exe");
    EXPECT_EQ(t->launcher->starts.size(), 1u);
}

// A running program of ours comes forward instead of being started twice: by its exact title
// (ignoring case), or else by a title that begins with the text; an empty title finds nothing.
TEST_F(SalidaTest, ARunningProgramIsBroughtForwardByItsTitle)
{
    QDir().mkpath(t->folders.tempDir());
    // Stands for another running copy listening under its title.
    Activacion::Servidor otro;
    ASSERT_TRUE(otro.escuchar(Carpeta(), QStringLiteral("Cobrix 2022 - Ejercicio")));
    QSignalSpy activado(&otro, &Activacion::Servidor::activacionPedida);
    CrearFichero(t->folders.root() + "QOX2022.Exe");

    // The given title is the start of the server's title, so the running copy is asked to come
    // forward and nothing is started.
    RutinasGen::EjecutarExe(app(), QStringLiteral("Cobrix 2022"), t->folders.root() + "QOX2022.Exe");
    EXPECT_TRUE(activado.wait(2000));
    EXPECT_TRUE(t->launcher->starts.empty());

    // The exact title matches with its case ignored.
    EXPECT_TRUE(RutinasGen::ActivarAplicacion(app(), QStringLiteral("COBRIX 2022 - ejercicio")));
    EXPECT_FALSE(RutinasGen::ActivarAplicacion(app(), QString()));
    EXPECT_FALSE(RutinasGen::ActivarAplicacion(app(), QStringLiteral("Cobrix 2021")));

    otro.cerrar();
    // With the server stopped, the same call starts the program.
    RutinasGen::EjecutarExe(app(), QStringLiteral("Cobrix 2022"), t->folders.root() + "QOX2022.Exe");
    EXPECT_EQ(t->launcher->starts.size(), 1u);
}

TEST_F(SalidaTest, OnlyOneCopyAnswersForATitle)
{
    QDir().mkpath(t->folders.tempDir());
    auto primero = std::make_unique<Activacion::Servidor>();
    ASSERT_TRUE(primero->escuchar(Carpeta(), QStringLiteral("Cobrix 2023")));
    Activacion::Servidor segundo;
    // A second copy cannot listen under a title the first one already holds.
    EXPECT_FALSE(segundo.escuchar(Carpeta(), QStringLiteral("Cobrix 2023")));
    EXPECT_TRUE(primero->escuchando());

    // A copy that ended without cleaning up leaves its socket behind; the next one takes over.
    const QString ruta = Activacion::RutaSocket(Carpeta(), QStringLiteral("Cobrix 2023"));
    primero.reset();
    CrearFichero(ruta);
    // Activation fails against the leftover socket file, and the next server replaces it.
    EXPECT_FALSE(RutinasGen::ActivarAplicacion(app(), QStringLiteral("Cobrix 2023")));
    EXPECT_TRUE(segundo.escuchar(Carpeta(), QStringLiteral("Cobrix 2023")));
    EXPECT_TRUE(RutinasGen::ActivarAplicacion(app(), QStringLiteral("Cobrix 2023")));
}

TEST_F(SalidaTest, ALongTitleStillGetsASocket)
{
    QDir().mkpath(t->folders.tempDir());
    // Two hundred letters of two bytes each in UTF-8 would overrun the Unix socket path limit;
    // RutaSocket keeps the encoded path within 107 bytes.
    const QString titulo(200, QChar(u'ñ'));
    const QString ruta = Activacion::RutaSocket(Carpeta(), titulo);
    EXPECT_LE(QFile::encodeName(ruta).size(), 107);
    Activacion::Servidor s;
    ASSERT_TRUE(s.escuchar(Carpeta(), titulo));
    EXPECT_TRUE(Activacion::Activar(Carpeta(), titulo));
}

TEST_F(SalidaTest, TheMainWindowComesForwardWhenAsked)
{
    Principal p(app(), VentanasPrincipal{});
    p.CierreProgramado = false;  // started already
    QDir().mkpath(t->folders.tempDir());
    // Starts listening for this title; a second call for the same title returns no server.
    auto* servidor = RutinasGen::AtenderActivaciones(app(), &p, QStringLiteral("Cobrix 2023"));
    ASSERT_TRUE(servidor);
    QSignalSpy activado(servidor, &Activacion::Servidor::activacionPedida);
    // An activation request brings the main window up.
    EXPECT_TRUE(RutinasGen::ActivarAplicacion(app(), QStringLiteral("Cobrix 2023")));
    EXPECT_TRUE(activado.wait(2000));
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(RutinasGen::AtenderActivaciones(app(), &p, QStringLiteral("Cobrix 2023")));
    // A programmed close, so the window ends without asking.
    p.CierreProgramado = true;
    p.close();
}

}  // namespace
