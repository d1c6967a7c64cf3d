// The invoice generation window: its defaults, the Enter checks of the date and series fields, the
// checks of "&Generar", the client pickers, and a run started from it (its routines alone are in
// tests/invoicing/generacion_fac_test.cpp).

#include "invoicing/ui/generacion_fac.h"

#include "foundation/rutinas_gen_ini.h"
#include "platform/core/ini_file.h"
#include "tests/invoicing/ui/generacion_ventanas_fixture.h"
#include "tests/support/ui/lista_con_raton.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"
#include "foundation/ui/selectores.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace RutinasGeneracion;
namespace gv = generacion_ventanas;

namespace {

// Fixture for the generation window: each test opens a firm in its own test folders and stores
// "C002" under General/UltimoCodigoQox, the value the window proposes as first client code and
// passes to the client picker.
class GeneracionFacTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        gv::AbrirFirma(app(), t->folders.root());
        // The stored code is read when the window is built, so it has to be written here, before
        // any Abrir.
        principal_fixture::EscribirVro(app(), QStringLiteral("General"), QStringLiteral("UltimoCodigoQox"),
                                       QStringLiteral("C002"));
    }

    // Builds a new window and shows it; assigning `ventana` destroys any window from an earlier
    // Abrir, so a reference returned before is dead after the next call.
    GeneracionFac& Abrir()
    {
        ventana = std::make_unique<GeneracionFac>(app());
        MostrarVentana(*ventana);
        return *ventana;
    }
    // Clears the field and types the text key by key, so the field's own input filters run on
    // every character, as a user's typing would.
    void Escribir(int i, const QString& texto) { BorrarYTeclear(ventana->Cmp[i], texto); }
    // Gives null when the focus is on a widget that is not a QLineEdit, such as the criterion
    // list, so a comparison with a field then fails.
    QLineEdit* Foco() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    std::unique_ptr<GeneracionFac> ventana;
};

