// The carry-over window: closing when there is nothing to carry, its controls and boxes, the keys
// and focus, last year's client list, and F2 of the main window.

#include "utilities/ui/traspaso_ejer.h"

#include "app/ventanas_qox.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/qt_prompter.h"
#include "tests/clients/clientes_fixture.h"
#include "tests/support/ejercicio_anterior.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/rotulos.h"
#include "tests/support/ui/teclear.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using clientes_fixture::ClientesTest;
using ejercicio_anterior::Fila;

namespace {

// Wraps a literal, read as UTF-8, as a text DbValue.
DbValue T(const char* s) { return DbValue(QString::fromUtf8(s)); }

// Last year's general file holds three clients: abc and b2 of this program (Apl3 = 1) and c3 of
// another; this year's billing file gets one bank row, which leaves ChBan unticked.
class TraspasoEjerVentanaTest : public ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        ejercicio_anterior::Crear(app());
        Database g = ejercicio_anterior::AbrirGeneral(app());
        Fila(g, "Contribuyentes", {{"Codigo", T("abc")}, {"Nif", T("1Z")}, {"Apellido1", T("Antiguo")}, {"Apl3", 1}});
        Fila(g, "Contribuyentes", {{"Codigo", T("b2")}, {"Apellido1", T("Otro")}, {"Apl3", 1}});
        Fila(g, "Contribuyentes", {{"Codigo", T("c3")}, {"Apl3", 0}});
        Fila(Fac(), "Bancos", {{"Asesor", 0}, {"CodigoBanco", 7}});
    }
};

