#include "utilities/instalar_actualizacion.h"

#include "platform/core/file_utils.h"
#include "platform/process/process_launcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace InstalarActualizacion {

namespace {

const QString kNuevo = QStringLiteral(".nuevo");
const QString kAnterior = QStringLiteral(".anterior");

// The journal's states: the new files are being written beside their targets; they are being
// renamed into place; every one is in place and only the replaced files are left to remove.
const QString kPreparando = QStringLiteral("preparando");
const QString kReemplazando = QStringLiteral("reemplazando");
const QString kTerminando = QStringLiteral("terminando");

struct Paso {
    QString destino;
    QString temporal;
    QString anterior;
    bool existia = false;
    bool apartado = false;   // the old file has been moved to `anterior`
    bool colocado = false;   // the new file is under `destino`
};

struct Diario {
    QString estado;
    QString sufijo;                // ".vroact-<pid>"
    QStringList rutas;             // the package's files, relative to the program folder
    QList<bool> existian;          // whether each had a file to replace
    QStringList carpetas;          // folders the installation makes, outermost first
};

QByteArray Nativa(const QString& ruta) { return QFile::encodeName(ruta); }

bool Renombrar(const QString& de, const QString& a)
{
    return std::rename(Nativa(de).constData(), Nativa(a).constData()) == 0;
}

bool Borrar(const QString& ruta) { return ::unlink(Nativa(ruta).constData()) == 0; }

// Whether anything (a link too) has that name.
bool Existe(const QString& ruta)
{
    struct stat st {};
    return ::lstat(Nativa(ruta).constData(), &st) == 0;
}

// One installation or recovery at a time on a folder: an exclusive lock on the folder itself,
// which the system drops when the process ends, however it ends.
class Bloqueo {
public:
    explicit Bloqueo(const QString& carpeta)
        : fd_(::open(Nativa(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ocupado_ = errno == EWOULDBLOCK;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Bloqueo()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Bloqueo(const Bloqueo&) = delete;
    Bloqueo& operator=(const Bloqueo&) = delete;
    bool tomado() const { return fd_ >= 0; }
    bool ocupado() const { return ocupado_; }

private:
    int fd_;
    bool ocupado_ = false;
};

// The path's parts from the program folder down must be real folders (or, for the last, a file
// or nothing): a link could lead a write out of the program folder.
QString ComprobarCamino(const QString& carpeta, const QString& ruta)
{
    const QStringList partes = ruta.split(QLatin1Char('/'));
    QString camino = carpeta;
    for (int i = 0; i < partes.size(); ++i) {
        camino += partes[i];
        const QFileInfo fi(camino);
        if (fi.isSymLink())
            return QStringLiteral("enlace en el camino: ") + camino;
        const bool ultimo = i == partes.size() - 1;
        if (fi.exists() && (ultimo ? !fi.isFile() : !fi.isDir()))
            return QStringLiteral("tipo inesperado: ") + camino;
        camino += QLatin1Char('/');
    }
    return {};
}

bool EscribirTemporal(const QString& ruta, const PaqueteActualizacion::Fichero& f, QFileDevice::Permissions permisos)
{
    QFile out(ruta);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool ok = out.write(f.contenido) == f.contenido.size() && out.flush() && ::fsync(out.handle()) == 0
                    && out.setPermissions(permisos);
    out.close();
    if (!ok)
        Borrar(ruta);
    return ok;
}

QFileDevice::Permissions PermisosPara(const QFileInfo& actual, bool ejecutable)
{
    using P = QFileDevice;
    QFileDevice::Permissions p = actual.exists()
                                     ? actual.permissions()
                                     : (P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser | P::ReadGroup
                                        | P::ReadOther);
    if (ejecutable)
        p |= P::ExeOwner | P::ExeUser | P::ExeGroup | P::ExeOther;
    return p;
}

// ---- The journal ------------------------------------------------------------------------------

// Written whole under a temporary name, flushed and renamed over the last one: a stop leaves the
// old state or the new one, never half of either.
bool EscribirDiario(const QString& carpeta, const Diario& d)
{
    QJsonArray ficheros;
    for (int i = 0; i < d.rutas.size(); ++i)
        ficheros.append(QJsonObject{{QStringLiteral("ruta"), d.rutas[i]},
                                    {QStringLiteral("existia"), d.existian[i]}});
    const QJsonObject o{{QStringLiteral("estado"), d.estado},
                        {QStringLiteral("sufijo"), d.sufijo},
                        {QStringLiteral("ficheros"), ficheros},
                        {QStringLiteral("carpetas"), QJsonArray::fromStringList(d.carpetas)}};
    try {
        FileUtils::writeAtomically(carpeta + kDiario, QJsonDocument(o).toJson());
    } catch (const LegacyError&) {
        return false;
    }
    return true;
}

std::optional<Diario> LeerDiario(const QString& carpeta, QString& error)
{
    QFile f(carpeta + kDiario);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no se puede leer ") + f.fileName();
        return std::nullopt;
    }
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    const QJsonObject o = doc.object();
    Diario d;
    d.estado = o.value(QStringLiteral("estado")).toString();
    d.sufijo = o.value(QStringLiteral("sufijo")).toString();
    static const QRegularExpression sufijo(QStringLiteral("^\\.vroact-[0-9]+$"));
    bool valido = pe.error == QJsonParseError::NoError && doc.isObject() && sufijo.match(d.sufijo).hasMatch()
                  && (d.estado == kPreparando || d.estado == kReemplazando || d.estado == kTerminando);
    for (const QJsonValue& v : o.value(QStringLiteral("ficheros")).toArray()) {
        const QString ruta = v.toObject().value(QStringLiteral("ruta")).toString();
        valido = valido && PaqueteActualizacion::RutaRelativaValida(ruta);
        d.rutas << ruta;
        d.existian << v.toObject().value(QStringLiteral("existia")).toBool();
    }
    for (const QJsonValue& v : o.value(QStringLiteral("carpetas")).toArray()) {
        d.carpetas << v.toString();
        valido = valido && PaqueteActualizacion::RutaRelativaValida(d.carpetas.last());
    }
    if (!valido) {
        error = QStringLiteral("diario ilegible: ") + f.fileName();
        return std::nullopt;
    }
    return d;
}

bool BorrarDiario(const QString& carpeta)
{
    const bool ok = !Existe(carpeta + kDiario) || Borrar(carpeta + kDiario);
    FileUtils::syncFolder(carpeta);
    return ok;
}

// ---- Undoing ------------------------------------------------------------------------------------

// In the process that made them: every replaced file back, every added file and folder gone.
void Deshacer(std::vector<Paso>& pasos, const QStringList& carpetasCreadas)
{
    for (auto it = pasos.rbegin(); it != pasos.rend(); ++it) {
        if (it->apartado)
            Renombrar(it->anterior, it->destino);  // replaces the new file in one step
        else if (it->colocado)
            Borrar(it->destino);
        QFile::remove(it->temporal);
    }
    for (auto it = carpetasCreadas.crbegin(); it != carpetasCreadas.crend(); ++it)
        QDir().rmdir(*it);
}

// By the journal of a stopped process, from what is on disk: a replaced file that was moved
// aside goes back over whatever took its place; a file that was new and is already in place
// goes; the new files not yet in place go.
QString DeshacerPorDiario(const QString& carpeta, const Diario& d)
{
    QString fallos;
    for (int i = int(d.rutas.size()) - 1; i >= 0; --i) {
        const QString destino = carpeta + d.rutas[i];
        const QString temporal = destino + d.sufijo + kNuevo;
        const QString anterior = destino + d.sufijo + kAnterior;
        if (Existe(anterior)) {
            if (!Renombrar(anterior, destino))
                fallos += QStringLiteral(" no se puede recuperar ") + destino;
        } else if (!d.existian[i] && d.estado == kReemplazando && !Existe(temporal) && Existe(destino)) {
            Borrar(destino);
        }
        if (Existe(temporal))
            Borrar(temporal);
    }
    for (auto it = d.carpetas.crbegin(); it != d.carpetas.crend(); ++it)
        QDir().rmdir(carpeta + *it);
    return fallos;
}

// Temporaries of runs that left no journal (stopped before this journal existed): new files go;
// a replaced file goes too, unless its target is missing, where it is put back.
int BorrarSobrantes(const QString& carpeta)
{
    static const QRegularExpression temporal(QStringLiteral("^(.+)\\.vroact-[0-9]+\\.(nuevo|anterior)$"));
    // The temporary of the journal's atomic write: "..vroact-diario.json.tmp-<host>-<pid>-XXXXXX", or
    // "..vroact-diario.json.<pid>.XXXXXX" and without the process as older versions named it.
    static const QRegularExpression diario(QStringLiteral(
        "^\\.\\.vroact-diario\\.json\\.(tmp-[A-Za-z0-9_-]+-\\d{1,10}-|\\d{1,10}\\.)?[A-Za-z0-9]{6}$"));
    int n = 0;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList encontrados;
    while (it.hasNext())
        encontrados << it.next();
    for (const QString& ruta : encontrados) {
        const QFileInfo fi(ruta);
        // The journal's own folder only, compared as clean paths: `carpeta` may end in "//".
        if (diario.match(fi.fileName()).hasMatch() && QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(carpeta)) {
            n += Borrar(ruta) ? 1 : 0;
            continue;
        }
        const QRegularExpressionMatch m = temporal.match(fi.fileName());
        if (!m.hasMatch())
            continue;
        const QString destino = fi.absolutePath() + QLatin1Char('/') + m.captured(1);
        if (m.captured(2) == QLatin1String("anterior") && !Existe(destino))
            n += Renombrar(ruta, destino) ? 1 : 0;
        else
            n += Borrar(ruta) ? 1 : 0;
    }
    return n;
}

// The recovery itself, with the folder's lock held.
Recuperacion RecuperarBloqueada(const QString& carpeta)
{
    Recuperacion r;
    if (Existe(carpeta + kDiario)) {
        QString error;
        const std::optional<Diario> d = LeerDiario(carpeta, error);
        if (!d) {
            r.estado = Recuperacion::Estado::Fallida;
            r.detalle = error;
            return r;
        }
        for (const QString& ruta : d->rutas) {
            const QString problema = ComprobarCamino(carpeta, ruta);
            if (!problema.isEmpty()) {
                r.estado = Recuperacion::Estado::Fallida;
                r.detalle = problema;
                return r;
            }
        }
        if (d->estado == kTerminando) {
            for (const QString& ruta : d->rutas) {
                for (const QString& fin : {kNuevo, kAnterior}) {
                    const QString resto = carpeta + ruta + d->sufijo + fin;
                    if (Existe(resto))
                        Borrar(resto);
                }
            }
            r.estado = Recuperacion::Estado::Terminada;
        } else {
            r.detalle = DeshacerPorDiario(carpeta, *d);
            if (!r.detalle.isEmpty()) {
                // The journal stays: a later run tries again what is left.
                r.estado = Recuperacion::Estado::Fallida;
                return r;
            }
            r.estado = Recuperacion::Estado::Deshecha;
        }
        if (!BorrarDiario(carpeta)) {
            r.estado = Recuperacion::Estado::Fallida;
            r.detalle = QStringLiteral("no se puede borrar ") + carpeta + kDiario;
            return r;
        }
    }
    r.sobrantes = BorrarSobrantes(carpeta);
    return r;
}

QString Carpeta(const QString& carpetaPrograma)
{
    return QFileInfo(carpetaPrograma).absoluteFilePath() + QLatin1Char('/');
}

// The path with its links resolved, as far as it exists.
QString RutaReal(const QString& ruta)
{
    const QFileInfo fi(ruta);
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : real;
}

}  // namespace

bool EnCarpetaDatos(const QString& carpetaPrograma, const QString& ruta, const QString& pathDatos)
{
    if (ruta.section(QLatin1Char('/'), 0, 0).compare(QLatin1String("Datos"), Qt::CaseInsensitive) == 0)
        return true;
    if (pathDatos.trimmed().isEmpty())
        return false;
    const QString datos = RutaReal(pathDatos.trimmed());
    const QString destino = RutaReal(carpetaPrograma) + QLatin1Char('/') + ruta;
    return destino.compare(datos, Qt::CaseInsensitive) == 0
           || destino.startsWith(datos + QLatin1Char('/'), Qt::CaseInsensitive);
}

bool EsperarFinProceso(qint64 pid, int milisegundos)
{
    if (pid <= 0)
        return true;
    const QDeadlineTimer limite(milisegundos);
    for (;;) {
        if (processIsGone(pid))
            return true;
        if (limite.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

bool HayInstalacionInterrumpida(const QString& carpetaPrograma)
{
    return !carpetaPrograma.isEmpty() && Existe(Carpeta(carpetaPrograma) + kDiario);
}

Recuperacion Recuperar(const QString& carpetaPrograma)
{
    if (!QFileInfo(carpetaPrograma).isDir())
        return {};
    const QString carpeta = Carpeta(carpetaPrograma);
    const Bloqueo bloqueo(carpeta);
    if (!bloqueo.tomado()) {
        Recuperacion r;
        r.estado = bloqueo.ocupado() ? Recuperacion::Estado::Ocupada : Recuperacion::Estado::Fallida;
        r.detalle = QStringLiteral("no se puede bloquear ") + carpeta;
        return r;
    }
    return RecuperarBloqueada(carpeta);
}

Resultado Instalar(const QString& paquete, const QString& carpetaPrograma, const QByteArray& clavePublica,
                   const Opciones& opciones)
{
    Resultado r;
    const QFileInfo raiz(carpetaPrograma);
    if (!raiz.isDir()) {
        r.detalle = QStringLiteral("no existe la carpeta ") + carpetaPrograma;
        return r;
    }
    const QString carpeta = Carpeta(carpetaPrograma);
    const Bloqueo bloqueo(carpeta);
    if (!bloqueo.tomado()) {
        r.detalle = bloqueo.ocupado() ? QStringLiteral("otra instalación está en curso en ") + carpeta
                                      : QStringLiteral("no se puede bloquear ") + carpeta;
        return r;
    }
    // Whatever a stopped installation left is undone first, whatever this package turns out to be.
    const Recuperacion anterior = RecuperarBloqueada(carpeta);
    if (anterior.estado == Recuperacion::Estado::Fallida) {
        r.detalle = QStringLiteral("no se ha podido deshacer una instalación interrumpida: ") + anterior.detalle;
        return r;
    }

    QFile entrada(paquete);
    if (!entrada.open(QIODevice::ReadOnly)) {
        r.detalle = QStringLiteral("no se puede leer ") + paquete;
        return r;
    }
    const PaqueteActualizacion::Paquete p = PaqueteActualizacion::Leer(
        entrada.readAll(), clavePublica, opciones.producto, opciones.ejercicio, opciones.version);
    entrada.close();
    if (!p.correcto()) {
        r.detalle = PaqueteActualizacion::Mensaje(p) + QLatin1Char(' ') + p.detalle;
        return r;
    }
    for (const auto& f : p.ficheros) {
        const QString problema = ComprobarCamino(carpeta, f.ruta);
        if (!problema.isEmpty()) {
            r.detalle = problema;
            return r;
        }
        if (EnCarpetaDatos(carpeta, f.ruta, opciones.pathDatos)) {
            r.detalle = QStringLiteral("en la carpeta de datos: ") + f.ruta;
            r.aviso = kMensajeCarpetaDatos.arg(f.ruta);
            return r;
        }
    }

    // The journal first, naming every file and every folder to make, so that a stop at any later
    // point can be undone.
    Diario diario;
    diario.estado = kPreparando;
    diario.sufijo = QStringLiteral(".vroact-%1").arg(QCoreApplication::applicationPid());
    std::vector<Paso> pasos;
    QSet<QString> vistas;
    for (const auto& f : p.ficheros) {
        const QStringList partes = f.ruta.split(QLatin1Char('/'));
        QString relativa;
        for (int i = 0; i + 1 < partes.size(); ++i) {
            relativa += partes[i];
            if (!vistas.contains(relativa) && !QFileInfo::exists(carpeta + relativa)) {
                diario.carpetas << relativa;
                vistas.insert(relativa);
            }
            relativa += QLatin1Char('/');
        }
        Paso paso;
        paso.destino = carpeta + f.ruta;
        paso.temporal = paso.destino + diario.sufijo + kNuevo;
        paso.anterior = paso.destino + diario.sufijo + kAnterior;
        paso.existia = QFileInfo::exists(paso.destino);
        pasos.push_back(paso);
        diario.rutas << f.ruta;
        diario.existian << paso.existia;
    }
    if (!EscribirDiario(carpeta, diario)) {
        r.detalle = QStringLiteral("no se puede escribir ") + carpeta + kDiario;
        return r;
    }

    QStringList carpetasCreadas;
    auto fallo = [&](const QString& detalle) {
        Deshacer(pasos, carpetasCreadas);
        BorrarDiario(carpeta);
        r.detalle = detalle;
        return r;
    };
    auto paso = [&](Fase fase, int i) {
        if (opciones.antesDePaso)
            opciones.antesDePaso(fase, i);
    };

    // First every new file beside its target, so that a full disk stops the update before any
    // file of the program has changed.
    for (const QString& relativa : diario.carpetas) {
        if (!QDir().mkdir(carpeta + relativa))
            return fallo(QStringLiteral("no se puede crear ") + carpeta + relativa);
        carpetasCreadas << carpeta + relativa;
    }
    for (int i = 0; i < int(pasos.size()); ++i) {
        paso(Fase::Escribir, i);
        const auto& f = p.ficheros[size_t(i)];
        if (!EscribirTemporal(pasos[size_t(i)].temporal, f, PermisosPara(QFileInfo(pasos[size_t(i)].destino), f.ejecutable)))
            return fallo(QStringLiteral("no se puede escribir ") + pasos[size_t(i)].temporal);
    }

    diario.estado = kReemplazando;
    if (!EscribirDiario(carpeta, diario))
        return fallo(QStringLiteral("no se puede escribir ") + carpeta + kDiario);
    QSet<QString> carpetasTocadas;
    for (int i = 0; i < int(pasos.size()); ++i) {
        Paso& ps = pasos[size_t(i)];
        paso(Fase::Reemplazar, i);
        if (opciones.antesDeReemplazar && !opciones.antesDeReemplazar(i))
            return fallo(QStringLiteral("interrumpida en ") + ps.destino);
        if (ps.existia) {
            if (!Renombrar(ps.destino, ps.anterior))
                return fallo(QStringLiteral("no se puede apartar ") + ps.destino);
            ps.apartado = true;
        }
        if (!Renombrar(ps.temporal, ps.destino))
            return fallo(QStringLiteral("no se puede colocar ") + ps.destino);
        ps.colocado = true;
        carpetasTocadas.insert(QFileInfo(ps.destino).absolutePath());
    }
    for (const QString& c : carpetasTocadas)
        FileUtils::syncFolder(c);

    // Every file is in place: from here a stop leaves the update installed.
    diario.estado = kTerminando;
    if (!EscribirDiario(carpeta, diario))
        return fallo(QStringLiteral("no se puede escribir ") + carpeta + kDiario);
    for (int i = 0; i < int(pasos.size()); ++i) {
        paso(Fase::Terminar, i);
        if (pasos[size_t(i)].apartado)
            Borrar(pasos[size_t(i)].anterior);
    }
    BorrarDiario(carpeta);
    r.instalada = true;
    return r;
}

Resultado Actualizar(const QString& paquete, const QString& carpetaPrograma, const QByteArray& clavePublica,
                     qint64 pid, const Opciones& opciones)
{
    if (!EsperarFinProceso(pid, opciones.esperaMaxima)) {
        Resultado r;
        r.detalle = QStringLiteral("la aplicación sigue abierta");
        r.aviso = kMensajeAbierta;
        return r;
    }
    return Instalar(paquete, carpetaPrograma, clavePublica, opciones);
}

}  // namespace InstalarActualizacion
