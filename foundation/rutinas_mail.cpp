/*
 * Builds mail messages, hands them to the program's mail transport and tells the user how delivery
 * ended. EnviarMail and EnviarMailMapi fill a MailMessage from attachments and typed recipients.
 * CorreoOutlook does the same for one To address, one Cc address and one attachment. Both paths
 * set the message folder through CarpetaCorreo and word the outcome through TextoEntregado. A
 * message the transport does not take is reported with TextoErrorMapi or with a fixed text.
 */
#include "foundation/rutinas_mail.h"

#include "foundation/app_state.h"
#include "platform/core/legacy_error.h"
#include "platform/core/cursor.h"
#include "platform/db/database.h"
#include "platform/mail/mail_transport.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <exception>

namespace RutinasMail {

namespace {
const QString kTitulo = QStringLiteral("Información");
}

void EnviarMail(AppState& app, const QStringList& adjuntos,
                const std::vector<Destinatario>& destinatarios, const QString& asunto,
                const QString& mensaje)
{
    // Every attachment is sent, so the count is the list's size.
    EnviarMailMapi(app, adjuntos, destinatarios, static_cast<int>(adjuntos.size()), asunto,
                   mensaje);
}

void EnviarMailMapi(AppState& app, const QStringList& adjuntos,
                    const std::vector<Destinatario>& destinatarios, int numAdjuntos,
                    const QString& asunto, const QString& mensaje)
{
    MailMessage m;
    m.subject = asunto;
    m.body = mensaje;
    // The count is kept within the list: 5 with three files sends three, and a negative count
    // sends none.
    const int n = std::clamp(numAdjuntos, 0, static_cast<int>(adjuntos.size()));
    for (int i = 0; i < n; ++i)
        m.attachments << adjuntos.at(i);
    for (const Destinatario& d : destinatarios) {
        // Addresses are trimmed and blank ones skipped, so an empty recipient row adds nothing.
        const QString direccion = d.direccion.trimmed();
        if (direccion.isEmpty())
            continue;
        switch (d.clase) {
        case ClaseDestinatario::To: m.to << direccion; break;
        case ClaseDestinatario::Cc: m.cc << direccion; break;
        case ClaseDestinatario::Bcc: m.bcc << direccion; break;
        }
    }

    m.folder = CarpetaCorreo(app);

    MailResult r;
    // A thrown error is shown as the message text and ends the call; the LegacyError handler comes
    // first so its own description is used.
    try {
        r = app.mail().send(m, true);
    } catch (const LegacyError& e) {
        app.prompter().info(e.description(), kTitulo);
        return;
    } catch (const std::exception& e) {
        app.prompter().info(QString::fromLocal8Bit(e.what()), kTitulo);
        return;
    }
    // Taken means the transport accepted the message; the wording then depends on whether a file
    // was saved and opened.
    if (r.taken) {
        app.prompter().info(TextoEntregado(r, !m.attachments.isEmpty()), kTitulo);
        return;
    }
    // Not taken: the send-failure text, followed by the transport's error detail when it gave one.
    QString texto = TextoErrorMapi(MapiFalloEnvio);
    if (!r.error.isEmpty())
        texto += QStringLiteral("\n\n") + r.error;
    app.prompter().info(texto, kTitulo);
}

QString CarpetaCorreo(AppState& app)
{
    QString carpeta;
    // The databases may be the very thing the error report is about: any failure here means the
    // documents folder.
    try {
        // The database is queried only while it is open; an empty or blank value falls through to
        // the documents folder, then to the home folder.
        if (app.BDFacturas && app.BDFacturas->isOpen())
            carpeta = app.BDFacturas
                          ->scalar(QStringLiteral("SELECT ParticionEMail FROM Asesoria WHERE Asesor = 0"))
                          .toString()
                          .trimmed();
    } catch (const std::exception&) {
        carpeta.clear();
    }
    if (carpeta.isEmpty())
        carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath();
    return carpeta;
}

QString TextoEntregado(const MailResult& resultado, bool conAdjuntos)
{
    // No saved file means the message went straight to the mail program.
    if (resultado.savedFile.isEmpty())
        return QStringLiteral("El mensaje está preparado en su programa de correo. Revíselo y envíelo "
                              "desde allí.");
    const QString guardado = (conAdjuntos ? QStringLiteral("El mensaje, con sus ficheros adjuntos, está "
                                                           "guardado y listo para enviar en:\n\n")
                                          : QStringLiteral("El mensaje está guardado y listo para enviar "
                                                           "en:\n\n"))
                             + QDir::toNativeSeparators(resultado.savedFile);
    // Saved and opened gives the path and an instruction to send from the desktop mail program;
    // saved but not opened says no mail program is configured and names the file.
    if (resultado.opened)
        return guardado + QStringLiteral("\n\nSe ha abierto con el programa de correo del escritorio: "
                                         "revíselo y envíelo desde allí.");
    return QStringLiteral("No hay ningún programa de correo configurado en este ordenador.\n\n") + guardado
           + QStringLiteral("\n\nÁbralo con su programa de correo para enviarlo.");
}

QString TextoErrorMapi(int codigo)
{
    const char* t = "";
    switch (codigo) {
    case 1: t = "Cancelado por el usuario"; break;
    case 2: t = "Fallo enviando correo"; break;
    case 3: t = "Fallo conectando al servidor de correo"; break;
    case 4: t = "Disco lleno"; break;
    case 5: t = "Memoria insuficiente"; break;
    case 6: t = "Bloque demasiado pequeño"; break;
    case 8: t = "Demasiadas sesiones abiertas"; break;
    case 9: t = "Demasiados ficheros"; break;
    case 10: t = "Demasiados ficheros adjuntados"; break;
    case 11: t = "Fichero adjunto no encontrado"; break;
    case 12: t = "Fallo en la apertura del fichero adjunto"; break;
    case 13: t = "Fallo adjuntando fichero"; break;
    case 14: t = "Destinatario desconocido"; break;
    case 15: t = "Tipo incorrecto de destinatario"; break;
    case 16: t = "No existen mensajes"; break;
    case 17: t = "Mensaje incorrecto"; break;
    case 18: t = "Texto demasiado largo"; break;
    case 19: t = "Sesión no válida"; break;
    case 20: t = "Tipo no soportado"; break;
    case 21: t = "Destinatario ambiguo"; break;
    case 22: t = "Mensaje en edición"; break;
    case 23: t = "Fallo en la conexión de red"; break;
    case 24: t = "Campos editables incorrectos"; break;
    case 25: t = "Destinatarios incorrectos"; break;
    case 26: t = "No soportado"; break;
    case 998: t = "Parámetro incorrecto"; break;
    case 999: t = "No existe la librería"; break;
    default: break;
    }
    // An unlisted code keeps only its number: 2 gives "Fallo enviando correo [2]", while 7 gives "
    // [7]".
    return QString::fromUtf8(t) + QStringLiteral(" [") + QString::number(codigo)
           + QStringLiteral("]");
}

}  // namespace RutinasMail

