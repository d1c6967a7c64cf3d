// The launcher window: what a click on an item does (bring forward, start, tell a missing program,
// refuse after a failed database check with RunTimeInfo), the frame under Up and Down, the fixed
// size, the links and the folder dialog.

#include "foundation/rutinas_gen_ini.h"
#include "foundation/ui/selec_dir.h"
#include "launcher/aplicaciones.h"
#include "launcher/comprobar_bases_datos.h"
#include "launcher/ui/cambiar_dir_vro.h"
#include "launcher/ui/run_time_info.h"
#include "launcher/ui/vro_inicio.h"
#include "platform/process/activacion.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/rotulos.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Each test gets a program folder holding the launcher file, plus ini entries for the web page and
// mail address that the links use.
class VroInicioTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        carpeta = t->folders.root() + QStringLiteral("Fendral/");
        QDir().mkpath(carpeta);
        QDir().mkpath(t->folders.tempDir());
        CrearFichero(QStringLiteral("Vro2023"));
        Ini("Fabricante", "Web", QStringLiteral("www.ejemplo.es"));
        Ini("Fabricante", "Email", QStringLiteral("info@ejemplo.es"));
    }
    // A program counts as present when its file exists in the folder, and one byte is enough.
    void CrearFichero(const QString& nombre)
    {
        QFile f(carpeta + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Writes into VRO.INI, which the window reads for the links and the data folder.
    void Ini(const char* seccion, const char* clave, const QString& valor)
    {
        RutinasGen::EscribirIni(app(), QStringLiteral("VRO.INI"), QString::fromLatin1(seccion),
                                QString::fromLatin1(clave), valor);
    }
    // The optional VentanasVro supplies the windows the items open; left empty, the repair item
    // has nothing to open.
    std::unique_ptr<Vro::Vro_Inicio> Ventana(VentanasVro ventanas = {})
    {
        return std::make_unique<Vro::Vro_Inicio>(app(), VroInicio::Lanzador{carpeta, QStringLiteral("Vro2023")},
                                                 std::move(ventanas));
    }
    // Clicks at (3,3), inside even small labels.
    static void Clic(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }
    // Sends a move event with no button held, which drives the hover frame and link colours.
    static void Mover(QWidget* w)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Makes the database engine fail at the check's first step.
    static void RomperMotor(Vro::Vro_Inicio& w)
    {
        // The text returned here is what RunTimeInfo shows on F1 in the test below.
        w.ComprobarMotor = [](const AppState&) {
            return VroInicio::ComprobacionBD{VroInicio::ComprobacionBD::Causa::Motor, VroInicio::FalloCrearBD};
        };
    }
    // Folder where activation servers listen, under the temp folder.
    QString Sockets() { return Activacion::CarpetaSockets(t->folders.tempDir()); }
    QString carpeta;
};

TEST_F(VroInicioTest, ARunningCopyComesForwardInsteadOfStarting)
{
    CrearFichero(QStringLiteral("Qox2023"));
    Activacion::Servidor cobrix;
    // A server listening under the program's activation name stands for a running copy.
    ASSERT_TRUE(cobrix.escuchar(Sockets(), QStringLiteral("Cobrix 2023")));
    QSignalSpy activado(&cobrix, &Activacion::Servidor::activacionPedida);
    auto w = Ventana();
    Clic(w->Lb[2]);
    // Waits up to 2000 ms for the activation request.
    EXPECT_TRUE(activado.wait(2000));
    EXPECT_TRUE(t->launcher->starts.empty());

    // Without it, the program starts from the program folder with no arguments.
    cobrix.cerrar();
    Clic(w->Lb[2]);
    ASSERT_EQ(t->launcher->starts.size(), 1u);
    EXPECT_EQ(t->launcher->starts[0].program, carpeta + QStringLiteral("Qox2023"));
    EXPECT_TRUE(t->launcher->starts[0].arguments.isEmpty());
    // The program runs with the program folder as its working folder.
    EXPECT_EQ(QDir(t->launcher->starts[0].workingDirectory), QDir(carpeta));
    // The database check left nothing behind.
    EXPECT_TRUE(QDir(t->folders.tempDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(VroInicioTest, AMissingProgramIsToldUnderTheLaunchersCaption)
{
    auto w = Ventana();
    prompter().expect(QStringLiteral("No se ha encontrado el programa para acceder a la aplicación de:\n\nCobrix 2023"),
                      MsgAnswer::Ok, QStringLiteral("FENDRAL - Ejercicio 2023"));
    // Lb[2] is a program item and Lb[4] the backup item; each has its own message under the
    // launcher's caption.
    Clic(w->Lb[2]);
    prompter().expect(QStringLiteral("No se ha encontrado el programa para realizar la Copia de Seguridad."),
                      MsgAnswer::Ok, QStringLiteral("FENDRAL - Ejercicio 2023"));
    Clic(w->Lb[4]);
    EXPECT_TRUE(t->launcher->starts.empty());
}

TEST_F(VroInicioTest, AFailedCheckStartsNothingAndShowsRunTimeInfo)
{
    CrearFichero(QStringLiteral("Qox2023"));
    Activacion::Servidor cobrix;
    ASSERT_TRUE(cobrix.escuchar(Sockets(), QStringLiteral("Cobrix 2023")));
    QSignalSpy activado(&cobrix, &Activacion::Servidor::activacionPedida);
    auto w = Ventana();
    RomperMotor(*w);

    // Two passes, one for each link in RunTimeInfo; each click on Lb[2] fails the check and shows
    // the dialog again.
    for (int enlace = 0; enlace < 2; ++enlace) {
        SCOPED_TRACE(enlace);
        bool mostrada = false;
        // The handler runs in place of the dialog's exec, and its return value becomes the result.
        prompter().onDialog(QStringLiteral("RunTimeInfo"), [&](QDialog& d) {
            auto& info = static_cast<Vro::RunTimeInfo&>(d);
            mostrada = true;
            EXPECT_EQ(info.windowTitle(), QStringLiteral("  Información para nuestros clientes"));
            EXPECT_TRUE(info.Lb[1]->text().contains(QStringLiteral("libsqlcipher0")));
            MostrarVentana(info);
            EXPECT_FALSE(info.LbError->isVisible());
            // F1 toggles the label that shows the check's failure text.
            QTest::keyClick(&info, Qt::Key_F1);
            EXPECT_TRUE(info.LbError->isVisible());
            EXPECT_EQ(info.LbError->text(), VroInicio::FalloCrearBD);
            QTest::keyClick(&info, Qt::Key_F1);
            EXPECT_FALSE(info.LbError->isVisible());
            // Clicking a link opens the clients page and closes the dialog.
            QTest::mouseClick(info.lbWeb[enlace], Qt::LeftButton);
            EXPECT_FALSE(info.isVisible());
            return info.result();
        });
        Clic(w->Lb[2]);
        EXPECT_TRUE(mostrada);
        // Each pass adds exactly one opened page.
        ASSERT_EQ(t->launcher->opened.size(), static_cast<std::size_t>(enlace + 1));
        EXPECT_EQ(t->launcher->opened.back().toString(), QStringLiteral("http://www.ejemplo.es/clientes.html"));
    }
    // A failed check never activates the running copy, even after waiting 300 ms.
    EXPECT_FALSE(activado.wait(300));
    EXPECT_TRUE(t->launcher->starts.empty());
}

// A temp folder that cannot take the check's file is named with the reason; the engine and its
// library are not blamed, and nothing is started.
TEST_F(VroInicioTest, AnUnusableTempFolderIsNamedInsteadOfTheLibrary)
{
    CrearFichero(QStringLiteral("Qox2023"));
    // A file holds the name the folder needs.
    QFile f(t->folders.root() + QStringLiteral("ocupado"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The temp folder sits below a plain file, so it cannot be created and the message names it.
    app().locations.tempDir = t->folders.root() + QStringLiteral("ocupado/fendral/");
    auto w = Ventana();
    prompter().expect(QStringLiteral("No se puede crear la carpeta temporal ") + app().locations.tempDir,
                      MsgAnswer::Ok, VroInicio::Caption);
    Clic(w->Lb[2]);
    EXPECT_TRUE(t->launcher->starts.empty());
}

TEST_F(VroInicioTest, UpAndDownMoveTheFrameWithinTheItemsAndNoKeyStartsOne)
{
    CrearFichero(QStringLiteral("Qox2023"));
    auto w = Ventana();
    MostrarVentana(*w);
    // -1 means no item is framed, and the frame Sh[0] is hidden.
    EXPECT_EQ(w->ElementoActual, -1);
    EXPECT_FALSE(w->Sh[0]->isVisible());
    // Seven Down presses from -1 stop at 5, the last of items 0 to 5; the extra presses stay
    // there.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(w.get(), Qt::Key_Down);
    EXPECT_EQ(w->ElementoActual, 5);
    EXPECT_TRUE(w->Sh[0]->isVisible());
    // The frame takes the framed item's geometry.
    EXPECT_EQ(w->Sh[0]->geometry(), w->Lb[5]->geometry());
    // Up stops at the first item, not at -1.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(w.get(), Qt::Key_Up);
    EXPECT_EQ(w->ElementoActual, 0);
    QTest::keyClick(w.get(), Qt::Key_Down);
    QTest::keyClick(w.get(), Qt::Key_Down);
    // Return, Enter and Space on a framed item start nothing.
    QTest::keyClick(w.get(), Qt::Key_Return);
    QTest::keyClick(w.get(), Qt::Key_Enter);
    QTest::keyClick(w.get(), Qt::Key_Space);
    EXPECT_TRUE(t->launcher->starts.empty());

    // The mouse over the background takes the frame away; over a link, that link turns black.
    Mover(w.get());
    // Moving over the window's background clears the frame.
    EXPECT_EQ(w->ElementoActual, -1);
    EXPECT_FALSE(w->Sh[0]->isVisible());
    Mover(w->Lb[3]);
    EXPECT_EQ(w->ElementoActual, 3);
    Mover(w->LbMail);
    EXPECT_EQ(w->ElementoActual, -1);
    // The hovered link turns black while the other stays dark grey at 0x40.
    EXPECT_EQ(w->LbMail->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(w->LbWWW->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));

    // Escape hides the launcher.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(VroInicioTest, TheWindowKeepsItsDesignSize)
{
    auto w = Ventana();
    MostrarVentana(*w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("FENDRAL - Ejercicio 2023"));
    EXPECT_EQ(w->LbEjer->text(), QStringLiteral("2023"));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    // A resize to 900 by 700 is undone, and the size stays TamDiseno.
    w->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), Vro::Vro_Inicio::TamDiseno);
}

TEST_F(VroInicioTest, TheRepairItemOpensItsWindowWhenOneIsGiven)
{
    auto sin = Ventana();
    // Without a RepararBD factory, the repair item Lb[5] only says the option is not available.
    prompter().expect(QStringLiteral("La opción no está disponible en esta versión."));
    Clic(sin->Lb[5]);

    int abierta = 0;
    VentanasVro ventanas;
    // The factory is called once per click and gets the launcher as parent.
    ventanas.RepararBD = [&](AppState&, QWidget* padre) {
        ++abierta;
        EXPECT_TRUE(padre);
    };
    auto con = Ventana(std::move(ventanas));
    Clic(con->Lb[5]);
    EXPECT_EQ(abierta, 1);
    EXPECT_TRUE(t->launcher->starts.empty());
}

TEST_F(VroInicioTest, TheLinksOpenTheWebPageAndANewMail)
{
    auto w = Ventana();
    EXPECT_EQ(w->LbWWW->text(), QStringLiteral("www.ejemplo.es"));
    Clic(w->LbWWW);
    Clic(w->LbMail);
    ASSERT_EQ(t->launcher->opened.size(), 2u);
    // The web value gets an http scheme and the mail value a mailto scheme.
    EXPECT_EQ(t->launcher->opened[0].toString(), QStringLiteral("http://www.ejemplo.es"));
    EXPECT_EQ(t->launcher->opened[1].toString(), QStringLiteral("mailto:info@ejemplo.es"));
    // The picture's page is empty by default: nothing opens.
    Clic(w->Image2);
    EXPECT_EQ(t->launcher->opened.size(), 2u);
}

TEST_F(VroInicioTest, TheFolderLabelOpensTheFolderDialogAndShowsItsResult)
{
    auto w = Ventana();
    // The default data folder is Datos/ under the program folder.
    EXPECT_EQ(w->LbPathDatos->text(), QStringLiteral("Directorio de datos en  ") + carpeta + QStringLiteral("Datos/"));
    const QString nuevos = t->folders.root() + QStringLiteral("Mis Datos/");
    // The new folder does not exist yet, so the Yes answer makes the dialog create it.
    prompter().expect(QStringLiteral("El directorio de datos no existe. ¿Desea crearlo ahora?"), MsgAnswer::Yes);
    prompter().onDialog(QStringLiteral("CambiarDir"), [&](QDialog& d) {
        auto& c = static_cast<Vro::CambiarDir&>(d);
        MostrarVentana(c);
        EXPECT_EQ(c.windowTitle(), QStringLiteral("Cambiar Directorio de Datos"));
        EXPECT_EQ(c.Cmp[1]->text(), carpeta);
        EXPECT_EQ(c.Cmp[0]->text(), carpeta + QStringLiteral("Datos/"));
        // These widgets stay hidden in the launcher's use of the dialog.
        for (QWidget* oculto : {static_cast<QWidget*>(c.Cmp[2]), static_cast<QWidget*>(c.ImgVer),
                                static_cast<QWidget*>(c.Lb[5]), static_cast<QWidget*>(c.Img[2])})
            EXPECT_FALSE(oculto->isVisible());
        // Img[1] opens the program folder, as the opened URL checked below shows.
        c.Img[1]->click();
        // The new path is typed without its slash; the dialog adds it.
        EscribirSobre(c.Cmp[0], nuevos.chopped(1));
        c.CmOp[1]->click();
        EXPECT_FALSE(c.isVisible());
        return c.result();
    });
    Clic(w->LbPathDatos);
    // The label shows the new folder with the slash added.
    EXPECT_EQ(w->LbPathDatos->text(), QStringLiteral("Directorio de datos en  ") + nuevos);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_EQ(t->launcher->opened[0], QUrl::fromLocalFile(carpeta));
    EXPECT_TRUE(QDir(nuevos).exists());
}

TEST_F(VroInicioTest, TheFolderDialogsPickerShowsItsButtonsReadably)
{
    // The launcher has no colour theme: the picker keeps the colours it was drawn with.
    Vro::CambiarDir c(app(), VroInicio::Lanzador{carpeta, QStringLiteral("Vro2023")});
    MostrarVentana(c);
    int vistos = 0;
    // Image1 and Image2 both open this picker, so the handler must run twice.
    prompter().onDialog(QStringLiteral("SelecDir"), [&](QDialog& d) {
        auto& s = static_cast<SelecDir&>(d);
        MostrarVentana(s);
        ComprobarRotulos(s);
        for (QPushButton* b : s.CmOp) {
            const QColor fondo = b->palette().color(QPalette::Active, QPalette::Button);
            const QColor texto = b->palette().color(QPalette::Active, QPalette::ButtonText);
            EXPECT_FALSE(b->text().isEmpty());
            EXPECT_TRUE(fondo.isValid() && texto.isValid()) << b->objectName().toStdString();
            // Background and text must differ by more than 128 grey levels; for example, black
            // text on white differs by 255.
            EXPECT_GT(std::abs(qGray(fondo.rgb()) - qGray(texto.rgb())), 128) << b->objectName().toStdString();
        }
        ++vistos;
        return int(QDialog::Rejected);
    });
    c.Image1->click();
    c.Image2->click();
    EXPECT_EQ(vistos, 2);
}

TEST_F(VroInicioTest, TheFolderDialogRefusesAndKeepsTheFocusWithoutWriting)
{
    Vro::CambiarDir c(app(), VroInicio::Lanzador{carpeta, QStringLiteral("Vro2023")});
    MostrarVentana(c);
    // Opening the dialog stores nothing.
    EXPECT_EQ(RutinasGen::LeerIni(app(), QStringLiteral("VRO.INI"), QStringLiteral("General"),
                                  QStringLiteral("PathAplicacion")),
              QString());
    // The test root has no installed applications, so the dialog refuses it.
    EscribirSobre(c.Cmp[1], t->folders.root());
    prompter().expect(QStringLiteral("no están instaladas\nlas aplicaciones de VRO Informática."));
    c.CmOp[1]->click();
    // After the refusal the dialog stays open with the focus on the folder box.
    EXPECT_TRUE(c.isVisible());
    EXPECT_TRUE(c.Cmp[1]->hasFocus());
    // CmOp[0] closes the dialog without saving: PathDatos is still not in the ini.
    c.CmOp[0]->click();
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(RutinasGen::LeerIni(app(), QStringLiteral("VRO.INI"), QStringLiteral("General"),
                                  QStringLiteral("PathDatos")),
              QString());
}

}  // namespace