TEST_F(GeneracionFacTest, OpensWithTheFirmsSeriesCriteriaAndTheLastClientCode)
{
    // Set before Abrir so the window built there can take its help texts from this file; the loop
    // at the end checks that every field got one.
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    auto& w = Abrir();
    EXPECT_EQ(w.objectName(), QStringLiteral("GeneracionFac"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Generación de Facturas"));
    EXPECT_EQ(w.CmOp[0]->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(w.CmOp[1]->text(), QStringLiteral("&Generar"));
    EXPECT_EQ(w.ImBrw[0]->toolTip(), QStringLiteral(" Ctrl+L  Lista de Códigos "));
    EXPECT_EQ(w.Cmp[kCodigoI]->text(), QStringLiteral("C002"));
    EXPECT_EQ(w.Cmp[kFechaFactura]->text(), QStringLiteral("15-06"));
    EXPECT_EQ(w.Cmp[kCanal]->text(), QStringLiteral("A"));
    // Series A's next number: the run at the end of this file starts at 7 and leaves
    // NumeroFactura1 at 9.
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("7"));
    EXPECT_EQ(w.Cmp[kSeleccion1]->text(), QStringLiteral("Moroso"));
    // An unassigned third criterion: its code field stays empty and disabled, while the second one
    // is enabled.
    EXPECT_EQ(w.Cmp[kSeleccion1 + 2]->text(), kCriterioSinAsignar);
    EXPECT_TRUE(w.Cmp[kCodigoSeleccion1 + 1]->isEnabled());
    EXPECT_FALSE(w.Cmp[kCodigoSeleccion1 + 2]->isEnabled());
    EXPECT_TRUE(w.Cmp[kCodigoSeleccion1 + 2]->text().isEmpty());
    EXPECT_TRUE(w.List1->isHidden());
    EXPECT_FALSE(w.List1->isEnabled());

    // The focus starts in the first field with its picture and frame; only that picture shows.
    EXPECT_EQ(Foco(), w.Cmp[kCodigoI]);
    EXPECT_FALSE(w.ImBrw[0]->isHidden());
    EXPECT_TRUE(w.ImBrw[1]->isHidden());
    EXPECT_FALSE(w.ShCmp->isHidden());
    // The browse picture follows the focus: ImBrw[0] belongs to the first code and ImBrw[1] to the
    // last one.
    QTest::keyClick(w.Cmp[kCodigoI], Qt::Key_Return);
    EXPECT_EQ(Foco(), w.Cmp[kCodigoF]);
    EXPECT_TRUE(w.ImBrw[0]->isHidden());
    EXPECT_FALSE(w.ImBrw[1]->isHidden());

    // Every field has its help text.
    for (int i = 0; i < kNumeroCampos; ++i)
        EXPECT_FALSE(w.Cmp[i]->toolTip().isEmpty()) << i;
}

TEST_F(GeneracionFacTest, EnterChecksTheDatesAndTheSeries)
{
    auto& w = Abrir();
    // Typed "3103" is formatted on Enter as "31-03", and the focus moves on to the final date.
    Escribir(kFechaInicial, QStringLiteral("3103"));
    QTest::keyClick(w.Cmp[kFechaInicial], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kFechaInicial]->text(), QStringLiteral("31-03"));
    EXPECT_EQ(Foco(), w.Cmp[kFechaFinal]);

    // Each expect is registered before the key that raises its message, which the prompter answers
    // with Ok; 31-02 is no date, so the field is emptied and keeps the focus.
    prompter().expect(QStringLiteral("La fecha es incorrecta. "), MsgAnswer::Ok, QStringLiteral("Información"));
    Escribir(kFechaFinal, QStringLiteral("3102"));
    QTest::keyClick(w.Cmp[kFechaFinal], Qt::Key_Return);
    EXPECT_TRUE(w.Cmp[kFechaFinal]->text().isEmpty());
    EXPECT_EQ(Foco(), w.Cmp[kFechaFinal]);

    // Enter on an existing series puts that series' next number into the number field: 300 for B
    // in this firm.
    Escribir(kCanal, QStringLiteral("B"));
    QTest::keyClick(w.Cmp[kCanal], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("300"));
    EXPECT_EQ(Foco(), w.Cmp[kNumeroFactura]);

    // An unknown series keeps the number of the last good one (300) and the focus on the series
    // field.
    prompter().expect(QStringLiteral("El canal indicado no existe"), MsgAnswer::Ok, QStringLiteral("Información"));
    Escribir(kCanal, QStringLiteral("C"));
    QTest::keyClick(w.Cmp[kCanal], Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("300"));
    EXPECT_EQ(Foco(), w.Cmp[kCanal]);
}

// The series brings its own next number however its field is left: Tab or a click as Enter. B 1
// to B 3 are written and B's counter is 4: the run goes on at B 4.
TEST_F(GeneracionFacTest, ASeriesLeftWithTabOrAClickBringsItsOwnNumber)
{
    gv::InsertarConceptoGen(app(), QStringLiteral("IGC"), QStringLiteral("Iguala contable"), Currency::fromUnits(60));
    for (const char* c : {"C001", "C002"}) {
        gv::InsertarCliente(app(), QString::fromLatin1(c), QStringLiteral("García"));
        gv::InsertarConceptoCli(app(), QString::fromLatin1(c), QStringLiteral("IGC"), QStringLiteral("M"));
    }
    // NumeroFactura2 is series B's counter; with B 1 to B 3 already written, B's next number is 4.
    app().BDFacturas->execute(QStringLiteral("UPDATE [Asesoria] SET NumeroFactura2=4"));
    for (int n = 1; n <= 3; ++n) {
        gv::Factura f;
        f.canal = QStringLiteral("B");
        f.numero = n;
        f.fecha = QDate(2023, 5, 31);
        f.codigo = QStringLiteral("C001");
        gv::InsertarFactura(app(), f);
    }

    auto& w = Abrir();
    Escribir(kCanal, QStringLiteral("B"));
    QTest::keyClick(w.Cmp[kCanal], Qt::Key_Tab);
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("4"));
    Escribir(kCanal, QStringLiteral("A"));
    // A click on another field behaves like Enter: going back to A brings A's 7.
    QTest::mouseClick(w.Cmp[kFechaFactura], Qt::LeftButton);
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("7"));

    Escribir(kCodigoI, QStringLiteral("C001"));
    Escribir(kCodigoF, QStringLiteral("C999"));
    Escribir(kCanal, QStringLiteral("B"));
    QTest::keyClick(w.Cmp[kCanal], Qt::Key_Tab);
    // Two clients in C001 to C999 bill B 4 and B 5. The result reads series|first number|counter
    // after the run, so it is "B|4|6", and the counter checked below is 6.
    w.CmOp[1]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("B|4|6"));
    // group_concat over the ordered subquery gives every B number in order: the three written
    // before plus the two from the run.
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT group_concat(NumeroFactura) FROM (SELECT NumeroFactura "
                                                      "FROM [Cabeceras] WHERE CanalFactura='B' ORDER BY 1)"))
                  .toString(),
              QStringLiteral("1,2,3,4,5"));
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT NumeroFactura2 FROM [Asesoria]")).toInt64(), 6);
}

