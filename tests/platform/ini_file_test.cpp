/*
 * Exercises the profile-style ini reading and writing, both through RutinasGen::LeerIni,
 * LeerIniLargo and EscribirIni and through IniFile directly. Each test writes raw bytes to VRO.INI
 * in the windows folder of the fixture, calls the routines, and compares either what they return
 * or the file's exact bytes afterwards. Section and key names match without regard to case, and
 * only the first section and the first key of a name count. Values are trimmed and cut at fixed
 * lengths. Writes change only the affected line and keep line endings, byte order marks and the
 * file's permissions, and they refuse text that would break the file's structure.
 */
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/ini_file.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <thread>
#include <vector>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes the file hold exactly these bytes, whatever an earlier write left there.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// vro() is the path the routines reach when they are given the bare name "VRO.INI", as the reads
// below show.
class IniTest : public AppTest {
protected:
    QString vro() const { return t->folders.windowsDir() + QStringLiteral("VRO.INI"); }
};

}  // namespace

TEST_F(IniTest, ReadsWithProfileSemantics)
{
    // The two long values test both read lengths: LeerIni returns at most 249 characters and
    // LeerIniLargo at most 9999.
    const QByteArray v300(300, 'x');
    const QByteArray v12000(12000, 'y');
    // The 249th character is a blank: the cut comes first, then the right trim.
    const QByteArray cutOnBlank = QByteArray(248, 'z') + "  tail";
    // The file mixes several cases: a key before any section, blanks around names and values, a
    // repeated key, an empty value, a quoted value and a commented line. It also has a second
    // section whose name differs from the first only in case, and its last line has no line break.
    writeBytes(vro(), "; suite settings\r\n"
                      "Suelta=fuera de sección\r\n"
                      "[General]\r\n"
                      "  PathAplicacion  =  /opt/cobrix/   \r\n"
                      "Padded=abc   \r\n"
                      "UltimoCodigoQox=A123\r\n"
                      "UltimoCodigoQox=segunda\r\n"
                      "Vacia=\r\n"
                      "Comillas=\"  entre comillas  \"\r\n"
                      ";Comentada=no\r\n"
                      "Larga=" + v300 + "\r\n"
                      "MuyLarga=" + v12000 + "\r\n"
                      "Corte=" + cutOnBlank + "\r\n"
                      "[general]\r\n"
                      "Repetida=no cuenta\r\n"
                      "[Otra]\r\n"
                      "Clave=1");

    // leer is what LeerIni must return and largo what LeerIniLargo must return, for the same file,
    // section and key.
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        QString leer;
        QString largo;
    };
    // Worked cases: Comillas loses its quotes and the blanks before the closing one, giving "
    // entre comillas". Larga gives 249 x's from LeerIni but all 300 from LeerIniLargo, and
    // MuyLarga stops at 9999. Corte is cut to 248 z's and one blank, and the trim then leaves the
    // 248 z's.
    const Case cases[] = {
        {"VRO.INI", "General", "PathAplicacion", "/opt/cobrix/", "/opt/cobrix/"},
        {"VRO.INI", "General", "Padded", "abc", "abc"},
        {"VRO.INI", "GENERAL", "ultimocodigoqox", "A123", "A123"},
        {"VRO.INI", "General", "UltimoCodigoQOX", "A123", "A123"},
        {"VRO.INI", "General", "Vacia", "", ""},
        {"VRO.INI", "General", "NoExiste", "", ""},
        {"VRO.INI", "General", "Comillas", "  entre comillas", "  entre comillas"},
        {"VRO.INI", "General", ";Comentada", "", ""},
        {"VRO.INI", "General", "Suelta", "", ""},
        {"VRO.INI", "General", "Repetida", "", ""},
        {"VRO.INI", "NoExiste", "Clave", "", ""},
        {"VRO.INI", "otra", "CLAVE", "1", "1"},
        {"NOHAY.INI", "General", "PathAplicacion", "", ""},
        {"VRO.INI", "General", "Larga", QString(249, 'x'), QString(300, 'x')},
        {"VRO.INI", "General", "MuyLarga", QString(249, 'y'), QString(9999, 'y')},
        {"VRO.INI", "General", "Corte", QString(248, 'z'), QString::fromLatin1(cutOnBlank)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // Both readers get the same file, section and key, so each case shows that they differ
        // only in how much they keep.
        EXPECT_EQ(RutinasGen::LeerIni(app(), c.file, c.section, c.key), c.leer);
        EXPECT_EQ(RutinasGen::LeerIniLargo(app(), c.file, c.section, c.key), c.largo);
    }
}

