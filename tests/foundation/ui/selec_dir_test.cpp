// The folder picker, driven as the user would on the offscreen platform.

#include "foundation/ui/selec_dir.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Lets GoogleTest print a QString as its quoted text, so a failing comparison of two paths or
// titles shows both values readably.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each test starts from a folder "vro" under the test folders' root. It holds the sub-folders
// Datos and 2023 and four empty files; prog.exe and OTRO.EXE differ only in the case of their
// extension, so the pattern tests can see how case is matched.
class SelecDirTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // cleanPath drops doubled or trailing separators. This gives base the same form as the
        // paths the dialog shows in its path box and folder list, which the tests compare with it
        // exactly.
        base = QDir::cleanPath(t->folders.root() + QStringLiteral("vro"));
        QDir().mkpath(base + QStringLiteral("/Datos"));
        QDir().mkpath(base + QStringLiteral("/2023"));
        for (const char* f : {"Qox2023", "prog.exe", "OTRO.EXE", "notas.txt"}) {
            QFile file(base + QLatin1Char('/') + QString::fromLatin1(f));
            // Opening for writing creates each file empty; the QFile closes it at the end of its
            // loop step.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Lists the file list's entries in the order shown, so a test checks both which files pass the
    // pattern and the order they appear in.
    QStringList ficheros(const SelecDir& d) const
    {
        QStringList l;
        for (int i = 0; i < d.File1->count(); ++i)
            l << d.File1->item(i)->text();
        return l;
    }

    // Folder entries are matched by the full path in their Qt::UserRole data, not by their shown
    // text. It returns nullptr when no entry has that path, which callers assert against before
    // using the item.
    QListWidgetItem* entrada(const SelecDir& d, const QString& ruta) const
    {
        for (int i = 0; i < d.Dir1->count(); ++i)
            if (d.Dir1->item(i)->data(Qt::UserRole).toString() == ruta)
                return d.Dir1->item(i);
        return nullptr;
    }

    QString base;
};

TEST_F(SelecDirTest, OpensOnTheStartFolderAndListsTheFilesOfThePattern)
{
    SelecDir d(prompter());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Seleccionar un directorio"));
    EXPECT_EQ(d.Lb[3]->text(), QStringLiteral("Directorio &seleccionado"));
    // The start folder and the pattern are given before show(); the assertions after show() find
    // both lists already filled for them.
    d.setTag(base);
    d.setPatron(QStringLiteral("*.EXE"));
    d.show();

    EXPECT_EQ(d.Cmp->toPlainText(), base);
    EXPECT_EQ(d.Dir1->path(), base);
    // "*.EXE" takes both prog.exe and OTRO.EXE, so the pattern matches without regard to case.
    EXPECT_EQ(ficheros(d), (QStringList{QStringLiteral("OTRO.EXE"), QStringLiteral("prog.exe")}));
    // The sub-folders follow the chain of folders down to the current one.
    ASSERT_NE(entrada(d, base + QStringLiteral("/Datos")), nullptr);
    ASSERT_NE(entrada(d, QStringLiteral("/")), nullptr);

    // On a shown dialog a new pattern refills the file list at once. The ';' joins two patterns,
    // and the folder 2023 is not listed among the files although its name ends in 2023.
    d.setPatron(QStringLiteral("*2023;*.txt"));
    EXPECT_EQ(ficheros(d), (QStringList{QStringLiteral("notas.txt"), QStringLiteral("Qox2023")}));
}

