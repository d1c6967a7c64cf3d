/*
 * Implements the file helpers on POSIX calls. An atomic write or copy takes a descriptor from
 * createTemporaryNextTo, fills it with writeAll, then hands it to finishTemporary, which sets the
 * mode, flushes, closes, renames onto the target and syncs the folder. Temporary and leftover
 * names all carry the form built by ownerTag from hostTag, and ownForm matches exactly that form
 * so removeOwn can sweep the files of ended processes. System-call failures become LegacyError
 * through errorForErrno, which takes the number from legacyNumberForErrno and the Spanish text
 * from describeLegacyNumber. The Fd guard closes a descriptor on every exit unless release hands
 * it on.
 */
#include "platform/core/file_utils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileUtils {

namespace {

// The file-system byte form of a path, in QFile's name encoding; every raw POSIX call below takes
// its path through this.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Keeps the trailing slash so that a name can be appended directly: "a/b.ini" gives "a/", and
// "b.ini" gives "./".
QString folderOf(const QString& path)
{
    int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("./");
    return path.left(slash + 1);
}

// With no slash, lastIndexOf gives -1 and mid(0) returns the whole path; "a/" gives an empty name.
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// stat follows links, so a link to a folder counts as a folder; a missing path gives false.
bool isDirectory(const QString& path)
{
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The permission bits a newly created file gets from the process's umask. Reading the umask
// through umask() would change it for a moment in every thread, so it is read from /proc.
mode_t newFileMode()
{
    // Used when /proc cannot be read or has no Umask line; 022 makes new files 0644.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The field is octal: "Umask:\t0027" gives 027, and so a mode of 0640.
                uint m = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = static_cast<mode_t>(m);
                break;
            }
        }
    }
    return 0666 & ~mask;
}

// Owns at most one descriptor, with -1 meaning none. reset closes it; release hands it on without
// closing, so the receiver can close it itself and check the result.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { int f = fd_; fd_ = -1; return f; }
    void reset()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// write may store fewer bytes than asked, so the loop advances by what was written and retries
// after a signal interruption. On false, errno still holds the failing write's error, which the
// callers pass straight to failWith.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Flushes, closes and renames the temporary file onto `target`; removes it on any failure.
void finishTemporary(Fd& fd, const QString& tempPath, const QString& target, mode_t mode)
{
    const QByteArray temp = native(tempPath);
    int err = 0;
    // The mode is set before the file is visible under the target name, and the data is flushed
    // before the rename makes it the target. Only the first error is kept.
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
        err = errno;
    // The descriptor is closed even after an earlier failure, because release has given up
    // ownership; a close error counts only if nothing failed before.
    if (::close(fd.release()) != 0 && err == 0)
        err = errno;
    // rename replaces an existing target in one step, so a reader sees either the whole old file
    // or the whole new one.
    if (err == 0 && ::rename(temp.constData(), native(target).constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData());
        throw errorForErrno(err, target);
    }
    // Flushing the folder makes the rename itself survive a power cut.
    syncFolder(folderOf(target));
}

// err is evaluated by the caller before this runs, so the close and unlink here cannot overwrite
// the errno being reported.
[[noreturn]] void failWith(int err, Fd& fd, const QString& tempPath, const QString& path)
{
    fd.reset();
    ::unlink(native(tempPath).constData());
    throw errorForErrno(err, path);
}

}  // namespace