namespace RutinasGen {

bool CorreoOutlook(AppState& app, const QString& para, const QString& copia, const QString& asunto,
                   const QString& cuerpo, const QString& adjunto)
{
    MailMessage m;
    // Blank addresses are left out rather than added as empty recipients.
    if (!para.trimmed().isEmpty())
        m.to << para.trimmed();
    if (!copia.trimmed().isEmpty())
        m.cc << copia.trimmed();
    m.subject = asunto;
    m.body = cuerpo;
    if (!adjunto.isEmpty())
        m.attachments << adjunto;
    m.folder = RutinasMail::CarpetaCorreo(app);

    MailResult r;
    {
        // The wait pointer lasts only for the send, so it is gone before any message box below.
        CursorEspera reloj;
        try {
            r = app.mail().send(m, true);
        } catch (const std::exception&) {
            // Any exception counts as a message the transport did not take, so the user gets the
            // one fixed message.
            r = {};
        }
    }
    if (!r.taken) {
        app.prompter().info(QStringLiteral("El programa no puede acceder a su correo electrónico."),
                            QStringLiteral("Información"));
        return false;
    }
    // Shown by the mail program: the user sends it from there. A file nothing opened is named.
    if (!r.savedFile.isEmpty() && !r.opened)
        app.prompter().info(RutinasMail::TextoEntregado(r, !m.attachments.isEmpty()),
                            QStringLiteral("Información"));
    // True whenever the transport took the message, whether or not anything was shown.
    return true;
}

}  // namespace RutinasGen
