/*
 * Tests for the database analysis dialog: the warning shown when it opens, help on F1, a run
 * started with Inicio that accepts and hides the dialog, a run stopped by a locked database, an
 * unattended run selected by a "*" tag, and a run launched from the main window's database menu.
 * Each test builds the dialog from the fixture's application object. Each answer a message box
 * needs is queued on the prompter before the step that raises it.
 */
#include "utilities/ui/analizar_bd.h"

#include "app/ventanas_qox.h"
#include "foundation/ui/principal.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/utilities/analisis_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class AnalizarBDTest : public AnalisisTest {
protected:
    // Builds a new dialog on each call, so every test starts from the dialog's initial captions
    // and hidden controls.
    std::unique_ptr<AnalizarBD> Ventana()
    {
        return std::make_unique<AnalizarBD>(app());
    }
    // Must be called before the dialog is shown, because the warning comes up on showing; the
    // first test checks this with allAnswered right after the wait.
    void ExpectAviso() { prompter().expect("IMPORTANTE !!!", MsgAnswer::Ok, "Información"); }
};

}  // namespace

TEST_F(AnalizarBDTest, OpeningWarnsAndInicioRunsTheAnalysisAndClosesTheWindow)
{
    auto w = Ventana();
    EXPECT_EQ(w->windowTitle(), "Analizar");
    EXPECT_EQ(w->LbMsg->text(), "Pulse INICIO para analizar las bases de datos");
    EXPECT_TRUE(w->CmOp[2]->isHidden());
    EXPECT_FALSE(w->CmOp[2]->isEnabled());
    EXPECT_EQ(w->CmOp[2]->toolTip(), " Guradar el resultado del análisis ");
    EXPECT_TRUE(w->LsRes->isHidden());

    // The short wait lets the event loop run the step that follows showing, which is where the
    // warning appears.
    ExpectAviso();
    MostrarVentana(*w);
    QTest::qWait(20);
    ASSERT_TRUE(prompter().allAnswered());
    // The first message shown is the opening warning itself, so its icon and text can be checked
    // here.
    const MsgRequest aviso = prompter().shown().front().request;
    EXPECT_EQ(aviso.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(aviso.text.contains("2. Este proceso analizará las bases de datos de la aplicación"));

    // F1 opens the help page.
    QFile ayuda(app().PathAplicacion + "2023/QOX23.HTM");
    // The help page is created empty, so F1 has a file at that path to open through the launcher.
    ASSERT_TRUE(ayuda.open(QIODevice::WriteOnly));
    ayuda.close();
    QTest::keyClick(w.get(), Qt::Key_F1);
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_TRUE(t->launcher->opened[0].toLocalFile().endsWith("2023/QOX23.HTM"));

    // Counting accepted proves that a finished run closes the dialog by accepting it, not by
    // rejecting it.
    QSignalSpy hecho(w.get(), &QDialog::accepted);
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Información");
    w->CmOp[1]->click();
    EXPECT_EQ(hecho.count(), 1);
    EXPECT_FALSE(w->isVisible());
    // The result list was hidden at the start, yet after the run it holds the 8 result lines.
    EXPECT_EQ(w->LsRes->count(), 8);
}

TEST_F(AnalizarBDTest, AFailedRunLeavesTheWindowOpenWithInicioEnabled)
{
    // Keeping GEN23.MDB open in the test makes the run hit the "bloqueado(a)" message, and
    // answering Cancel stops it.
    Database otro = AbrirDatos("GEN23.MDB");
    auto w = Ventana();
    ExpectAviso();
    MostrarVentana(*w);
    QTest::qWait(20);
    prompter().expect("bloqueado(a)", MsgAnswer::Cancel);
    w->CmOp[1]->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->CmOp[1]->isEnabled());
    // Closed by hand, since the failed run leaves the dialog open.
    w->close();
}

TEST_F(AnalizarBDTest, TheUnattendedModeRunsAtActivationWithoutMessages)
{
    // Removes the Web field from Bancos, so the final check proves that the unattended run put it
    // back.
    AbrirDatos("QOX23.MDB").dropFields("Bancos", {"Web"});
    auto w = Ventana();
    // Tag "*" runs the analysis on activation with no warning and no messages, writes the analysis
    // file, and accepts the dialog.
    w->Tag = "*";
    QSignalSpy hecho(w.get(), &QDialog::accepted);
    MostrarVentana(*w);
    QTest::qWait(20);
    EXPECT_EQ(hecho.count(), 1);
    EXPECT_TRUE(prompter().shown().empty());
    EXPECT_TRUE(QFile::exists(AnalisisBD::RutaAnalisis(app())));
    EXPECT_TRUE(AbrirDatos("QOX23.MDB").fieldExists("Bancos", "Web"));
}

TEST_F(AnalizarBDTest, FromTheMainWindowTheDatabasesOpenAgainAfterTheAnalysis)
{
    // The databases are opened first so that, inside the handler, the null BDGeneral shows the
    // menu closed them before opening the dialog.
    ASSERT_EQ(RutinasGen::AbrirBDs(app()), -1);
    VentanasPrincipal v;
    InstalarVentanas(v);
    Principal p(app(), v);
    p.CierreProgramado = false;
    // Runs in place of the modal exec: shows the dialog, clicks Inicio, and returns its result as
    // the exec value.
    prompter().onDialog("AnalizarBD", [&](QDialog& d) {
        auto& w = static_cast<AnalizarBD&>(d);
        EXPECT_FALSE(app().BDGeneral);
        MostrarVentana(w);
        QTest::qWait(20);
        w.CmOp[1]->click();
        return w.result();
    });
    ExpectAviso();
    prompter().expect("Final del análisis.", MsgAnswer::Ok, "Información");
    // Menu option 10 opens the analysis dialog; afterwards no close is scheduled and BDGeneral is
    // open again.
    p.MnBD_Click(10);
    EXPECT_FALSE(p.CierreProgramado);
    ASSERT_TRUE(app().BDGeneral);
    EXPECT_TRUE(app().BDGeneral->isOpen());
    // Closed here because the menu reopened them after the analysis.
    RutinasGen::CerrarBDs(app());
}