void syncFolder(const QString& folder)
{
    // O_DIRECTORY makes open fail on anything but a folder; a folder that cannot be opened is
    // passed over without error.
    Fd dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

QString fileIdentity(const QString& path)
{
    struct statx st {};
    // Flags of 0 make statx follow a final symbolic link; any failure, such as a missing file,
    // gives the empty identity.
    if (::statx(AT_FDCWD, native(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    // A freed inode number is given to the next new file: its birth time tells them apart, where
    // the file system keeps one.
    QString id = QStringLiteral("%1:%2:%3").arg(st.stx_dev_major).arg(st.stx_dev_minor).arg(quint64(st.stx_ino));
    // stx_mask tells which fields were filled; without a birth time the identity is only device
    // and inode.
    if (st.stx_mask & STATX_BTIME)
        id += QStringLiteral(":%1.%2").arg(st.stx_btime.tv_sec).arg(st.stx_btime.tv_nsec);
    return id;
}

QString withFinalSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString findIgnoringCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    // An empty folder means the current one; the result then starts with "./".
    const QString dir = withFinalSlash(folder.isEmpty() ? QStringLiteral(".") : folder);
    // The exact spelling is tried first with a single exists call, so a listing is read only when
    // that fails.
    if (QFileInfo::exists(dir + name))
        return dir + name;
    // Hidden and system entries are included; the name-ordered listing makes the first
    // case-insensitive match the same on every run.
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir + entry;
    }
    return {};
}

// Only the last part of the path is matched ignoring case; the folder part must exist as spelled
// and is returned exactly as given. With "data/VRO.INI" on disk, "data/vro.ini" gives
// "data/VRO.INI". A path ending in "/" has an empty name and comes back unchanged.
QString resolveIgnoringCase(const QString& path)
{
    const QString name = nameOf(path);
    if (name.isEmpty())
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : path.left(slash + 1);
    if (QFileInfo::exists(path))
        return path;
    const QString found = findIgnoringCase(folder.isEmpty() ? QStringLiteral(".") : folder, name);
    if (found.isEmpty())
        return path;
    return folder + nameOf(found);
}

void copyAtomically(const QString& source, const QString& target, CopyTime time)
{
    // Both ends must be files: a folder on either side is refused with the generic access error
    // before anything is opened.
    if (isDirectory(source))
        throw LegacyError(ErrorNumbers::PathFileAccess,
                          describeLegacyNumber(ErrorNumbers::PathFileAccess) + QStringLiteral(": ")
                              + source);
    if (isDirectory(target))
        throw LegacyError(ErrorNumbers::PathFileAccess,
                          describeLegacyNumber(ErrorNumbers::PathFileAccess) + QStringLiteral(": ")
                              + target);

    Fd in(::open(native(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        throw errorForErrno(errno, source);
    struct stat st {};
    // fstat on the open descriptor gives the mode and times of the very file being read, whatever
    // its name points to later.
    if (::fstat(in.get(), &st) != 0)
        throw errorForErrno(errno, source);

    QString tempPath;
    Fd out(createTemporaryNextTo(target, &tempPath));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Read failures name the source and write failures name the target, so the legacy
            // number and its text point at the file at fault.
            failWith(errno, out, tempPath, source);
        }
        if (n == 0)
            break;
        if (!writeAll(out.get(), buffer, n))
            failWith(errno, out, tempPath, target);
    }
    // Both access and modification times of the copy are set to the source's before the rename;
    // with CopyTime::Now they stay those of the writes just made.
    if (time == CopyTime::Source) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(out.get(), times) != 0)
            failWith(errno, out, tempPath, target);
    }
    // Only the rwx bits are carried over; setuid, setgid and sticky bits are dropped.
    finishTemporary(out, tempPath, target, st.st_mode & 0777);
}

void writeAtomically(const QString& path, const QByteArray& data)
{
    QString target = path;
    QFileInfo info(path);
    // A link is resolved so that the rename replaces the file it points to, not the link itself.
    // canonicalFilePath is empty for a dangling link, and the link's own target is used then.
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
    }
    if (isDirectory(target))
        throw LegacyError(ErrorNumbers::PathFileAccess,
                          describeLegacyNumber(ErrorNumbers::PathFileAccess) + QStringLiteral(": ")
                              + path);

    mode_t mode = 0;
    struct stat st {};
    // An existing file keeps all its mode bits, special bits included (07777), unlike a copy; a
    // new file gets what the umask allows, for example 0644 under umask 022.
    if (::stat(native(target).constData(), &st) == 0)
        mode = st.st_mode & 07777;
    else
        mode = newFileMode();

    QString tempPath;
    Fd out(createTemporaryNextTo(target, &tempPath));
    if (!writeAll(out.get(), data.constData(), data.size()))
        failWith(errno, out, tempPath, target);
    finishTemporary(out, tempPath, target, mode);
}

