#include "platform/core/file_utils.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int copyError(const QString& source, const QString& target)
{
    try {
        FileUtils::copyAtomically(source, target);
    } catch (const LegacyError& e) {
        return e.number();
    }
    return 0;
}

// A process that copies from a named pipe onto `target`: it has made its temporary and waits for
// more bytes until it is killed or the pipe is closed. The pipe's writing end goes to *pipe.
pid_t BlockedWriter(const QString& fifo, const QString& target, int* pipe)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            FileUtils::copyAtomically(fifo, target);
        } catch (...) {
        }
        ::_exit(0);
    }
    *pipe = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
    (void)!::write(*pipe, "primeros bytes", 14);
    return child;
}

// The names of `dir` that begin with `prefix`, once there is one (a writer's temporary).
QStringList WaitForNames(const QString& dir, const QString& prefix)
{
    for (int i = 0; i < 2000; ++i) {
        const QStringList names = QDir(dir).entryList({prefix + "*"}, QDir::Files | QDir::Hidden);
        if (!names.isEmpty())
            return names;
        ::usleep(5000);
    }
    return {};
}

}  // namespace

TEST(FileUtils, FolderTextGetsItsFinalSlash)
{
    EXPECT_EQ(FileUtils::withFinalSlash(""), "");
    EXPECT_EQ(FileUtils::withFinalSlash("/opt/cobrix"), "/opt/cobrix/");
    EXPECT_EQ(FileUtils::withFinalSlash("/opt/cobrix/"), "/opt/cobrix/");
    EXPECT_EQ(FileUtils::withFinalSlash("/"), "/");
}

TEST(FileUtils, FindsAFileWhateverTheCaseOfItsName)
{
    TempFolders f;
    const QString dir = f.root();
    writeBytes(dir + "Qox23.Mdb", "q");
    writeBytes(dir + "qoxmod.ini", "a");
    writeBytes(dir + "QOXMOD.INI", "b");

    EXPECT_EQ(FileUtils::resolveIgnoringCase(dir + "QOX23.MDB"), dir + "Qox23.Mdb");
    EXPECT_EQ(FileUtils::resolveIgnoringCase(dir + "qox23.mdb"), dir + "Qox23.Mdb");
    // The exact spelling wins over another file that differs only in case.
    EXPECT_EQ(FileUtils::resolveIgnoringCase(dir + "qoxmod.ini"), dir + "qoxmod.ini");
    EXPECT_EQ(FileUtils::resolveIgnoringCase(dir + "QOXMOD.INI"), dir + "QOXMOD.INI");
    // A file still to be made keeps the spelling asked for, and so does a missing folder.
    EXPECT_EQ(FileUtils::resolveIgnoringCase(dir + "GEN23.MDB"), dir + "GEN23.MDB");
    EXPECT_EQ(FileUtils::resolveIgnoringCase(dir + "nada/QOX23.MDB"), dir + "nada/QOX23.MDB");

    EXPECT_EQ(FileUtils::findIgnoringCase(dir.chopped(1), "QOX23.mdb"), dir + "Qox23.Mdb");
    EXPECT_EQ(FileUtils::findIgnoringCase(dir, "GEN23.MDB"), "");
}

TEST(FileUtils, AtomicCopyReplacesTheTargetAndKeepsTheSourceMode)
{
    TempFolders f;
    const QString dir = f.root();
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    writeBytes(dir + "_QOX23.MDB", big);
    QFile::setPermissions(dir + "_QOX23.MDB", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeBytes(dir + "QOX23.MDB", "older and longer content that must go entirely");

    FileUtils::copyAtomically(dir + "_QOX23.MDB", dir + "QOX23.MDB");
    EXPECT_EQ(readBytes(dir + "QOX23.MDB"), big);
    EXPECT_EQ(QFileInfo(dir + "QOX23.MDB").permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser);
    QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"QOX23.MDB", "_QOX23.MDB"}));
}