// The cut shared with readers that take the values some other way (the invoice layouts): never
// between the halves of a character outside the basic plane, and the trim after the cut.
TEST(IniFileClip, CutsAsABufferOfThatSize)
{
    const QString cara = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    struct Case {
        QString value;
        int maxChars;
        QString expected;
    };
    // Worked cases: "abcdef" with 4 keeps 3 units, one fewer than the size. With 4, the pair
    // starting at index 2 would be split, so only "ab" stays; with 5 the pair fits whole. "a "
    // plus the pair with 4 keeps "a ", which the trim turns into "a". Sizes 1 and 0 keep nothing.
    const Case cases[] = {
        {QStringLiteral("abc  "), 10, QStringLiteral("abc")},
        {QStringLiteral("abcdef"), 4, QStringLiteral("abc")},
        {QStringLiteral("ab  cd"), 5, QStringLiteral("ab")},
        {QStringLiteral("ab") + cara + QStringLiteral("cd"), 4, QStringLiteral("ab")},
        {QStringLiteral("ab") + cara + QStringLiteral("cd"), 5, QStringLiteral("ab") + cara},
        {QStringLiteral("a ") + cara, 4, QStringLiteral("a")},
        {QStringLiteral("abc"), 1, QString()},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniFile::clip(c.value, c.maxChars), c.expected) << c.value.toStdString() << " " << c.maxChars;
}

TEST_F(IniTest, WriteChangesOnlyItsLineAndKeepsTheRestByteExact)
{
    // The original has spaces around one equals sign, a key spelled in a different case from the
    // one written, and a comment and blank lines closing General.
    const QByteArray before = "; Ajustes de la suite\r\n"
                              "\r\n"
                              "[General]\r\n"
                              "PathAplicacion = /opt/cobrix/\r\n"
                              "ultimoCodigoQOX=A001\r\n"
                              "; fin de General\r\n"
                              "\r\n"
                              "\r\n"
                              "[Actualizaciones]\r\n"
                              "EjecutarEXE=upd.sh\r\n";
    writeBytes(vro(), before);
    // Group read access is added so the test can see that the rewritten file still carries this
    // mode.
    QFile::setPermissions(vro(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                     | QFileDevice::ReadGroup);

    // Five writes: a padded value (stored trimmed) to a key matched regardless of case, a new key,
    // a changed key, a value set to empty, and a section that does not exist yet.
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "general", "UltimoCodigoQox", "  B002  "));
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "GENERAL", "PathDatos", "/srv/datos/"));
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "General", "PathAplicacion", "/opt/otra/"));
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "Actualizaciones", "EjecutarEXE", ""));
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "Fabricante", "Web", "x"));

    // PathDatos goes after General's last key and before its trailing comment and blank lines. The
    // existing key keeps its own spelling ultimoCodigoQOX and its " = " spacing, and the new
    // section follows one blank line.
    EXPECT_EQ(readBytes(vro()), QByteArray("; Ajustes de la suite\r\n"
                                           "\r\n"
                                           "[General]\r\n"
                                           "PathAplicacion = /opt/otra/\r\n"
                                           "ultimoCodigoQOX=B002\r\n"
                                           "PathDatos=/srv/datos/\r\n"
                                           "; fin de General\r\n"
                                           "\r\n"
                                           "\r\n"
                                           "[Actualizaciones]\r\n"
                                           "EjecutarEXE=\r\n"
                                           "\r\n"
                                           "[Fabricante]\r\n"
                                           "Web=x\r\n"));
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "UltimoCodigoQOX"), "B002");
    // The expected set also holds ReadUser and WriteUser, which Qt reports for the owner's bits
    // when the process owns the file.
    EXPECT_EQ(QFileInfo(vro()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                  | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(t->folders.windowsDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"VRO.INI"});
}