// A first number above the series' next one would leave numbers without an invoice: Enter keeps
// the window, nothing written, the number to mend.
TEST_F(GeneracionFacTest, AGapInTheSeriesIsAskedAndNoWritesNothing)
{
    gv::InsertarConceptoGen(app(), QStringLiteral("IGC"), QStringLiteral("Iguala contable"), Currency::fromUnits(60));
    gv::InsertarCliente(app(), QStringLiteral("C001"), QStringLiteral("García"));
    gv::InsertarConceptoCli(app(), QStringLiteral("C001"), QStringLiteral("IGC"), QStringLiteral("M"));
    auto& w = Abrir();
    Escribir(kCodigoI, QStringLiteral("C001"));
    Escribir(kCodigoF, QStringLiteral("C999"));
    // With A's counter at 7, a first number of 23 would leave 7 to 22 without an invoice, and that
    // is what the question names.
    Escribir(kNumeroFactura, QStringLiteral("23"));
    prompter().expect(QStringLiteral("los números del 7 al 22"), MsgAnswer::No, QStringLiteral("Generar facturas"));
    w.CmOp[1]->click();
    ASSERT_EQ(prompter().shown().size(), 1u);
    // Exactly one question was shown, and the request that raised it has 1 as its default button
    // index.
    EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Cmp[kNumeroFactura]);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    // No headers were written and the counter stays at 7, so answering No leaves the firm as it
    // was.
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM [Cabeceras]")).toInt64(), 0);
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT NumeroFactura1 FROM [Asesoria]")).toInt64(), 7);
}

// A series never billed (its counter 0) starts at 1, not at an empty number that Generar refuses.
TEST_F(GeneracionFacTest, ASeriesNeverBilledStartsAtOne)
{
    gv::InsertarConceptoGen(app(), QStringLiteral("IGC"), QStringLiteral("Iguala contable"), Currency::fromUnits(60));
    gv::InsertarCliente(app(), QStringLiteral("C001"), QStringLiteral("García"));
    gv::InsertarConceptoCli(app(), QStringLiteral("C001"), QStringLiteral("IGC"), QStringLiteral("M"));
    // Counter 0 is proposed as 1; the run of one client then gives "A|1|2".
    app().BDFacturas->execute(QStringLiteral("UPDATE [Asesoria] SET NumeroFactura1=0"));
    auto& w = Abrir();
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("1"));
    Escribir(kCodigoI, QStringLiteral("C001"));
    Escribir(kCodigoF, QStringLiteral("C999"));
    w.CmOp[1]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("A|1|2"));
}

