#pragma once
// Sending a mail through the desktop's mail program (the MailTransport of the program state), with
// the user's own check of the message before it goes. Used to mail the error report.

#include <QString>
#include <QStringList>
#include <vector>

class AppState;

namespace RutinasMail {

enum class ClaseDestinatario { To = 1, Cc = 2, Bcc = 3 };

struct Destinatario {
    ClaseDestinatario clase = ClaseDestinatario::To;
    QString nombre;
    QString direccion;
};

// Sends with every attachment given (full paths).
void EnviarMail(AppState& app, const QStringList& adjuntos,
                const std::vector<Destinatario>& destinatarios, const QString& asunto,
                const QString& mensaje);

// Sends with the first `numAdjuntos` attachments. Tells the user the outcome: "Envio realizado."
// when the mail program has taken the message, else why not.
void EnviarMailMapi(AppState& app, const QStringList& adjuntos,
                    const std::vector<Destinatario>& destinatarios, int numAdjuntos,
                    const QString& asunto, const QString& mensaje);

// The text of a mail result code, followed by " [code]".
QString TextoErrorMapi(int codigo);

// Result codes of the mail layer that the messages above use.
constexpr int MapiCanceladoUsuario = 1;
constexpr int MapiFalloEnvio = 2;

}  // namespace RutinasMail
