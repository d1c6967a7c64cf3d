/*
 * Tests the mail routines against two doubles from the test environment. The mail transport double
 * records each composed MailMessage in t->mail->sent and answers with t->mail->answer. The
 * prompter double's expect() calls set up the notices each test awaits. The tests check the
 * error-code texts, how recipients are sorted and trimmed, how many attachments go, and what the
 * user is told on success and on failure. They also check which folder a message is written to,
 * and TextoEntregado on its own as a function of a MailResult.
 */
#include "foundation/rutinas_mail.h"
#include "platform/core/legacy_error.h"
#include "platform/mail/mail_transport.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <QStandardPaths>

using namespace RutinasMail;

// The result is the code's text, a space and the code in brackets, so a code whose text is empty,
// as 7 and 27 here, yields only " [7]" or " [27]".
TEST(TextoErrorMapi, TextAndCode)
{
    EXPECT_EQ(TextoErrorMapi(3), QStringLiteral("Fallo conectando al servidor de correo [3]"));
    EXPECT_EQ(TextoErrorMapi(7), QStringLiteral(" [7]"));
    EXPECT_EQ(TextoErrorMapi(19), QStringLiteral("Sesión no válida [19]"));
    EXPECT_EQ(TextoErrorMapi(999), QStringLiteral("No existe la librería [999]"));
    EXPECT_EQ(TextoErrorMapi(27), QStringLiteral(" [27]"));
}

using EnviarMailTest = AppTest;