// A copy kept as the source was (a backup kept under its date) has the source's modification time
// from the moment it takes its name; an ordinary copy is dated when it is made.
TEST(FileUtils, AnAtomicCopyTakesTheSourcesModificationTimeWhenAsked)
{
    TempFolders f;
    const QString dir = f.root();
    writeBytes(dir + "semanal", "la copia del lunes");
    const QDateTime lunes(QDate(2023, 6, 12), QTime(9, 0, 7));
    {
        QFile semanal(dir + "semanal");
        ASSERT_TRUE(semanal.open(QIODevice::ReadWrite));
        ASSERT_TRUE(semanal.setFileTime(lunes, QFileDevice::FileModificationTime));
    }
    FileUtils::copyAtomically(dir + "semanal", dir + "fechada", FileUtils::CopyTime::Source);
    EXPECT_EQ(readBytes(dir + "fechada"), QByteArray("la copia del lunes"));
    EXPECT_EQ(QFileInfo(dir + "fechada").lastModified(), lunes);
    FileUtils::copyAtomically(dir + "semanal", dir + "nueva");
    EXPECT_GT(QFileInfo(dir + "nueva").lastModified(), lunes);
}

TEST(FileUtils, FailedCopiesGiveTheLegacyNumberAndLeaveTheTargetAlone)
{
    TempFolders f;
    const QString dir = f.root();
    writeBytes(dir + "src", "new");
    writeBytes(dir + "dst", "old");
    QDir().mkpath(dir + "carpeta");

    EXPECT_EQ(copyError(dir + "missing", dir + "dst"), ErrorNumbers::FileNotFound);
    EXPECT_EQ(copyError(dir + "nada/src", dir + "dst"), ErrorNumbers::PathNotFound);
    EXPECT_EQ(copyError(dir + "src", dir + "nada/dst"), ErrorNumbers::PathNotFound);
    EXPECT_EQ(copyError(dir + "carpeta", dir + "dst"), ErrorNumbers::PathFileAccess);
    EXPECT_EQ(copyError(dir + "src", dir + "carpeta"), ErrorNumbers::PathFileAccess);
    if (::geteuid() != 0) {  // permission bits do not stop root
        QDir().mkpath(dir + "ro");
        QFile::setPermissions(dir + "ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(copyError(dir + "src", dir + "ro/dst"), ErrorNumbers::PermissionDenied);
        QFile::setPermissions(dir + "ro", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(readBytes(dir + "dst"), QByteArray("old"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), (QStringList{"dst", "src"}));

    try {
        FileUtils::copyAtomically(dir + "missing", dir + "dst");
        FAIL();
    } catch (const LegacyError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("No se encontró el archivo")));
        EXPECT_TRUE(e.description().contains(dir + "missing"));
    }
}

TEST(FileUtils, AtomicWriteFollowsALinkAndKeepsTheMode)
{
    TempFolders f;
    const QString dir = f.root();
    writeBytes(dir + "real.ini", "old");
    QFile::setPermissions(dir + "real.ini", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup);
    ASSERT_TRUE(QFile::link(dir + "real.ini", dir + "link.ini"));

    FileUtils::writeAtomically(dir + "link.ini", "new");
    EXPECT_TRUE(QFileInfo(dir + "link.ini").isSymLink());
    EXPECT_EQ(readBytes(dir + "real.ini"), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(dir + "real.ini").permissions() & QFileDevice::ReadGroup);

    EXPECT_THROW(FileUtils::writeAtomically(dir + "nada/x.ini", "x"), LegacyError);
}

// A file keeps its identity when it is renamed or written; a file put in its place has another,
// even one that takes the inode a removed file freed.
TEST(FileUtils, AFileIsTheSameWhateverItsNameAndAnotherPutInItsPlaceIsNot)
{
    TempFolders f;
    const QString a = f.root() + "a", b = f.root() + "b";
    EXPECT_EQ(FileUtils::fileIdentity(a), QString());
    FileUtils::writeAtomically(a, "uno");
    const QString id = FileUtils::fileIdentity(a);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(QFile::rename(a, b));
    EXPECT_EQ(FileUtils::fileIdentity(b), id);
    {
        QFile escrito(b);
        ASSERT_TRUE(escrito.open(QIODevice::Append));
        escrito.write("dos");
    }
    EXPECT_EQ(FileUtils::fileIdentity(b), id);
    FileUtils::copyAtomically(b, a);
    EXPECT_NE(FileUtils::fileIdentity(a), id);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(QFile::remove(b));
        FileUtils::writeAtomically(b, "otro");
        EXPECT_NE(FileUtils::fileIdentity(b), id);
    }
}