// A removed key takes its line with it (each, when it appears twice) and leaves every other byte;
// a key, section or file that is not there is no failure.
TEST_F(IniTest, RemoveTakesOnlyTheKeysLines)
{
    // Worked example: "B=2" and "b = 3" in General are the same key regardless of case, so both
    // lines go, while B in Otra stays.
    writeBytes(vro(), "[General]\r\nA=1\r\nB=2\r\nb = 3\r\n; nota\r\n[Otra]\r\nB=4\r\n");
    IniFile ini(vro());
    ASSERT_TRUE(ini.remove("general", "B"));
    EXPECT_EQ(readBytes(vro()), QByteArray("[General]\r\nA=1\r\n; nota\r\n[Otra]\r\nB=4\r\n"));
    ASSERT_TRUE(ini.remove("General", "Nada"));
    ASSERT_TRUE(ini.remove("Nada", "A"));
    EXPECT_EQ(readBytes(vro()), QByteArray("[General]\r\nA=1\r\n; nota\r\n[Otra]\r\nB=4\r\n"));
    EXPECT_TRUE(IniFile(t->folders.windowsDir() + "NADA.INI").remove("General", "A"));
    EXPECT_FALSE(QFileInfo::exists(t->folders.windowsDir() + "NADA.INI"));
}

TEST_F(IniTest, NewFileGetsCrLfAndLfFilesKeepLf)
{
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "General", "PathDatos", "/d/"));
    EXPECT_EQ(readBytes(vro()), QByteArray("[General]\r\nPathDatos=/d/\r\n"));

    const QString lf = t->folders.root() + "lf.ini";
    writeBytes(lf, "[A]\nk=1");  // no final line break
    // The file's LF endings are reused: a break is added after "k=1" before "j=2", and [B] follows
    // an empty line, all with LF.
    ASSERT_TRUE(IniFile(lf).write("A", "j", "2"));
    ASSERT_TRUE(IniFile(lf).write("B", "k", "3"));
    EXPECT_EQ(readBytes(lf), QByteArray("[A]\nk=1\nj=2\n\n[B]\nk=3\n"));
}

TEST_F(IniTest, Windows1252FileReadsItsAccentsAndIsRewrittenAsUtf8)
{
    // The line is written as Windows-1252 bytes, and the reader decodes it to the accented text
    // expected below.
    writeBytes(vro(), "[General]\r\nNombre=Jos\xe9 Mu\xf1oz \x80 \xbfs\xed?\r\n");
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "Nombre"),
              QString::fromUtf8("José Muñoz € ¿sí?"));

    // A write rewrites every line as UTF-8, including the untouched Nombre line, and reading it
    // again gives the same text.
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "General", "Otro", "año"));
    EXPECT_EQ(readBytes(vro()),
              QByteArray("[General]\r\nNombre=José Muñoz € ¿sí?\r\nOtro=año\r\n"));
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "Nombre"),
              QString::fromUtf8("José Muñoz € ¿sí?"));
}

TEST_F(IniTest, Utf8ByteOrderMarkIsKept)
{
    // The mark is not taken as part of the first line's section name, so [General] is still found.
    writeBytes(vro(), "\xEF\xBB\xBF[General]\r\nColor2023=2\r\n");
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "Color2023"), "2");
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "General", "Color2023", "3"));
    EXPECT_EQ(readBytes(vro()), QByteArray("\xEF\xBB\xBF[General]\r\nColor2023=3\r\n"));
}

// A file saved with two marks: the second is part of the first line, which still opens its section
// and is written back byte for byte.
TEST_F(IniTest, TwoByteOrderMarksKeepTheFirstLineByteForByte)
{
    const QByteArray antes("\xEF\xBB\xBF\xEF\xBB\xBF[General]\r\nColor2023=2\r\n\r\n[Otra]\r\nClave=x\r\n");
    writeBytes(vro(), antes);
    EXPECT_EQ(RutinasGen::LeerIni(app(), "VRO.INI", "General", "Color2023"), "2");
    // Each write changes only its own value; every other byte, both marks included, must match the
    // original.
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "Otra", "Clave", "y"));
    QByteArray despues = antes;
    despues.replace("Clave=x", "Clave=y");
    EXPECT_EQ(readBytes(vro()), despues);
    ASSERT_TRUE(RutinasGen::EscribirIni(app(), "VRO.INI", "General", "Color2023", "3"));
    despues.replace("Color2023=2", "Color2023=3");
    EXPECT_EQ(readBytes(vro()), despues);
}

