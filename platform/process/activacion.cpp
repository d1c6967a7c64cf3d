/*
 * Lets one running copy of a program bring another to the front through a local socket whose file
 * name encodes the window title, case-folded. A Servidor claims that name with escuchar(). It
 * first makes sure nobody answers there and removes any stale socket file, then emits
 * activacionPedida() for each request line a client sends. Activar() first tries the exact name
 * from RutaSocket(). If that fails, it lists the folder's title-named sockets in name order and
 * asks the first whose decoded title begins with the folded search. Both sides must use the same
 * folder and RutaSocket() so that they meet.
 */
#include "platform/process/activacion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace Activacion {

namespace {

const QByteArray kPeticion = QByteArrayLiteral("ACTIVAR\n");
const QString kPrefijoTitulo = QStringLiteral("t-");
const QString kPrefijoResumen = QStringLiteral("h-");
constexpr int kEsperaConexionMs = 500;
// sun_path holds 108 bytes with its final zero.
constexpr int kLongitudMaxima = 107;

// URL-safe Base64 without padding keeps '/' and '=' out of the name, so an encoded title is always
// a single path component.
const QByteArray::Base64Options kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString Normalizar(const QString& carpeta)
{
    // Adds the separator only when it is missing: "/tmp/x" becomes "/tmp/x/", and "/tmp/x/" stays
    // as it is.
    return carpeta.endsWith(QLatin1Char('/')) ? carpeta : carpeta + QLatin1Char('/');
}

// Case is ignored when titles are compared, so the socket name is made from the folded title.
QString NombrePorTitulo(const QString& titulo)
{
    return kPrefijoTitulo + QString::fromLatin1(titulo.toCaseFolded().toUtf8().toBase64(kBase64));
}

// A SHA-256 digest is 32 bytes, which is 43 characters in this Base64, so the name is always 45
// characters whatever the title's length. It cannot be turned back into the title, so the prefix
// search in Activar never matches it.
QString NombrePorResumen(const QString& titulo)
{
    return kPrefijoResumen
           + QString::fromLatin1(QCryptographicHash::hash(titulo.toCaseFolded().toUtf8(),
                                                          QCryptographicHash::Sha256)
                                     .toBase64(kBase64));
}

// Gives the folded title kept in a "t-" name. Names with any other prefix, and text that fails to
// decode, give an empty string, which Activar skips.
QString TituloDeNombre(const QString& nombre)
{
    if (!nombre.startsWith(kPrefijoTitulo))
        return {};
    const auto r = QByteArray::fromBase64Encoding(nombre.mid(kPrefijoTitulo.size()).toLatin1(),
                                                  kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    return r ? QString::fromUtf8(*r) : QString();
}

// Reports whether the connection was made, not whether the server read the line. A write still
// pending when the wait ends still counts as reaching the program.
bool Pedir(const QString& ruta)
{
    QLocalSocket s;
    s.connectToServer(ruta, QIODevice::WriteOnly);
    if (!s.waitForConnected(kEsperaConexionMs))
        return false;
    s.write(kPeticion);
    s.waitForBytesWritten(kEsperaConexionMs);
    s.disconnectFromServer();
    return true;
}

// A connection that succeeds means a live server owns the path. abort() then drops it without
// sending anything, so that server's reader sees no request line and emits nothing.
bool HayQuienEscuche(const QString& ruta)
{
    QLocalSocket s;
    s.connectToServer(ruta, QIODevice::ReadOnly);
    const bool conectado = s.waitForConnected(kEsperaConexionMs);
    s.abort();
    return conectado;
}

}  // namespace

QString CarpetaSockets(const QString& carpetaTemporal)
{
    return Normalizar(carpetaTemporal) + QStringLiteral("ventanas/");
}

QString RutaSocket(const QString& carpeta, const QString& titulo)
{
    const QString ruta = Normalizar(carpeta) + NombrePorTitulo(titulo);
    // The limit applies to the encoded bytes of the path, not to its characters, so non-ASCII
    // titles reach it sooner.
    if (QFile::encodeName(ruta).size() <= kLongitudMaxima)
        return ruta;
    return Normalizar(carpeta) + NombrePorResumen(titulo);
}

bool Activar(const QString& carpeta, const QString& titulo)
{
    if (titulo.isEmpty() || !QFileInfo(carpeta).isDir())
        return false;
    if (Pedir(RutaSocket(carpeta, titulo)))
        return true;
    // Stored names hold folded titles, so folding the search too makes startsWith a
    // case-insensitive prefix match.
    const QString buscado = titulo.toCaseFolded();
    const QStringList nombres =
        QDir(carpeta).entryList({kPrefijoTitulo + QLatin1Char('*')}, QDir::System | QDir::Files, QDir::Name);
    for (const QString& nombre : nombres) {
        const QString otro = TituloDeNombre(nombre);
        if (!otro.isEmpty() && otro.startsWith(buscado) && Pedir(Normalizar(carpeta) + nombre))
            return true;
    }
    return false;
}

Servidor::Servidor(QObject* parent) : QObject(parent) {}

Servidor::~Servidor() { cerrar(); }

bool Servidor::escuchar(const QString& carpeta, const QString& titulo)
{
    // Dropping any previous socket first lets escuchar() be called again with another title.
    cerrar();
    if (titulo.isEmpty())
        return false;
    if (!QFileInfo(carpeta).isDir()) {
        // Only the last level: the temp folder itself is made, private, by its owner.
        if (!QDir().mkdir(carpeta))
            return false;
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                           | QFileDevice::ExeOwner);
    }
    const QString ruta = RutaSocket(carpeta, titulo);
    // A copy that still answers keeps the name. Removing the socket here would cut that copy off
    // from later requests.
    if (HayQuienEscuche(ruta))
        return false;
    // Nobody answers: what is there was left by a copy that did not end cleanly.
    QLocalServer::removeServer(ruta);
    servidor_ = new QLocalServer(this);
    // Limits connections to the user who owns the socket.
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(servidor_, &QLocalServer::newConnection, this, &Servidor::atender);
    if (!servidor_->listen(ruta)) {
        delete servidor_;
        servidor_ = nullptr;
        return false;
    }
    return true;
}

bool Servidor::escuchando() const { return servidor_ && servidor_->isListening(); }

void Servidor::cerrar()
{
    if (!servidor_)
        return;
    servidor_->close();
    delete servidor_;
    servidor_ = nullptr;
}

void Servidor::atender()
{
    // Each pending connection gets its own reader, and only whole lines are compared, so a request
    // split across reads counts once, when its newline arrives. Other lines are read and ignored.
    // The reader runs once at once for data that came before the connect, and again on disconnect
    // for the last data, before the socket is freed later.
    while (QLocalSocket* s = servidor_->nextPendingConnection()) {
        auto leer = [this, s] {
            while (s->canReadLine()) {
                if (s->readLine() == kPeticion)
                    emit activacionPedida();
            }
        };
        connect(s, &QLocalSocket::readyRead, this, leer);
        connect(s, &QLocalSocket::disconnected, this, [s, leer] {
            leer();
            s->deleteLater();
        });
        leer();
    }
}

}  // namespace Activacion
