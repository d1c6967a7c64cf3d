#include "foundation/rutinas_gen_general.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/file_utils.h"
#include "platform/core/cursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace RutinasGen {

namespace {

const QString kModulo = QStringLiteral("Rutinas Generales");
const QString kTitulo = QStringLiteral("Información");
const QString kCrLf = QStringLiteral("\r\n");

// Blanks only, as the line comparisons of the XML clean-up expect (tabs are removed later).
QString QuitarBlancos(const QString& s)
{
    int inicio = 0;
    int fin = s.size();
    while (inicio < fin && s.at(inicio) == QLatin1Char(' '))
        ++inicio;
    while (fin > inicio && s.at(fin - 1) == QLatin1Char(' '))
        --fin;
    return s.mid(inicio, fin - inicio);
}

// Line `siguiente` closes the element that line `linea` opens ("<Nm>" and "</Nm>").
bool CierraLaEtiqueta(const QString& linea, const QString& siguiente)
{
    return siguiente.mid(2).toUpper() == linea.mid(1).toUpper();
}

void VaciarLineasCon(QStringList& lineas, const QString& buscar)
{
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i)
        if (lineas[i].contains(buscar))
            lineas[i].clear();
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Tries to take the file for this process alone, as an exclusive open would: 0 when nobody holds
// a lock on it, else the legacy number of the failure.
int IntentarAbrirEnExclusiva(const QString& ruta, QString* descripcion)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    Descriptor fd(::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        const LegacyError e = FileUtils::errorForErrno(errno, ruta);
        *descripcion = e.description();
        return e.number();
    }
    int numero = 0;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            numero = ErrorNumbers::PermissionDenied;
        } else {
            const LegacyError e = FileUtils::errorForErrno(err, ruta);
            *descripcion = e.description();
            numero = e.number();
        }
    } else {
        // Record locks (those of the database engine among them) held anywhere, this process
        // included: an open-file-description query sees them all.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        int r = ::fcntl(fd.get(), F_OFD_GETLK, &fl);
        if (r != 0 && errno == EINVAL) {
            fl = {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            r = ::fcntl(fd.get(), F_GETLK, &fl);
        }
        if (r == 0 && fl.l_type != F_UNLCK)
            numero = ErrorNumbers::PermissionDenied;
        ::flock(fd.get(), LOCK_UN);
    }
    if (numero == ErrorNumbers::PermissionDenied && descripcion->isEmpty())
        *descripcion = FileUtils::describeLegacyNumber(numero);
    return numero;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text

int Trocear(const QString& texto, QChar delimitador, QStringList& piezas)
{
    piezas.clear();
    if (texto.isEmpty())
        return 0;
    piezas = texto.split(delimitador, Qt::KeepEmptyParts);
    return static_cast<int>(piezas.size());
}

QString Pieza(const QStringList& piezas, int indice)
{
    return indice >= 0 && indice < piezas.size() ? piezas.at(indice) : QString();
}

QString Reemplazar(const QString& texto, const QString& buscar, const QString& reemplazo)
{
    if (buscar.isEmpty())
        return texto;
    QString resultado = texto;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype p = resultado.indexOf(buscar, desde, Qt::CaseInsensitive);
        if (p < 0)
            break;
        resultado.replace(p, buscar.size(), reemplazo);
        desde = p + reemplazo.size();
    }
    return resultado;
}

QString QuitarCaracter(QString& texto, const QString& caracter)
{
    if (!caracter.isEmpty())
        texto.remove(caracter, Qt::CaseSensitive);
    return texto;
}

QString UnirLineasXml(const QStringList& lineas)
{
    QString resultado;
    const qsizetype n = lineas.size();
    qsizetype i = 0;
    for (; i + 1 < n; ++i) {
        const QString& linea = lineas.at(i);
        if (linea.isEmpty())
            continue;
        const QString siguiente = QuitarBlancos(lineas.at(i + 1));
        if (CierraLaEtiqueta(QuitarBlancos(linea), siguiente)) {
            resultado += linea + siguiente + kCrLf;
            ++i;
        } else {
            resultado += linea + kCrLf;
        }
    }
    // A last line without its CR LF is kept rather than lost.
    if (i == n - 1 && !lineas.at(i).isEmpty())
        resultado += lineas.at(i);
    return resultado;
}

