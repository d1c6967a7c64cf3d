/*
 * Builds the read-only working folder that CarpetaTrabajoAjena enters for its lifetime. It prefers
 * /dev/shm when that is writable and on a different device from the temp folder. It restores the
 * previous working folder and the owner's write bit on destruction, so QTemporaryDir can remove
 * the folder.
 */
#include "tests/support/carpeta_trabajo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives dev_t(-1) when stat fails. Two failing paths then compare equal, so /dev/shm is not
// chosen.
dev_t Dispositivo(const QString& ruta)
{
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// A folder for the working folder: under /dev/shm when that is writable and on another file
// system than the temp folder, else under the temp folder.
std::unique_ptr<QTemporaryDir> CrearCarpeta()
{
    const QString shm = QStringLiteral("/dev/shm");
    // Write and search permission are both needed to create the subfolder.
    if (QFileInfo(shm).isDir() && ::access("/dev/shm", W_OK | X_OK) == 0
        && Dispositivo(shm) != Dispositivo(QDir::tempPath())) {
        auto d = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/trabajo-XXXXXX"));
        // If creating it under /dev/shm fails, the code falls through to the temp folder.
        if (d->isValid())
            return d;
    }
    return std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trabajo-XXXXXX"));
}

}  // namespace

// dir_ is declared before ruta_, so it exists when ruta_ reads its path.
CarpetaTrabajoAjena::CarpetaTrabajoAjena() : dir_(CrearCarpeta()), ruta_(dir_->path())
{
    anterior_ = QDir::currentPath();
    // Read and search only, for everyone: the mode is dropped before the process moves in, so no
    // file can be created there afterwards.
    QFile::setPermissions(ruta_, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QDir::setCurrent(ruta_);
    // Root ignores file modes. Removing the folder while it is the working folder leaves the
    // process in a deleted directory, where relative creates fail.
    if (::geteuid() == 0)
        ::rmdir(QFile::encodeName(ruta_).constData());
}

CarpetaTrabajoAjena::~CarpetaTrabajoAjena()
{
    QDir::setCurrent(anterior_);
    // Skipped when the folder was removed. Otherwise, write access comes back so QTemporaryDir can
    // delete it.
    if (QFileInfo(ruta_).isDir())
        QFile::setPermissions(ruta_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString CarpetaTrabajoAjena::contenido() const
{
    if (!QFileInfo(ruta_).isDir())
        return {};
    // Hidden and system entries count too. Names are joined with spaces, and an empty folder gives
    // "".
    return QDir(ruta_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u' ');
}
