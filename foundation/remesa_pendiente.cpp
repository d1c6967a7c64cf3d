#include "foundation/remesa_pendiente.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/file_utils.h"
#include "platform/core/ini_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RemesaPendiente {

namespace {

const QString kExtension = QStringLiteral(".pendiente");
const QString kSeccion = QStringLiteral("RemesasPendientes");
constexpr int kLargoCarpeta = 9999;

QByteArray Nativo(const QString& ruta) { return QFile::encodeName(ruta); }

IniFile Ajustes(const AppState& app) { return IniFile(app.locations.resolve(app.FicheroIni)); }

QString Absoluta(const QString& carpeta) { return FileUtils::withFinalSlash(QDir(carpeta).absolutePath()); }

// The settings key of a folder: a folder's name may hold what a key cannot ("=", a leading ";").
QString Clave(const QString& carpeta)
{
    return QStringLiteral("Carpeta")
           + QString::fromLatin1(
               QCryptographicHash::hash(carpeta.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Keeps the folder in the settings (a failed write is not the run's to stop: the folder of the
// last remittance is looked at too).
void Recordar(const AppState& app, const QString& carpeta)
{
    IniFile ini = Ajustes(app);
    const QString c = Absoluta(carpeta);
    if (ini.read(kSeccion, Clave(c), kLargoCarpeta) != c)
        ini.write(kSeccion, Clave(c), c);
}

// Forgets the folder once it holds no mark. A run that makes its mark there meanwhile keeps it
// after its mark is made; a look again closes the gap between that and the removal here. A failed
// write only leaves the folder kept, where a start looks for nothing.
void Olvidar(const AppState& app, const QString& carpeta)
{
    if (!Pendientes(carpeta).isEmpty())
        return;
    IniFile ini = Ajustes(app);
    ini.remove(kSeccion, Clave(carpeta));
    if (!Pendientes(carpeta).isEmpty())
        Recordar(app, carpeta);
}

}  // namespace

QString Marca(const QString& fichero) { return fichero + kExtension; }

QStringList Pendientes(const QString& carpeta)
{
    QStringList ficheros;
    if (carpeta.isEmpty())
        return ficheros;
    const QDir dir(carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral("*") + kExtension}, QDir::Files | QDir::Hidden, QDir::Name))
        ficheros << dir.filePath(nombre.chopped(kExtension.size()));
    return ficheros;
}

bool EnCurso(const QString& fichero)
{
    const int fd = ::open(Nativo(Marca(fichero)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bloqueada = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return bloqueada;
}

QString Aviso(const QString& fichero)
{
    return QStringLiteral("La remesa que grababa el fichero ") + fichero
           + QStringLiteral(" no terminó: el fichero puede haberse grabado sin que sus facturas quedaran marcadas "
                            "con la fecha de cobro. Si lo envía al banco y vuelve a generar la remesa de esas "
                            "facturas, se cobrarán dos veces.");
}

QString Pregunta(const QString& fichero)
{
    return Aviso(fichero) + QStringLiteral("\n\n¿Desea grabar de nuevo el fichero ") + fichero + u'?';
}

QString AvisoEnCurso(const QString& fichero)
{
    return QStringLiteral("Otra remesa está grabando ahora el fichero ") + fichero
           + QStringLiteral(". Espere a que termine antes de generar esta.");
}

QString AvisoArranque(AppState& app)
{
    QStringList carpetas;
    const QString ultima =
        RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa"));
    if (!ultima.isEmpty())
        carpetas << Absoluta(ultima);
    // A kept folder without a mark is not forgotten here: a share not mounted yet shows an empty
    // folder, and the mark it holds must still be told once it is back.
    for (const auto& [clave, carpeta] : Ajustes(app).readSection(kSeccion))
        if (!carpetas.contains(carpeta))
            carpetas << carpeta;
    QStringList avisos;
    for (const QString& carpeta : carpetas)
        for (const QString& f : Pendientes(carpeta))
            if (!EnCurso(f))
                avisos << Aviso(f);
    return avisos.join(QStringLiteral("\n\n"));
}

Toma::Toma(const AppState& app, const QString& fichero, const QDateTime& ahora)
    : app_(app), marca_(Marca(fichero)), carpeta_(Absoluta(QFileInfo(fichero).absolutePath()))
{
    Recordar(app, carpeta_);
    const QByteArray ruta = Nativo(marca_);
    int fd = -1;
    for (;;) {
        previa_ = false;
        fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            previa_ = true;
            fd = ::open(ruta.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT)
                continue;  // its run has just finished
        }
        if (fd < 0)
            throw FileUtils::errorForErrno(errno, marca_);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                return;
            throw FileUtils::errorForErrno(err, marca_);
        }
        // The mark locked must still be the one under the name: a run that finished in between
        // removed its own.
        struct stat abierta {};
        struct stat nombrada {};
        if (::fstat(fd, &abierta) == 0 && ::stat(ruta.constData(), &nombrada) == 0
            && abierta.st_dev == nombrada.st_dev && abierta.st_ino == nombrada.st_ino)
            break;
        ::close(fd);
    }
    fd_ = fd;
    const QString desde = ahora.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    const QByteArray texto = (QStringLiteral("Remesa sin terminar desde el ") + desde + u'\n').toUtf8();
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, texto.constData(), size_t(texto.size()), 0) != texto.size()
        || ::fsync(fd_) != 0) {
        const int err = errno ? errno : EIO;
        if (!previa_)
            ::unlink(ruta.constData());
        ::close(fd_);
        fd_ = -1;
        throw FileUtils::errorForErrno(err, marca_);
    }
    FileUtils::syncFolder(QFileInfo(marca_).absolutePath());
    // Again: a run that finished in this folder before the mark was there may have forgotten it.
    Recordar(app, carpeta_);
}

Toma::~Toma()
{
    if (fd_ < 0)
        return;
    if (terminada_ || !previa_) {
        ::unlink(Nativo(marca_).constData());
        try {
            Olvidar(app_, carpeta_);
        } catch (...) {
            // The folder stays kept: the start looks in it for nothing.
        }
    }
    ::close(fd_);
    fd_ = -1;
}

}  // namespace RemesaPendiente
