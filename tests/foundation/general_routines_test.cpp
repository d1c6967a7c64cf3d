/*
 * Checks the general routines: text splitting, replacing and cutting; the XML clean-up that drops
 * placeholder and empty elements; whole-file reading and writing with the error numbers they
 * throw; process starts and file opening through the app's launcher; file-in-use detection against
 * real flock and fcntl locks; free-space capping at 2,147,483,647 bytes; folder helpers; and a
 * wait that keeps handling events. AppTest-based tests get app(), t->folders, t->launcher and a
 * prompter whose scripted dialogs must be shown in order. The record-lock test forks a child that
 * holds a lock and is kept alive and released through two pipes.
 */
#include "foundation/rutinas_gen_general.h"

#include "foundation/app_state.h"
#include "platform/core/legacy_error.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace RutinasGen;

namespace {

// ASSERT in a void helper only returns from the helper, so a failed open fails the test but lets
// the caller go on.
void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

const QString kCrLf = QStringLiteral("\r\n");

// CR LF goes only between elements, so a final empty element is what yields a trailing CR LF:
// Lines({"a", ""}) is "a\r\n".
QString Lines(const QStringList& lines) { return lines.join(kCrLf); }

}  // namespace

// --- Text -------------------------------------------------------------------------------------

TEST(Trocear, CountsEveryPieceIncludingEmptyOnes)
{
    struct Case {
        QString text;
        int count;
        QStringList pieces;
    };
    // Empty text gives 0 pieces rather than one empty piece, while "|" gives two empty ones.
    const Case cases[] = {
        {"a|b", 2, {"a", "b"}},
        {"a||b", 3, {"a", "", "b"}},
        {"a|b|", 3, {"a", "b", ""}},
        {"|a", 2, {"", "a"}},
        {"|", 2, {"", ""}},
        {"sin delimitador", 1, {"sin delimitador"}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        // The list starts non-empty to prove Trocear replaces its contents rather than appending.
        QStringList pieces{"left over"};
        EXPECT_EQ(Trocear(c.text, '|', pieces), c.count) << c.text.toStdString();
        EXPECT_EQ(pieces, c.pieces) << c.text.toStdString();
    }
}

TEST(Trocear, GrowsPastTheFirstHundredPieces)
{
    QStringList parts;
    for (int i = 0; i < 250; ++i)
        parts << QString::number(i);
    QStringList pieces;
    // 250 pieces go well past 100, and both ends plus index 99 are checked.
    ASSERT_EQ(Trocear(parts.join('|'), '|', pieces), 250);
    EXPECT_EQ(pieces.first(), "0");
    EXPECT_EQ(pieces.at(99), "99");
    EXPECT_EQ(pieces.last(), "249");
}

TEST(Trocear, PiezaGivesEmptyTextOutsideTheList)
{
    QStringList pieces;
    Trocear("", '|', pieces);
    // Pieza gives "" for any index outside the list, negative ones included, so callers need no
    // bounds check.
    EXPECT_EQ(Pieza(pieces, 0), "");
    Trocear("x|y", '|', pieces);
    EXPECT_EQ(Pieza(pieces, 1), "y");
    EXPECT_EQ(Pieza(pieces, 2), "");
    EXPECT_EQ(Pieza(pieces, -1), "");
}

TEST(Reemplazar, IgnoresCaseAndNeverRescansTheReplacement)
{
    struct Case {
        QString text, search, replacement, expected;
    };
    // The first case shows the result is not searched again: "aXa" with "a" → "aa" gives "aaXaa"
    // and never loops, and "aaaa" with "aa" → "" removes two non-overlapping matches. An empty
    // search leaves the text as it is.
    const Case cases[] = {
        {"aXa", "a", "aa", "aaXaa"},
        {"AxA", "a", "b", "bxb"},
        {"Calle Mayor", "MAYOR", "Menor", "Calle Menor"},
        {"abc", "z", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"año AÑO", "año", "x", "x x"},
        {"", "a", "b", ""},
        {"aaaa", "aa", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reemplazar(c.text, c.search, c.replacement), c.expected)
            << c.text.toStdString() << " / " << c.search.toStdString();
}

TEST(TextRoutines, SmallHelpers)
{
    QString t = "1.234.567";
    // QuitarCaracter changes its argument in place as well as returning it.
    EXPECT_EQ(QuitarCaracter(t, "."), "1234567");
    EXPECT_EQ(t, "1234567");

    QStringList l{"uno#", "dos", "#tres", "cuatro#"};
    VaciarElementosCon(l, "#");
    EXPECT_EQ(l, (QStringList{"", "dos", "", "cuatro#"}));
    QStringList m{"Abc", "abc"};
    VaciarElementosCon(m, "a");
    EXPECT_EQ(m, (QStringList{"Abc", "abc"}));

    // A dot goes before the letter only for a nine-character NIF; eight characters come back
    // unchanged. QuitarPuntoNif also trims, and works with or without the dot.
    EXPECT_EQ(PonerPuntoNif("12345678Z"), "12345678.Z");
    EXPECT_EQ(PonerPuntoNif(""), "");
    EXPECT_EQ(PonerPuntoNif("1234567Z"), "1234567Z");
    EXPECT_EQ(QuitarPuntoNif(" 12345678.Z "), "12345678Z");
    EXPECT_EQ(QuitarPuntoNif(" 12345678Z "), "12345678Z");

    EXPECT_EQ(NombreMes(1), "Enero");
    EXPECT_EQ(NombreMes(9), "Septiembre");
    EXPECT_EQ(NombreMes(12), "Diciembre");
    // Months 1 to 12 have names; anything outside gives "".
    EXPECT_EQ(NombreMes(0), "");
    EXPECT_EQ(NombreMes(13), "");
}

// A text cut to a length ends at a whole word: a cut word never shows without a mark.
TEST(CortarEnPalabra, KeepsWholeWords)
{
    const struct {
        const char* texto;
        int longitud;
        const char* esperado;
        bool cortado;
    } casos[] = {
        {"Ana García López", 50, "Ana García López", false},
        {"Ana García López", 16, "Ana García López", false},
        {"Ana García López", 15, "Ana García", true},
        {"Ana García López", 11, "Ana García", true},
        {"Ana García López", 10, "Ana García", true},
        {"Ana García López", 9, "Ana", true},
        {"Ana  García", 9, "Ana", true},
        {"Fernández de la Torre-Villalobos", 27, "Fernández de la", true},  // a hyphen is no place to cut
        {"Supercalifragilístico", 10, "Supercalif", true},                  // one word longer than the room
        {"Pérez Gil, Ana María", 13, "Pérez Gil", true},                     // no comma left at the end
        {"", 5, "", false},
    };
    for (const auto& c : casos) {
        // cortado starts as the opposite of the expected value, so a call that never writes it
        // fails the check.
        bool cortado = !c.cortado;
        EXPECT_EQ(RutinasGen::CortarEnPalabra(QString::fromUtf8(c.texto), c.longitud, &cortado),
                  QString::fromUtf8(c.esperado))
            << c.texto << " " << c.longitud;
        EXPECT_EQ(cortado, c.cortado) << c.texto << " " << c.longitud;
    }
}

TEST(BuscarEnLista, TrimsAndIgnoresCase)
{
    const QStringList items{"Enero", "  febrero ", "Marzo"};
    // Both the items and the search text are trimmed and compared ignoring case; -1 when nothing
    // matches.
    EXPECT_EQ(BuscarEnLista(items, "FEBRERO"), 1);
    EXPECT_EQ(BuscarEnLista(items, " marzo"), 2);
    EXPECT_EQ(BuscarEnLista(items, "Abril"), -1);
}

// --- XML clean-up -----------------------------------------------------------------------------

TEST(DepurarXml, RemovesPlaceholdersTabsAndEmptyElements)
{
    struct Case {
        const char* name;
        QString input, expected;
    };
    // Each case runs DepurarXml in place: a value with "#" anywhere counts as a placeholder and
    // goes, a block left with no filled child goes too, recursively up to the root, tabs are
    // removed and the final line keeps its missing CR LF.
    const Case cases[] = {
        {"block whose only child holds a placeholder",
         Lines({"<Doc>", "\t<Blk>", "\t\t<Val>#</Val>", "\t</Blk>", "\t<Nm>Juan</Nm>", "</Doc>", ""}),
         Lines({"<Doc>", "<Nm>Juan</Nm>", "</Doc>", ""})},
        {"nested empty blocks collapse",
         Lines({"<A>", "<B>", "<C>#</C>", "</B>", "</A>", "<D>x</D>", ""}),
         Lines({"<D>x</D>", ""})},
        {"filled elements stay, tabs go",
         Lines({"<Doc>", "\t<Id>1</Id>", "\t<Blk>", "\t\t<Nm>Ana</Nm>", "\t</Blk>", "</Doc>", ""}),
         Lines({"<Doc>", "<Id>1</Id>", "<Blk>", "<Nm>Ana</Nm>", "</Blk>", "</Doc>", ""})},
        {"element written empty on one line",
         Lines({"<Doc>", "<Ref></Ref>", "<Nm>Ana</Nm>", "</Doc>", ""}),
         Lines({"<Doc>", "<Nm>Ana</Nm>", "</Doc>", ""})},
        {"last line without CR LF is kept",
         Lines({"<Doc>", "<Val>#</Val>", "<Nm>Ana</Nm>", "</Doc>"}),
         Lines({"<Doc>", "<Nm>Ana</Nm>", "</Doc>"})},
        {"a value holding # is taken for a placeholder",
         Lines({"<Doc>", "<Dir>Calle #5</Dir>", "<Nm>Ana</Nm>", "</Doc>", ""}),
         Lines({"<Doc>", "<Nm>Ana</Nm>", "</Doc>", ""})},
        {"closing tags compare upper-cased, ß as SS",
         Lines({"<Doc>", "<ß>", "</SS>", "<Nm>a</Nm>", "</Doc>", ""}),
         Lines({"<Doc>", "<Nm>a</Nm>", "</Doc>", ""})},
        {"a document left with no value goes whole",
         Lines({"<Doc>", "\t<Blk>", "\t\t<v>#x#</v>", "\t</blk>", "<ä>", "</Ä>", "</Doc>", ""}), ""},
        {"indented closing tag and a last line without CR LF",
         Lines({"<A>", "  </A>", "<B>", "<C>", "</C>", "</B>", "z"}), "z"},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) {
        QString text = c.input;
        DepurarXml(text);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(UnirLineasXml, JoinsClosingTagsAndSkipsEmptyLines)
{
    // A line closing the previous line's tag is trimmed and joined to it, empty lines are dropped,
    // and every line but the last input line gets CR LF: the trailing "" gives "x\r\n", while
    // "</B>" after "<A>" stays on its own line.
    EXPECT_EQ(UnirLineasXml({"<A>", "  </A>", "", "x", ""}), Lines({"<A></A>", "x", ""}));
    EXPECT_EQ(UnirLineasXml({"<A>", "</B>", "tail"}), Lines({"<A>", "</B>", "tail"}));
}

// --- Files ------------------------------------------------------------------------------------

class FileRoutines : public AppTest {};

TEST_F(FileRoutines, ReadAndWriteWholeFiles)
{
    const QString dir = t->folders.root();
    const QString path = dir + "datos.txt";
    // The text is written as UTF-8 followed by CR LF, so "línea" reads back as its UTF-8 bytes
    // plus "\r\n".
    GrabarFichero(path, "línea");
    EXPECT_EQ(LeerFichero(path), QByteArray("l\xc3\xadnea\r\n"));

    const QByteArray bytes("\x00\xff\xe9z", 4);
    // Raw bytes, including a zero byte, also get CR LF appended.
    GrabarFicheroBytes(path, bytes);
    EXPECT_EQ(LeerFichero(path), bytes + "\r\n");

    // Folders, missing paths and the empty path all count as not existing.
    EXPECT_TRUE(ExisteFichero(path));
    EXPECT_FALSE(ExisteFichero(dir));
    EXPECT_FALSE(ExisteFichero(dir + "no.txt"));
    EXPECT_FALSE(ExisteFichero(""));

    // A missing file and a missing folder throw different error numbers, and writing into a
    // missing folder throws too.
    try {
        LeerFichero(dir + "no.txt");
        ADD_FAILURE() << "no error";
    } catch (const LegacyError& e) {
        EXPECT_EQ(e.number(), ErrorNumbers::FileNotFound);
    }
    try {
        LeerFichero(dir + "nada/no.txt");
        ADD_FAILURE() << "no error";
    } catch (const LegacyError& e) {
        EXPECT_EQ(e.number(), ErrorNumbers::PathNotFound);
    }
    EXPECT_THROW(GrabarFichero(dir + "nada/no.txt", "x"), LegacyError);
}

TEST_F(FileRoutines, VerFicheroTextoOpensWithTheDesktop)
{
    const QString path = t->folders.root() + "Error.Txt";
    WriteFile(path, "texto");
    // A file that opens gives non-zero; a launcher failure or a missing file gives 0, and the
    // missing file never reaches the launcher, hence two URLs after three calls.
    EXPECT_NE(VerFicheroTexto(app(), path), 0);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_EQ(t->launcher->opened[0], QUrl::fromLocalFile(path));

    t->launcher->result = false;
    EXPECT_EQ(VerFicheroTexto(app(), path), 0);
    EXPECT_EQ(VerFicheroTexto(app(), t->folders.root() + "falta.txt"), 0);
    EXPECT_EQ(t->launcher->opened.size(), 2u);
}

TEST_F(FileRoutines, ProcessesGetArgumentListsAndIdleMeansStarted)
{
    // Arguments reach the launcher as a list, unchanged, so the separator and the shell characters
    // stay literal.
    const QStringList args{"/O=1¬/A=QOX", "un fichero; rm -rf /"};
    EXPECT_TRUE(EjecutarYEsperar(app(), "/usr/bin/prog", args, 0));
    // Timeout 0 waits for the process; with the last flag true the start is not waited for, and
    // CrearProceso with true does the same.
    EXPECT_TRUE(EjecutarYEsperar(app(), "/usr/bin/prog", args, 5000, true));
    EXPECT_TRUE(CrearProceso(app(), "/usr/bin/otro", {}, true));
    ASSERT_EQ(t->launcher->starts.size(), 3u);
    EXPECT_TRUE(t->launcher->starts[0].waited);
    EXPECT_EQ(t->launcher->starts[0].arguments, args);
    EXPECT_FALSE(t->launcher->starts[1].waited);
    EXPECT_FALSE(t->launcher->starts[2].waited);
    EXPECT_EQ(t->launcher->starts[2].program, "/usr/bin/otro");

    // A failing launcher makes EjecutarYEsperar return false.
    t->launcher->result = false;
    EXPECT_FALSE(EjecutarYEsperar(app(), "/usr/bin/prog", {}, 10));
}

TEST_F(FileRoutines, FicheroEnUsoWithoutLocks)
{
    const QString path = t->folders.root() + "libre.dat";
    WriteFile(path, "x");
    // With no lock, a free file, a missing file and a folder all give 0 without any prompt.
    EXPECT_EQ(FicheroEnUso(app(), path), 0);
    EXPECT_EQ(FicheroEnUso(app(), t->folders.root() + "falta.dat"), 0);
    EXPECT_EQ(FicheroEnUso(app(), t->folders.root()), 0);
    EXPECT_TRUE(prompter().shown().empty());
}

TEST_F(FileRoutines, FicheroEnUsoAsksWhileAnotherDescriptorHoldsTheFile)
{
    const QString path = t->folders.root() + "ocupado.dat";
    WriteFile(path, "x");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An exclusive flock held on another descriptor in this same process is enough to make the
    // file count as in use.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // The first prompt offers Retry/Cancel; Retry checks again and shows the second prompt, whose
    // text starts with the path, and Cancel ends with PermissionDenied.
    prompter()
        .expect("En estos momentos este fichero fichero está siendo \nutilizado por otro usuario.",
                MsgAnswer::Retry)
        .expect("Fichero " + path + "\n\n", MsgAnswer::Cancel);
    EXPECT_EQ(FicheroEnUso(app(), path), ErrorNumbers::PermissionDenied);
    ASSERT_EQ(prompter().shown().size(), 2u);
    EXPECT_EQ(prompter().shown()[0].request.buttons, MsgButtons::RetryCancel);

    ::close(fd);
    // Closing the descriptor releases the flock, so the check gives 0 again.
    EXPECT_EQ(FicheroEnUso(app(), path), 0);
}

TEST_F(FileRoutines, FicheroEnUsoSeesRecordLocksOfOtherProcesses)
{
    const QString path = t->folders.root() + "base.mdb";
    WriteFile(path, "SQLite format 3");
    const QByteArray name = QFile::encodeName(path);
    // ready carries the child's lock result to the parent; release keeps the child, and so its
    // lock, alive until the parent closes its write end.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls in the child.
        ::close(ready[0]);
        ::close(release[1]);
        int fd = ::open(name.constData(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // A write lock on the single byte at offset 1024 is a record lock, not a whole-file lock,
        // yet FicheroEnUso must still see it.
        fl.l_start = 1024;
        fl.l_len = 1;
        // 'y' only when both the open and the non-blocking lock succeed; the parent asserts on it
        // before checking.
        char c = (fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0) ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    prompter().expect("utilizado por otro usuario.", MsgAnswer::Cancel);
    EXPECT_EQ(FicheroEnUso(app(), path), ErrorNumbers::PermissionDenied);

    ::close(release[1]);
    // Closing release's write end makes the child's read return end of file, so it exits; once
    // waitpid returns its lock is gone and the file is free.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    EXPECT_EQ(FicheroEnUso(app(), path), 0);
}

// --- Free space -------------------------------------------------------------------------------

TEST(LimitarEspacioLibre, ReadsTwoGigabytesOrMoreAsTheLargest32BitValue)
{
    // Values up to 2,147,483,647 pass unchanged; 2,147,483,648 and 10 GiB both read as
    // 2,147,483,647.
    EXPECT_EQ(LimitarEspacioLibre(0), 0.0);
    EXPECT_EQ(LimitarEspacioLibre(1048576), 1048576.0);
    EXPECT_EQ(LimitarEspacioLibre(2147483647ull), 2147483647.0);
    EXPECT_EQ(LimitarEspacioLibre(2147483648ull), 2147483647.0);
    EXPECT_EQ(LimitarEspacioLibre(10737418240ull), 2147483647.0);
}

TEST_F(FileRoutines, EspacioLibreEnDisco)
{
    // On the real disk only the range can be checked, plus the cap when the available space really
    // exceeds 2^31 − 1 bytes.
    const double free = EspacioLibreEnDisco(app(), t->folders.root());
    EXPECT_GE(free, 0.0);
    EXPECT_LE(free, 2147483647.0);
    const auto real = std::filesystem::space(QFile::encodeName(t->folders.root()).toStdString());
    if (real.available >= 2147483648ull) {
        EXPECT_EQ(free, 2147483647.0);
    }

    prompter().allowErrorReports();
    // A missing folder gives -1, one error report and a stored answer of 0.
    EXPECT_EQ(EspacioLibreEnDisco(app(), t->folders.root() + "no/existe/"), -1.0);
    EXPECT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(app().UltimaRespuesta.RutinasGen, 0);
}

// The free space comes from the storage service; above 2,147,483,647 bytes it reads as that figure.
TEST_F(FileRoutines, EspacioLibreEnDiscoCapsTheStorageServicesCount)
{
    struct AlmacenFijo : Storage {
        std::uint64_t libres = 0;
        std::uint64_t freeBytes(const QString&) const override { return libres; }
    };
    // The app takes ownership of the storage; fijo stays usable to set the byte count before each
    // call.
    auto almacen = std::make_unique<AlmacenFijo>();
    AlmacenFijo* fijo = almacen.get();
    app().setStorage(std::move(almacen));
    for (const auto& [libres, esperado] : {std::pair<std::uint64_t, double>{0, 0.0},
                                           {1048576, 1048576.0},
                                           {2147483647ull, 2147483647.0},
                                           {5368709120ull, 2147483647.0}}) {
        fijo->libres = libres;
        EXPECT_EQ(EspacioLibreEnDisco(app(), QStringLiteral("/cualquiera/")), esperado) << libres;
    }
}

// --- Folders ----------------------------------------------------------------------------------

class FolderRoutines : public AppTest {};

TEST_F(FolderRoutines, StandInFoldersEndInSlash)
{
    // The temp folder is removed first, so DirectorioTemporal must create it again, with no read
    // or write for group and others.
    QDir(t->folders.tempDir()).removeRecursively();
    EXPECT_EQ(DirectorioTemporal(app()), t->folders.tempDir());
    QFileInfo temp(t->folders.tempDir());
    EXPECT_TRUE(temp.isDir());
    EXPECT_EQ(temp.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther
                                    | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(DirectorioSistema(app()), t->folders.systemDir());
    EXPECT_EQ(DirectorioWindows(app()), t->folders.windowsDir());
}

TEST_F(FolderRoutines, CrearDirectorioCreatesEveryLevelSilently)
{
    // Creating folders must leave the process's current folder where it was.
    const QString cwd = QDir::currentPath();
    const QString nested = t->folders.root() + "VRO/Datos/Seguridad/";
    EXPECT_TRUE(CrearDirectorio(app(), nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // A second call on an existing folder still returns true, and a path without a trailing slash
    // works too.
    EXPECT_TRUE(CrearDirectorio(app(), nested));
    EXPECT_TRUE(CrearDirectorio(app(), t->folders.root() + "VRO/Imagenes"));
    EXPECT_TRUE(QFileInfo(t->folders.root() + "VRO/Imagenes").isDir());
    EXPECT_TRUE(prompter().shown().empty());
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(FolderRoutines, CrearDirectorioReportsAFailure)
{
    const QString cwd = QDir::currentPath();
    const QString file = t->folders.root() + "fichero";
    WriteFile(file, "x");
    // A path below a regular file cannot be created; the failure prompt names the full path.
    const QString blocked = file + "/sub/";
    prompter().expect("Se ha producido un error al intentar crear el directorio:\n\n" + blocked,
                      MsgAnswer::Ok, "Información");
    EXPECT_FALSE(CrearDirectorio(app(), blocked));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(FolderRoutines, CrearDirectorioInsideAReadOnlyFolder)
{
    // The superuser writes into read-only folders, so the failure could not happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const QString locked = t->folders.root() + "solo_lectura/";
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString target = locked + "nuevo/";
    prompter().expect("Se ha producido un error al intentar crear el directorio:\n\n" + target);
    EXPECT_FALSE(CrearDirectorio(app(), target));
    EXPECT_FALSE(QFileInfo::exists(target));
    // Write permission is restored so the test folder can be removed afterwards.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner);
}

// --- Others -----------------------------------------------------------------------------------

TEST(Esperar, KeepsHandlingEventsWhileItWaits)
{
    bool ran = false;
    // The 20 ms timer can only fire if Esperar handles events while it waits; 0.2 seconds must
    // take at least 200 ms.
    QTimer::singleShot(20, [&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    Esperar(0.2);
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_TRUE(ran);
    // Negative and zero waits must return rather than hang.
    Esperar(-1);
    Esperar(0);
}

TEST_F(FolderRoutines, AvisoOpcionNoDisponible)
{
    // The notice is an OK box titled "Información" with this exact text.
    prompter().expect("La opción no está disponible en esta versión.", MsgAnswer::Ok,
                      "Información");
    AvisoOpcionNoDisponible(app());
}