// EnviarMailMapi takes a count of attachments: with 2 and three paths, only the first two go.
// Recipients are sorted into to, cc and bcc by their class, and each address is trimmed. The
// fourth recipient has a name but only blanks as its address, so it is dropped and does not reach
// m.to.
TEST_F(EnviarMailTest, RecipientsByClassAttachmentsByCount)
{
    const QString preparado =
        QStringLiteral("El mensaje está preparado en su programa de correo. Revíselo y envíelo desde allí.");
    // The success notice is awaited once, titled Información and answered Ok, before the call that
    // shows it.
    prompter().expect(preparado, MsgAnswer::Ok, QStringLiteral("Información"));
    const QStringList adjuntos{QStringLiteral("/tmp/a.pdf"), QStringLiteral("/tmp/b.pdf"),
                               QStringLiteral("/tmp/c.pdf")};
    const std::vector<Destinatario> destinatarios{
        {ClaseDestinatario::To, QStringLiteral("Uno"), QStringLiteral("uno@example.com")},
        {ClaseDestinatario::Cc, {}, QStringLiteral(" dos@example.com ")},
        {ClaseDestinatario::Bcc, {}, QStringLiteral("tres@example.com")},
        {ClaseDestinatario::To, QStringLiteral("Sin dirección"), QStringLiteral("  ")},
    };
    EnviarMailMapi(app(), adjuntos, destinatarios, 2, QStringLiteral("Asunto"),
                   QStringLiteral("Texto"));
    // One call composes exactly one message in the transport double.
    ASSERT_EQ(t->mail->sent.size(), 1u);
    const MailMessage& m = t->mail->sent.front();
    EXPECT_EQ(m.to, QStringList{QStringLiteral("uno@example.com")});
    EXPECT_EQ(m.cc, QStringList{QStringLiteral("dos@example.com")});
    EXPECT_EQ(m.bcc, QStringList{QStringLiteral("tres@example.com")});
    EXPECT_EQ(m.attachments, adjuntos.mid(0, 2));
    EXPECT_EQ(m.subject, QStringLiteral("Asunto"));
    EXPECT_EQ(m.body, QStringLiteral("Texto"));

    // EnviarMail attaches them all.
    prompter().expect(preparado);
    // EnviarMail has no count argument, so the second recorded message carries all three paths
    // unchanged.
    EnviarMail(app(), adjuntos, destinatarios, QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_EQ(t->mail->sent.size(), 2u);
    EXPECT_EQ(t->mail->sent.back().attachments, adjuntos);
}

// A transport answer of false makes EnviarMail show the text built for code 2, then a blank line,
// then the transport's own error text. An exception thrown by send() is caught and its text is
// shown to the user, so it does not escape the test.
TEST_F(EnviarMailTest, FailuresAreReported)
{
    t->mail->answer = {false, QStringLiteral("El programa de correo no responde.")};
    prompter().expect(QStringLiteral("Fallo enviando correo [2]"));
    EnviarMail(app(), {}, {}, QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(prompter().shown().back().request.text,
              QStringLiteral("Fallo enviando correo [2]\n\nEl programa de correo no responde."));

    // A transport double whose send() always throws LegacyError, to drive the exception path.
    class Rompe : public MailTransport {
    public:
        MailResult send(const MailMessage&, bool) override
        {
            throw LegacyError(75, QStringLiteral("Error de acceso a ruta o archivo"));
        }
    };
    app().setMail(std::make_unique<Rompe>());
    prompter().expect(QStringLiteral("Error de acceso a ruta o archivo"));
    EnviarMail(app(), {}, {}, QStringLiteral("A"), QStringLiteral("B"));
}

// CorreoOutlook takes the To and CC addresses, the subject, the body and an optional single
// attachment path. An empty CC or attachment leaves that list empty rather than holding a blank
// entry. When the transport succeeds, nothing is shown. When it fails, the user gets a general
// notice that the program cannot reach their mail.
TEST_F(EnviarMailTest, CorreoOutlookComposesInTheMailProgramForTheUserToSend)
{
    RutinasGen::CorreoOutlook(app(), QStringLiteral("cliente@example.com"), QStringLiteral("copia@example.com"),
                              QStringLiteral("Modelo 303"), QStringLiteral("Adjunto el modelo."),
                              QStringLiteral("/tmp/303.pdf"));
    RutinasGen::CorreoOutlook(app(), QStringLiteral("otro@example.com"), {}, QStringLiteral("Aviso"), {});
    ASSERT_EQ(t->mail->sent.size(), 2u);
    const MailMessage& m = t->mail->sent[0];
    EXPECT_EQ(m.to, QStringList{QStringLiteral("cliente@example.com")});
    EXPECT_EQ(m.cc, QStringList{QStringLiteral("copia@example.com")});
    EXPECT_TRUE(m.bcc.isEmpty());
    EXPECT_EQ(m.subject, QStringLiteral("Modelo 303"));
    EXPECT_EQ(m.body, QStringLiteral("Adjunto el modelo."));
    EXPECT_EQ(m.attachments, QStringList{QStringLiteral("/tmp/303.pdf")});
    EXPECT_TRUE(t->mail->sent[1].attachments.isEmpty());
    EXPECT_TRUE(t->mail->sent[1].cc.isEmpty());
    EXPECT_TRUE(prompter().shown().empty()) << "the mail program shows the message; nothing to add";

    t->mail->answer = {false, QStringLiteral("No está instalado el programa xdg-email.")};
    prompter().expect(QStringLiteral("El programa no puede acceder a su correo electrónico."), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    RutinasGen::CorreoOutlook(app(), QStringLiteral("a@example.com"), {}, QStringLiteral("A"), QStringLiteral("B"));
}

// CarpetaCorreo takes ParticionEMail from the Asesoria table and trims it. It falls back to the
// writable documents location when no database is open, when the trimmed value is empty, or when
// the table is missing. The rebuilt table has no Nombre column and still works, so only Asesor and
// ParticionEMail are read.
TEST_F(EnviarMailTest, MessagesGoToTheFirmsMailFolderElseTheDocumentsFolder)
{
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(CarpetaCorreo(app()), documentos);  // no database open

    bd_fixture::AbrirDatos(app(), t->folders.root());
    app().BDFacturas->execute(QStringLiteral("INSERT INTO Asesoria (Asesor, Nombre, ParticionEMail) VALUES (0, 'A', ' ')"));
    EXPECT_EQ(CarpetaCorreo(app()), documentos);
    app().BDFacturas->execute(QStringLiteral("UPDATE Asesoria SET ParticionEMail = ' /srv/correo '"));
    EXPECT_EQ(CarpetaCorreo(app()), QStringLiteral("/srv/correo"));
    // Dropping the table makes the read fail, and that failure falls back to the documents folder
    // instead of raising.
    app().BDFacturas->execute(QStringLiteral("DROP TABLE Asesoria"));
    EXPECT_EQ(CarpetaCorreo(app()), documentos);
    app().BDFacturas->execute(QStringLiteral("CREATE TABLE Asesoria (Asesor INTEGER, ParticionEMail TEXT)"));
    app().BDFacturas->execute(QStringLiteral("INSERT INTO Asesoria VALUES (0, '/srv/correo')"));

    // Only EnviarMail shows a notice here; CorreoOutlook succeeds and shows none. Both pass the
    // folder to the transport in MailMessage::folder.
    prompter().expect(QStringLiteral("preparado"));
    EnviarMail(app(), {}, {}, QStringLiteral("A"), QStringLiteral("B"));
    RutinasGen::CorreoOutlook(app(), QStringLiteral("a@example.com"), {}, QStringLiteral("A"), {});
    ASSERT_EQ(t->mail->sent.size(), 2u);
    EXPECT_EQ(t->mail->sent[0].folder, QStringLiteral("/srv/correo"));
    EXPECT_EQ(t->mail->sent[1].folder, QStringLiteral("/srv/correo"));
}

// With an empty path, the notice says the message is ready in the mail program. With a path and
// the last flag true, it gives the path and says the desktop mail program opened it. With a path
// and the flag false, it first says that no mail program is configured. The attachments argument
// only adds the phrase about attached files.
TEST(TextoEntregado, NeverSaysSentAndSaysWhereTheMessageWaits)
{
    // One row per expected notice. The text is written as UTF-8 with accented characters, so it is
    // decoded with fromUtf8 before the comparison.
    struct Caso {
        MailResult r;
        bool adjuntos;
        const char* texto;
    } const casos[] = {
        {{true, {}, {}, false}, true,
         "El mensaje está preparado en su programa de correo. Revíselo y envíelo desde allí."},
        {{true, {}, QStringLiteral("/srv/correo/A12.eml"), true}, true,
         "El mensaje, con sus ficheros adjuntos, está guardado y listo para enviar en:\n\n/srv/correo/A12.eml\n\n"
         "Se ha abierto con el programa de correo del escritorio: revíselo y envíelo desde allí."},
        {{true, {}, QStringLiteral("/srv/correo/A12.eml"), false}, true,
         "No hay ningún programa de correo configurado en este ordenador.\n\nEl mensaje, con sus ficheros "
         "adjuntos, está guardado y listo para enviar en:\n\n/srv/correo/A12.eml\n\nÁbralo con su programa de "
         "correo para enviarlo."},
        {{true, {}, QStringLiteral("/home/u/Documentos/Mensaje-20230615-100000.eml"), false}, false,
         "No hay ningún programa de correo configurado en este ordenador.\n\nEl mensaje está guardado y listo "
         "para enviar en:\n\n/home/u/Documentos/Mensaje-20230615-100000.eml\n\nÁbralo con su programa de correo "
         "para enviarlo."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoEntregado(c.r, c.adjuntos), QString::fromUtf8(c.texto));
}
