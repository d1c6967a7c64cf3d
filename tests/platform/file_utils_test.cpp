#include "platform/core/file_utils.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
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

// What a write or a copy killed before its rename leaves beside the target carries its process;
// only those of processes that have ended go, never this process's own nor any other file.
TEST(FileUtils, LeftoverTemporariesOfEndedProcessesGo)
{
    TempFolders f;
    const QString dir = f.root();
    const QString own = QString::number(QCoreApplication::applicationPid());
    const struct {
        QString name;
        bool removed;
    } cases[] = {
        {".REMESA.xml.4242.aB3dE9", true},    // a process that has ended
        {".REMESA.xml.77.aB3dE9", false},     // one still running
        {".REMESA.xml." + own + ".aB3dE9", false},
        {".REMESA.xml.4242.aB3dE", false},    // not a temporary's name
        {".OTRA.xml.4242.aB3dE9", false},     // another file's
        {"REMESA.xml", false},
    };
    for (const auto& c : cases)
        writeBytes(dir + c.name, "x");
    const auto gone = [](qint64 pid) { return pid != 77; };
    const QStringList removed = FileUtils::removeLeftoverTemporaries(dir + "REMESA.xml", gone);
    EXPECT_EQ(removed, QStringList{dir + ".REMESA.xml.4242.aB3dE9"});
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir + c.name), !c.removed) << c.name.toStdString();

    // A write's own temporary carries this process, and is gone once the write is over.
    FileUtils::writeAtomically(dir + "nuevo.ini", "x");
    EXPECT_TRUE(QDir(dir).entryList({".nuevo.ini.*"}, QDir::Files | QDir::Hidden).isEmpty());
}