TEST_F(IniTest, WritesThatWouldBreakTheFileAreRefused)
{
    writeBytes(vro(), "[General]\r\nA=1\r\n");
    IniFile ini(vro());
    // The line breaks in this value would add a section [Otra] to the file, so the write is
    // refused and errorString says why.
    EXPECT_FALSE(ini.write("General", "A", "x\r\n[Otra]\r\nB=2"));
    EXPECT_FALSE(ini.errorString().isEmpty());
    // Also refused: an equals sign in a key, a "]" in a section name, an empty section name and a
    // key of only blanks. None of these changes the file.
    EXPECT_FALSE(ini.write("General", "A=B", "x"));
    EXPECT_FALSE(ini.write("Gen]eral", "A", "x"));
    EXPECT_FALSE(ini.write("", "A", "x"));
    EXPECT_FALSE(ini.write("General", "  ", "x"));
    EXPECT_EQ(readBytes(vro()), QByteArray("[General]\r\nA=1\r\n"));

    // The profile routines do not create folders.
    EXPECT_FALSE(RutinasGen::EscribirIni(app(), t->folders.root() + "no/existe/X.INI", "S", "K", "v"));
    EXPECT_FALSE(QFileInfo::exists(t->folders.root() + "no"));
}

TEST_F(IniTest, SectionsAndSectionContentsInFileOrder)
{
    // Worked example: [entradadatos] repeats EntradaDatos in another case, so sections() lists it
    // once and readSection reads only the first one. The comment line is skipped, and "2 =
    // Nombre|completo " is trimmed on both sides.
    writeBytes(vro(), "[EntradaDatos]\r\n1=Código del cliente\r\n; nota\r\n2 = Nombre|completo \r\n"
                      "[Bancos]\r\n1=Entidad\r\n[entradadatos]\r\n3=no cuenta\r\n");
    IniFile ini(vro());
    EXPECT_EQ(ini.sections(), (QStringList{"EntradaDatos", "Bancos"}));
    const auto keys = ini.readSection("ENTRADADATOS");
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0], std::make_pair(QString("1"), QString::fromUtf8("Código del cliente")));
    EXPECT_EQ(keys[1], std::make_pair(QString("2"), QString("Nombre|completo")));
    EXPECT_TRUE(ini.readSection("Nada").isEmpty());
    // A missing file gives an empty list, not an error.
    EXPECT_TRUE(IniFile(t->folders.root() + "nohay.ini").sections().isEmpty());

    // The whole file at once: every section as it comes, a repeated one again.
    const auto todo = ini.readAll();
    ASSERT_EQ(todo.size(), 3);
    // readAll keeps each name as the file spells it, so the repeat comes back in lower case.
    EXPECT_EQ(todo[0].first, "EntradaDatos");
    EXPECT_EQ(todo[0].second, keys);
    EXPECT_EQ(todo[1].first, "Bancos");
    EXPECT_EQ(todo[2].first, "entradadatos");
    EXPECT_EQ(todo[2].second.value(0), std::make_pair(QString("3"), QString("no cuenta")));
    EXPECT_TRUE(IniFile(t->folders.root() + "nohay.ini").readAll().isEmpty());
}

TEST_F(IniTest, ConcurrentWritersLoseNoKey)
{
    // Both programs of the suite write VRO.INI; each write reads the file afresh.
    const QString path = vro();
    // Each of four threads writes twelve distinct keys K<w>_<i> through its own IniFile. A write
    // made from a stale copy would drop the keys of the other threads, so all 4 × 12 = 48 must
    // remain.
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([path, w] {
            IniFile ini(path);
            for (int i = 0; i < 12; ++i)
                ini.write("General", QStringLiteral("K%1_%2").arg(w).arg(i), QString::number(i));
        });
    }
    for (auto& th : writers)
        th.join();
    EXPECT_EQ(IniFile(path).readSection("General").size(), 4 * 12);
}