void DepurarXml(QString& texto)
{
    const bool terminaEnCrLf = texto.endsWith(kCrLf);
    QString t = texto;
    if (!t.isEmpty() && !terminaEnCrLf)
        t += kCrLf;

    QStringList lineas = t.split(kCrLf);
    VaciarLineasCon(lineas, QStringLiteral("#"));
    t = UnirLineasXml(lineas);
    t.remove(QLatin1Char('\t'));

    const QString elementoVacio = QStringLiteral("></");
    bool cambio = true;
    while (cambio) {
        cambio = false;
        lineas = t.split(kCrLf);
        for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
            if (!lineas[i + 1].isEmpty() && CierraLaEtiqueta(lineas[i], lineas[i + 1])) {
                lineas[i] += lineas[i + 1];
                lineas[i + 1].clear();
                cambio = true;
            }
        }
        t = UnirLineasXml(lineas);
        if (!cambio && t.contains(elementoVacio))
            cambio = true;
        if (cambio) {
            lineas = t.split(kCrLf);
            VaciarLineasCon(lineas, elementoVacio);
            t = UnirLineasXml(lineas);
        }
    }

    if (!terminaEnCrLf && t.endsWith(kCrLf))
        t.chop(kCrLf.size());
    texto = t;
}

void VaciarElementosCon(QStringList& lista, const QString& buscar)
{
    VaciarLineasCon(lista, buscar);
}

QString PonerPuntoNif(const QString& codigo)
{
    if (codigo.size() != 9)
        return codigo;
    return codigo.left(8) + QLatin1Char('.') + codigo.right(1);
}

QString QuitarPuntoNif(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (!c.contains(QLatin1Char('.')))
        return c;
    return c.left(8) + c.mid(9);
}

