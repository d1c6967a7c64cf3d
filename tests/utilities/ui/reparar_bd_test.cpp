/*
 * Drives the database-repair window against data files that the fixture creates under the test
 * root, with scripted prompts that must match each expected text and caption. The tests cover a
 * blank or missing name, two runs in a row, an unreadable file that has a weekly copy, the file
 * picker, and Enter in the name field. Two tests take the start-up path, where a damaged database
 * goes through the window and is then opened, including a repair killed after its swap. Where
 * checked, Inicio (CmOp[1]) ends enabled and Lb[1] hidden, and a successful repair leaves a .CPY
 * copy beside the database.
 */
#include "utilities/ui/reparar_bd.h"

#include "foundation/ui/arranque.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/carpeta_trabajo.h"
#include "tests/support/reparacion_matada.h"
#include "tests/support/test_env.h"
#include "utilities/reparacion_bd.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace principal_fixture;

namespace {

class RepararBDTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The base SetUp must run first so that app() and t exist before the data files are
        // written.
        bd_fixture::CrearDatos(app(), t->folders.root() + "datos/");
    }
    QString qox() const { return t->state().PathDatos + "QOX23.MDB"; }
};

}  // namespace

TEST_F(RepararBDTest, BlankOrMissingNameGivesTheMessageAndNothingElse)
{
    RepararBD w(app());
    EXPECT_EQ(w.windowTitle(), "VRO Informática - Reparar Bases de Datos");
    EXPECT_TRUE(w.Cmp[0]->text().isEmpty());
    // The three inputs are spaces only, a file that does not exist and a folder; each one must
    // give the same message and start nothing.
    for (const QString& texto : {QString("   "), t->folders.root() + "datos/NOHAY.MDB", t->folders.root() + "datos"}) {
        w.Cmp[0]->setText(texto);
        // Each expect queues one answer, and allAnswered after the click shows that the click
        // brought up that message.
        prompter().expect("No existe la base de datos en la partición informada.", MsgAnswer::Ok,
                          "VRO Informática - Reparar Bases de Datos");
        w.CmOp[1]->click();
        EXPECT_TRUE(prompter().allAnswered());
    }
    // Three messages in all, one per input, and no .CPY copy shows the repair never touched the
    // database.
    EXPECT_EQ(prompter().shown().size(), 3u);
    EXPECT_TRUE(w.CmOp[1]->isEnabled());
    EXPECT_FALSE(QFile::exists(qox() + ".CPY"));
}

TEST_F(RepararBDTest, TwoRunsInARowBothEndWithTheMessageAndTheWindowStaysOpen)
{
    RepararBD w(app());
    w.show();
    // Running twice checks that the window resets after a success: it stays open, Inicio is
    // enabled again and Lb[1] is hidden, each time.
    w.Cmp[0]->setText(qox());
    for (int i = 0; i < 2; ++i) {
        prompter().expect("Final del proceso de reparación", MsgAnswer::Ok, "VRO Informática - Reparar Bases de Datos");
        w.CmOp[1]->click();
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.CmOp[1]->isEnabled());
        EXPECT_TRUE(w.Lb[1]->isHidden());
    }
    EXPECT_EQ(prompter().shown().back().request.text, "Final del proceso de reparación");
    // The copy left beside the database and a passing integrity check show that the run rewrote
    // the file into a readable one.
    EXPECT_TRUE(QFile::exists(qox() + ".CPY"));
    EXPECT_EQ(bd_fixture::AbrirFacturas(app()).integrityCheck(), QStringList{"ok"});
}

