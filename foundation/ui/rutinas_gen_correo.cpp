/*
 * Builds `mailto` links and hands them, or web addresses and files, to the app's launcher under
 * the wait cursor; it also fills and shows the mail window. The maker's web and mail addresses are
 * read from the `[Fabricante]` section of the app's ini file and feed the main window's two
 * options.
 */
#include "foundation/ui/rutinas_gen_correo.h"

#include "foundation/app_state.h"
#include "foundation/ui/edit_send_mail.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/cursor.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QUrl>

namespace RutinasGen {

namespace {

// Every byte except unreserved characters and those in `libres` is escaped, and the result is
// ASCII, so `fromLatin1` is exact; "a&b" becomes "a%26b".
QString codificar(const QString& texto, const QByteArray& libres = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(texto, libres));
}

// The order matters: CR LF first collapses to LF and a lone CR becomes LF, so the last step
// doubles nothing; "a\r\nb\rc" becomes "a\r\nb\r\nc".
QString conCrLf(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

}  // namespace

QString EnlaceMailto(const QString& para, const QString& copia, const QString& copiaOculta,
                     const QString& asunto, const QString& cuerpo)
{
    // "@" and the commas that separate addresses keep their meaning; "?", "&", "=", "#" and "%"
    // inside a part are encoded so that no text can add or cut a field.
    const QByteArray direccion = "@,";
    // Every field is always written, even when empty; only `para` = "x@y" gives
    // "mailto:x@y?cc=&bcc=&subject=&body=".
    return QStringLiteral("mailto:") + codificar(para, direccion) + QStringLiteral("?cc=")
           + codificar(copia, direccion) + QStringLiteral("&bcc=")
           + codificar(copiaOculta, direccion) + QStringLiteral("&subject=") + codificar(asunto)
           + QStringLiteral("&body=") + codificar(conCrLf(cuerpo));
}

int EnviarCorreo(AppState& app, const QString& para, const QString& copia,
                 const QString& copiaOculta, const QString& asunto, const QString& cuerpo)
{
    // `StrictMode` rejects a malformed link, and an invalid one returns 0 without reaching the
    // launcher.
    const QUrl url(EnlaceMailto(para, copia, copiaOculta, asunto, cuerpo), QUrl::StrictMode);
    if (!url.isValid())
        return 0;
    Cursor::Espera();
    const bool abierto = app.launcher().openUrl(url);
    Cursor::Normal();
    return abierto ? 1 : 0;
}

bool AbrirPaginaWeb(AppState& app, const QString& direccion)
{
    const QString d = direccion.trimmed();
    if (d.isEmpty())
        return false;
    const QFileInfo fi(d);
    const QUrl url = fi.exists() ? QUrl::fromLocalFile(fi.absoluteFilePath()) : QUrl::fromUserInput(d);
    if (url.isValid() && !url.isEmpty() && app.launcher().openUrl(url))
        return true;
    // The message shows the argument as given, before trimming.
    app.prompter().info(QStringLiteral("No se ha podido acceder a la página ") + direccion,
                        QStringLiteral("Información"));
    return false;
}

void EditarCorreo(AppState& app, const QString& para, const QString& asunto,
                  const QString& mensaje, const QString& adjunto, QWidget* parent)
{
    Cursor::Espera();
    EditSendMail ventana(app, parent);
    // An empty argument skips its field, so whatever the window sets itself stays.
    if (!para.isEmpty())
        ventana.Cmp[0]->setText(para);
    if (!asunto.isEmpty())
        ventana.Cmp[1]->setText(asunto);
    if (!mensaje.isEmpty())
        ventana.Cmp2->setPlainText(mensaje);
    if (!adjunto.isEmpty())
        ventana.LsAdj->addItem(adjunto);
    app.prompter().exec(ventana);
    Cursor::Normal();
}

QString WebFabricante(const AppState& app)
{
    // Trimming means a blank value reaches `AbrirPaginaWeb` as empty and returns false with no
    // message.
    return LeerIni(app, app.FicheroIni, QStringLiteral("Fabricante"), QStringLiteral("Web")).trimmed();
}

QString EmailFabricante(const AppState& app)
{
    return LeerIni(app, app.FicheroIni, QStringLiteral("Fabricante"), QStringLiteral("Email"))
        .trimmed();
}

bool AbrirWebFabricante(AppState& app)
{
    return AbrirPaginaWeb(app, WebFabricante(app));
}

int EscribirAlFabricante(AppState& app)
{
    return EnviarCorreo(app, EmailFabricante(app), {}, {}, {}, {});
}

}  // namespace RutinasGen