// Once the fiscal year is over the proposed invoice date is its last day.
TEST_F(GeneracionFacTest, PastTheFiscalYearTheDateProposedIsItsLastDay)
{
    // With the clock in January 2024, the proposed date is the last day of the firm's year, 31-12.
    t->clock->set(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
    auto& w = Abrir();
    EXPECT_EQ(w.Cmp[kFechaFactura]->text(), QStringLiteral("31-12"));
}

// Each criterion's Sí/No list shows both values and takes a double click.
TEST_F(GeneracionFacTest, EveryCriterionListWorksWithTheMouse)
{
    auto& w = Abrir();
    int listas = 0;
    // The five criterion code fields that are enabled each go through the shared list LsCmp; the
    // EXPECT_GT fails if none is enabled.
    for (int i = 0; i < 5; ++i) {
        if (!w.Cmp[kCodigoSeleccion1 + i]->isEnabled())
            continue;
        ComprobarListaConRaton(w, *w.LsCmp, *w.Cmp[kCodigoSeleccion1 + i]);
        ++listas;
    }
    EXPECT_GT(listas, 0);
}

TEST_F(GeneracionFacTest, FieldsFilterWhatIsTypedAndTheCriteriaOfferTheirList)
{
    auto& w = Abrir();
    // The code filter keeps letters (ñ and Ç among them), digits and the hyphen, and drops "*",
    // "/", blank and ".".
    Escribir(kCodigoI, QStringLiteral("a1-ñ*/ Ç."));
    EXPECT_EQ(w.Cmp[kCodigoI]->text(), QStringLiteral("a1-ñÇ"));
    Escribir(kCodigoF, QStringLiteral("ABCDEFGHIJK"));
    // The code is cut at nine characters.
    EXPECT_EQ(w.Cmp[kCodigoF]->text(), QStringLiteral("ABCDEFGHI")) << "nine characters";
    Escribir(kNumeroFactura, QStringLiteral("12x"));
    // The number drops the letter; "12,5" gets through as typed further down, and only Generar
    // refuses it.
    EXPECT_EQ(w.Cmp[kNumeroFactura]->text(), QStringLiteral("12"));

    // A criterion: its list drops down; Down goes into it and Enter takes the choice.
    w.Cmp[kCodigoSeleccion1]->setFocus(Qt::OtherFocusReason);
    // processEvents lets the focus-in handler show the list before it is checked.
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.LsCmp->isHidden());
    // The two entries are No and Sí; row 1 is Sí, as the next lines show.
    EXPECT_EQ(w.LsCmp->count(), 2);
    QTest::keyClick(w.Cmp[kCodigoSeleccion1], Qt::Key_Down);
    ASSERT_TRUE(w.LsCmp->hasFocus());
    w.LsCmp->setCurrentRow(1);
    QTest::keyClick(w.LsCmp, Qt::Key_Return);
    EXPECT_EQ(w.Cmp[kCodigoSeleccion1]->text(), QStringLiteral("Sí"));
    // Taking a choice moves the focus to the next criterion, whose list is then open, which the
    // ASSERT below relies on.
    EXPECT_EQ(Foco(), w.Cmp[kCodigoSeleccion1 + 1]);

    // Esc on an open list closes the list only, from the field or from the list.
    ASSERT_FALSE(w.LsCmp->isHidden());
    // With a list open, Esc closes only the list; with none open it closes the window, as
    // SalirAndEscLeaveNoResult shows.
    QTest::keyClick(w.Cmp[kCodigoSeleccion1 + 1], Qt::Key_Escape);
    EXPECT_TRUE(w.LsCmp->isHidden());
    EXPECT_TRUE(w.isVisible());
    w.Cmp[kCodigoSeleccion1]->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.Cmp[kCodigoSeleccion1], Qt::Key_Down);
    ASSERT_TRUE(w.LsCmp->hasFocus());
    QTest::keyClick(w.LsCmp, Qt::Key_Escape);
    EXPECT_TRUE(w.LsCmp->isHidden());
    EXPECT_EQ(Foco(), w.Cmp[kCodigoSeleccion1]);
    EXPECT_TRUE(w.isVisible());

    // S and N typed into a criterion are Sí and No, kept by Tab; the shown list follows.
    for (const auto& [tecla, valor] : {std::pair{"n", "No"}, {"S", "Sí"}, {"x", "Sí"}}) {
        SCOPED_TRACE(tecla);
        // Passing the focus through the first code gives the criterion a new focus-in each round,
        // so its list opens again.
        w.Cmp[kCodigoI]->setFocus(Qt::TabFocusReason);
        w.Cmp[kCodigoSeleccion1]->setFocus(Qt::TabFocusReason);
        Teclear(w.Cmp[kCodigoSeleccion1], QString::fromLatin1(tecla));
        EXPECT_EQ(w.Cmp[kCodigoSeleccion1]->text(), QString::fromUtf8(valor));
        ASSERT_FALSE(w.LsCmp->isHidden());
        EXPECT_EQ(w.LsCmp->currentItem()->text(), QString::fromUtf8(valor));
        QTest::keyClick(w.Cmp[kCodigoSeleccion1], Qt::Key_Tab);
        // Ten rounds of events let the queued focus changes settle before the focus is checked.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_NE(Foco(), w.Cmp[kCodigoSeleccion1]);
        EXPECT_EQ(w.Cmp[kCodigoSeleccion1]->text(), QString::fromUtf8(valor));
    }

    // The criteria names are passed over.
    w.Cmp[kNumeroFactura]->setFocus(Qt::TabFocusReason);
    // Tab from the number skips the criteria names and lands on the first periodicity; Shift+Tab
    // skips them back the same way.
    QTest::keyClick(w.Cmp[kNumeroFactura], Qt::Key_Tab);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Foco(), w.Cmp[kPeriodicidad1]);
    QTest::keyClick(w.Cmp[kPeriodicidad1], Qt::Key_Tab, Qt::ShiftModifier);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Foco(), w.Cmp[kNumeroFactura]);
}