// A file that cannot be repaired: its error, and the weekly copy to go back to.
TEST_F(RepararBDTest, AnErrorShowsItsDescriptionWithTheWeeklyCopyAndInicioIsEnabledAgain)
{
    // The sound file is copied to Seguridad as the weekly .Vro copy before it is overwritten with
    // 3000 junk bytes, so the error can point to that copy.
    const QString copia = app().PathDatos + "Seguridad/QOX23.MDB.Vro";
    QDir().mkpath(app().PathDatos + "Seguridad");
    QFile::copy(qox(), copia);
    CrearFichero(qox(), QByteArray(3000, 'n'));
    RepararBD w(app());
    w.Cmp[0]->setText(qox());
    // The expected text takes the copy's own modification date, so it matches whenever the copy
    // was made.
    prompter().expect("Formato de base de datos no reconocido: '" + qox()
                          + "'.\n\nEl fichero no es una base de datos de este programa, o la clave de las bases de "
                            "datos configurada no lo abre.\n\nHay una copia de seguridad semanal de esta base de "
                            "datos, del "
                          + QFileInfo(copia).lastModified().toString("dd-MM-yyyy") + ": '" + copia
                          + "'. Para volver a ella, salga de los programas, cambie el nombre de '" + qox()
                          + "' (no lo borre) y copie en su lugar la copia semanal con el nombre 'QOX23.MDB'.",
                      MsgAnswer::Ok, "VRO Informática - Reparar Bases de Datos");
    w.CmOp[1]->click();
    EXPECT_TRUE(w.CmOp[1]->isEnabled());
    EXPECT_TRUE(w.Lb[1]->isHidden());
    // The unreadable file is left byte for byte as it was.
    EXPECT_EQ(Contenido(qox()), QByteArray(3000, 'n'));
}

TEST_F(RepararBDTest, TheFileDialogOffersMdbFilesAndKeepsTheNameAsSpelt)
{
    // A lowercase .mdb name checks that the picked path is kept as spelt and not recased to the
    // filter's *.Mdb.
    const QString minusculas = t->folders.root() + "datos/copia.mdb";
    QFile::copy(qox(), minusculas);
    RepararBD w(app());
    w.Cmp[0]->setText(qox());
    // The handler stands in for the file dialog named Cmd: it checks the selected filter, the mode
    // and the start folder, then picks the lowercase file and accepts.
    prompter().onDialog("Cmd", [&](QDialog& d) {
        auto& cmd = static_cast<QFileDialog&>(d);
        EXPECT_EQ(cmd.selectedNameFilter(), "Archivos MDB (*.Mdb)");
        EXPECT_EQ(cmd.nameFilters().size(), 2);
        EXPECT_EQ(cmd.fileMode(), QFileDialog::ExistingFile);
        // Comparing absolute paths ignores a trailing slash or another spelling of the same
        // folder.
        EXPECT_EQ(QDir(cmd.directory()).absolutePath(), QDir(t->folders.root() + "datos").absolutePath());
        cmd.selectFile(minusculas);
        return int(QDialog::Accepted);
    });
    w.Image1->click();
    EXPECT_EQ(w.Cmp[0]->text(), minusculas);

    // Cancelling changes nothing.
    prompter().onDialog("Cmd", [](QDialog&) { return int(QDialog::Rejected); });
    w.Image1->click();
    EXPECT_EQ(w.Cmp[0]->text(), minusculas);
}

TEST_F(RepararBDTest, TheFileDialogStartsInTheDataFolderWhenTheFieldIsEmpty)
{
    // With the field empty and CarpetaTrabajoAjena in place, the picker must still start in the
    // data folder.
    CarpetaTrabajoAjena ajena;
    RepararBD w(app());
    prompter().onDialog("Cmd", [&](QDialog& d) {
        EXPECT_EQ(QDir(static_cast<QFileDialog&>(d).directory()).absolutePath(),
                  QDir(t->folders.root() + "datos").absolutePath());
        return int(QDialog::Rejected);
    });
    w.Image1->click();
    // The cancelled picker leaves the empty field empty.
    EXPECT_TRUE(w.Cmp[0]->text().isEmpty());
}

