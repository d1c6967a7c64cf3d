// The invoice file reaches the mail window with the client's e-mail, the firm's name and the file.

#include "invoicing/ui/correo_factura.h"

#include "foundation/ui/edit_send_mail.h"
#include "platform/mail/desktop_mail_transport.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Fixture whose Factura call builds the firm and invoice that both tests send by mail through
// RutinasImp::EnviarFacturaEMail.
class CorreoFacturaTest : public AppTest {
protected:
    // Invoice A-12 of a firm whose mail folder is `carpeta`.
    void Factura(const QString& carpeta)
    {
        // The data folder must exist before AbrirFacturas opens the invoice database inside it, so
        // these two steps keep this order.
        bd_fixture::CrearDatos(app(), t->folders.root() + QStringLiteral("datos/"));
        app().BDFacturas = std::make_shared<Database>(bd_fixture::AbrirFacturas(app()));
        app().PathAplicacion = SourceDir() + QStringLiteral("/data/programa/");
        // The folder is bound as a parameter into ParticionEMail of firm 0, so each test chooses
        // where the PDF and any saved message land, e.g. carpeta + "/A12.pdf".
        app().BDFacturas->execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, ParticionEMail, MostrarCantidad) "
                                                 "VALUES (0, 'Asesoría', ?, 'No')"),
                                  {carpeta});
        // This Email is the address the mail window and the saved message must show as the
        // recipient.
        app().BDFacturas->execute(QStringLiteral("INSERT INTO Cabeceras (Asesor, CanalFactura, NumeroFactura, Email) "
                                                 "VALUES (0, 'A', 12, 'ana@example.com')"));
        app().BDFacturas->execute(QStringLiteral("INSERT INTO Lineas (Asesor, CanalFactura, NumeroFactura, FechaLinea, "
                                                 "DescripcionConcepto, ImporteConcepto) "
                                                 "VALUES (0, 'A', 12, '2023-06-30', 'Servicio', 10000)"));
    }
};

TEST_F(CorreoFacturaTest, YesOpensTheMailWindowWithTheInvoiceFile)
{
    const QString carpeta = t->folders.root() + QStringLiteral("correo");
    Factura(carpeta);
    QStringList visto;
    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
    // Reads the window's boxes in order (address, firm name, body, attachments) and returns 0, so
    // nothing is sent.
    prompter().onDialog(QStringLiteral("EditSendMail"), [&](QDialog& d) {
        auto& w = static_cast<EditSendMail&>(d);
        visto << w.Cmp[0]->text() << w.Cmp[1]->text() << w.Cmp2->toPlainText() << w.Adjuntos();
        return 0;
    });
    RutinasImp::EnviarFacturaEMail(app(), QStringLiteral("A"), 12);
    // The firm's Nombre comes from Asesoria, the body starts empty, and the PDF is named after
    // series and number: "A" and 12 give A12.pdf.
    EXPECT_EQ(visto, (QStringList{QStringLiteral("ana@example.com"), QStringLiteral("Asesoría"), QString(),
                                  carpeta + QStringLiteral("/A12.pdf")}));
}

TEST_F(CorreoFacturaTest, WithoutAMailProgramTheMessageWaitsInTheMailFolderWithTheInvoice)
{
    const QString carpeta = t->folders.root() + QStringLiteral("correo");
    Factura(carpeta);
    // The transport asks the test's launcher and temp folder through callbacks, so the test can
    // change both after it is built.
    auto transporte = std::make_unique<DesktopMailTransport>(
        [this]() -> ProcessLauncher& { return *t->launcher; }, [this] { return t->folders.tempDir(); });
    transporte->setMailClientProgram(QStringLiteral("/usr/bin/xdg-email"));
    // The runner stands in for starting the mail client, so no process is launched and the result
    // is fixed.
    transporte->setClientRunner([](const QString&, const QStringList&, int) {
        return DesktopMailTransport::ClientRun{true, true, 3};  // xdg-email: no mail program found
    });
    app().setMail(std::move(transporte));
    t->launcher->result = false;  // and nothing opens a saved message

    prompter().expect(QStringLiteral("¿Desea generar el E-Mail ahora?"), MsgAnswer::Yes);
    prompter().onDialog(QStringLiteral("EditSendMail"), [&](QDialog& d) {
        auto& w = static_cast<EditSendMail&>(d);
        w.Cmp2->setPlainText(QStringLiteral("Adjuntamos la factura."));
        // The body is typed first so the saved message has content; the click leads to the failed
        // client run, which the expectations below cover.
        w.CmOp[2]->click();
        return 0;
    });
    const QString eml = carpeta + QStringLiteral("/A12.eml");
    // Only this plain notice is expected, naming the .eml path inside the firm's mail folder.
    prompter().expect(QStringLiteral("No hay ningún programa de correo configurado en este ordenador.\n\n"
                                     "El mensaje, con sus ficheros adjuntos, está guardado y listo para enviar en:\n\n")
                          + eml + QStringLiteral("\n\nÁbralo con su programa de correo para enviarlo."),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    RutinasImp::EnviarFacturaEMail(app(), QStringLiteral("A"), 12);

    // One plain message, no error report; the message holds the invoice's PDF.
    ASSERT_EQ(prompter().shown().size(), 2u);
    // The client program's path must not reach the user's text.
    EXPECT_FALSE(prompter().shown().back().request.text.contains(QStringLiteral("xdg-email")));
    QFile f(eml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray mensaje = f.readAll();
    EXPECT_TRUE(mensaje.contains("To: ana@example.com"));
    EXPECT_TRUE(mensaje.contains("X-Unsent: 1"));
    EXPECT_TRUE(mensaje.contains("application/pdf"));
    EXPECT_TRUE(mensaje.contains("filename=\"A12.pdf\""));
    // The message is written only to the mail folder, so the temp folder holds no .eml.
    EXPECT_TRUE(QDir(t->folders.tempDir()).entryList({QStringLiteral("*.eml")}).isEmpty());
}

}  // namespace
