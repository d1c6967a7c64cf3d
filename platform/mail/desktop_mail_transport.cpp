/*
 * Turns a MailMessage into an Internet mail file and hands it to the desktop's mail program.
 * send() checks the attachments, then runs the hand-off program through runner_ with the arguments
 * from XdgEmailArguments(). If that program is missing, fails to start or ends with a nonzero
 * code, saveAndOpen() builds the message with MimeMail::Construir, writes it as a new .eml file
 * and asks the launcher to open it. lastSaved_ is cleared at the start of every send, so it only
 * ever names a file written by the latest send.
 */
#include "platform/mail/desktop_mail_transport.h"

#include "platform/core/legacy_error.h"
#include "platform/process/process_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

namespace MimeMail {

namespace {

// MIME requires CR LF line ends throughout; every header and body line here ends with this
// constant.
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// Line breaks and tabs would start new header lines: they become blanks.
QString unaLinea(QString texto)
{
    for (QChar& c : texto)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return texto;
}

// The range is 0x20 to 0x7E, so tabs and any non-ASCII character fail the check; an empty text
// passes it.
bool esAsciiImprimible(const QString& texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Splits base64 into lines of 76 characters. The reserve allows 2 bytes per full line plus 2
// spare: 100 bytes give 136 base64 characters, lines of 76 and 60, 140 bytes in all. An empty
// input gives an empty result.
QByteArray base64EnLineas(const QByteArray& datos)
{
    const QByteArray b = datos.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + kCrLf;
    return out;
}

// The order matters: CR LF pairs become LF first, so the lone-CR step cannot turn them into two
// breaks. "a\r\nb\rc" becomes "a\nb\rc", then "a\nb\nc", then "a\r\nb\r\nc".
QString conCrLf(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

// Each address is made a single line and trimmed, and empty entries are dropped before joining.
QByteArray direcciones(const QStringList& lista)
{
    QStringList limpias;
    for (const QString& d : lista) {
        const QString t = unaLinea(d).trimmed();
        if (!t.isEmpty())
            limpias << t;
    }
    return limpias.join(QStringLiteral(", ")).toUtf8();
}

// Backslashes are doubled before quotes are escaped, so the backslashes added for the quotes are
// not doubled again.
QByteArray entreComillas(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + t.toUtf8() + '"';
}

// The Content-Type and Content-Disposition lines of an attachment (RFC 2231 for a name that is
// not plain ASCII, with an encoded word in "name" for older mail programs).
QByteArray cabecerasAdjunto(const QString& ruta)
{
    const QString nombre = unaLinea(QFileInfo(ruta).fileName());
    QByteArray tipo = "Content-Type: " + TipoContenido(ruta).toLatin1() + ";" + kCrLf + " name=";
    QByteArray disposicion = "Content-Disposition: attachment;" + kCrLf + " filename";
    if (esAsciiImprimible(nombre)) {
        tipo += entreComillas(nombre);
        disposicion += '=' + entreComillas(nombre);
    } else {
        tipo += '"' + CodificarCabecera(nombre) + '"';
        disposicion += "*=UTF-8''" + QUrl::toPercentEncoding(nombre);
    }
    return tipo + kCrLf + disposicion + kCrLf + "Content-Transfer-Encoding: base64" + kCrLf;
}

}  // namespace

// Text already in the short, plain form is returned unchanged. Text containing "=?" is always
// encoded, because a reader would take it as the start of an encoded word. An empty text returns
// empty.
QByteArray CodificarCabecera(const QString& texto)
{
    const QString t = unaLinea(texto);
    if (esAsciiImprimible(t) && t.size() <= 70 && !t.contains(QStringLiteral("=?")))
        return t.toLatin1();

    // Encoded words of at most 45 bytes of text each (60 in base64), never splitting a character.
    QList<QByteArray> palabras;
    QByteArray trozo;
    for (qsizetype i = 0; i < t.size();) {
        // A surrogate pair is taken whole, so its 4 UTF-8 bytes never straddle two words. A lone
        // high surrogate at the end is taken alone.
        const qsizetype n = (t.at(i).isHighSurrogate() && i + 1 < t.size()) ? 2 : 1;
        const QByteArray c = t.mid(i, n).toUtf8();
        // 45 bytes give 60 base64 characters, and with "=?UTF-8?B?" and "?=" a word is 72
        // characters long. For example, 50 "ñ" (2 bytes each) give words of 22, 22 and 6 letters.
        if (trozo.size() + c.size() > 45) {
            palabras << trozo;
            trozo.clear();
        }
        trozo += c;
        i += n;
    }
    if (!trozo.isEmpty() || palabras.isEmpty())
        palabras << trozo;
    QByteArray out;
    for (const QByteArray& p : palabras) {
        if (!out.isEmpty())
            out += kCrLf + ' ';
        out += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return out;
}

QString TipoContenido(const QString& ruta)
{
    // Only the name is matched, so the file's contents are not read and the path need not exist.
    const QMimeType t = QMimeDatabase().mimeTypeForFile(ruta, QMimeDatabase::MatchExtension);
    if (!t.isValid() || t.isDefault())
        return QStringLiteral("application/octet-stream");
    return t.name();
}

QByteArray Construir(const MailMessage& mensaje, const QDateTime& fecha, const QByteArray& separador,
                     QString* error)
{
    // Every attachment is read before any header is written, so a file that cannot be read ends
    // the build with an empty result and no partial message.
    QList<QByteArray> adjuntos;
    for (const QString& ruta : mensaje.attachments) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("No se puede leer el fichero adjunto %1.").arg(ruta);
            return {};
        }
        adjuntos << f.readAll();
    }

    QByteArray m;
    m += "MIME-Version: 1.0" + kCrLf;
    m += "Date: " + fecha.toString(Qt::RFC2822Date).toLatin1() + kCrLf;
    // A new UUID is generated on every call, so two builds of the same message at the same time
    // still differ.
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@localhost>" + kCrLf;
    if (!mensaje.to.isEmpty())
        m += "To: " + direcciones(mensaje.to) + kCrLf;
    if (!mensaje.cc.isEmpty())
        m += "Cc: " + direcciones(mensaje.cc) + kCrLf;
    if (!mensaje.bcc.isEmpty())
        m += "Bcc: " + direcciones(mensaje.bcc) + kCrLf;
    m += "Subject: " + CodificarCabecera(mensaje.subject) + kCrLf;
    m += "X-Unsent: 1" + kCrLf;

    const QByteArray texto = "Content-Type: text/plain; charset=UTF-8" + kCrLf
                             + "Content-Transfer-Encoding: base64" + kCrLf + kCrLf
                             + base64EnLineas(conCrLf(mensaje.body).toUtf8());
    // Without attachments the text part's headers follow the message headers directly and the
    // message is single-part.
    if (adjuntos.isEmpty())
        return m + texto;

    const QByteArray sep = separador.isEmpty()
                               ? "=_Fendral_" + QUuid::createUuid().toByteArray(QUuid::Id128)
                               : separador;
    // The empty line ends the message headers; the next line is only for readers without MIME
    // support.
    m += "Content-Type: multipart/mixed;" + kCrLf + " boundary=\"" + sep + '"' + kCrLf + kCrLf;
    m += "This is a multi-part message in MIME format." + kCrLf;
    m += "--" + sep + kCrLf + texto;
    for (qsizetype i = 0; i < adjuntos.size(); ++i) {
        // The empty line after the part headers starts the base64 body. adjuntos and
        // mensaje.attachments share indexes because every file was read in order and any failure
        // returned early.
        m += "--" + sep + kCrLf + cabecerasAdjunto(mensaje.attachments.at(i)) + kCrLf;
        m += base64EnLineas(adjuntos.at(i));
    }
    // The boundary followed by "--" closes the multipart body.
    m += "--" + sep + "--" + kCrLf;
    return m;
}

}  // namespace MimeMail

// ---------------------------------------------------------------------------------------------

namespace {

// The first line of every error that saveAndOpen reports, followed by the reason.
const QString kNoEntregado =
    QStringLiteral("No se ha podido entregar el mensaje al programa de correo del escritorio.");

}  // namespace

DesktopMailTransport::DesktopMailTransport(std::function<ProcessLauncher&()> launcher,
                                           std::function<QString()> tempDir)
    : launcher_(std::move(launcher)), tempDir_(std::move(tempDir))
{
}

QStringList DesktopMailTransport::XdgEmailArguments(const MailMessage& message)
{
    // --utf8: the texts are UTF-8 whatever the locale of the session.
    QStringList args{QStringLiteral("--utf8")};
    auto direcciones = [&args](const QString& opcion, const QStringList& lista) {
        for (const QString& d : lista) {
            const QString t = d.trimmed();
            if (!t.isEmpty())
                args << opcion << t;
        }
    };
    direcciones(QStringLiteral("--to"), message.to);
    direcciones(QStringLiteral("--cc"), message.cc);
    direcciones(QStringLiteral("--bcc"), message.bcc);
    // xdg-email refuses an empty option value.
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        args << QStringLiteral("--body") << message.body;
    for (const QString& a : message.attachments)
        args << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
    return args;
}

// Returns a default ClientRun (not started) when the program does not start within 5 seconds.
DesktopMailTransport::ClientRun DesktopMailTransport::RunAndWait(const QString& program,
                                                                 const QStringList& arguments,
                                                                 int timeoutMs)
{
    auto* p = new QProcess;
    p->setProgram(program);
    p->setArguments(arguments);
    // A mail program started in the foreground would block on full pipes that nobody reads.
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(5000)) {
        delete p;
        return {};
    }
    if (p->waitForFinished(timeoutMs)) {
        // A crash counts as finished with code -1, which send() treats as a refusal.
        ClientRun r{true, true, p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1};
        delete p;
        return r;
    }
    // Deleting the QProcess would kill the mail program the user is now writing in.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // Started but not finished: send() counts the message as taken.
    return {true, false, -1};
}