// Started from a foreign read-only folder: the window opens on the damaged file, the repair works
// beside it and says where the damaged file was kept.
TEST_F(RepararBDTest, AtStartUpADamagedDatabaseLeadsThroughTheWindowBackToAnOpenedDatabase)
{
    // The data is rebuilt under a program folder recorded in the Vro settings, so that start-up
    // finds the program and its Datos folder.
    app().PathAplicacion = CrearCarpetaPrograma(t->folders.root() + "app/");
    EscribirVro(app(), "General", "PathAplicacion", app().PathAplicacion);
    bd_fixture::CrearDatos(app(), app().PathAplicacion + "Datos/");
    // DanarAsesoria damages the Asesoria table and returns the file's bytes, kept to compare with
    // the copy saved by the repair.
    const QByteArray danada = bd_fixture::DanarAsesoria(qox(), RutinasGen::ClaveBD(app()));
    // Last week's copy: the backup of this start keeps it, as the rebuilt file lost rows.
    QDir().mkpath(app().PathDatos + "Seguridad");
    CrearFichero(app().PathDatos + "Seguridad/QOX23.MDB.Vro", "la copia de la semana pasada");
    CarpetaTrabajoAjena ajena;

    Arranque::Acciones acciones;
    int ventanas = 0;
    // The repair action counts its calls and checks that the billing database is closed while the
    // window runs; it returns the files rebuilt, which must be qox() alone.
    acciones.reparar = [&](const QString& fichero) {
        ++ventanas;
        EXPECT_FALSE(app().BDFacturas);
        const QStringList reconstruidas = AbrirRepararBD(app(), nullptr, fichero);
        EXPECT_EQ(reconstruidas, QStringList{qox()});
        return reconstruidas;
    };
    // Inside the window, Inicio (CmOp[1]) runs the repair and CmOp[0] then closes it; the Rejected
    // result is what the dialog returns.
    prompter().onDialog("RepararBD", [&](QDialog& d) {
        auto& w = static_cast<RepararBD&>(d);
        EXPECT_EQ(w.Cmp[0]->text(), qox());
        w.CmOp[1]->click();
        w.CmOp[0]->click();
        return int(QDialog::Rejected);
    });
    // The prompts come in this order: the report of a defective database, the start-up question
    // answered Yes, then the end of the repair naming the stamped copy of the damaged file.
    prompter()
        .expect("defectuosa")
        .expect(Arranque::PreguntaReparar, MsgAnswer::Yes)
        .expect("Final del proceso de reparación\n\nLa base de datos '" + qox()
                + "' estaba dañada y se ha reconstruido. No se han podido recuperar todos los registros de: "
                  "Asesoria.\nLa base de datos tal como estaba se ha guardado en '" + qox() + ".20230615-100000.CPY'.");
    // After start-up the window ran once and the billing database is open with more than 100
    // Asesoria rows recovered; the stamped copy holds the damaged bytes, the weekly copy is
    // untouched and the general database got its backup.
    ASSERT_TRUE(Arranque::Arrancar(app(), acciones));
    EXPECT_EQ(ventanas, 1);
    ASSERT_TRUE(app().BDFacturas);
    EXPECT_GT(app().BDFacturas->scalar("SELECT count(*) FROM Asesoria").toInt(), 100);
    EXPECT_EQ(Contenido(qox() + ".20230615-100000.CPY"), danada);
    EXPECT_EQ(Contenido(app().PathDatos + "Seguridad/QOX23.MDB.Vro"), QByteArray("la copia de la semana pasada"));
    EXPECT_TRUE(QFileInfo::exists(app().PathDatos + "Seguridad/GEN23.MDB.Vro"));
    // Nothing was written in the foreign working folder.
    EXPECT_EQ(ajena.contenido(), "");
    // Closes the databases that start-up opened.
    RutinasGen::CerrarBDs(app());
}