TEST_F(GeneracionFacTest, GenerarShowsTheFirstFailingCheckAndStays)
{
    // A value from before, so the test can show that a failed Generar empties it.
    app().ValorRetorno = QStringLiteral("anterior");
    auto& w = Abrir();
    prompter().expect(QStringLiteral("El código de cliente final ha de estar informado"), MsgAnswer::Ok,
                      QStringLiteral("Validar"));
    // The first failing check is the final client code: it gets the message, one beep and the
    // focus.
    Escribir(kCodigoI, QString());
    w.CmOp[1]->click();
    EXPECT_EQ(prompter().beeps, 1);
    EXPECT_EQ(Foco(), w.Cmp[kCodigoF]);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
    EXPECT_TRUE(w.isVisible());

    prompter().expect(QStringLiteral("sin decimales"), MsgAnswer::Ok, QStringLiteral("Validar"));
    Escribir(kCodigoF, QStringLiteral("C999"));
    // With the codes good, the next check to fail is the comma in the number.
    Escribir(kNumeroFactura, QStringLiteral("12,5"));
    w.CmOp[1]->click();
    EXPECT_EQ(Foco(), w.Cmp[kNumeroFactura]);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(GeneracionFacTest, SalirAndEscLeaveNoResult)
{
    app().ValorRetorno = QStringLiteral("anterior");
    auto& w = Abrir();
    // Esc closes the window as Rejected and empties the result.
    QTest::keyClick(w.Cmp[kCodigoI], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());

    app().ValorRetorno = QStringLiteral("anterior");
    // This Abrir destroys the first window, so `w` must not be used from here on.
    auto& w2 = Abrir();
    w2.CmOp[0]->click();
    EXPECT_FALSE(w2.isVisible());
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

TEST_F(GeneracionFacTest, AWindowThatCannotOpenItsTablesClosesAndLeavesTheResult)
{
    // With the invoice database closed the window cannot open its tables: after the pending events
    // it is closed, one error report was made, and the earlier result is kept.
    app().BDFacturas->close();
    app().ValorRetorno = QStringLiteral("anterior");
    // Lets an error report pass without failing the test, so the count below can check it.
    prompter().allowErrorReports();
    auto& w = Abrir();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("anterior"));
    EXPECT_EQ(prompter().errorReports().size(), 1u);
}

TEST_F(GeneracionFacTest, ClientPickersNeedAClientAndFillTheirField)
{
    auto& w = Abrir();
    QStringList llamadas;
    // Replaces the client picker with one that records "tipo codigo": its first call picks C010
    // and every later call returns empty, like a cancel.
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        llamadas << tipo + QLatin1Char(' ') + codigo;
        return llamadas.size() == 1 ? QStringLiteral("C010") : QString();
    };
    // With no client in the firm, the picker gives this message and is never called.
    prompter().expect(QStringLiteral("No hay ningún registro en la dase de datos."));
    w.ImBrw_Click(1);
    EXPECT_TRUE(llamadas.isEmpty());

    gv::InsertarCliente(app(), QStringLiteral("C001"), QStringLiteral("García"));
    w.Cmp[kCodigoF]->setFocus(Qt::OtherFocusReason);
    // Ctrl+L on the final code calls the picker with that field's empty text and puts C010 into
    // it.
    QTest::keyClick(w.Cmp[kCodigoF], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.Cmp[kCodigoF]->text(), QStringLiteral("C010"));
    w.Cmp[kCodigoI]->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(w.ImBrw[0]->isHidden());
    // The picture of the first code calls it with C002, and the empty answer leaves the field as
    // it was.
    QTest::mouseClick(w.ImBrw[0], Qt::LeftButton);
    EXPECT_EQ(w.Cmp[kCodigoI]->text(), QStringLiteral("C002")) << "a cancelled pick changes nothing";
    EXPECT_EQ(llamadas, (QStringList{"EntradaDatos ", "EntradaDatos C002"}));
}