// The databases' lock files are the program's own, not the user's: the file list leaves them out.
TEST_F(SelecDirTest, TheFileListLeavesOutTheDatabasesLockFiles)
{
    const QString datos = base + QStringLiteral("/Datos/");
    // Each database file gets a .lck companion beside it, plus one ordinary file.
    for (const char* f : {"GEN23.MDB", "GEN23.MDB.lck", "QOX23.MDB", "QOX23.MDB.lck", "notas.txt"}) {
        QFile file(datos + QString::fromLatin1(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SelecDir d(prompter());
    d.setTag(datos);
    d.show();
    // With no pattern set, the three other files show and no .lck file does.
    EXPECT_EQ(ficheros(d), (QStringList{QStringLiteral("GEN23.MDB"), QStringLiteral("notas.txt"),
                                        QStringLiteral("QOX23.MDB")}));
}

TEST_F(SelecDirTest, AStartFolderThatDoesNotExistOpensOnTheCurrentFolder)
{
    SelecDir d(prompter());
    d.setTag(base + QStringLiteral("/no-existe"));
    d.show();
    // The box falls back to the process's current folder and the tag is emptied, so a caller
    // reading tag() afterwards can tell that the start folder was not used.
    EXPECT_EQ(d.Cmp->toPlainText(), QDir::currentPath());
    EXPECT_TRUE(d.tag().isEmpty());
}

TEST_F(SelecDirTest, AcceptReturnsThePathBoxAndCancelReturnsNothing)
{
    SelecDir d(prompter());
    d.setTag(base);
    d.show();
    // Accept takes the box's text as it stands: the folder Nueva is not created and need not
    // exist.
    d.Cmp->setPlainText(base + QStringLiteral("/Nueva"));  // a folder still to be made is allowed
    d.CmOp[1]->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.seleccionado(), base + QStringLiteral("/Nueva"));

    // Shown again, the earlier answer is forgotten; Cancelar leaves it empty.
    d.show();
    // show() clears the earlier answer, so a dialog reused for a second question never returns the
    // first one's folder.
    EXPECT_TRUE(d.seleccionado().isEmpty());
    d.CmOp[0]->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.seleccionado().isEmpty());
}

TEST_F(SelecDirTest, EnterInThePathBoxAccepts)
{
    SelecDir d(prompter());
    d.setTag(base);
    d.show();
    d.Cmp->setFocus();
    // Return in the path box accepts the dialog with the box's text as the answer, instead of
    // going into the text.
    QTest::keyClick(d.Cmp, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.seleccionado(), base);
}

TEST_F(SelecDirTest, TheFolderListFollowsATypedFolderThatExists)
{
    SelecDir d(prompter());
    d.setTag(base);
    d.show();
    d.Cmp->clear();
    // keyClicks types one character at a time, so the folder list is checked against each partial
    // path; base/Dat names no folder and leaves the list on base.
    QTest::keyClicks(d.Cmp, base + QStringLiteral("/Dat"));
    EXPECT_EQ(d.Dir1->path(), base);  // not a folder yet
    QTest::keyClicks(d.Cmp, QStringLiteral("os"));
    EXPECT_EQ(d.Dir1->path(), base + QStringLiteral("/Datos"));
    EXPECT_EQ(d.Cmp->toPlainText(), base + QStringLiteral("/Datos"));  // the typing is kept
    // Datos is empty in this test, so its file list is empty as well.
    EXPECT_TRUE(ficheros(d).isEmpty());
}

TEST_F(SelecDirTest, ChoosingAFolderInTheListPutsItInThePathBox)
{
    SelecDir d(prompter());
    d.setTag(base);
    d.setPatron(QStringLiteral("*.txt"));
    d.show();
    ASSERT_EQ(ficheros(d), QStringList{QStringLiteral("notas.txt")});

    // A double click opens the folder.
    QListWidgetItem* datos = entrada(d, base + QStringLiteral("/Datos"));
    ASSERT_NE(datos, nullptr);
    const QPoint punto = d.Dir1->visualItemRect(datos).center();
    // The single click before the double click supplies the press and release that a real double
    // click starts with.
    QTest::mouseClick(d.Dir1->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(d.Dir1->viewport(), Qt::LeftButton, {}, punto);
    EXPECT_EQ(d.Dir1->path(), base + QStringLiteral("/Datos"));
    EXPECT_EQ(d.Cmp->toPlainText(), base + QStringLiteral("/Datos"));
    EXPECT_TRUE(ficheros(d).isEmpty());

    // A click only selects the entry.
    QListWidgetItem* vro = entrada(d, base);
    ASSERT_NE(vro, nullptr);
    // A click on the base entry fills the box with base while the list stays in Datos, so the box
    // and the list can differ until a double click.
    QTest::mouseClick(d.Dir1->viewport(), Qt::LeftButton, {}, d.Dir1->visualItemRect(vro).center());
    EXPECT_EQ(d.Cmp->toPlainText(), base);
    EXPECT_EQ(d.Dir1->path(), base + QStringLiteral("/Datos"));
}

TEST_F(SelecDirTest, AVolumeThatIsNotAvailableIsReportedAndTheCurrentOneComesBack)
{
    const QStringList unidades = SelecDir::unidades();
    // On this platform the first two volumes are the file system's root and the home folder, as
    // asserted next.
    ASSERT_GE(unidades.size(), 2);
    EXPECT_EQ(unidades[0], QStringLiteral("/"));
    EXPECT_EQ(unidades[1], QDir::cleanPath(QDir::homePath()));

    SelecDir d(prompter());
    d.setTag(base);
    d.show();
    const int antes = d.Drive1->currentIndex();
    const QString desaparecida = t->folders.root() + QStringLiteral("usb");
    // The added entry names a folder that does not exist, and the dialog treats it as an
    // unavailable volume.
    d.Drive1->addItem(desaparecida, desaparecida);  // a volume unplugged after the list was made

    // The message is expected before the index change because the dialog shows it during
    // setCurrentIndex. The title is compared with its trailing spaces.
    prompter().expect(QStringLiteral("La unidad no está disponible."), MsgAnswer::Ok,
                      QStringLiteral("Información       "));
    d.Drive1->setCurrentIndex(d.Drive1->count() - 1);
    EXPECT_EQ(d.Drive1->currentIndex(), antes);
    EXPECT_EQ(d.Dir1->path(), base);

    // An available one moves the folder list to its root.
    const int otra = antes == 1 ? 0 : 1;
    d.Drive1->setCurrentIndex(otra);
    EXPECT_EQ(d.Dir1->path(), unidades[otra]);
    EXPECT_EQ(d.Cmp->toPlainText(), unidades[otra]);
}

}  // namespace
