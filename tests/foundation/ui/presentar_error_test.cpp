/*
 * Tests for the PresentarError error-report window: its captions and colours, the blinking
 * picture, the exact report text, and sending that report by mail or as a fax sheet. The window
 * reads VRO.INI from the fixture's windows folder, so escribirVroIni must run before the window is
 * constructed. rellenar fills the window with one known error, and kInforme is the exact report
 * text that error must produce. Mail goes to the fixture's recording transport, messages go to the
 * prompter, and the fax sheet goes to the temp folder and the recording launcher.
 */
#include "foundation/ui/presentar_error.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Writes the raw bytes, CRLF included, to VRO.INI. The QFile closes and flushes when it goes out
// of scope, so the contents are on disk before the caller builds the window.
void escribirVroIni(const TempFolders& f, const QByteArray& contenido)
{
    QFile ini(f.windowsDir() + QStringLiteral("VRO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(contenido);
}

// Fills the five message labels in the order the report prints them (application, screen, routine,
// error number, description) and puts two lines in the comment box. The plain \n in the
// description and the comment must come out as \r\n in kInforme.
void rellenar(PresentarError& w)
{
    w.LbMsg[0]->setText(QStringLiteral("QOX23 - Versión 1.00"));
    w.LbMsg[1]->setText(QStringLiteral("Rutinas Generales"));
    w.LbMsg[2]->setText(QStringLiteral("AbrirBDs%()"));
    w.LbMsg[3]->setText(QStringLiteral("3265"));
    w.LbMsg[4]->setText(QStringLiteral("Fichero: GEN23.MDB\nElemento no encontrado."));
    w.Cmp[0]->setPlainText(QStringLiteral("Abría la ficha\ndel cliente ñ"));
}

// The report that rellenar's values must produce: every line ends in CRLF, each heading is padded
// with dots up to the same column, and two blank lines come before the error number. The last
// comment line has no line end; Mensaje() is compared byte for byte after UTF-8 encoding.
const char kInforme[] =
    "Se ha detectado algún problema en:\r\n"
    "\r\n"
    "Aplicación ...  QOX23 - Versión 1.00\r\n"
    "Pantalla .....  Rutinas Generales\r\n"
    "Rutina .......  AbrirBDs%()\r\n"
    "\r\n"
    "\r\n"
    "Nº Error .....  3265\r\n"
    "\r\n"
    "Fichero: GEN23.MDB\r\n"
    "Elemento no encontrado.\r\n"
    "\r\n"
    "Comentario: \r\n"
    "Abría la ficha\r\n"
    "del cliente ñ";

}  // namespace

using PresentarErrorTest = AppTest;

// Checks each caption by index, and checks that the fax button and its label start hidden while
// the Email button is shown.
TEST_F(PresentarErrorTest, ControlsCaptionsAndHiddenFax)
{
    PresentarError w(app());
    EXPECT_EQ(w.objectName(), QStringLiteral("PresentarError"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Información - Llame al teléfono"));
    const char* const lb[6] = {"Se ha detectado algún problema en:", "Aplicación",
                               "Pantalla / Módulo", "Rutina", "Número de Error",
                               "Informe en el recuadro de abajo lo que estaba haciendo antes de "
                               "producirse el error. Su información puede ayudarnos a resolver "
                               "más rápidamente el problema. Gracias."};
    // Streaming i makes a failure name the caption that differs.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w.Lb[i]->text(), QString::fromUtf8(lb[i])) << i;
    EXPECT_EQ(w.Cm[0]->text(), QStringLiteral("&Cancelar"));
    EXPECT_EQ(w.Cm[1]->text(), QStringLiteral("&Email ..."));
    EXPECT_EQ(w.Cm[2]->text(), QStringLiteral("&Fax ..."));
    EXPECT_EQ(w.Label2->text(),
              QStringLiteral("<< - Pulse este botón si desea enviar un Email para informar del error."));
    EXPECT_EQ(w.Label1->text(),
              QStringLiteral("<- Pulse este botón si desea preparar un Fax para informar de este error."));
    EXPECT_TRUE(w.Cm[2]->isHidden());
    EXPECT_TRUE(w.Label1->isHidden());
    EXPECT_FALSE(w.Cm[1]->isHidden());
    // The comment box shows its vertical scroll bar even when it is empty.
    EXPECT_EQ(w.Cmp[0]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(PresentarErrorTest, CaptionNamesTheConfiguredTelephone)
{
    // Telefono under [Fabricante] is added to the caption after a space; the previous test shows
    // the caption with no phone when no VRO.INI was written.
    escribirVroIni(t->folders, "[Fabricante]\r\nTelefono=900 000 000\r\n");
    PresentarError w(app());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Información - Llame al teléfono 900 000 000"));
}

// ColorTexto and ColorAcento share one value here, so these checks tell the roles apart by palette
// role as well as by colour.
TEST_F(PresentarErrorTest, ThemeColours)
{
    app().ColorTexto = QColor(0, 128, 0);
    app().ColorTextoCampo = QColor(0, 0, 0);
    app().ColorCampo = QColor(191, 242, 175);
    app().ColorBoton = QColor(130, 232, 94);
    app().ColorAcento = QColor(0, 128, 0);
    app().ColorBlanco = QColor(255, 255, 255);
    PresentarError w(app());
    EXPECT_EQ(w.Lb[3]->palette().color(QPalette::WindowText), app().ColorTexto);
    EXPECT_EQ(w.LbMsg[4]->palette().color(QPalette::Window), app().ColorCampo);
    EXPECT_EQ(w.Cmp[0]->palette().color(QPalette::Base), app().ColorCampo);
    EXPECT_EQ(w.Cmp[0]->palette().color(QPalette::Text), app().ColorTextoCampo);
    EXPECT_EQ(w.Cm[0]->palette().color(QPalette::Button), app().ColorBoton);
    EXPECT_EQ(w.Label4->palette().color(QPalette::Window), app().ColorAcento);
    EXPECT_EQ(w.Label3->palette().color(QPalette::Window), app().ColorAcento);
    // The first heading is drawn in white, unlike Lb[3], which uses ColorTexto.
    EXPECT_EQ(w.Lb[0]->palette().color(QPalette::WindowText), app().ColorBlanco);
}

// Timer1 runs from construction. Invoking its timeout signal directly flips Im[0] between shown
// and hidden without waiting out the 500 ms interval.
TEST_F(PresentarErrorTest, PictureBlinksAndEscCloses)
{
    PresentarError w(app());
    ASSERT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 500);
    w.show();
    ASSERT_TRUE(w.Im[0]->isVisible());
    QMetaObject::invokeMethod(w.Timer1, "timeout");
    EXPECT_FALSE(w.Im[0]->isVisible());
    QMetaObject::invokeMethod(w.Timer1, "timeout");
    EXPECT_TRUE(w.Im[0]->isVisible());

    // Escape rejects the dialog, hides it and stops the timer.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.Timer1->isActive());
}

TEST_F(PresentarErrorTest, ReportTextIsExact)
{
    PresentarError w(app());
    rellenar(w);
    EXPECT_EQ(w.Mensaje().toUtf8(), QByteArray(kInforme));

    // A report without comment ends with the comment heading and an empty line.
    w.Cmp[0]->clear();
    // With no comment, the report still ends with the comment heading and one CRLF.
    EXPECT_TRUE(w.Mensaje().endsWith(QStringLiteral("\r\nComentario: \r\n")));
}

TEST_F(PresentarErrorTest, MailGoesToTheSupportMailboxAndTheWindowStaysOpen)
{
    // The Soporte key gives the single recipient, and the firm name goes into the subject.
    escribirVroIni(t->folders, "[Fabricante]\r\nSoporte=soporte@example.com\r\n");
    app().NombreEmpresa = QStringLiteral("Asesoría Pérez");
    // The confirmation text is queued with the prompter before the click, which is what makes the
    // prompter accept it when it is shown.
    prompter().expect(QStringLiteral("El mensaje está preparado en su programa de correo."));
    PresentarError w(app());
    rellenar(w);
    w.show();
    // Clicking Cm[1] records the message in t->mail->sent rather than sending anything. The window
    // must still be visible afterwards.
    QTest::mouseClick(w.Cm[1], Qt::LeftButton);
    ASSERT_EQ(t->mail->sent.size(), 1u);
    const MailMessage& m = t->mail->sent.front();
    EXPECT_EQ(m.to, QStringList{QStringLiteral("soporte@example.com")});
    EXPECT_TRUE(m.cc.isEmpty());
    EXPECT_TRUE(m.bcc.isEmpty());
    EXPECT_TRUE(m.attachments.isEmpty());
    EXPECT_EQ(m.subject, QStringLiteral("De Asesoría Pérez (Informar de un problema)"));
    EXPECT_EQ(m.body.toUtf8(), QByteArray(kInforme));
    EXPECT_TRUE(w.isVisible());
}

// With neither the firm name nor VRO.INI set, the subject keeps both spaces around the empty name,
// and the recipient list is empty. OpEMail is called directly, without the button.
TEST_F(PresentarErrorTest, MailWithoutFirmNameOrSupportMailbox)
{
    prompter().expect(QStringLiteral("El mensaje está preparado en su programa de correo."));
    PresentarError w(app());
    w.OpEMail();
    ASSERT_EQ(t->mail->sent.size(), 1u);
    EXPECT_EQ(t->mail->sent.front().subject, QStringLiteral("De  (Informar de un problema)"));
    EXPECT_TRUE(t->mail->sent.front().to.isEmpty());
}

TEST_F(PresentarErrorTest, FailedMailIsReportedNeverAsSent)
{
    // The program's own transport until a desktop hand-off is configured.
    app().setMail(std::make_unique<UnavailableMailTransport>());
    prompter().expect(QStringLiteral("Fallo enviando correo [2]"));
    PresentarError w(app());
    w.OpEMail();
    ASSERT_EQ(prompter().shown().size(), 1u);
    const QString texto = prompter().shown().front().request.text;
    EXPECT_FALSE(texto.contains(QStringLiteral("Envio realizado.")));
    EXPECT_TRUE(texto.contains(QStringLiteral("No hay ningún programa de correo configurado.")));
}

TEST_F(PresentarErrorTest, FaxSheet)
{
    app().NombreEmpresa = QStringLiteral("Asesoría Pérez");
    PresentarError w(app());
    rellenar(w);
    // Writes Error.Txt in the temp folder: a header with the firm name, a fixed recipient and the
    // fixture clock's date, then kInforme and a closing CRLF.
    w.OpFax();
    QFile f(t->folders.tempDir() + QStringLiteral("Error.Txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray esperado = QByteArray(
                                    " \r\n"
                                    " \r\n"
                                    "============================================\r\n"
                                    " \r\n"
                                    "         DE :   Asesoría Pérez\r\n"
                                    " \r\n"
                                    "       PARA :   V R O\r\n"
                                    " \r\n"
                                    "============================================\r\n"
                                    " \r\n"
                                    "Fecha:   15-06-2023\r\n"
                                    " \r\n"
                                    " \r\n"
                                    "ERROR DETECTADO:\r\n"
                                    " \r\n"
                                    " \r\n")
                                + QByteArray(kInforme) + QByteArray("\r\n");
    EXPECT_EQ(f.readAll(), esperado);

    // The sheet is opened for the user.
    const QString ruta = f.fileName();
    // Accepts any of three ways of opening the sheet: a started program that gets the path as an
    // argument, a started program that is the path itself, or an opened URL for the local file.
    bool abierto = false;
    for (const auto& s : t->launcher->starts)
        abierto |= s.arguments.contains(ruta) || s.program == ruta;
    for (const QUrl& u : t->launcher->opened)
        abierto |= u.toLocalFile() == ruta;
    EXPECT_TRUE(abierto);

    // A second sheet replaces the first.
    t->clock->set(QDateTime(QDate(2023, 12, 1), QTime(9, 0)));
    w.OpFax();
    // Closing and reopening makes the read start at the beginning of the rewritten file.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray segundo = f.readAll();
    EXPECT_TRUE(segundo.contains("Fecha:   01-12-2023\r\n"));
    EXPECT_EQ(segundo.size(), esperado.size());
}
