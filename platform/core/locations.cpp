#include "platform/core/locations.h"

#include "platform/core/file_utils.h"
#include "platform/core/legacy_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Appends "/" only when it is missing, so "a/" stays "a/" and joining with a file name never
// doubles or drops the separator.
QString withSlash(QString s)
{
    if (!s.endsWith(QLatin1Char('/')))
        s += QLatin1Char('/');
    return s;
}

// An unset or empty variable gives an empty string, which the caller reads as "use the default"; a
// set one always ends in "/".
QString fromEnv(const char* name)
{
    QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString() : withSlash(QString::fromLocal8Bit(v));
}
}  // namespace

Locations Locations::fromEnvironment()
{
    Locations l;
    l.windowsDir = fromEnv("FENDRAL_WINDOWS_DIR");
    if (l.windowsDir.isEmpty()) {
        // Read directly rather than through fromEnv, so an empty value falls back to ~/.config;
        // with it unset and home /home/u the folder is /home/u/.config/fendral/.
        QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        l.windowsDir = withSlash(config) + QStringLiteral("fendral/");
    }
    l.systemDir = fromEnv("FENDRAL_SYSTEM_DIR");
    if (l.systemDir.isEmpty())
        l.systemDir = l.windowsDir + QStringLiteral("system/");
    l.tempDir = fromEnv("FENDRAL_TEMP_DIR");
    if (l.tempDir.isEmpty())
        l.tempDir = withSlash(QDir::tempPath()) + QStringLiteral("fendral-%1/").arg(::getuid());
    return l;
}

QString Locations::resolve(const QString& fileName) const
{
    // Any slash makes the name a path, relative ones included, so "data/x.ini" is not placed in
    // the Windows folder.
    if (fileName.contains(QLatin1Char('/')))
        return fileName;
    return windowsDir + fileName;
}

void Locations::ensureExist() const
{
    QDir().mkpath(windowsDir);
    QDir().mkpath(systemDir);
    QByteArray t = QFile::encodeName(tempDir);
    // The mode is set only when the folder is created; an existing folder keeps its mode, and the
    // ownership check below rejects it if it is open to others.
    if (!QFileInfo::exists(tempDir)) {
        QDir().mkpath(tempDir);
        ::chmod(t.constData(), 0700);
    }
    struct stat st {};
    // mkpath reports nothing, so this stat is where a failed creation or a plain file in the way
    // shows up.
    if (::stat(t.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // The system's reason, asked again of the last step.
        const int error = S_ISDIR(st.st_mode) || ::mkdir(t.constData(), 0700) == 0 ? 0 : errno;
        const QString motivo = error == EEXIST ? QStringLiteral("ya hay un fichero con ese nombre")
                                               : FileUtils::describeLegacyNumber(
                                                     FileUtils::legacyNumberForErrno(error, tempDir))
                                                     .toLower();
        throw LegacyError(ErrorNumbers::PathNotFound,
                          QStringLiteral("No se puede crear la carpeta temporal %1: %2.").arg(tempDir, motivo));
    }
    // The owner must be the current user and no group or other permission bit may be set: 0700
    // passes, 0750 fails.
    if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
        throw LegacyError(ErrorNumbers::PathFileAccess,
                          QStringLiteral("La carpeta temporal %1 pertenece a otro usuario o está "
                                         "abierta a otros usuarios.")
                              .arg(tempDir));
}
