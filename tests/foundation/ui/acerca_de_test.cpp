/*
 * Tests the about box: its labels built from the year, the version, the manufacturer contact in a
 * VRO.INI written into the scratch Windows folder, and the machine. It also covers its modal
 * opening from the main routine, printing the window as an image, and helper routines for the
 * computer name, the caption per program code and a library's file version. No dialog is shown for
 * real: prompter().onDialog matches a dialog by object name and returns the result the handler
 * chooses.
 */
#include "foundation/ui/acerca_de.h"
#include "foundation/ui/rutinas_imp_sistema.h"
#include "foundation/rutinas_prot_sistema.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSysInfo>

namespace {

// Writes the bytes as given, keeping the CRLF line ends. The file is closed when ini goes out of
// scope, before the dialog reads it.
void EscribirVroIni(const TempFolders& f, const QByteArray& contenido)
{
    QFile ini(f.windowsDir() + QStringLiteral("VRO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(contenido);
}

}  // namespace

using AcercaDeTest = AppTest;

TEST_F(AcercaDeTest, ShowsYearVersionContactAndThisMachine)
{
    // Email is left empty and the expected contact label holds only the phone and web lines, so
    // empty entries are left out.
    EscribirVroIni(t->folders, "[Fabricante]\r\nTelefono=900 000 000\r\nWeb=www.example.com\r\n"
                               "Email=\r\n");
    AcercaDe w(app());
    EXPECT_EQ(w.objectName(), QStringLiteral("AcercaDe"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Acerca de Cobrix"));
    EXPECT_EQ(w.Lb[0]->text(), QStringLiteral("Ejercicio 2023, versión 1.00"));
    EXPECT_EQ(w.Lb[1]->text(), QStringLiteral("Teléfono: 900 000 000\nWeb: www.example.com"));
    EXPECT_TRUE(w.Lb[2]->text().contains(QStringLiteral("2023")));
    EXPECT_EQ(w.Command1->text(), QStringLiteral("Imprimir"));
    EXPECT_EQ(w.Cm->text(), QStringLiteral("Aceptar"));
    EXPECT_TRUE(w.Cm->isDefault());

    // The test reads the machine lines in Label1 only after show(), and a second show is checked
    // below not to repeat them.
    w.show();
    const QStringList lineas = w.Label1->text().split(QLatin1Char('\n'));
    // The four lines are the computer name, an empty line, the system version with a fixed padded
    // tail, and the Qt version.
    ASSERT_EQ(lineas.size(), 4) << w.Label1->text().toStdString();
    EXPECT_EQ(lineas[0], RutinasProt::NombreOrdenador());
    EXPECT_FALSE(lineas[0].isEmpty());
    EXPECT_TRUE(lineas[1].isEmpty());
    EXPECT_EQ(lineas[2], QStringLiteral("Versión del sistema = ") + RutinasProt::VersionSistema()
                             + QStringLiteral("     ...........    "));
    EXPECT_TRUE(lineas[2].contains(QSysInfo::kernelVersion()));
    EXPECT_TRUE(lineas[3].startsWith(QStringLiteral("Versión de Qt = %1.%2.")
                                         .arg(QT_VERSION_MAJOR)
                                         .arg(QT_VERSION_MINOR)))
        << lineas[3].toStdString();

    // Shown again, the box does not repeat its lines.
    w.hide();
    // A second show must not append the lines again, so the count stays at four.
    w.show();
    EXPECT_EQ(w.Label1->text().split(QLatin1Char('\n')).size(), 4);

    // Cm is the default button, and clicking it accepts the dialog.
    w.Cm->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(AcercaDeTest, TheMainWindowOpensItModally)
{
    QString titulo;
    // The handler records the title and returns Accepted, so the modal call returns without user
    // input.
    prompter().onDialog(QStringLiteral("AcercaDe"), [&](QDialog& d) {
        titulo = d.windowTitle();
        return int(QDialog::Accepted);
    });
    MostrarAcercaDe(app());
    // Exactly one dialog, the about box, must have been opened.
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("AcercaDe")});
    EXPECT_EQ(titulo, QStringLiteral("Acerca de Cobrix"));
}

TEST_F(AcercaDeTest, PrintsAnImageOfTheWindow)
{
    AcercaDe w(app());
    w.show();
    const QString pdf = t->folders.root() + QStringLiteral("acerca.pdf");
    // The print dialog is answered by pointing its printer at a PDF file, so the printed page can
    // be inspected afterwards.
    prompter().onDialog(QStringLiteral("DialogoImprimir"), [&](QDialog& d) {
        QPrinter* p = static_cast<QPrintDialog&>(d).printer();
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    w.Command1->click();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray datos = f.readAll();
    // A PDF header plus an /Image object show that the window was printed as a picture, not as
    // text.
    EXPECT_TRUE(datos.startsWith("%PDF"));
    EXPECT_TRUE(datos.contains("/Image")) << "the page holds no picture";
}

TEST_F(AcercaDeTest, CancellingThePrintDialogPrintsNothing)
{
    AcercaDe w(app());
    // Rejecting the print dialog makes ImprimirVentana return false.
    prompter().onDialog(QStringLiteral("DialogoImprimir"), [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(RutinasImp::ImprimirVentana(app(), &w));
}

TEST(RutinasProtSistema, ComputerNameFallsBackToTheUserThenToAFixedText)
{
    // The computer name is trimmed. A blank name falls back to the trimmed user name, and with
    // both empty the fixed text is used.
    EXPECT_EQ(RutinasProt::NombreOrdenador(QStringLiteral(" despacho-1 "), QStringLiteral("ana")),
              QStringLiteral("despacho-1"));
    EXPECT_EQ(RutinasProt::NombreOrdenador(QStringLiteral("  "), QStringLiteral(" ana ")),
              QStringLiteral("ana"));
    EXPECT_EQ(RutinasProt::NombreOrdenador({}, {}), QStringLiteral("SinIdentificacion"));
    // The upper-case form must equal the default name upper-cased.
    EXPECT_EQ(RutinasProt::NombreOrdenadorMayusculas(), RutinasProt::NombreOrdenador().toUpper());
}

TEST(RutinasProtSistema, CaptionByProgramCode)
{
    // Codes are matched ignoring case, as "maz23" shows. An unknown or empty code yields the
    // default caption passed in.
    const std::pair<const char*, const char*> casos[] = {
        {"QOX23", "Acerca de Cobrix"},  {"maz23", "Acerca de Mazerine"},
        {"DUV23", "Acerca de Duvalis"}, {"NEV23", "Acerca de Nevoria"},
        {"KEZ23", "Acerca de Pesalia"}, {"XYZ23", "Otro"}, {"", "Otro"}};
    for (const auto& [codigo, caption] : casos)
        EXPECT_EQ(RutinasProt::CaptionAcercaDe(QString::fromLatin1(codigo), QStringLiteral("Otro")),
                  QString::fromUtf8(caption))
            << codigo;
}

TEST(RutinasImpSistema, FileVersionOfALibrary)
{
    TempFolders f;
    const QString real = f.root() + QStringLiteral("libprueba.so.6.4.2");
    QFile(real).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(real, f.root() + QStringLiteral("libprueba.so.6")));
    QFile(f.root() + QStringLiteral("sinversion.dll")).open(QIODevice::WriteOnly);

    RutinasImp::VersionFichero v;
    ASSERT_TRUE(RutinasImp::LeerVersionFichero(f.root() + QStringLiteral("libprueba.so.6"), v));
    EXPECT_EQ(v.texto(), QStringLiteral("6.4.2.0"));

    RutinasImp::VersionFichero vacia;
    // A name without a version and a missing file both return false and leave the structure at
    // 0.0.0.0.
    EXPECT_FALSE(RutinasImp::LeerVersionFichero(f.root() + QStringLiteral("sinversion.dll"), vacia));
    EXPECT_FALSE(RutinasImp::LeerVersionFichero(f.root() + QStringLiteral("no-existe.so.1"), vacia));
    EXPECT_EQ(vacia.texto(), QStringLiteral("0.0.0.0"));

    RutinasImp::VersionFichero qt;
    // The Qt library file must report the major version of the Qt the test was built with.
    ASSERT_TRUE(RutinasImp::LeerVersionFichero(RutinasImp::FicheroBibliotecaQt(), qt))
        << RutinasImp::FicheroBibliotecaQt().toStdString();
    EXPECT_EQ(qt.mayor, QT_VERSION_MAJOR);
}