QString NombreMes(int mes)
{
    static const char* const nombres[12] = {"Enero",   "Febrero",    "Marzo",   "Abril",
                                            "Mayo",    "Junio",      "Julio",   "Agosto",
                                            "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    if (mes < 1 || mes > 12)
        return {};
    return QString::fromLatin1(nombres[mes - 1]);
}

int BuscarEnLista(const QStringList& lista, const QString& texto)
{
    const QString buscado = texto.trimmed();
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (lista.at(i).trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Numbers

double LimitarEspacioLibre(std::uintmax_t bytes)
{
    constexpr std::uintmax_t maximo = 2147483647;
    return static_cast<double>(bytes > maximo ? maximo : bytes);
}

double EspacioLibreEnDisco(AppState& app, const QString& ruta)
{
    try {
        return LimitarEspacioLibre(app.storage().freeBytes(ruta));
    } catch (const LegacyError& e) {
        app.UltimaRespuesta.RutinasGen =
            TratarError(app, e, kModulo, QStringLiteral("EspacioLibreEnDisco#()"));
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Files and processes

bool ExisteFichero(const QString& ruta)
{
    if (ruta.isEmpty())
        return false;
    const QFileInfo info(ruta);
    return info.exists() && !info.isDir();
}

QByteArray LeerFichero(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    Descriptor fd(::open(nombre.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        throw FileUtils::errorForErrno(errno, ruta);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw FileUtils::errorForErrno(errno, ruta);
    if (S_ISDIR(st.st_mode))
        throw FileUtils::errorForErrno(EISDIR, ruta);

    QByteArray contenido;
    contenido.reserve(static_cast<qsizetype>(st.st_size));
    char bloque[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), bloque, sizeof bloque);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileUtils::errorForErrno(errno, ruta);
        }
        if (n == 0)
            break;
        contenido.append(bloque, n);
    }
    return contenido;
}

void GrabarFichero(const QString& ruta, const QString& texto)
{
    FileUtils::writeAtomically(ruta, texto.toUtf8() + "\r\n");
}

void GrabarFicheroBytes(const QString& ruta, const QByteArray& bytes)
{
    FileUtils::writeAtomically(ruta, bytes + "\r\n");
}

int VerFicheroTexto(AppState& app, const QString& ruta)
{
    if (!ExisteFichero(ruta))
        return 0;
    return app.launcher().openUrl(QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath())) ? 1 : 0;
}

bool CrearProceso(AppState& app, const QString& programa, const QStringList& argumentos,
                  bool /*oculto*/)
{
    return app.launcher().startDetached(programa, argumentos);
}

bool EjecutarYEsperar(AppState& app, const QString& programa, const QStringList& argumentos,
                      int milisegundos, bool esperarInactivo, bool oculto)
{
    if (esperarInactivo)
        return CrearProceso(app, programa, argumentos, oculto);
    return app.launcher().runAndWait(programa, argumentos, milisegundos);
}

int FicheroEnUso(AppState& app, const QString& ruta)
{
    if (!ExisteFichero(ruta))
        return 0;
    for (;;) {
        QString descripcion;
        const int numero = IntentarAbrirEnExclusiva(ruta, &descripcion);
        switch (numero) {
        case 0:
            return 0;
        case ErrorNumbers::FileNotFound:
        case ErrorNumbers::PathNotFound:
            app.prompter().info(QStringLiteral("Fichero ") + ruta + QStringLiteral("\n\n")
                                    + QStringLiteral("No existe la partición o el fichero."),
                                kTitulo);
            return numero;
        case ErrorNumbers::PermissionDenied: {
            const MsgAnswer a = app.prompter().ask(
                {QStringLiteral("Fichero ") + ruta + QStringLiteral("\n\n")
                     + QStringLiteral("En estos momentos este fichero fichero está siendo ")
                     + QStringLiteral("\n") + QStringLiteral("utilizado por otro usuario."),
                 MsgButtons::RetryCancel, MsgIcon::Information, kTitulo});
            if (a == MsgAnswer::Retry)
                continue;
            return numero;
        }
        default:
            app.UltimaRespuesta.RutinasGen = TratarError(
                app, LegacyError(numero, descripcion), kModulo, QStringLiteral("FicheroEnUso%()"),
                ruta);
            if (app.UltimaRespuesta.RutinasGen == RespuestaReintentar)
                continue;
            return numero;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Folders

QString DirectorioTemporal(const AppState& app)
{
    app.locations.ensureExist();
    return FileUtils::withFinalSlash(app.locations.tempDir);
}

QString DirectorioSistema(const AppState& app)
{
    return FileUtils::withFinalSlash(app.locations.systemDir);
}

QString DirectorioWindows(const AppState& app)
{
    return FileUtils::withFinalSlash(app.locations.windowsDir);
}

bool CrearDirectorio(AppState& app, const QString& ruta)
{
    Cursor::Espera();
    const bool creado = !ruta.isEmpty() && (QFileInfo(ruta).isDir() || QDir().mkpath(ruta));
    Cursor::Normal();
    if (!creado)
        app.prompter().info(
            QStringLiteral("Se ha producido un error al intentar crear el directorio:")
                + QStringLiteral("\n\n") + ruta,
            kTitulo);
    return creado;
}

// ---------------------------------------------------------------------------------------------
// Others

void Esperar(double segundos)
{
    constexpr double maximo = 24.0 * 3600.0;
    const double s = segundos > 0 ? std::min(segundos, maximo) : 0.0;
    const qint64 total = static_cast<qint64>(std::llround(s * 1000.0));
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(total));
        return;
    }
    QElapsedTimer reloj;
    reloj.start();
    QCoreApplication::processEvents();
    for (qint64 resta = total - reloj.elapsed(); resta > 0; resta = total - reloj.elapsed()) {
        QEventLoop bucle;
        QTimer::singleShot(std::chrono::milliseconds(resta), Qt::PreciseTimer, &bucle,
                           &QEventLoop::quit);
        bucle.exec();
    }
}

void AvisoOpcionNoDisponible(AppState& app)
{
    Cursor::Normal();
    app.prompter().info(QStringLiteral("La opción no está disponible en esta versión."), kTitulo);
}

}  // namespace RutinasGen