// A repair killed once its rebuilt file has taken the database's name never showed its notice.
// The next start shows it, once (its note stays beside the database while the notice waits for
// the user), and the next repair finds a sound file and says only that it ended.
TEST_F(RepararBDTest, ARepairKilledAfterItsSwapIsToldOnceByTheNextStart)
{
    app().PathAplicacion = CrearCarpetaPrograma(t->folders.root() + "app/");
    EscribirVro(app(), "General", "PathAplicacion", app().PathAplicacion);
    bd_fixture::CrearDatos(app(), app().PathAplicacion + "Datos/");
    const QByteArray danada = bd_fixture::DanarAsesoria(qox(), RutinasGen::ClaveBD(app()));
    const QString semanal = app().PathDatos + "Seguridad/QOX23.MDB.Vro";
    QDir().mkpath(app().PathDatos + "Seguridad");
    CrearFichero(semanal, "la copia de la semana pasada");
    {
        // The weekly copy gets a fixed modification time because the expected notice quotes it and
        // the dated name the copy is kept under.
        QFile f(semanal);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2023, 6, 12), QTime(9, 0)), QFileDevice::FileModificationTime));
    }
    // The note file beside the database is the notice still owed to the user.
    const QString nota = qox() + ".aviso";

    // RepararHastaMorir kills the repair at the Compacting stage, after the rebuilt file has taken
    // the database's name; the damaged original is already in its stamped copy.
    ASSERT_TRUE(RepararHastaMorir(app(), qox(), RepairStage::Compacting));
    ASSERT_EQ(Contenido(qox() + ".20230615-100000.CPY"), danada);

    // Besides the repair itself, the notice names the weekly copy, kept under a dated name in
    // Seguridad.
    const QString aviso = "La base de datos '" + qox()
                          + "' estaba dañada y se ha reconstruido. No se han podido recuperar todos los registros de: "
                            "Asesoria.\nLa base de datos tal como estaba se ha guardado en '" + qox()
                          + ".20230615-100000.CPY'.\nLa copia de seguridad semanal del 12-06-2023 a las 09:00, "
                            "anterior a la reconstrucción, se conserva en '"
                          + app().PathDatos + "Seguridad/QOX23.MDB.20230612.Vro'";
    Arranque::Acciones acciones;
    // The database is sound now, so start-up must not offer it for repair again; a call fails the
    // test.
    acciones.reparar = [](const QString&) {
        ADD_FAILURE() << "the rebuilt database was offered to the repair again";
        return QStringList();
    };
    bool notaMientrasEspera = false;
    // onMessage runs as each message is shown, so it records whether the note still exists while
    // the notice is waiting for its answer.
    prompter().onMessage = [&](const MsgRequest& m) {
        if (m.text.contains("estaba dañada"))
            notaMientrasEspera = QFileInfo::exists(nota);
    };
    prompter().expect(aviso);
    ASSERT_TRUE(Arranque::Arrancar(app(), acciones));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_TRUE(notaMientrasEspera);
    // Once the notice has been answered, the note is gone, and without it the next start has
    // nothing to tell.
    EXPECT_FALSE(QFileInfo::exists(nota));
    RutinasGen::CerrarBDs(app());

    // The start again, then the repair: neither tells it a second time.
    ASSERT_TRUE(Arranque::Arrancar(app(), acciones));
    RutinasGen::CerrarBDs(app());
    prompter().onDialog("RepararBD", [&](QDialog& d) {
        auto& w = static_cast<RepararBD&>(d);
        w.CmOp[1]->click();
        return int(QDialog::Rejected);
    });
    prompter().expect("Final del proceso de reparación");
    // AbrirRepararBD returns the files rebuilt; the list is empty because the repair found a sound
    // file.
    EXPECT_TRUE(AbrirRepararBD(app(), nullptr, qox()).isEmpty());
    EXPECT_EQ(prompter().shown().back().request.text, "Final del proceso de reparación");
    // Across both starts and the repair, the notice was shown exactly once.
    EXPECT_EQ(std::count_if(prompter().shown().begin(), prompter().shown().end(),
                            [](const ScriptedPrompter::Shown& s) { return s.request.text.contains("estaba dañada"); }),
              1);
}

TEST_F(RepararBDTest, EnterInTheFieldMovesOnWithoutStartingTheRepair)
{
    RepararBD w(app());
    w.show();
    QApplication::setActiveWindow(&w);
    w.Cmp[0]->setText(qox());
    w.Cmp[0]->setFocus();
    // Return in the name field moves the focus on; no message and no .CPY copy show that the
    // repair did not start.
    QTest::keyClick(w.Cmp[0], Qt::Key_Return);
    EXPECT_FALSE(w.Cmp[0]->hasFocus());
    EXPECT_TRUE(prompter().shown().empty());
    EXPECT_FALSE(QFile::exists(qox() + ".CPY"));
}
