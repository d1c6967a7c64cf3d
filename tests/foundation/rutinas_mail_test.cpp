#include "foundation/rutinas_mail.h"
#include "platform/core/legacy_error.h"
#include "tests/support/test_env.h"

using namespace RutinasMail;

TEST(TextoErrorMapi, TextAndCode)
{
    EXPECT_EQ(TextoErrorMapi(3), QStringLiteral("Fallo conectando al servidor de correo [3]"));
    EXPECT_EQ(TextoErrorMapi(7), QStringLiteral(" [7]"));
    EXPECT_EQ(TextoErrorMapi(19), QStringLiteral("Sesión no válida [19]"));
    EXPECT_EQ(TextoErrorMapi(999), QStringLiteral("No existe la librería [999]"));
    EXPECT_EQ(TextoErrorMapi(27), QStringLiteral(" [27]"));
}

using EnviarMailTest = AppTest;

TEST_F(EnviarMailTest, RecipientsByClassAttachmentsByCount)
{
    prompter().expect(QStringLiteral("Envio realizado."), MsgAnswer::Ok, QStringLiteral("Información"));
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
    ASSERT_EQ(t->mail->sent.size(), 1u);
    const MailMessage& m = t->mail->sent.front();
    EXPECT_EQ(m.to, QStringList{QStringLiteral("uno@example.com")});
    EXPECT_EQ(m.cc, QStringList{QStringLiteral("dos@example.com")});
    EXPECT_EQ(m.bcc, QStringList{QStringLiteral("tres@example.com")});
    EXPECT_EQ(m.attachments, adjuntos.mid(0, 2));
    EXPECT_EQ(m.subject, QStringLiteral("Asunto"));
    EXPECT_EQ(m.body, QStringLiteral("Texto"));

    // EnviarMail attaches them all.
    prompter().expect(QStringLiteral("Envio realizado."));
    EnviarMail(app(), adjuntos, destinatarios, QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_EQ(t->mail->sent.size(), 2u);
    EXPECT_EQ(t->mail->sent.back().attachments, adjuntos);
}

TEST_F(EnviarMailTest, FailuresAreReported)
{
    t->mail->answer = {false, QStringLiteral("El programa de correo no responde.")};
    prompter().expect(QStringLiteral("Fallo enviando correo [2]"));
    EnviarMail(app(), {}, {}, QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(prompter().shown().back().request.text,
              QStringLiteral("Fallo enviando correo [2]\n\nEl programa de correo no responde."));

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