MailResult DesktopMailTransport::send(const MailMessage& message, bool /*showDialog*/)
{
    // The mail program always shows the message: the user sends it from there.
    lastSaved_.clear();
    // A missing attachment ends the send at once, with no hand-off and no saved file.
    for (const QString& a : message.attachments) {
        const QFileInfo fi(a);
        if (!fi.isFile() || !fi.isReadable())
            return {false, QStringLiteral("No existe el fichero adjunto %1.").arg(a)};
    }

    // programSet_ separates an explicit "" (skip the hand-off) from the default lookup on the
    // PATH.
    const QString program = programSet_
                                ? program_
                                : QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    QString fallo;
    if (program.isEmpty()) {
        fallo = QStringLiteral("No está instalado el programa xdg-email.");
    } else {
        const ClientRun r = runner_(program, XdgEmailArguments(message), timeoutMs_);
        if (r.started && (!r.finished || r.exitCode == 0))
            return {true, {}, {}, false};
        // The reason is passed on and appears in any error from saving.
        fallo = r.started ? QStringLiteral("%1 ha terminado con el código %2.")
                                .arg(QFileInfo(program).fileName())
                                .arg(r.exitCode)
                          : QStringLiteral("No se ha podido iniciar %1.").arg(program);
    }
    return saveAndOpen(message, fallo);
}

