#pragma once
// Handing a mail to the desktop's mail program (the MailTransport of the program state), with the
// user's own check of the message before it goes. Used to mail the error report; the message
// composition for other callers is CorreoOutlook.

#include <QString>
#include <QStringList>
#include <vector>

class AppState;
struct MailResult;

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

// Sends with the first `numAdjuntos` attachments. Tells the user the outcome: where the message
// waits to be sent (TextoEntregado), or why it could not be handed over.
void EnviarMailMapi(AppState& app, const QStringList& adjuntos,
                    const std::vector<Destinatario>& destinatarios, int numAdjuntos,
                    const QString& asunto, const QString& mensaje);

// Where a message that no mail program takes is saved: the firm's mail folder
// (Asesoria.ParticionEMail), else the user's documents folder, else the home folder.
QString CarpetaCorreo(AppState& app);

// What the user is told once a message has been handed over: it is ready in the mail program,
// or saved in a file (opened with the desktop's program for it, or not, when no mail program is
// set up). Never that it was sent: only the user sends it.
QString TextoEntregado(const MailResult& resultado, bool conAdjuntos);

// The text of a mail result code, followed by " [code]".
QString TextoErrorMapi(int codigo);

// Result codes of the mail layer that the messages above use.
constexpr int MapiCanceladoUsuario = 1;
constexpr int MapiFalloEnvio = 2;

}  // namespace RutinasMail

namespace RutinasGen {

// A new message composed in the user's mail program (to, copy, subject, text and the attachment
// when one is given) and shown there for the user to send. When no mail program can be reached:
// "El programa no puede acceder a su correo electrónico."; when the message could only be saved
// as a file, where it is. Returns true when the message is in the user's hands.
bool CorreoOutlook(AppState& app, const QString& para, const QString& copia, const QString& asunto,
                   const QString& cuerpo, const QString& adjunto = {});

}  // namespace RutinasGen
