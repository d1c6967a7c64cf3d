#pragma once
// The program's mail transport on the desktop: the message goes to the user's own mail program,
// which shows it ready to send. First through xdg-email (recipients, subject, text and
// attachments as arguments, never through a shell); when that program is missing or refuses the
// message (no mail program set up), as a standard Internet message (.eml) saved in the message's
// folder and opened with the desktop's default program; when nothing opens it, the file stays
// there for the user to send. Nothing is sent directly to a mail server.

#include "platform/mail/mail_transport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class ProcessLauncher;

namespace MimeMail {

// A complete message in Internet format (RFC 5322 with MIME, RFC 2045-2047 and 2231), CR LF line
// ends: UTF-8 text in base64; with attachments a multipart/mixed message whose parts after the
// text are the files, base64 in lines of 76 characters. The message is marked as a draft
// (X-Unsent) so that mail programs open it for sending. Line breaks in the recipients and the
// subject cannot start new header lines. Throws nothing; an attachment that cannot be read is
// reported through `error` and the result is empty.
QByteArray Construir(const MailMessage& mensaje, const QDateTime& fecha, const QByteArray& separador,
                     QString* error = nullptr);

// A header text as it may stand in a header line: as it is when it is short printable ASCII,
// else as RFC 2047 encoded words (UTF-8, base64), folded over several lines.
QByteArray CodificarCabecera(const QString& texto);

// The content type of a file by its name ("application/pdf"); application/octet-stream when
// unknown.
QString TipoContenido(const QString& ruta);

}  // namespace MimeMail

class DesktopMailTransport : public MailTransport {
public:
    // How a run of the mail hand-off program ended.
    struct ClientRun {
        bool started = false;
        bool finished = false;  // false: still running when the wait ended (the mail program it
                                // started keeps it alive), which means the message was taken
        int exitCode = -1;
    };
    using ClientRunner =
        std::function<ClientRun(const QString& program, const QStringList& arguments, int timeoutMs)>;

    // `launcher` opens the saved message; `tempDir` gives the private temp folder (ending in "/",
    // created and checked; it may throw LegacyError), where a message without a folder of its own
    // is saved. Both are asked at each send, so that they follow the program state.
    DesktopMailTransport(std::function<ProcessLauncher&()> launcher,
                         std::function<QString()> tempDir);

    MailResult send(const MailMessage& message, bool showDialog) override;

    // The hand-off program: by default xdg-email when it is on the PATH; "" skips it.
    void setMailClientProgram(const QString& program) { program_ = program; programSet_ = true; }
    void setClientRunner(ClientRunner runner) { runner_ = std::move(runner); }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // The .eml file written by the last send that needed it; "" when none. It is named after the
    // first attachment ("A12.pdf" gives "A12.eml"), else "Mensaje-<date>-<time>.eml", with "-1",
    // "-2"... when the name is taken: an earlier file is never replaced.
    const QString& lastSavedMessage() const { return lastSaved_; }

    // The arguments of xdg-email for a message.
    static QStringList XdgEmailArguments(const MailMessage& message);

    // Runs a program and waits for it at most timeoutMs; a program still running then is left to
    // run on its own (it may be the mail program itself) and is reported as not finished.
    static ClientRun RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs);

private:
    MailResult saveAndOpen(const MailMessage& message, const QString& previousFailure);

    std::function<ProcessLauncher&()> launcher_;
    std::function<QString()> tempDir_;
    ClientRunner runner_ = &DesktopMailTransport::RunAndWait;
    QString program_;
    bool programSet_ = false;
    int timeoutMs_ = 10000;
    QString lastSaved_;
};
