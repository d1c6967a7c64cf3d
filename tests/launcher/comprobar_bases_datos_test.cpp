// The database engine check: it passes on this machine and leaves no file behind, removes what an
// interrupted check left, and fails with the first failure text when the private temp folder
// cannot take the file.

#include "launcher/comprobar_bases_datos.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

using ComprobarBDTest = AppTest;

QStringList Ficheros(const QString& carpeta) { return QDir(carpeta).entryList(QDir::Files | QDir::Hidden); }

TEST_F(ComprobarBDTest, TheCheckPassesAndLeavesNoFile)
{
    EXPECT_EQ(VroInicio::ComprobarMotorBD(app()), QString());
    EXPECT_EQ(Ficheros(t->folders.tempDir()), QStringList());
    // A second run in a row passes too.
    EXPECT_EQ(VroInicio::ComprobarMotorBD(app()), QString());
}

TEST_F(ComprobarBDTest, FilesOfAnInterruptedCheckAreRemovedFirst)
{
    QDir().mkpath(t->folders.tempDir());
    for (const char* sufijo : {"", "-journal", ".lck"}) {
        QFile f(t->folders.tempDir() + VroInicio::FicheroComprobacion + QString::fromLatin1(sufijo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("restos de otra comprobación");
    }
    EXPECT_EQ(VroInicio::ComprobarMotorBD(app()), QString());
    EXPECT_EQ(Ficheros(t->folders.tempDir()), QStringList());
}

TEST_F(ComprobarBDTest, AnUnusableTempFolderFailsWithTheFirstText)
{
    // A file where the private temp folder should be: nothing can be created there.
    QFile f(t->folders.root() + QStringLiteral("ocupado"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    app().locations.tempDir = t->folders.root() + QStringLiteral("ocupado/fendral/");
    EXPECT_EQ(VroInicio::ComprobarMotorBD(app()), VroInicio::FalloCrearBD);

    // A folder without write permission (which does not bind the superuser).
    if (geteuid() != 0) {
        const QString soloLectura = t->folders.root() + QStringLiteral("lectura/");
        QDir().mkpath(soloLectura);
        QFile::setPermissions(soloLectura, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(VroInicio::ComprobarMotorBD(soloLectura, QStringLiteral("clave")), VroInicio::FalloCrearBD);
        QFile::setPermissions(soloLectura, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

}  // namespace
