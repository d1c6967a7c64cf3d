/*
 * Tests the mailto link builder, the opening of links, web pages and files through the launcher,
 * the maker's web and mail entries, and the EditSendMail window from field checks to hand-off. The
 * fixture's launcher keeps every URL it is asked to open, and its result flag decides whether
 * opening succeeds. Its mail transport keeps each message handed to it, and its answer decides the
 * outcome. Each expected prompt is registered on the prompter before the call that shows it, and
 * dialog hooks answer modal windows such as the file chooser and the mail window.
 */
#include "foundation/ui/edit_send_mail.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "foundation/rutinas_mail.h"
#include "platform/mail/desktop_mail_transport.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

namespace {

// The parts of a parsed mailto link: the recipient path, the query keys in the order they appear,
// and each key's decoded value.
struct PartesMailto {
    QString para;
    QStringList claves;
    std::map<QString, QString> valores;
};

// What a mail program reads from the link.
PartesMailto Leer(const QString& enlace)
{
    // StrictMode makes a badly encoded link fail isValid. Keys are also kept as a list, so a
    // smuggled duplicate such as a second bcc shows up as an extra key, even though the map keeps
    // only its last value.
    const QUrl url(enlace, QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << enlace.toStdString();
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    PartesMailto p;
    p.para = url.path(QUrl::FullyDecoded);
    for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        p.claves << k;
        p.valores[k] = v;
    }
    return p;
}

// Writes a small file and returns its path. Folder and name are joined with no separator, so the
// folder must already end in one.
QString Fichero(const QString& carpeta, const QString& nombre)
{
    QFile f(carpeta + nombre);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("contenido");
    return carpeta + nombre;
}

// The four query keys that every link must carry, in this order.
const QStringList kClaves{QStringLiteral("cc"), QStringLiteral("bcc"), QStringLiteral("subject"),
                          QStringLiteral("body")};

}  // namespace

TEST(EnlaceMailto, EmptyPartsKeepTheirPlaces)
{
    // Every key appears even when it is empty, and an empty recipient leaves the path empty,
    // giving "mailto:?cc=...".
    EXPECT_EQ(RutinasGen::EnlaceMailto(QStringLiteral("info@example.com"), {}, {}, {}, {}),
              QStringLiteral("mailto:info@example.com?cc=&bcc=&subject=&body="));
    EXPECT_EQ(RutinasGen::EnlaceMailto({}, {}, {}, {}, {}), QStringLiteral("mailto:?cc=&bcc=&subject=&body="));
}

TEST(EnlaceMailto, EveryPartReachesTheMailProgramExactly)
{
    // The second case hides a "?bcc=" in the recipient and an "&bcc=" in the copy. Encoding must
    // keep them inside their own parts, which the kClaves comparison and the per-part checks
    // confirm.
    struct Caso {
        const char *para, *cc, *bcc, *asunto, *cuerpo;
    } const casos[] = {
        {"a@example.com", "", "", "Factura de A & B, S.L.", "Hola"},
        {"x@example.com?bcc=espia@example.com", "c@example.com&bcc=z@example.com", "",
         "50% = mitad?", "#1 ñandú"},
        {"a@example.com,b@example.com", "", "o@example.com", "Año 2023 + IVA",
         "Línea 1\nLínea 2\r\nLínea 3"},
    };
    for (const Caso& c : casos) {
        const QString enlace = RutinasGen::EnlaceMailto(
            QString::fromUtf8(c.para), QString::fromUtf8(c.cc), QString::fromUtf8(c.bcc),
            QString::fromUtf8(c.asunto), QString::fromUtf8(c.cuerpo));
        const PartesMailto p = Leer(enlace);
        EXPECT_EQ(p.claves, kClaves) << enlace.toStdString();
        EXPECT_EQ(p.para, QString::fromUtf8(c.para));
        EXPECT_EQ(p.valores.at(QStringLiteral("cc")), QString::fromUtf8(c.cc));
        EXPECT_EQ(p.valores.at(QStringLiteral("bcc")), QString::fromUtf8(c.bcc));
        EXPECT_EQ(p.valores.at(QStringLiteral("subject")), QString::fromUtf8(c.asunto));
        // Line breaks are expected as CRLF whatever was given: CRLF is first folded to LF, then
        // each LF becomes CRLF. So "Línea 1\nLínea 2\r\nLínea 3" is expected with CRLF after both
        // lines.
        QString cuerpo = QString::fromUtf8(c.cuerpo);
        cuerpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(p.valores.at(QStringLiteral("body")), cuerpo);
    }
    // The exact encoding: "?" becomes %3F, "=" becomes %3D, "&" becomes %26 and a space becomes
    // %20, while "@" stays literal.
    EXPECT_EQ(RutinasGen::EnlaceMailto(QStringLiteral("x@example.com?bcc=y@example.com"), {}, {},
                                       QStringLiteral("A & B"), {}),
              QStringLiteral("mailto:x@example.com%3Fbcc%3Dy@example.com?cc=&bcc=&subject=A%20%26%20B&body="));
}

