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
#include <vector>

namespace RutinasGen {

namespace {

const QString kModulo = QStringLiteral("Rutinas Generales");
const QString kTitulo = QStringLiteral("Información");
const QString kCrLf = QStringLiteral("\r\n");

// The line clean-up of the XML works on views into the text, so that a pass over a document of
// any size costs one scan and one new text, without a string per line.
using Lineas = std::vector<QStringView>;

// Blanks only, as the line comparisons of the XML clean-up expect (tabs are removed later).
QStringView QuitarBlancos(QStringView s)
{
    qsizetype inicio = 0;
    qsizetype fin = s.size();
    while (inicio < fin && s[inicio] == QLatin1Char(' '))
        ++inicio;
    while (fin > inicio && s[fin - 1] == QLatin1Char(' '))
        --fin;
    return s.mid(inicio, fin - inicio);
}

QStringView Desde(QStringView s, qsizetype n) { return s.size() > n ? s.sliced(n) : QStringView(); }

// The two texts are equal once upper-cased. Letters of ASCII are compared in place; a text with
// another character is upper-cased whole, since some capitals are longer than their letter.
bool IgualesEnMayusculas(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype k = 0; k < n; ++k) {
        char16_t x = a[k].unicode(), y = b[k].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.toString().toUpper() == b.toString().toUpper();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    if (a.size() == b.size())
        return true;
    // The shorter is all ASCII: only a character of the longer one beyond it could still matter
    // if upper-casing could shorten a text, which it never does.
    return false;
}

// Line `siguiente` closes the element that line `linea` opens ("<Nm>" and "</Nm>").
bool CierraLaEtiqueta(QStringView linea, QStringView siguiente)
{
    // Most pairs differ at once: an opening tag and the next element's tag.
    if (siguiente.size() > 2 && linea.size() > 1) {
        char16_t x = siguiente[2].unicode(), y = linea[1].unicode();
        if (x < 0x80 && y < 0x80) {
            if (x >= 'a' && x <= 'z')
                x -= 32;
            if (y >= 'a' && y <= 'z')
                y -= 32;
            if (x != y)
                return false;
        }
    }
    return IgualesEnMayusculas(Desde(siguiente, 2), Desde(linea, 1));
}

// Every line but the last piece that holds `buscar` becomes empty. The lines are the pieces of
// `texto` in order, as PartirEnLineas left them; `buscar` holds no CR LF, so each occurrence lies
// inside one line and one search over the whole text finds them all.
void VaciarLineasCon(Lineas& lineas, QStringView texto, QStringView buscar)
{
    const QChar* base = texto.data();
    qsizetype siguiente = texto.indexOf(buscar);
    for (size_t i = 0; i + 1 < lineas.size() && siguiente >= 0; ++i) {
        const qsizetype inicio = lineas[i].data() - base;
        const qsizetype fin = inicio + lineas[i].size();
        if (siguiente < inicio)
            siguiente = texto.indexOf(buscar, inicio);
        if (siguiente >= 0 && siguiente + buscar.size() <= fin)
            lineas[i] = QStringView();
    }
}

// The lines of the text, split at CR LF, into `lineas` (its room is kept from one call to the next).
void PartirEnLineas(QStringView t, Lineas& lineas)
{
    lineas.clear();
    qsizetype inicio = 0;
    const QChar cr(u'\r');
    for (qsizetype k = t.indexOf(cr); k >= 0 && k + 1 < t.size(); k = t.indexOf(cr, k + 1)) {
        if (t[k + 1] == u'\n') {
            lineas.push_back(t.sliced(inicio, k - inicio));
            inicio = k + 2;
            ++k;
        }
    }
    lineas.push_back(t.sliced(inicio));
}

// Writes into a text whose room is taken at once and kept for the next use, without the checks
// of each QString::append.
class Escritor {
public:
    Escritor(QString& destino, qsizetype capacidad) : texto_(destino)
    {
        if (texto_.size() < capacidad)
            texto_.resize(capacidad);
    }
    ~Escritor() { texto_.truncate(n_); }
    void Anadir(QStringView v)
    {
        if (n_ + v.size() > texto_.size())
            texto_.resize(qMax(texto_.size() * 2, n_ + v.size()));
        std::copy(v.begin(), v.end(), texto_.data() + n_);
        n_ += v.size();
    }

private:
    QString& texto_;
    qsizetype n_ = 0;
};

// Joins the lines into `destino` (which no line may point into).
void UnirLineas(const Lineas& lineas, QString& destino, qsizetype capacidad)
{
    Escritor resultado(destino, capacidad);
    const size_t n = lineas.size();
    size_t i = 0;
    for (; i + 1 < n; ++i) {
        const QStringView linea = lineas[i];
        if (linea.isEmpty())
            continue;
        const QStringView siguiente = QuitarBlancos(lineas[i + 1]);
        resultado.Anadir(linea);
        if (CierraLaEtiqueta(QuitarBlancos(linea), siguiente)) {
            resultado.Anadir(siguiente);
            ++i;
        }
        resultado.Anadir(kCrLf);
    }
    // A last line without its CR LF is kept rather than lost.
    if (n > 0 && i == n - 1 && !lineas[i].isEmpty())
        resultado.Anadir(lineas[i]);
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

QString CortarEnPalabra(const QString& texto, int longitud, bool* cortado)
{
    const bool corta = texto.size() > longitud;
    if (cortado)
        *cortado = corta;
    if (!corta)
        return texto;
    // The last blank at or before the first character left out: what comes before it is whole words.
    const qsizetype blanco = texto.lastIndexOf(QLatin1Char(' '), longitud);
    QString corto = blanco > 0 ? texto.left(blanco) : QString();
    // Nor a comma that separated it from what is left out.
    while (!corto.isEmpty() && (corto.back().isSpace() || corto.back() == QLatin1Char(',')))
        corto.chop(1);
    return corto.isEmpty() ? texto.left(longitud) : corto;
}

QString LineaCalle(const QString& siglas, const QString& domicilio, const QString& numero)
{
    QStringList partes;
    if (!domicilio.trimmed().isEmpty())
        partes << siglas.trimmed() << domicilio.trimmed();
    partes << numero.trimmed();
    partes.removeAll(QString());
    return partes.join(QLatin1Char(' '));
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
    Lineas v(lineas.cbegin(), lineas.cend());
    qsizetype capacidad = 0;
    for (const QString& l : lineas)
        capacidad += l.size() + 2;
    QString resultado;
    UnirLineas(v, resultado, capacidad);
    return resultado;
}

namespace {

bool TieneCrLf(QStringView v)
{
    for (qsizetype k = 0; k + 1 < v.size(); ++k)
        if (v[k] == u'\r' && v[k + 1] == u'\n')
            return true;
    return false;
}

bool TieneElementoVacio(QStringView v)
{
    for (qsizetype k = 0; k + 2 < v.size(); ++k)
        if (v[k] == u'>' && v[k + 1] == u'<' && v[k + 2] == u'/')
            return true;
    return false;
}

// A line as the split of the joined text would give it: a line made by joining two may hold a
// CR LF, and then it is several lines. `comprobar` false: the line is known to hold none.
void AnadirLinea(Lineas& salida, QStringView linea, bool comprobar)
{
    if (!comprobar || !TieneCrLf(linea)) {
        salida.push_back(linea);
        return;
    }
    Lineas piezas;
    PartirEnLineas(linea, piezas);
    salida.insert(salida.end(), piezas.begin(), piezas.end());
}

// Joining two lines that hold no CR LF makes one only where the first ends in CR and the second
// starts with LF.
bool FormaCrLf(QStringView a, QStringView b)
{
    return !a.isEmpty() && !b.isEmpty() && a.back() == u'\r' && b.front() == u'\n';
}

// The lines that joining `entrada` with UnirLineas and splitting the result at CR LF would give,
// built without the text: a line is a view into the text or into `unidas`, where the lines made
// by a join are kept for as long as the clean-up runs. `conCrLf`: some line of `entrada` may
// hold a CR LF (a line joined before).
void UnirEnLineas(const Lineas& entrada, Lineas& salida, std::vector<QString>& unidas,
                  bool conCrLf)
{
    salida.clear();
    const size_t n = entrada.size();
    size_t i = 0;
    QStringView recortada = n > 0 ? QuitarBlancos(entrada[0]) : QStringView();
    for (; i + 1 < n; ++i) {
        const QStringView linea = entrada[i];
        const QStringView lineaRecortada = recortada;
        const QStringView siguiente = QuitarBlancos(entrada[i + 1]);
        recortada = siguiente;
        if (linea.isEmpty())
            continue;
        if (CierraLaEtiqueta(lineaRecortada, siguiente)) {
            if (siguiente.isEmpty()) {
                AnadirLinea(salida, linea, conCrLf);
            } else {
                const bool comprobar = conCrLf || FormaCrLf(linea, siguiente);
                unidas.push_back(linea.toString().append(siguiente));
                AnadirLinea(salida, unidas.back(), comprobar);
            }
            ++i;
            if (i + 1 < n)
                recortada = QuitarBlancos(entrada[i + 1]);
        } else {
            AnadirLinea(salida, linea, conCrLf);
        }
    }
    // The piece after the last CR LF: a last line that was not joined, else nothing.
    salida.push_back(n > 0 && i == n - 1 ? entrada[i] : QStringView());
}

// The line without its tabs, as removing them from the whole text would leave it: the tabs at
// either end are cut off the view; a line with tabs inside is written anew; and a line holding a
// CR may then hold a CR LF, which makes it several lines.
void AnadirSinTabuladores(Lineas& salida, QStringView linea, std::vector<QString>& unidas)
{
    while (!linea.isEmpty() && linea.front() == u'\t')
        linea = linea.sliced(1);
    while (!linea.isEmpty() && linea.back() == u'\t')
        linea.chop(1);
    bool tabulador = false;
    bool retorno = false;
    for (QChar c : linea) {
        tabulador = tabulador || c == u'\t';
        retorno = retorno || c == u'\r';
    }
    if (tabulador) {
        QString sin = linea.toString();
        sin.remove(QChar(u'\t'));
        unidas.push_back(std::move(sin));
        linea = unidas.back();
    }
    AnadirLinea(salida, linea, retorno);
}

}  // namespace

void DepurarXml(QString& texto)
{
    const bool terminaEnCrLf = texto.endsWith(kCrLf);
    QString a = texto;
    if (!a.isEmpty() && !terminaEnCrLf)
        a += kCrLf;

    // The text is held as its lines, the pieces that splitting it at CR LF gives (views into `a`
    // and into `unidas`, where the lines made by a join are kept): each step rebuilds the list,
    // never the text, which is joined once at the end.
    std::vector<QString> unidas;
    Lineas lineas;
    Lineas otras;
    lineas.reserve(static_cast<size_t>(a.size() / 16) + 1);
    otras.reserve(lineas.capacity());

    PartirEnLineas(a, lineas);
    VaciarLineasCon(lineas, a, u"#");
    UnirEnLineas(lineas, otras, unidas, false);
    lineas.clear();
    for (QStringView l : otras)
        AnadirSinTabuladores(lineas, l, unidas);

    bool cambio = true;
    while (cambio) {
        cambio = false;
        bool conCrLf = false;  // the lines hold none until a join makes one
        for (size_t i = 0; i + 1 < lineas.size(); ++i) {
            if (!lineas[i + 1].isEmpty() && CierraLaEtiqueta(lineas[i], lineas[i + 1])) {
                conCrLf = conCrLf || FormaCrLf(lineas[i], lineas[i + 1]);
                unidas.push_back(lineas[i].toString().append(lineas[i + 1]));
                lineas[i] = unidas.back();
                lineas[i + 1] = QStringView();
                cambio = true;
            }
        }
        UnirEnLineas(lineas, otras, unidas, conCrLf);
        if (!cambio)
            cambio = std::any_of(otras.begin(), otras.end(), TieneElementoVacio);
        if (cambio) {
            for (size_t i = 0; i + 1 < otras.size(); ++i)
                if (TieneElementoVacio(otras[i]))
                    otras[i] = QStringView();
            UnirEnLineas(otras, lineas, unidas, false);
        } else {
            lineas.swap(otras);
        }
    }

    qsizetype largo = 0;
    for (QStringView l : lineas)
        largo += l.size() + 2;
    QString resultado;
    {
        Escritor escritor(resultado, largo);
        for (size_t i = 0; i < lineas.size(); ++i) {
            if (i > 0)
                escritor.Anadir(kCrLf);
            escritor.Anadir(lineas[i]);
        }
    }
    if (!terminaEnCrLf && resultado.endsWith(kCrLf))
        resultado.chop(kCrLf.size());
    texto = std::move(resultado);
}

void VaciarElementosCon(QStringList& lista, const QString& buscar)
{
    for (qsizetype i = 0; i + 1 < lista.size(); ++i)
        if (lista[i].contains(buscar))
            lista[i].clear();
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

bool AbrirConEscritorio(AppState& app, const QString& ruta, const QString& queEs)
{
    const auto noAbierto = [&app, ruta, queEs] {
        Cursor::Normal();
        app.prompter().info(QStringLiteral("No se ha podido abrir ") + queEs + QStringLiteral(":\n\n") + ruta,
                            QStringLiteral("Información"));
    };
    if (app.launcher().openUrl(QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath()), noAbierto))
        return true;
    noAbierto();
    return false;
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
