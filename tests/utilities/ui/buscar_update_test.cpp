// The manual update window, and both updates started from the main window's options.

#include "foundation/ui/principal.h"
#include "foundation/ui/selectores.h"
#include "foundation/rutinas_gen_ini.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/test_env.h"
#include "tests/utilities/paquete_prueba.h"
#include "utilities/actualizaciones.h"
#include "utilities/descargador.h"
#include "utilities/ui/actualizar_version.h"
#include "utilities/ui/buscar_update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace paquete_prueba;

namespace {

// Built once and shared: every package is built with this pair, and every window gets its public
// half, so the windows accept the packages.
const Claves kClaves = Claves::Nuevas();


// A package with a single Qox2023 entry, built with kClaves; both the manual and automatic paths
// use it.
QByteArray BuenPaquete() { return Paquete({{QStringLiteral("Qox2023"), "nuevo", true}}, kClaves); }

class BuscarUpdateTest : public AppTest {
protected:
    // The stub updater file lets the updater be found at PathAplicacion. EjecutarEXE is seeded
    // with "pendiente" so a test can tell whether an update rewrote it: the manual path sets it to
    // Nev2023.Exe, while the automatic path leaves it as it is.
    void SetUp() override
    {
        AppTest::SetUp();
        QDir().mkpath(app().locations.windowsDir);
        app().PathAplicacion = t->folders.root() + QStringLiteral("app/");
        Escribir(app().PathAplicacion + "VroActualizador", "#!");
        RutinasGen::EscribirIni(app(), app().FicheroIni, "Actualizaciones", "EjecutarEXE", "pendiente");
    }
    // The window's answer when it is shown: the path typed and "&Aceptar" pressed.
    static std::function<int(QDialog&)> Aceptar(const QString& ruta)
    {
        // Used as the onDialog answer in place of exec: shows the window, types the path, clicks
        // &Aceptar, and hands back the window's result.
        return [ruta](QDialog& d) {
            auto& w = static_cast<BuscarUpdate&>(d);
            MostrarVentana(w);
            w.Cmp[0]->setText(ruta);
            w.CmOp[1]->click();
            return w.result();
        };
    }
    // Writes the package, wrapped by FormaVro, under the test root and returns its path; the
    // caller's choice of letter case is kept in the name.
    QString Vro(const QString& nombre = QStringLiteral("VROQOX.VRO"))
    {
        const QString ruta = t->folders.root() + nombre;
        Escribir(ruta, FormaVro(BuenPaquete()));
        return ruta;
    }
};

}  // namespace

