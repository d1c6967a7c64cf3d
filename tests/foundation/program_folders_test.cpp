/*
 * Checks how ProgramFolders picks the program and data folders from the General section of the INI
 * file, and how it derives the year's database, model and help file names from them. It also runs
 * the built program's --set-program-folder option to see what it stores. Each test starts from a
 * temporary program folder that already holds a 2023 year folder.
 */
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_ini.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Opening for writing creates an empty file or truncates an existing one. A failed ASSERT here
// only returns from this helper, so the calling test keeps running.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class ProgramFoldersTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        programa = t->folders.root() + "Cobrix";
        QDir().mkpath(programa + "/2023");
    }
    bool escribir(const char* clave, const QString& valor)
    {
        return RutinasGen::EscribirIni(app(), app().FicheroIni, "General", clave, valor);
    }
    QString programa;  // without its final "/", as a user would type it
};

}  // namespace

TEST_F(ProgramFoldersTest, DataFolderRules)
{
    const QString otra = t->folders.root() + "OtrosDatos";
    QDir().mkpath(otra);
    struct Case {
        QString ini;
        QString pathDatos;
    };
    // A blank or empty key, a folder that does not exist and a path naming a file all fall back to
    // Datos under the program folder. An existing folder is kept with exactly one trailing slash,
    // whether or not the key had one.
    const Case cases[] = {
        {"", programa + "/Datos/"},
        {"   ", programa + "/Datos/"},
        {otra, otra + "/"},
        {otra + "/", otra + "/"},
        {t->folders.root() + "Desmontada/", programa + "/Datos/"},
        {otra + "/fichero.txt", programa + "/Datos/"},
    };
    touch(otra + "/fichero.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        // Each case is checked twice: once as the pure choice, and once as the choice
        // AsignarCarpetas makes after reading the key back from the INI file.
        EXPECT_EQ(ProgramFolders::ElegirPathDatos(c.ini, programa), c.pathDatos);
        ASSERT_TRUE(escribir("PathDatos", c.ini));
        ProgramFolders::AsignarCarpetas(app(), programa);
        EXPECT_EQ(app().PathDatos, c.pathDatos);
    }
    // Choosing the default does not touch the stored key (the data-folder preparation rewrites it).
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "PathDatos"), otra + "/fichero.txt");
}

TEST_F(ProgramFoldersTest, ProgramFolderAndDerivedNames)
{
    ASSERT_TRUE(escribir("PathAplicacion", programa));
    EXPECT_EQ(ProgramFolders::PathAplicacionIni(app()), programa + "/");
    EXPECT_EQ(ProgramFolders::NormalizarCarpeta(""), "");

    ProgramFolders::AsignarCarpetas(app(), ProgramFolders::PathAplicacionIni(app()));
    const QString p = programa + "/";
    EXPECT_EQ(app().PathAplicacion, p);
    EXPECT_EQ(app().FicheroIniAyuda, p + "2023/QOX23.INI");
    EXPECT_EQ(app().PathDatos, p + "Datos/");
    EXPECT_EQ(ProgramFolders::CarpetaEjercicio(app()), p + "2023/");
    EXPECT_EQ(ProgramFolders::RutaBDFacturas(app()), p + "Datos/QOX23.MDB");
    EXPECT_EQ(ProgramFolders::RutaBDGeneral(app()), p + "Datos/GEN23.MDB");
    EXPECT_EQ(ProgramFolders::RutaModelo(app(), "GEN23.MDB"), p + "2023/_GEN23.MDB");
    // Names carry the last two digits of the year: 2023 gives QOX23 and GEN23, EjercicioAnterior
    // gives GEN22, and the prefix keeps its own case, as Maz23 shows.
    EXPECT_EQ(ProgramFolders::NombreBD("GEN", AppState::EjercicioAnterior), "GEN22.MDB");
    EXPECT_EQ(ProgramFolders::NombreBD("Maz", 2023), "Maz23.MDB");
}

TEST_F(ProgramFoldersTest, DerivedNamesFindExistingFilesWhateverTheirCase)
{
    const QString p = programa + "/";
    QDir().mkpath(p + "Datos");
    touch(p + "Datos/Qox23.Mdb");
    touch(p + "Datos/gen22.mdb");
    touch(p + "2023/_qox23.mdb");
    touch(p + "2023/Qox23.ini");
    // When files are already on disk, each derived path takes the spelling found there, matched
    // without regard to case. GEN23.MDB and _GEN23.MDB have no file, so they keep the upper-case
    // default.
    ProgramFolders::AsignarCarpetas(app(), programa);

    EXPECT_EQ(app().FicheroIniAyuda, p + "2023/Qox23.ini");
    EXPECT_EQ(ProgramFolders::RutaBDFacturas(app()), p + "Datos/Qox23.Mdb");
    EXPECT_EQ(ProgramFolders::RutaBDGeneral(app()), p + "Datos/GEN23.MDB");
    EXPECT_EQ(ProgramFolders::RutaEnDatos(app(), "GEN22.MDB"), p + "Datos/gen22.mdb");
    EXPECT_EQ(ProgramFolders::RutaModelo(app(), "QOX23.MDB"), p + "2023/_qox23.mdb");
    EXPECT_EQ(ProgramFolders::RutaModelo(app(), "GEN23.MDB"), p + "2023/_GEN23.MDB");
}

TEST_F(ProgramFoldersTest, SetProgramFolderOptionWritesOnlyAnEmptyKey)
{
    const QString exe = qEnvironmentVariable("FENDRAL_APP_DIR") + "/Qox2023";
    if (!QFileInfo(exe).isExecutable())
        GTEST_SKIP() << "Qox2023 not built";
    auto run = [&](const QString& folder) {
        QProcess p;
        p.start(exe, {"--set-program-folder", folder});
        EXPECT_TRUE(p.waitForFinished(20000));
        return p.exitCode();
    };

    EXPECT_EQ(run(programa), 0);
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "PathAplicacion"), programa + "/");

    const QString otro = t->folders.root() + "Otro";
    QDir().mkpath(otro);
    // A second folder is accepted with exit code 0, yet the stored folder stays the first one,
    // because only an empty key is written.
    EXPECT_EQ(run(otro), 0);
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "PathAplicacion"), programa + "/");

    ASSERT_TRUE(escribir("PathAplicacion", ""));
    EXPECT_NE(run(t->folders.root() + "NoExiste"), 0);
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "PathAplicacion"), "");
}