using CorreoTest = AppTest;

TEST_F(CorreoTest, EnviarCorreoOpensTheLinkWithTheDefaultProgram)
{
    // EnviarCorreo returns 1 once the launcher accepts the link, and 0 when the launcher's result
    // flag is false.
    EXPECT_EQ(RutinasGen::EnviarCorreo(app(), QStringLiteral("cliente@example.com"), {}, {},
                                       QStringLiteral("A & B"), {}),
              1);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_EQ(t->launcher->opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:cliente@example.com?cc=&bcc=&subject=A%20%26%20B&body="));

    t->launcher->result = false;
    EXPECT_EQ(RutinasGen::EnviarCorreo(app(), QStringLiteral("c@example.com"), {}, {}, {}, {}), 0);
}

TEST_F(CorreoTest, AbrirPaginaWeb)
{
    const QString doc = Fichero(t->folders.root(), QStringLiteral("página.pdf"));
    EXPECT_FALSE(RutinasGen::AbrirPaginaWeb(app(), QStringLiteral("  ")));
    EXPECT_TRUE(RutinasGen::AbrirPaginaWeb(app(), QStringLiteral("www.example.com")));
    EXPECT_TRUE(RutinasGen::AbrirPaginaWeb(app(), QStringLiteral("https://example.com/a?b=1")));
    EXPECT_TRUE(RutinasGen::AbrirPaginaWeb(app(), doc));
    ASSERT_EQ(t->launcher->opened.size(), 3u);
    EXPECT_EQ(t->launcher->opened[0], QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_EQ(t->launcher->opened[1], QUrl(QStringLiteral("https://example.com/a?b=1")));
    EXPECT_EQ(t->launcher->opened[2], QUrl::fromLocalFile(doc));

    // When the launcher fails, the prompt names the page and the call returns false.
    t->launcher->result = false;
    prompter().expect(QStringLiteral("No se ha podido acceder a la página www.example.com"),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_FALSE(RutinasGen::AbrirPaginaWeb(app(), QStringLiteral("www.example.com")));
}

TEST_F(CorreoTest, TheMakersWebAndMailOptions)
{
    QFile ini(t->folders.windowsDir() + QStringLiteral("VRO.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Fabricante]\r\nWeb=www.example.com\r\nEmail=info@example.com\r\n");
    ini.close();
    EXPECT_EQ(RutinasGen::WebFabricante(app()), QStringLiteral("www.example.com"));
    EXPECT_EQ(RutinasGen::EmailFabricante(app()), QStringLiteral("info@example.com"));
    EXPECT_TRUE(RutinasGen::AbrirWebFabricante(app()));
    EXPECT_EQ(RutinasGen::EscribirAlFabricante(app()), 1);
    ASSERT_EQ(t->launcher->opened.size(), 2u);
    EXPECT_EQ(t->launcher->opened[0], QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_EQ(t->launcher->opened[1].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:info@example.com?cc=&bcc=&subject=&body="));
}

// ---- The mail window ---------------------------------------------------------------------------

TEST_F(CorreoTest, EnviarChecksEachFieldInOrderAndFocusesIt)
{
    EditSendMail w(app());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Generar E-Mail"));
    EXPECT_EQ(w.CmOp[2]->text(), QStringLiteral(" &Enviar"));
    EXPECT_EQ(w.Lb[2]->text(), QStringLiteral("&M e n s a g e"));

    // Each case fills the fields checked before it with valid text, which proves the check order:
    // address, then subject, then message. Text of blanks only counts as empty, and the failing
    // field takes the focus.
    struct Caso {
        const char *para, *asunto, *mensaje, *aviso;
        QWidget* campo;
    } const casos[] = {
        {"  ", "Factura", "Texto", "Se ha de informar una dirección de E-Mail.", w.Cmp[0]},
        {"a@example.com", "", "Texto", "Se ha de informar el campo Asunto.", w.Cmp[1]},
        {"a@example.com", "Factura", " \n ", "Se ha de informar un mensaje.", w.Cmp2},
    };
    for (const Caso& c : casos) {
        w.Cmp[0]->setText(QString::fromUtf8(c.para));
        w.Cmp[1]->setText(QString::fromUtf8(c.asunto));
        w.Cmp2->setPlainText(QString::fromUtf8(c.mensaje));
        prompter().expect(QString::fromUtf8(c.aviso), MsgAnswer::Ok, QStringLiteral("Información"));
        EXPECT_FALSE(w.OpEnviar());
        EXPECT_EQ(w.focusWidget(), c.campo) << c.aviso;
    }
    EXPECT_TRUE(t->mail->sent.empty());
}

TEST_F(CorreoTest, EnviarHandsTheMessageWithItsAttachmentsInOrder)
{
    const QString f1 = Fichero(t->folders.root(), QStringLiteral("F-0001.pdf"));
    const QString f2 = Fichero(t->folders.root(), QStringLiteral("Anexo ñ.txt"));
    EditSendMail w(app());
    // Both addresses travel as one string in "to", and the transport receives them unsplit. The
    // attachments keep their list order.
    w.Cmp[0]->setText(QStringLiteral("cliente@example.com; otro@example.com"));
    w.Cmp[1]->setText(QStringLiteral("Factura 1/2023"));
    w.Cmp2->setPlainText(QStringLiteral("Adjuntamos la factura.\nUn saludo."));
    w.LsAdj->addItem(f1);
    w.LsAdj->addItem(f2);
    // Nothing has gone out yet: the user sends it from the mail program.
    prompter().expect(QStringLiteral("El mensaje está preparado en su programa de correo. Revíselo y envíelo "
                                     "desde allí."),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    // Clicking the button exercises the window's own wiring. After the hand-off the window stays
    // open and the sending label stays hidden.
    w.show();
    w.CmOp[2]->click();
    ASSERT_EQ(t->mail->sent.size(), 1u);
    const MailMessage& m = t->mail->sent[0];
    EXPECT_EQ(m.to, QStringList{QStringLiteral("cliente@example.com; otro@example.com")});
    EXPECT_EQ(m.subject, QStringLiteral("Factura 1/2023"));
    EXPECT_EQ(m.body, QStringLiteral("Adjuntamos la factura.\nUn saludo."));
    EXPECT_EQ(m.attachments, (QStringList{f1, f2}));
    EXPECT_TRUE(w.isVisible()) << "the window stays open after sending";
    EXPECT_TRUE(w.LbEnvio->isHidden());
}

TEST_F(CorreoTest, AFailedHandOffIsReportedAndNotAsSent)
{
    EditSendMail w(app());
    w.Cmp[0]->setText(QStringLiteral("a@example.com"));
    w.Cmp[1]->setText(QStringLiteral("Factura"));
    w.Cmp2->setPlainText(QStringLiteral("Texto"));

    // A failed hand-off shows the transport's message after a general error line, under the
    // OpEnviar title, and the call returns false.
    t->mail->answer = {false, QStringLiteral("No está instalado el programa xdg-email.")};
    prompter().expect(QStringLiteral("Se ha detectado un error inesperado.\n\nNo está instalado el programa xdg-email."),
                      MsgAnswer::Ok, QStringLiteral("EditSendMail OpEnviar()"));
    EXPECT_FALSE(w.OpEnviar());
    EXPECT_TRUE(w.LbEnvio->isHidden());

    // The missing attachment is caught before the transport is reached: the one message counted as
    // sent is the failed attempt above.
    w.LsAdj->addItem(t->folders.root() + QStringLiteral("borrado.pdf"));
    prompter().expect(QStringLiteral("No existe el fichero adjunto."), MsgAnswer::Ok,
                      QStringLiteral("EditSendMail OpEnviar()"));
    EXPECT_FALSE(w.OpEnviar());
    EXPECT_EQ(t->mail->sent.size(), 1u);
}

TEST_F(CorreoTest, WithoutAMailProgramTheMessageIsSavedReadyToSendAndSaidSo)
{
    // The desktop transport with no mail program at all and a desktop that opens nothing; no
    // database is open, so the message goes to the documents folder.
    auto transporte = std::make_unique<DesktopMailTransport>(
        [this]() -> ProcessLauncher& { return *t->launcher; },
        [this] { return t->folders.tempDir(); });
    // The transport gets the fixture launcher and the test temp folder through callbacks. Clearing
    // the mail client program and failing the launcher leave it only the saving path.
    transporte->setMailClientProgram(QString());
    app().setMail(std::move(transporte));
    t->launcher->result = false;
    // A home of its own: the suite's other processes save their messages into the shared one.
    const QByteArray casa = qgetenv("HOME");
    // The guard restores HOME whenever the test leaves, including after a failed ASSERT. It is
    // declared before the window, so the window is destroyed first.
    const struct Restaurar {
        QByteArray casa;
        ~Restaurar() { qputenv("HOME", casa); }
    } restaurar{casa};
    qputenv("HOME", QFile::encodeName(t->folders.root() + QStringLiteral("casa")));
    // The documents location now resolves under the test root, so the saved .eml files can be
    // counted there.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documentos.startsWith(t->folders.root())) << documentos.toStdString();

    EditSendMail w(app());
    w.Cmp[0]->setText(QStringLiteral("a@example.com"));
    w.Cmp[1]->setText(QStringLiteral("Factura"));
    w.Cmp2->setPlainText(QStringLiteral("Texto"));
    prompter().expect(QStringLiteral("No hay ningún programa de correo configurado en este ordenador."),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    w.show();
    w.CmOp[2]->click();
    // The message is saved, ready to send: nothing is left to do in the window.
    EXPECT_FALSE(w.isVisible());
    // Saving completes the job, so the window closes as accepted instead of staying open as it
    // does after a hand-off.
    EXPECT_EQ(w.result(), QDialog::Accepted);

    prompter().expect(QStringLiteral("No hay ningún programa de correo configurado en este ordenador."),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    // RutinasMail::EnviarMail takes the same fallback as the window, which gives a second prompt
    // and a second .eml file.
    RutinasMail::EnviarMail(app(), {}, {{RutinasMail::ClaseDestinatario::To, {}, QStringLiteral("s@example.com")}},
                            QStringLiteral("Informe"), QStringLiteral("Texto"));

    const QStringList guardados = QDir(documentos).entryList({QStringLiteral("*.eml")}, QDir::Files);
    ASSERT_EQ(guardados.size(), 2) << "one file a message, in the documents folder";
    ASSERT_EQ(prompter().shown().size(), 2u);
    // Each prompt must give the saved file's place in the documents folder. It must never name the
    // private temp folder and never claim that the message was sent.
    for (const auto& s : prompter().shown()) {
        EXPECT_FALSE(s.request.text.contains(QStringLiteral("Envio realizado.")));
        EXPECT_TRUE(s.request.text.contains(documentos + QLatin1Char('/'))) << s.request.text.toStdString();
        EXPECT_FALSE(s.request.text.contains(t->folders.tempDir())) << "never the private temp folder";
    }
}

TEST_F(CorreoTest, AttachmentList)
{
    const QString f1 = Fichero(t->folders.root(), QStringLiteral("uno.pdf"));
    const QString f2 = Fichero(t->folders.root(), QStringLiteral("dos.pdf"));
    const QString f3 = Fichero(t->folders.root(), QStringLiteral("tres.pdf"));
    EditSendMail w(app());

    // With an empty list, Ver only prompts and opens nothing.
    prompter().expect(QStringLiteral("No existe ningún fichero adjunto para visualizar."), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    w.CmVer->click();
    EXPECT_TRUE(t->launcher->opened.empty());

    // The hook checks that the chooser accepts only an existing file and picks f1 in it. The other
    // two files are added to the list directly.
    prompter().onDialog(QStringLiteral("Cmd"), [&](QDialog& d) {
        auto& cmd = static_cast<QFileDialog&>(d);
        EXPECT_EQ(cmd.fileMode(), QFileDialog::ExistingFile);
        cmd.selectFile(f1);
        return int(QDialog::Accepted);
    });
    w.CmOp[1]->click();
    w.LsAdj->addItem(f2);
    w.LsAdj->addItem(f3);
    ASSERT_EQ(w.Adjuntos(), (QStringList{f1, f2, f3}));

    // Without a selection "Ver adjunto ..." opens the first one.
    w.LsAdj->setCurrentRow(-1);
    // With no current row, the first attachment, f1, is opened.
    w.CmVer->click();
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_EQ(t->launcher->opened[0], QUrl::fromLocalFile(f1));

    // Delete removes only the selected entry; Enter opens the selected one.
    w.LsAdj->setCurrentRow(1);
    // Deleting row 1 removes f2; row 1 is then f3, which Return opens.
    QTest::keyClick(w.LsAdj, Qt::Key_Delete);
    EXPECT_EQ(w.Adjuntos(), (QStringList{f1, f3}));
    w.LsAdj->setCurrentRow(1);
    QTest::keyClick(w.LsAdj, Qt::Key_Return);
    ASSERT_EQ(t->launcher->opened.size(), 2u);
    EXPECT_EQ(t->launcher->opened[1], QUrl::fromLocalFile(f3));

    // A file that no longer exists is not opened.
    w.AbrirAdjunto(t->folders.root() + QStringLiteral("no-existe.pdf"));
    // Neither the missing file above nor this blank path is opened, so the count stays at two.
    w.AbrirAdjunto(QStringLiteral("  "));
    EXPECT_EQ(t->launcher->opened.size(), 2u);
}

TEST_F(CorreoTest, EnterMovesOnInTheOneLineFieldsAndStartsALineInTheText)
{
    EditSendMail w(app());
    w.show();
    w.activateWindow();
    // Keys go to the focused widget, so the window must be active before the test starts typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Cmp[0]->setFocus();
    QTest::keyClick(w.Cmp[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.Cmp[1]);
    QTest::keyClick(w.Cmp[1], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.Cmp2);
    QTest::keyClicks(w.Cmp2, "a");
    QTest::keyClick(w.Cmp2, Qt::Key_Return);
    QTest::keyClicks(w.Cmp2, "b");
    EXPECT_EQ(w.Cmp2->toPlainText(), QStringLiteral("a\nb"));
    w.Cmp[1]->setFocus();
    // Up in the subject goes back to the address. Shift+Return there neither closes the window nor
    // sends anything.
    QTest::keyClick(w.Cmp[1], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w.Cmp[0]);
    QTest::keyClick(w.Cmp[0], Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(t->mail->sent.empty());
}

TEST_F(CorreoTest, EditarCorreoFillsTheWindow)
{
    const QString pdf = Fichero(t->folders.root(), QStringLiteral("F-7.pdf"));
    // EditarCorreo opens the window modally. The hook sees the address, the subject, an empty body
    // for the empty argument and the single attachment, then rejects.
    prompter().onDialog(QStringLiteral("EditSendMail"), [&](QDialog& d) {
        auto& w = static_cast<EditSendMail&>(d);
        EXPECT_EQ(w.Cmp[0]->text(), QStringLiteral("c@example.com"));
        EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("Factura 7"));
        EXPECT_TRUE(w.Cmp2->toPlainText().isEmpty());
        EXPECT_EQ(w.Adjuntos(), QStringList{pdf});
        return int(QDialog::Rejected);
    });
    RutinasGen::EditarCorreo(app(), QStringLiteral("c@example.com"), QStringLiteral("Factura 7"), {}, pdf);
    // Exactly one dialog is shown, and it is the mail window.
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("EditSendMail")});
}

TEST(EditSendMailTextos, MailErrorNumbers)
{
    // Numbers without a text, such as 32000 and 32013, give an empty string. The texts for 32007
    // and 32011 are the same ones the failed hand-off test expects.
    EXPECT_EQ(EditSendMail::TextoErrorMail(32000), QString());
    EXPECT_EQ(EditSendMail::TextoErrorMail(32001), QStringLiteral("Proceso cancelado por el usuario."));
    EXPECT_EQ(EditSendMail::TextoErrorMail(32007), QStringLiteral("Se ha detectado un error inesperado."));
    EXPECT_EQ(EditSendMail::TextoErrorMail(32011), QStringLiteral("No existe el fichero adjunto."));
    EXPECT_EQ(EditSendMail::TextoErrorMail(32015),
              QStringLiteral("La descripción o el tipo de destinatario es incorrecto."));
    EXPECT_EQ(EditSendMail::TextoErrorMail(32013), QString());
}