QString hostTagFor(const QByteArray& machineId, const QString& hostName)
{
    // The identity goes into names that anyone reading a shared folder sees: a digest of our own,
    // so that neither the identity nor another program's digest of it can be read from them.
    if (!machineId.isEmpty())
        return QString::fromLatin1(
            QCryptographicHash::hash("fendral-equipo:" + machineId, QCryptographicHash::Sha256).toHex().left(16));
    // Without a machine identity: at most 32 characters, and anything but an ASCII letter, a digit
    // or "-" becomes "_". For example "my host.local" gives "my_host_local", and an empty name
    // gives "equipo".
    QString host = hostName.left(32);
    for (QChar& c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return host.isEmpty() ? QStringLiteral("equipo") : host;
}

QString hostTag()
{
    // A function-local static is computed once per process, so every name this process writes and
    // every pattern it matches use the same tag.
    static const QString tag = hostTagFor(QSysInfo::machineUniqueId(), QSysInfo::machineHostName());
    return tag;
}

QString ownerTag(const QString& kind, qint64 pid)
{
    // A negative pid means this process. For example, kind "tmp" with pid 4321 gives
    // "tmp-<tag>-4321-".
    return kind + QLatin1Char('-') + hostTag() + QLatin1Char('-')
           + QString::number(pid < 0 ? QCoreApplication::applicationPid() : pid) + QLatin1Char('-');
}

QString unusedNameBeside(const QString& target, const QString& kind)
{
    // sizeof counts the terminating NUL, hence the -1 below: the suffix draws from the 62 letters
    // and digits only.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString prefix = target + QLatin1Char('.') + ownerTag(kind);
    for (;;) {
        QString name = prefix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        // exists follows links and so reports false for a dangling link; the isSymLink check keeps
        // such a name from being taken as free. The file is not created here.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            return name;
    }
}

// The name starts with a dot and lies in the target's folder, so the rename stays within one file
// system. mkostemp replaces the six X's in place and creates the file exclusively, with owner-only
// permissions that finishTemporary later replaces; that is why the changed pattern is decoded back
// into *tempPath.
int createTemporaryNextTo(const QString& target, QString* tempPath)
{
    QByteArray pattern = native(folderOf(target) + QLatin1Char('.') + nameOf(target) + QLatin1Char('.')
                                + ownerTag(QStringLiteral("tmp")) + QStringLiteral("XXXXXX"));
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw errorForErrno(errno, target);
    *tempPath = QFile::decodeName(pattern);
    return fd;
}

namespace {

// "<base>.<kind>-<this computer>-<pid>-XXXXXX", with a database's journal or lock file beside it:
// exactly what unusedNameBeside and createTemporaryNextTo write (six letters or digits, as
// mkostemp's too), so that no file the program cannot tell it wrote is taken for one.
QRegularExpression ownForm(const QString& base, const QString& kind)
{
    // An empty base, used to sweep temporaries of any file, matches any leading text; kind and tag
    // are escaped so they match literally. The pid group takes one to ten digits with no leading
    // zero, as QString::number writes them, and an optional "-journal" or ".lck" may follow the
    // suffix.
    const QString written = base.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(base);
    return QRegularExpression(QStringLiteral("^") + written + QStringLiteral("\\.")
                              + QRegularExpression::escape(kind + QLatin1Char('-') + hostTag())
                              + QStringLiteral("-([1-9][0-9]{0,9})-[A-Za-z0-9]{6}(?:-journal|\\.lck)?$"));
}

// Removes the files of `folder` in that form whose process has ended, never this process's own.
QStringList removeOwn(const QString& folder, const QRegularExpression& form,
                      const std::function<bool(qint64)>& processIsGone)
{
    // This process's own files are skipped without asking processIsGone.
    const qint64 own = QCoreApplication::applicationPid();
    QStringList removed;
    // Hidden files are listed because temporaries begin with a dot.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch m = form.match(info.fileName());
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // A path is reported only when the removal succeeded; a file that cannot be removed is
        // left and not reported.
        if (pid != own && processIsGone(pid) && QFile::remove(info.filePath()))
            removed << info.filePath();
    }
    return removed;
}

}  // namespace

QStringList removeLeftovers(const QString& folder, const QString& base, const QString& kind,
                            const std::function<bool(qint64)>& processIsGone)
{
    return removeOwn(folder, ownForm(base, kind), processIsGone);
}

QStringList removeDeadTemporaries(const QString& folder, const std::function<bool(qint64)>& processIsGone)
{
    return removeOwn(folder, ownForm({}, QStringLiteral("tmp")), processIsGone);
}

int legacyNumberForErrno(int err, const QString& path)
{
    switch (err) {
    case ENOENT:
        // ENOENT is split by whether the folder exists: a missing file in an existing folder is
        // FileNotFound, a missing folder PathNotFound.
        return isDirectory(folderOf(path)) ? ErrorNumbers::FileNotFound : ErrorNumbers::PathNotFound;
    case ENOTDIR:
        return ErrorNumbers::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        return ErrorNumbers::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
        return ErrorNumbers::DiskFull;
    default:
        return ErrorNumbers::PathFileAccess;
    }
}

int legacyNumberFor(const std::error_code& ec, const QString& path)
{
    // Only errno-based categories carry a value that legacyNumberForErrno understands; any other
    // category is the generic access error.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return legacyNumberForErrno(ec.value(), path);
    return ErrorNumbers::PathFileAccess;
}

QString describeLegacyNumber(int number)
{
    switch (number) {
    case ErrorNumbers::FileNotFound:
        return QStringLiteral("No se encontró el archivo");
    case ErrorNumbers::PermissionDenied:
        return QStringLiteral("Permiso denegado");
    case ErrorNumbers::PathNotFound:
        return QStringLiteral("No se encontró la ruta de acceso");
    case ErrorNumbers::DiskFull:
        return QStringLiteral("No queda espacio en el disco");
    default:
        // PathFileAccess and any number not listed above share this text.
        return QStringLiteral("Error de acceso a la ruta o el archivo");
    }
}

LegacyError errorForErrno(int err, const QString& path)
{
    const int number = legacyNumberForErrno(err, path);
    return LegacyError(number, describeLegacyNumber(number) + QStringLiteral(": ") + path);
}

LegacyError errorFor(const std::error_code& ec, const QString& path)
{
    // Mirrors legacyNumberFor, but builds the exception with the path in its text.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return errorForErrno(ec.value(), path);
    return LegacyError(ErrorNumbers::PathFileAccess,
                       describeLegacyNumber(ErrorNumbers::PathFileAccess) + QStringLiteral(": ")
                           + path);
}

}  // namespace FileUtils