TEST(FileUtils, SystemFailuresMapToLegacyNumbers)
{
    TempFolders f;
    const QString dir = f.root();
    struct Case {
        int err;
        QString path;
        int number;
    };
    const Case cases[] = {
        {ENOENT, dir + "missing.mdb", ErrorNumbers::FileNotFound},
        {ENOENT, dir + "nada/missing.mdb", ErrorNumbers::PathNotFound},
        {ENOTDIR, dir + "x", ErrorNumbers::PathNotFound},
        {EACCES, dir + "x", ErrorNumbers::PermissionDenied},
        {EPERM, dir + "x", ErrorNumbers::PermissionDenied},
        {EROFS, dir + "x", ErrorNumbers::PermissionDenied},
        {EIO, dir + "x", ErrorNumbers::PathFileAccess},
        {ENOSPC, dir + "x", ErrorNumbers::DiskFull},
        {EDQUOT, dir + "x", ErrorNumbers::DiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(FileUtils::legacyNumberForErrno(c.err, c.path), c.number);
        EXPECT_EQ(FileUtils::errorForErrno(c.err, c.path).number(), c.number);
    }

    EXPECT_EQ(FileUtils::errorForErrno(ENOSPC, dir + "x").description(),
              QStringLiteral("No queda espacio en el disco: ") + dir + "x");

    std::error_code ec;
    std::filesystem::copy_file((dir + "nada/a").toStdString(), (dir + "b").toStdString(), ec);
    EXPECT_EQ(FileUtils::legacyNumberFor(ec, dir + "nada/a"), ErrorNumbers::PathNotFound);
    EXPECT_EQ(FileUtils::errorFor(ec, dir + "nada/a").number(), ErrorNumbers::PathNotFound);
}

// The computer that a temporary's name carries is its machine's identity, never shown as it is:
// two machines of one name (an installer's default) tell their files apart. Only a machine
// without an identity is named by its host name, kept to safe characters and a bounded length.
TEST(FileUtils, TheComputerIsNamedByItsMachinesIdentity)
{
    const QByteArray id = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    const QString debian = FileUtils::hostTagFor(id, "debian");
    EXPECT_NE(debian, FileUtils::hostTagFor("9f8e1219c7c4c5404aaa1f6d2a48adfd", "debian"));
    EXPECT_EQ(debian, FileUtils::hostTagFor(id, "otro-nombre"));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{16}$").match(debian).hasMatch()) << debian.toStdString();
    EXPECT_FALSE(id.contains(debian.toLatin1()));

    const struct {
        QString host;
        QString tag;
    } sinIdentidad[] = {
        {"debian", "debian"},
        {"mi equipo.local", "mi_equipo_local"},
        {"oficina-ñ2", "oficina-_2"},
        {"", "equipo"},
        {QString(80, 'x'), QString(32, 'x')},
    };
    for (const auto& c : sinIdentidad)
        EXPECT_EQ(FileUtils::hostTagFor({}, c.host), c.tag) << c.host.toStdString();

    EXPECT_EQ(FileUtils::ownerTag("anterior", 4242), "anterior-" + FileUtils::hostTag() + "-4242-");
}

// A sweep removes only what it can tell this version wrote on this computer, in a process that
// has ended: "<file>.<kind>-<computer>-<pid>-" and six letters or digits (with a database's
// journal or lock file). What it cannot tell stays, however old: a user's own file, one of
// another computer (of the same host name too), one of an earlier version.
TEST(FileUtils, OnlyTemporariesOfThisComputersEndedProcessesGo)
{
    TempFolders f;
    const QString dir = f.root();
    const QString tag = FileUtils::hostTag();
    const QString muerto = FileUtils::ownerTag("tmp", 4242);
    // Another machine of this one's host name: with its identity, or without one (or running an
    // earlier version, which named computers by their host name alone).
    const QString mismoNombre = FileUtils::hostTagFor("0123456789abcdef0123456789abcdef", QSysInfo::machineHostName());
    const QString soloNombre = FileUtils::hostTagFor({}, QSysInfo::machineHostName());
    const bool sinIdentidad = QSysInfo::machineUniqueId().isEmpty();
    const struct {
        QString name;
        bool removed;   // by the sweep of the folder's temporaries
        bool removedAnterior = false;  // by the sweep of REMESA.xml's copies
    } cases[] = {
        {".REMESA.xml." + muerto + "aB3dE9", true},  // a process that has ended
        {"QOX23.MDB." + muerto + "aB3dE9", true},    // a database being built
        {"QOX23.MDB." + muerto + "aB3dE9-journal", true},
        {"QOX23.MDB." + muerto + "aB3dE9.lck", true},
        {".QOX23.MDB." + muerto + "aB3dE9." + muerto + "Zz9yX8", true},  // a copy into it
        {"REMESA.xml." + FileUtils::ownerTag("anterior", 4242) + "aB3dE9", false, true},
        {".REMESA.xml." + FileUtils::ownerTag("tmp", 77) + "aB3dE9", false},  // still running
        {"REMESA.xml." + FileUtils::ownerTag("anterior", 77) + "aB3dE9", false},
        {".REMESA.xml." + FileUtils::ownerTag("tmp") + "aB3dE9", false},      // this process's
        {"OTRA.xml." + FileUtils::ownerTag("anterior", 4242) + "aB3dE9", false},  // another file's copy
        // Other computers'.
        {".REMESA.xml.tmp-otro-equipo-4242-aB3dE9", false},
        {"REMESA.xml.anterior-otro-equipo-4242-aB3dE9", false},
        {".REMESA.xml.tmp-" + mismoNombre + "-4242-aB3dE9", false},
        {"REMESA.xml.anterior-" + mismoNombre + "-4242-aB3dE9", false},
        {".REMESA.xml.tmp-" + soloNombre + "-4242-aB3dE9", sinIdentidad},
        {"REMESA.xml.anterior-" + soloNombre + "-4242-aB3dE9", false, sinIdentidad},
        // Names this version does not write.
        {".REMESA.xml." + muerto + "aB3dE", false},
        {".REMESA.xml." + muerto + "aB3dE9x", false},
        {".REMESA.xml." + muerto + "aB3_E9", false},
        {".REMESA.xml.tmp-" + tag + "-04242-aB3dE9", false},
        {".REMESA.xml.tmp-" + tag + "--4242-aB3dE9", false},
        {"notas." + muerto + "aB3dE9.txt", false},
        // A user's own files, and what earlier versions left.
        {".QOX23.MDB.backup", false},
        {".GEN23.MDB.copia1", false},
        {".QOX23.MDB.Vro.backup", false},
        {".VRO.INI.backup", false},
        {".VRO.INI.viejo1", false},
        {".REMESA.xml.backup", false},
        {"REMESA.xml.anterior.copia1", false},
        {"QOX23.MDB.reparacion-notas.txt", false},
        {".REMESA.xml.4242.aB3dE9", false},
        {".REMESA.xml.aB3dE9", false},
        {"REMESA.xml.anterior.4242.aB3dE9", false},
        {"QOX23.MDB.tmp-4242-0badc0de", false},
        {"QOX23.MDB.tmp-4242-0badc0de-journal", false},
        {"QOX23.MDB", false},
        {"GEN23.MDB", false},
        {"QOX23.MDB.Vro", false},
        {"VRO.INI", false},
        {"REMESA.xml", false},
    };
    const QDateTime antes = QDateTime::currentDateTime().addDays(-2);
    const auto escribir = [&] {
        for (const auto& c : cases) {
            writeBytes(dir + c.name, "x");
            QFile file(dir + c.name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(antes, QFileDevice::FileModificationTime));
        }
    };
    const auto gone = [](qint64 pid) { return pid != 77; };
    for (const bool anterior : {false, true}) {
        SCOPED_TRACE(anterior ? "copias de REMESA.xml" : "temporales");
        escribir();
        const QStringList removed = anterior ? FileUtils::removeLeftovers(dir, "REMESA.xml", "anterior", gone)
                                             : FileUtils::removeDeadTemporaries(dir, gone);
        QStringList expected;
        for (const auto& c : cases) {
            const bool goes = anterior ? c.removedAnterior : c.removed;
            EXPECT_EQ(QFileInfo::exists(dir + c.name), !goes) << c.name.toStdString();
            if (goes)
                expected << dir + c.name;
        }
        expected.sort();
        QStringList sorted = removed;
        sorted.sort();
        EXPECT_EQ(sorted, expected);
    }

    // A write's own temporary carries this computer and process, and is gone once the write is over.
    FileUtils::writeAtomically(dir + "nuevo.ini", "x");
    EXPECT_TRUE(QDir(dir).entryList({".nuevo.ini.*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A writer killed (kill -9) in the middle of its write leaves its temporary, whose name carries its
// computer and its process; the next sweep removes it. A writer still running keeps its own, and so
// does a temporary of another computer writing into the same shared folder, whose processes this
// computer cannot see.
TEST(FileUtils, AKilledWritersTemporaryGoesAndALiveOneOrAnotherComputersStays)
{
    TempFolders f;
    const QString dir = f.root();
    const QString host = FileUtils::hostTag();
    for (const char* fifo : {"muerto.fifo", "vivo.fifo"})
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir + fifo).constData(), 0600), 0);

    int pipeMuerto = -1;
    int pipeVivo = -1;
    const pid_t muerto = BlockedWriter(dir + "muerto.fifo", dir + "REMESA.xml", &pipeMuerto);
    const pid_t vivo = BlockedWriter(dir + "vivo.fifo", dir + "QOX23.MDB", &pipeVivo);
    const QStringList temporalMuerto = WaitForNames(dir, ".REMESA.xml.");
    const QStringList temporalVivo = WaitForNames(dir, ".QOX23.MDB.");
    ::kill(muerto, SIGKILL);
    ASSERT_EQ(::waitpid(muerto, nullptr, 0), muerto);
    ASSERT_EQ(temporalMuerto.size(), 1);
    ASSERT_EQ(temporalVivo.size(), 1);
    EXPECT_TRUE(temporalMuerto[0].startsWith(".REMESA.xml.tmp-" + host + "-" + QString::number(muerto) + "-"))
        << temporalMuerto[0].toStdString();
    EXPECT_TRUE(temporalVivo[0].startsWith(".QOX23.MDB.tmp-" + host + "-" + QString::number(vivo) + "-"))
        << temporalVivo[0].toStdString();

    // Another computer's temporary, of a process number that has no process here.
    QString ajeno = temporalMuerto[0];
    ajeno.replace(host, "otro-equipo");
    writeBytes(dir + ajeno, "de otro equipo");

    const QStringList removed = FileUtils::removeDeadTemporaries(dir, [](qint64 pid) {
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    });
    EXPECT_EQ(removed, QStringList{dir + temporalMuerto[0]});
    EXPECT_FALSE(QFileInfo::exists(dir + temporalMuerto[0]));
    EXPECT_TRUE(QFileInfo::exists(dir + temporalVivo[0]));
    EXPECT_TRUE(QFileInfo::exists(dir + ajeno));

    // The live writer ends its copy once its source ends, and leaves only its file.
    ::close(pipeMuerto);
    ::close(pipeVivo);
    ASSERT_EQ(::waitpid(vivo, nullptr, 0), vivo);
    EXPECT_EQ(readBytes(dir + "QOX23.MDB"), QByteArray("primeros bytes"));
    EXPECT_FALSE(QFileInfo::exists(dir + temporalVivo[0]));
}