MailResult DesktopMailTransport::saveAndOpen(const MailMessage& message,
                                             const QString& previousFailure)
{
    const QString cabecera = kNoEntregado + QLatin1Char('\n') + previousFailure;
    // Without a folder of its own the message goes to tempDir_. A LegacyError thrown there becomes
    // the error text; the folder is not created here.
    QString carpeta = message.folder.trimmed();
    if (carpeta.isEmpty()) {
        try {
            carpeta = tempDir_();
        } catch (const LegacyError& e) {
            return {false, cabecera + QLatin1Char('\n') + e.description()};
        }
    } else if (!QDir().mkpath(carpeta)) {
        return {false, cabecera + QLatin1Char('\n')
                           + QStringLiteral("No se puede crear la carpeta %1.").arg(carpeta)};
    }
    // If tempDir_ returns "", no slash is added and the name stays relative to the working
    // directory.
    if (!carpeta.isEmpty() && !carpeta.endsWith(QLatin1Char('/')))
        carpeta += QLatin1Char('/');

    QString error;
    const QByteArray datos = MimeMail::Construir(message, QDateTime::currentDateTime(), {}, &error);
    if (datos.isEmpty())
        return {false, cabecera + QLatin1Char('\n') + error};

    // completeBaseName drops only the last suffix: "A12.tar.gz" gives "A12.tar".
    const QString nombre = message.attachments.isEmpty()
                               ? QString()
                               : QFileInfo(message.attachments.first()).completeBaseName();
    const QString base =
        carpeta
        + (nombre.isEmpty() ? QStringLiteral("Mensaje-")
                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
                            : nombre);
    QFile f;
    // NewOnly fails when the name exists, so base, base-1 up to base-999 are tried in turn; the
    // file is created readable and writable by its owner only.
    for (int n = 0; n < 1000; ++n) {
        f.setFileName(base + (n ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".eml"));
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            break;
        if (!f.exists())
            break;  // not a name clash: the folder cannot be written
    }
    // A short write or a failed flush counts as failure. The path reported is the last name tried.
    if (!f.isOpen() || f.write(datos) != datos.size() || !f.flush()) {
        const QString ruta = f.fileName();
        f.close();
        if (f.exists())
            f.remove();
        return {false, cabecera + QLatin1Char('\n')
                           + QStringLiteral("No se ha podido guardar el mensaje en %1.").arg(ruta)};
    }
    f.close();
    // lastSaved_ is set only once the whole message has been written.
    lastSaved_ = f.fileName();

    // Nothing opens it: no mail program is set up. The file waits for the user all the same.
    const bool abierto = launcher_().openUrl(QUrl::fromLocalFile(lastSaved_));
    // taken is true even when nothing opened the file, since the saved message is ready to send.
    return {true, {}, lastSaved_, abierto};
}