TEST_F(GeneracionFacTest, GenerarRunsTheGenerationAndHandsOnItsResult)
{
    gv::InsertarConceptoGen(app(), QStringLiteral("IGC"), QStringLiteral("Iguala contable"), Currency::fromUnits(60));
    gv::InsertarCliente(app(), QStringLiteral("C001"), QStringLiteral("García"), QStringLiteral("Ana"));
    gv::InsertarCliente(app(), QStringLiteral("C002"), QStringLiteral("López"), QStringLiteral("Luis"));
    // C003 is the only client marked "Sí" for the Moroso criterion.
    gv::InsertarCliente(app(), QStringLiteral("C003"), QStringLiteral("Moreno"), {}, QStringLiteral("Sí"));
    for (const char* c : {"C001", "C002", "C003"})
        gv::InsertarConceptoCli(app(), QString::fromLatin1(c), QStringLiteral("IGC"), QStringLiteral("M"));

    auto& w = Abrir();
    // No client in the range: the window stays with the focus on the first code.
    prompter().expect(QStringLiteral("No existe ningun código entre los limites requeridos."), MsgAnswer::Ok,
                      QStringLiteral("Validar"));
    // X to Z holds no client: the focus goes back to the first code and there is no result.
    Escribir(kCodigoI, QStringLiteral("X"));
    Escribir(kCodigoF, QStringLiteral("Z"));
    w.CmOp[1]->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Foco(), w.Cmp[kCodigoI]);
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());

    // The criterion "Moroso" set to "No" leaves out the client marked "Sí".
    Escribir(kCodigoI, QStringLiteral("C001"));
    Escribir(kCodigoF, QStringLiteral("C999"));
    // "m" as periodicity selects the monthly IGC; C003 is left out, so the run writes A 7 and A 8,
    // and the counter ends at 9.
    Escribir(kPeriodicidad1, QStringLiteral("m"));
    w.CmOp[1]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("A|7|9"));
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM [Cabeceras] WHERE CanalFactura='A'"))
                  .toInt64(),
              2);
    EXPECT_EQ(app().BDFacturas->scalar(QStringLiteral("SELECT NumeroFactura1 FROM [Asesoria]")).toInt64(), 9);
}

}  // namespace