TEST_F(TraspasoEjerVentanaTest, WithoutLastYearsBillingFileTheWindowSaysSoAndCloses)
{
    // Without last year's billing file there is nothing to carry over.
    ASSERT_TRUE(QFile::remove(app().PathDatos + "QOX22.MDB"));
    TraspasoEjer w(app());
    prompter().expect(QStringLiteral("No es necesario realizar el traspaso de datos."));
    // The message comes when the window is shown, and the window then closes Rejected.
    MostrarVentana(w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(TraspasoEjerVentanaTest, ControlsBoxesKeysAndTheRunFromEnterInHasta)
{
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    TraspasoEjer w(app());
    MostrarVentana(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QOX - Traspaso de Datos del ejercicio 2022 al 2023"));
    EXPECT_EQ(w.LbAct->text(), QStringLiteral("2023"));
    EXPECT_EQ(w.LbAnt->text(), QStringLiteral("2022"));
    EXPECT_EQ(w.Lb[2]->text(), QStringLiteral("T r a s p a s o"));
    EXPECT_FALSE(w.CbTras->isEnabled());
    EXPECT_EQ(w.CbTras->currentText(), QStringLiteral("Todos los campos"));
    EXPECT_EQ(w.Cmp[0]->text(), QString());
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("ZZZZZZZZZ"));
    EXPECT_EQ(w.Cmp[0]->maxLength(), 9);
    EXPECT_FALSE(w.Cmp[0]->toolTip().isEmpty());
    // This year's banks have rows, its catalogue none.
    EXPECT_FALSE(w.ChBan->isChecked());
    EXPECT_TRUE(w.ChBan->isEnabled());
    EXPECT_TRUE(w.ChCon->isChecked());
    EXPECT_FALSE(w.ChCon->isEnabled());
    EXPECT_FALSE(w.ChInciden->isChecked());
    EXPECT_TRUE(w.ChAviso->isChecked());
    EXPECT_TRUE(w.Label1->isVisible());
    EXPECT_FALSE(w.LbCod->isVisible());
    EXPECT_EQ(w.CmOp[0]->text(), QStringLiteral("&Inicio"));
    EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("&Salir"));
    EXPECT_TRUE(w.Cmp[0]->hasFocus());
    EXPECT_TRUE(w.ImBrw->isVisible());

    w.ChInciden->click();
    EXPECT_TRUE(w.Cmp[0]->hasFocus()) << "a click on a box returns to Desde";
    // Desde is b and Hasta stays ZZZZZZZZZ: abc sorts before b and c3 is not of this program, so
    // the code read back as carried is b2.
    Teclear(w.Cmp[0], QStringLiteral("b"));
    QTest::keyClick(w.Cmp[0], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[1]->hasFocus());
    prompter().expect(QStringLiteral("El traspaso de datos del ejercicio anterior ha finalizado."));
    // Return in Hasta runs the carry-over; after the closing message the window stays open, with
    // Inicio enabled and the focus back on Desde.
    QTest::keyClick(w.Cmp[1], Qt::Key_Return);
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Fac().scalar(QStringLiteral("SELECT Codigo FROM CodigosTraspasados")).toString(), QStringLiteral("b2"));
    EXPECT_FALSE(w.LbCod->isVisible());
    EXPECT_TRUE(w.CmOp[0]->isEnabled());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Cmp[0]->hasFocus());

    // The browse button is hidden once a button has the focus; Escape then closes the window.
    w.CmOp[1]->setFocus();
    EXPECT_FALSE(w.ImBrw->isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TraspasoEjerVentanaTest, CtrlLListsLastYearsClientsOfThisProgram)
{
    TraspasoEjer w(app());
    MostrarVentana(w);
    QCoreApplication::processEvents();
    // With the focus on Hasta, Ctrl+L fills Hasta only, and Desde stays empty.
    w.Cmp[1]->setFocus();
    prompter().onDialog(QStringLiteral("BrwMnt"), [](QDialog& d) {
        auto& b = static_cast<BrwMnt&>(d);
        // Only the two clients of this program are listed, and row 1 is b2.
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Búsqueda de Clientes en el ejercicio 2022  (sólo en esta aplicación)"));
        EXPECT_EQ(b.NumeroFilas(), 2);
        EXPECT_EQ(b.Texto(0, 2), QStringLiteral("Antiguo"));
        b.IrAFila(1);
        b.RetornaValor();
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w.Cmp[1], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("b2"));
    EXPECT_EQ(w.Cmp[0]->text(), QString());

    // No client of this program last year: the message, nothing chosen.
    ejercicio_anterior::AbrirGeneral(app()).execute(QStringLiteral("UPDATE Contribuyentes SET Apl3 = 0"));
    prompter().expect(QStringLiteral("No existe información a presentar."), MsgAnswer::Ok, QStringLiteral("Buscar"));
    w.ImBrw_Click();
    EXPECT_EQ(w.Cmp[1]->text(), QStringLiteral("b2"));
}

// The repeat question as the user sees it: its lines fit, and Enter answers No.
TEST_F(TraspasoEjerVentanaTest, TheRepeatQuestionShowsWhatAYesReplacesAndEnterAnswersNo)
{
    // An entry for C01, carried over before and since changed to C19 in this year.
    RegistroTraspasos::Entrada cambiado{QStringLiteral("C01"), QStringLiteral("miércoles, 15 de noviembre de 2023 a las 18:45"),
                                        QStringLiteral("C19")};
    // A real QtPrompter, not the scripted one, so a real message box opens; the single-shot timer
    // runs inside its modal loop and finds it as the active modal widget.
    QtPrompter real(app());
    QString texto;
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        caja->setObjectName(QStringLiteral("PreguntaRepetir"));
        texto = caja->text();
        ComprobarRotulos(*caja);
        // Return takes the box's default button, which must be No.
        QTest::keyClick(caja, Qt::Key_Return);
    });
    EXPECT_EQ(real.ask(RutinasTraspasoEjer::PreguntaRepetir(QStringLiteral("C01"), cambiado, true)), MsgAnswer::No);
    EXPECT_EQ(texto, QStringLiteral("El código C01 se cambió a C19 en este ejercicio.\n"
                                    "Este código se traspasó el miércoles, 15 de noviembre de 2023 a las 18:45\n\n"
                                    "Si lo traspasa otra vez, los conceptos e incidencias de C19 de este ejercicio se "
                                    "sustituirán por los del ejercicio anterior.\n\n¿Desea traspasarlo otra vez?"));
}

TEST_F(TraspasoEjerVentanaTest, F2OfTheMainWindowOpensIt)
{
    VentanasPrincipal v;
    InstalarVentanas(v);
    Principal p(app(), v);
    p.LbOp[111]->setEnabled(true);
    bool abierta = false;
    // The handler stands in for the carry-over window and records that F2 opened it.
    prompter().onDialog(QStringLiteral("TraspasoEjer"), [&](QDialog& d) {
        abierta = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("QOX - Traspaso de Datos del ejercicio 2022 al 2023"));
        return int(QDialog::Rejected);
    });
    QTest::keyClick(&p, Qt::Key_F2);
    EXPECT_TRUE(abierta);
}

}  // namespace
