/*
 * Wraps the registry store for keys and typed values, and checks four registry places for a client
 * entry. It also holds system helpers: the kernel version as "major,minor", C library error texts,
 * the mounted volumes, a TCP reachability test, the split of a certificate's name, and building
 * and showing file error messages. Registry calls go through Clave, which pairs the application's
 * store with a root and a subkey; results are the store's codes, where 0 means done.
 */
#include "foundation/rutinas_prot_utilidades.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"

#include <QSysInfo>
#include <QTcpSocket>
#include <QUrl>
#include <cerrno>
#include <cstring>

namespace RutinasProt {

namespace {
const QString kModulo = QStringLiteral("Rutinas Protección");
constexpr int kEsperaConexionMs = 5000;

// The open-key triple that the reading and writing routines below take.
RutinasImp::ClaveRegistro Clave(AppState& app, RaizRegistro raiz, const QString& subclave)
{
    return {RegistryStore::of(app.locations), raiz, subclave};
}
}  // namespace

// ---- Registry ------------------------------------------------------------------------------

long CrearClaveRegistro(AppState& app, RaizRegistro raiz, const QString& subclave)
{
    return RegistryStore::of(app.locations).createKey(raiz, subclave);
}

long GuardarValorRegistro(AppState& app, RaizRegistro raiz, const QString& subclave, const QString& nombre,
                          const QVariant& valor, int tipo)
{
    return EscribirValorRegistro(Clave(app, raiz, subclave), nombre, tipo, valor);
}

QString LeerClaveRegistro(AppState& app, RaizRegistro raiz, const QString& subclave, const QString& nombre)
{
    QVariant valor;
    // Any non-zero code becomes "", so callers cannot tell a missing key from a value of another
    // type.
    if (LeerValorRegistro(Clave(app, raiz, subclave), nombre, valor) != 0)
        return QString();
    return valor.toString();
}

long EscribirValorRegistro(const RutinasImp::ClaveRegistro& clave, const QString& nombre, int tipo,
                           const QVariant& valor)
{
    return RutinasImp::EscribirValorClave(clave, nombre, tipo, valor);
}

long LeerValorRegistro(const RutinasImp::ClaveRegistro& clave, const QString& nombre, QVariant& valor)
{
    return RutinasImp::ConsultarValorClave(clave, nombre, valor);
}

bool WebView2_Instalado(AppState& app)
{
    // This reader passes through LeerClaveRegistro, which turns a failed read into "".
    return WebView2_Instalado(app, [&app](RaizRegistro raiz, const QString& clave, const QString& nombre) {
        return LeerClaveRegistro(app, raiz, clave, nombre);
    });
}

bool WebView2_Instalado(AppState& app, const LectorRegistro& leer)
{
    const QString cliente = QStringLiteral("{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}");
    const std::pair<RaizRegistro, QString> lugares[] = {
        {RaizRegistro::LocalMachine, QStringLiteral("SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\")},
        {RaizRegistro::CurrentUser, QStringLiteral("Software\\Microsoft\\EdgeUpdate\\Clients\\")},
        {RaizRegistro::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\EdgeUpdate\\Clients\\")},
        {RaizRegistro::CurrentUser, QStringLiteral("Software\\Microsoft\\EdgeUpdate\\Clients\\")},
    };
    try {
        // The first place whose value is not blank ends the search.
        for (const auto& [raiz, clave] : lugares)
            if (!leer(raiz, clave + cliente, QStringLiteral("name")).trimmed().isEmpty())
                return true;
        return false;
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kModulo, QStringLiteral("WebView2_Instalado()"));
        // After a failure is reported, the answer is true, so the caller carries on as if the
        // entry were present.
        return true;
    }
}

// ---- System --------------------------------------------------------------------------------

QString VersionNucleo(const QString& release)
{
    // "6.1.0-18-amd64" splits into "6", "1" and "0-18-amd64", giving "6,1". "6" alone gives "".
    const QStringList partes = release.split(QLatin1Char('.'));
    if (partes.size() < 2)
        return QString();
    bool ok1 = false, ok2 = false;
    QString menor = partes[1];
    int fin = 0;
    while (fin < menor.size() && menor[fin].isDigit())
        ++fin;
    // Only the leading digits of the minor part are kept: "1rc" becomes "1", while "rc" leaves ""
    // and fails the conversion.
    menor.truncate(fin);
    const int mayor = partes[0].toInt(&ok1);
    const int m = menor.toInt(&ok2);
    if (!ok1 || !ok2)
        return QString();
    return QString::number(mayor) + QLatin1Char(',') + QString::number(m);
}

QString VersionWindows()
{
    // The kernel's own release, which no compatibility setting of a program changes.
    return VersionNucleo(QSysInfo::kernelVersion());
}

QString TextoErrorSistema(int numero)
{
    // The C library's own description (not translated, unknown numbers give none).
    const char* texto = numero == 0 ? nullptr : strerrordesc_np(numero);
    if (!texto || !*texto)
        return QStringLiteral("Unknown Error.");
    return QString::fromLocal8Bit(texto).left(256);
}

QString UnidadesLogicas(const AppState& app)
{
    QString lista;
    for (const StorageVolume& v : app.storage().volumes())
        lista += v.rootPath + QChar(0);
    return lista;
}

bool HayConexionInternet(const QString& url)
{
    CursorEspera reloj;
    QUrl u = QUrl::fromUserInput(url);
    // A bare host name is read as an http URL, so it gets port 80.
    if (!u.isValid() || u.host().isEmpty())
        return false;
    // Any scheme other than http, not only https, defaults to 443.
    const int porDefecto = u.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
    QTcpSocket s;
    s.connectToHost(u.host(), static_cast<quint16>(u.port(porDefecto)));
    // This blocks for up to 5000 ms; abort then drops the socket without waiting for it to close.
    const bool conectado = s.waitForConnected(kEsperaConexionMs);
    s.abort();
    return conectado;
}

// ---- Certificates --------------------------------------------------------------------------

void TrocearCertificado(const QString& nombre, QString& identificador, QString& titular)
{
    identificador.clear();
    titular.clear();
    const QString marcaR = QStringLiteral("(R:");
    const QString guion = QStringLiteral(" - ");
    // "NNNNNNNNN TITULAR (R: ID)" gives the holder "TITULAR" and the identifier "ID". When "(R:"
    // starts at or before the tenth character, the holder stays empty.
    if (const qsizetype r = nombre.indexOf(marcaR); r >= 0) {
        // The name starts with the holder's nine-character tax number and a blank.
        if (r > 9)
            titular = nombre.mid(9, r - 9).trimmed();
        identificador = nombre.mid(r + marcaR.size()).remove(QLatin1Char(')')).trimmed();
    } else if (const qsizetype g = nombre.indexOf(guion); g >= 0) {
        titular = nombre.left(g).trimmed();
        identificador = nombre.mid(g + guion.size()).trimmed();
    }
}

// ---- File errors ---------------------------------------------------------------------------

QString TextoErrorFichero(int codigo, const QString& fichero, int errorSistema)
{
    QString texto;
    switch (codigo) {
    case 21: texto = QStringLiteral("La unidad no esta preparada."); break;
    case 45601: texto = QStringLiteral("El fichero '") + fichero + QStringLiteral("' ya está abierto."); break;
    case 45602: texto = QStringLiteral("Error abriendo '") + fichero + QStringLiteral("'."); break;
    case 45603: texto = QStringLiteral("No se puede abrir el fichero."); break;
    case 45604: texto = QStringLiteral("Error de posicionamiento."); break;
    default: texto = QStringLiteral("Unknown error."); break;
    }
    // A non-zero system error adds its number and its text on lines of their own.
    if (errorSistema != 0)
        texto += QStringLiteral("\nError ") + QString::number(errorSistema) + QLatin1Char('\n')
                 + TextoErrorSistema(errorSistema);
    return texto;
}

void PresentarErrorFichero(AppState& app, int codigo, const QString& fichero)
{
    // errno is read at the call, so nothing that sets errno may run between the failing operation
    // and this call.
    PresentarErrorFichero(app, codigo, fichero, errno);
}

void PresentarErrorFichero(AppState& app, int codigo, const QString& fichero, int errorSistema)
{
    // The pointer is reset so that a wait cursor does not stay over the message.
    Cursor::Normal();
    app.prompter().ask({TextoErrorFichero(codigo, fichero, errorSistema), MsgButtons::Ok, MsgIcon::Exclamation,
                        QStringLiteral("Información")});
}

}  // namespace RutinasProt