TEST_F(BuscarUpdateTest, TheWindowShowsItsCaptionsAndStartsFromTheLastPackage)
{
    {
        BuscarUpdate w(app(), nullptr, kClaves.publica);
        EXPECT_EQ(w.objectName(), QStringLiteral("BuscarUpdate"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Actualizador de Versiones - Manual"));
        EXPECT_EQ(w.Lb[1]->text(), QStringLiteral("Nombre del fichero con la actualización"));
        EXPECT_EQ(w.Image1->toolTip(), QStringLiteral(" Ctrl+B  Buscar Fichero "));
        EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("&Aceptar"));
        EXPECT_EQ(w.CmOp[0]->text(), QStringLiteral("&Salir"));
        EXPECT_TRUE(w.CmOp[1]->isDefault());
        // ValorRetorno is set before showing to prove that showing clears it; with no earlier
        // package, the field starts at the home path plus "/VroQOX.Vro".
        app().ValorRetorno = QStringLiteral("anterior");
        MostrarVentana(w);
        EXPECT_EQ(w.Cmp[0]->text(), QDir::homePath() + QStringLiteral("/VroQOX.Vro"));
        EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    }
    // A lower-case name: accepting it leaves ValorRetorno as the path plus ".exe", and the next
    // window starts from that same path, as typed and without ".exe".
    const QString ruta = Vro(QStringLiteral("vroqox.vro"));
    BuscarUpdate w(app(), nullptr, kClaves.publica);
    MostrarVentana(w);
    w.Cmp[0]->setText(ruta);
    w.CmOp[1]->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(app().ValorRetorno.toString(), ruta + QStringLiteral(".exe"));

    BuscarUpdate otra(app(), nullptr, kClaves.publica);
    MostrarVentana(otra);
    EXPECT_EQ(otra.Cmp[0]->text(), ruta);  // without ".exe", in its own case
}

TEST_F(BuscarUpdateTest, ARefusedPathKeepsTheWindowOpenWithItsMessage)
{
    // UPDATE.VRO exists but holds only "x", so the third case is refused even though the file is
    // on disk.
    Escribir(t->folders.root() + "UPDATE.VRO", "x");
    BuscarUpdate w(app(), nullptr, kClaves.publica);
    MostrarVentana(w);
    // Each row pairs a typed path with the message it must raise: text that is not a path, a
    // missing file, and the existing UPDATE.VRO.
    const struct {
        QString texto;
        QString mensaje;
    } casos[] = {
        {QStringLiteral("abc"), QStringLiteral("Se ha de informar el fichero de actualización.")},
        {t->folders.root() + "VROFALTA.VRO", QStringLiteral("No existe el fichero de actualización.")},
        {t->folders.root() + "UPDATE.VRO",
         QStringLiteral("No existe el fichero de actualización o el nombre es incorrecto.")},
    };
    // Each case is typed with two leading spaces and sent with Return. The field comes back
    // trimmed, the window stays open, and ValorRetorno stays empty.
    for (const auto& c : casos) {
        prompter().expect(c.mensaje, MsgAnswer::Ok, QStringLiteral("Información"));
        w.Cmp[0]->setText(QStringLiteral("  ") + c.texto);
        QTest::keyClick(w.Cmp[0], Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Cmp[0]->text(), c.texto);
        EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    }
    // Escape rejects the window and still sets no return value.
    QTest::keyClick(w.Cmp[0], Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(BuscarUpdateTest, CtrlBOpensTheFileDialogOnVroFilesAndTakesTheChosenFile)
{
    const QString ruta = Vro();
    BuscarUpdate w(app(), nullptr, kClaves.publica);
    MostrarVentana(w);
    w.Cmp[0]->setText(ruta);
    // The file dialog is found by its object name "Cmd". It opens on the VRO filter, out of two
    // filters, in the folder of the typed path. The chosen VROOTRO.Vro was never written, yet it
    // still fills the field.
    prompter().onDialog(QStringLiteral("Cmd"), [&](QDialog& d) {
        auto& cmd = static_cast<QFileDialog&>(d);
        EXPECT_EQ(cmd.selectedNameFilter(), QStringLiteral("Archivos VRO (*.Vro)"));
        EXPECT_EQ(cmd.nameFilters().size(), 2);
        EXPECT_EQ(QDir(cmd.directory()).absolutePath(), QFileInfo(ruta).absolutePath());
        cmd.selectFile(t->folders.root() + "VROOTRO.Vro");
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w.Cmp[0], Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.Cmp[0]->text(), t->folders.root() + "VROOTRO.Vro");

    // Second opening, this time by clicking the image; a rejected dialog leaves the field as it
    // was, and both openings are counted.
    prompter().onDialog(QStringLiteral("Cmd"), [](QDialog&) { return int(QDialog::Rejected); });
    QTest::mouseClick(w.Image1, Qt::LeftButton);
    EXPECT_EQ(w.Cmp[0]->text(), t->folders.root() + "VROOTRO.Vro");  // cancel changes nothing
    EXPECT_EQ(prompter().dialogsShown().size(), 2);
}

TEST_F(BuscarUpdateTest, AManualUpdateFromTheMainWindowEndsTheProgramAndTheExitStartsTheUpdater)
{
    const QString ruta = Vro();
    VentanasPrincipal v;
    // Only the manual update is wired; option 21 of the main window calls it.
    v.ActualizacionManual = [](Principal& p) { Actualizaciones::ActualizarManual(p, kClaves.publica); };
    Principal p(app(), v);
    p.CierreProgramado = false;
    QSignalSpy fin(&p, &Principal::programaTerminado);

    // A rejected window does not end the program.
    prompter().onDialog(QStringLiteral("BuscarUpdate"), [](QDialog&) { return int(QDialog::Rejected); });
    p.LbOp_Click(21);
    EXPECT_EQ(fin.count(), 0);

    // Once accepted, the program ends with no exit question. The updater starts once with the
    // package path plus ".exe" and this process's id. EjecutarEXE is rewritten to Nev2023.Exe
    // under the application path.
    prompter().onDialog(QStringLiteral("BuscarUpdate"), Aceptar(ruta));
    p.LbOp_Click(21);
    EXPECT_EQ(fin.count(), 1);
    EXPECT_TRUE(prompter().shown().empty());  // no exit question
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    EXPECT_EQ(t->launcher->starts[0].program, app().PathAplicacion + "VroActualizador");
    EXPECT_EQ(t->launcher->starts[0].arguments,
              (QStringList{ruta + ".exe", QString::number(QCoreApplication::applicationPid())}));
    EXPECT_EQ(RutinasGen::LeerIni(app(), app().FicheroIni, "Actualizaciones", "EjecutarEXE"),
              app().PathAplicacion + "Nev2023.Exe");
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(BuscarUpdateTest, WithoutTheUpdaterTheProgramStaysOpen)
{
    // With the updater file removed, accepting a package only shows the "not found" message naming
    // its path; nothing starts and the program goes on.
    QFile::remove(app().PathAplicacion + "VroActualizador");
    const QString ruta = Vro();
    Principal p(app(), VentanasPrincipal{});
    p.CierreProgramado = false;
    QSignalSpy fin(&p, &Principal::programaTerminado);
    prompter().onDialog(QStringLiteral("BuscarUpdate"), Aceptar(ruta));
    prompter().expect(QStringLiteral("No se encuentra el fichero: ") + app().PathAplicacion + "VroActualizador");
    Actualizaciones::ActualizarManual(p, kClaves.publica);
    EXPECT_EQ(fin.count(), 0);
    EXPECT_TRUE(t->launcher->starts.empty());
}

namespace {
// Writes the good package to the destination and returns 0, so the automatic update finds a valid
// download without using the network.
class DescargadorFalso : public Descargador {
public:
    int Descargar(const QUrl&, const QString& destino) override
    {
        QFile f(destino);
        f.open(QIODevice::WriteOnly);
        f.write(BuenPaquete());
        return 0;
    }
};
}  // namespace

TEST_F(BuscarUpdateTest, AnAutomaticUpdateFromTheMainWindowStartsTheUpdaterAndEndsTheProgram)
{
    DescargadorFalso descargador;
    VentanasPrincipal v;
    v.ActualizacionAutomatica = [&](Principal& p) {
        Actualizaciones::ActualizarAutomatica(p, descargador, kClaves.publica);
    };
    Principal p(app(), v);
    p.CierreProgramado = false;
    QSignalSpy fin(&p, &Principal::programaTerminado);
    // Option 113 runs the automatic update. The updater starts once, before the program closes,
    // with the temp file vroqox.upd as its first argument. EjecutarEXE keeps "pendiente", so
    // nothing is left to start at exit.
    p.LbOp_Click(113);
    EXPECT_EQ(fin.count(), 1);
    ASSERT_EQ(t->launcher->starts.size(), 1u);  // started once, before closing, not again at exit
    EXPECT_EQ(t->launcher->starts[0].arguments.value(0), t->folders.tempDir() + "vroqox.upd");
    EXPECT_EQ(RutinasGen::LeerIni(app(), app().FicheroIni, "Actualizaciones", "EjecutarEXE"),
              QStringLiteral("pendiente"));
}

TEST_F(BuscarUpdateTest, F1InTheFieldOpensTheHelp)
{
    int ayudas = 0;
    // The help selector is replaced by a counter, so F1 in the path field must call it exactly
    // once.
    Selectores::De(app()).Ayuda = [&ayudas] { ++ayudas; };
    BuscarUpdate w(app(), nullptr, kClaves.publica);
    MostrarVentana(w);
    QTest::keyClick(w.Cmp[0], Qt::Key_F1);
    EXPECT_EQ(ayudas, 1);
}

TEST_F(BuscarUpdateTest, AFailedAutomaticDownloadOpensTheMakersPageOnYes)
{
    // A download returning 3 fails, and that code appears in the question as "(ID 3)".
    class SinRed : public Descargador {
    public:
        int Descargar(const QUrl&, const QString&) override { return 3; }
    } descargador;
    Principal p(app(), VentanasPrincipal{});
    p.CierreProgramado = false;
    QSignalSpy fin(&p, &Principal::programaTerminado);
    // Answering Yes opens the maker's page through the launcher and ends the program, without
    // starting the updater.
    prompter().expect(QStringLiteral("¿Desea descargar la actualización desde nuestra página Web?"), MsgAnswer::Yes,
                      QStringLiteral("Actualizar versión  (ID 3)"));
    Actualizaciones::ActualizarAutomatica(p, descargador, kClaves.publica);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_EQ(t->launcher->opened[0], QUrl("https://www.example.com/clientes.html"));
    EXPECT_EQ(fin.count(), 1);
    EXPECT_TRUE(t->launcher->starts.empty());
}
