// The client concepts window, offscreen, on a data folder with scripted answers: the first display,
// the code of a new record, the general concept's panel, the checks on saving, the picker, leaving
// and the tabs.

#include "clients/ui/conceptos_cli.h"
#include "tests/clients/ui/sub_ventanas_fixture.h"
#include "foundation/ui/selectores.h"

#include <QLabel>

using namespace sub_ventanas;

namespace {

// Asked whenever C1 has no concepts: on opening, where the answer is titled Nuevo, and again on
// Esc from the code box.
const QString kCrear = QStringLiteral("No existen registros. ¿Crear un registro ahora?");
// Shown when the code typed is already one of C1's concepts; both "hon" in lower case and a picked
// HON meet it.
const QString kYaExiste = QStringLiteral("El concepto del cliente ya existe.");

class ConceptosCliTest : public SubVentanaTest {
protected:
    void SetUp() override
    {
        SubVentanaTest::SetUp();
        Cliente(QStringLiteral("C1"), QStringLiteral("García"), QStringLiteral("López"), QStringLiteral("Ana"));
        // Two general concepts feed the panel. HON shows 1.234,50 from 123450 hundredths, flags Sí
        // and No, class M and, in quantity mode, 2,00; IVA1 shows 60,00 and class T.
        General({"HON", "Honorarios mensuales", Currency::fromCents(123450), Currency::fromUnits(10), "Sí", "No",
                 "M", Currency::fromUnits(2)});
        General({"IVA1", "Declaración de IVA", Currency::fromUnits(60), Currency(), "Sí", "Sí", "T", Currency()});
    }
    // The key names the concept to show first; a concept the client lacks falls back to the first
    // record.
    ConceptosCli& AbrirCC(const QString& clave = {}) { return Abrir<ConceptosCli>(clave); }
    std::int64_t Conceptos(const QString& codigo = QStringLiteral("C1"))
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM [ConceptosCliente] WHERE Codigo=?"), {DbValue(codigo)})
            .toInt64();
    }
    // The column name is pasted between brackets into the SQL, so only literal column names of
    // ConceptosCliente belong here; the concept itself is bound as a parameter.
    DbValue Campo(const QString& concepto, const QString& campo)
    {
        return Valor(QStringLiteral("SELECT [") + campo
                         + QStringLiteral("] FROM [ConceptosCliente] WHERE Codigo='C1' AND Concepto=?"),
                     {DbValue(concepto)});
    }
};

}  // namespace

TEST_F(ConceptosCliTest, AClientWithoutConceptsClosesOnNoAndAsksForACodeOnYes)
{
    prompter().expect(kCrear, MsgAnswer::No, QStringLiteral("Nuevo"));
    // No on the first question leaves the window hidden. Yes opens it asking for a code, with
    // nothing else enabled except Salir.
    EXPECT_FALSE(AbrirCC().isVisible());

    prompter().expect(kCrear, MsgAnswer::Yes, QStringLiteral("Nuevo"));
    auto& w = AbrirCC();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Conceptos del Cliente - Registros (0)"));
    // Built from the fixture client: code, dash, surnames, comma, name and two trailing blanks.
    EXPECT_EQ(w.LbCod->text(), QStringLiteral("C1 - García López, Ana  "));
    EXPECT_TRUE(w.PidiendoCodigo());
    EXPECT_TRUE(Linea(w, 0)->hasFocus());
    EXPECT_TRUE(w.ImBrw->isVisible()) << "the picker beside the code";
    EXPECT_TRUE(w.LbCodigo->isHidden());
    EXPECT_FALSE(w.Campo(1)->isEnabled());
    EXPECT_FALSE(w.LbOp[3]->isEnabled()) << "no second new record while one is asked for";
    EXPECT_FALSE(w.LbMov[3]->isEnabled());
    EXPECT_FALSE(w.LbMnt[1]->isEnabled());
    EXPECT_TRUE(w.LbOp[0]->isEnabled());
}

TEST_F(ConceptosCliTest, EnterOnTheCodeChecksItAndCreatesTheRecord)
{
    prompter().expect(kCrear, MsgAnswer::Yes);
    auto& w = AbrirCC();
    QLineEdit* codigo = Linea(w, 0);

    QTest::keyClick(codigo, Qt::Key_Return);
    // prompter().beeps counts beeps; an empty code gives exactly one, and the window keeps asking
    // for a code.
    EXPECT_EQ(prompter().beeps, 1) << "an empty code beeps";
    EXPECT_TRUE(w.PidiendoCodigo());

    Escribir(w, 0, QStringLiteral("ZZZ"));
    prompter().expect(QStringLiteral("El concepto no existe."), MsgAnswer::Ok, QStringLiteral("Información"));
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_TRUE(w.PidiendoCodigo());
    EXPECT_EQ(Conceptos(), 0);

    // The leading blank is dropped: the record is created as HON, and the panel reads the general
    // concept with that code.
    Escribir(w, 0, QStringLiteral(" HON"));
    QTest::keyClick(codigo, Qt::Key_Return);
    ASSERT_EQ(Conceptos(), 1);
    // A new record starts with Asesor 0, no amount, a single blank description and HON's class M,
    // all stored at creation.
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("Asesor")).toInt(), 0);
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("ImporteParticularConcepto")).toCurrency(), Currency());
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("DescripcionPeriodicidad")).toString(), QStringLiteral(" "));
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("Periodicidad")).toString(), QStringLiteral("M"))
        << "stored with the class it shows, also when never saved again";

    EXPECT_FALSE(w.PidiendoCodigo());
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("HON"));
    EXPECT_TRUE(w.LbCodigo->isVisible());
    EXPECT_FALSE(w.ImBrw->isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Conceptos del Cliente - Registros (1)"));
    EXPECT_EQ(w.TextoCmp(4), QStringLiteral("M"));
    EXPECT_EQ(w.LbConGen[0]->text(), QStringLiteral("Honorarios mensuales"));
    // Amounts use "." for thousands and "," for decimals, so 123450 hundredths read 1.234,50.
    EXPECT_EQ(w.LbConGen[1]->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(w.LbConGen[2]->text(), QStringLiteral("Sí"));
    EXPECT_EQ(w.LbConGen[3]->text(), QStringLiteral("No"));
    EXPECT_TRUE(w.Campo(1)->isEnabled());
    EXPECT_TRUE(Linea(w, 1)->hasFocus());
    EXPECT_TRUE(w.LbOp[3]->isEnabled());
    EXPECT_FALSE(w.Modificado());

    // A second new record: the shown one is saved first; the client's own code is refused; Esc
    // goes back to the records without a question.
    QTest::keyClick(Linea(w, 1), Qt::Key_N, Qt::ControlModifier);
    // Ctrl+N empties the panel. After "hon" is refused, Esc returns to HON with its panel
    // refilled, and only one record is stored.
    ASSERT_TRUE(w.PidiendoCodigo());
    EXPECT_TRUE(w.LbConGen[0]->text().isEmpty());
    Escribir(w, 0, QStringLiteral("hon"));
    prompter().expect(kYaExiste, MsgAnswer::Ok, QStringLiteral("Información"));
    QTest::keyClick(codigo, Qt::Key_Return);
    EXPECT_TRUE(w.PidiendoCodigo());
    QTest::keyClick(codigo, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.PidiendoCodigo());
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("HON"));
    EXPECT_EQ(w.LbConGen[0]->text(), QStringLiteral("Honorarios mensuales"));
    EXPECT_EQ(Conceptos(), 1);
}

// With no records, Esc from the code box repeats the first question; No closes the window whatever
// was typed.
TEST_F(ConceptosCliTest, EscOnTheCodeWithoutConceptsAsksAgainAndNoCloses)
{
    prompter().expect(kCrear, MsgAnswer::Yes);
    auto& w = AbrirCC();
    Escribir(w, 0, QStringLiteral("HO"));
    prompter().expect(kCrear, MsgAnswer::No);
    QTest::keyClick(Linea(w, 0), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Conceptos(), 0);
}

TEST_F(ConceptosCliTest, SalirWhileAskingForACodeClosesWithoutAQuestion)
{
    // With HON shown, the code IVA1 is typed and Salir is clicked. Nothing is asked, and HON keeps
    // its code, so the code box never writes into the record shown before.
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"));
    auto& w = AbrirCC();
    QTest::keyClick(Linea(w, 1), Qt::Key_N, Qt::ControlModifier);
    Escribir(w, 0, QStringLiteral("IVA1"));
    QTest::mouseClick(w.LbOp[0], Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Conceptos(), 1);
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("Concepto")).toString(), QStringLiteral("HON"))
        << "the record shown before is not overwritten with the new code";
}

TEST_F(ConceptosCliTest, FirstRecordByTagElseTheFirstAndOnlyThisClientsConcepts)
{
    // C2 and C1' are other clients whose concepts must not count, so the title says 2. Opening
    // with XYZ shows HON although IVA1 was inserted first, so the first record is taken by code
    // order rather than by insertion order.
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("IVA1"));
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"));
    ConceptoCliente(QStringLiteral("C2"), QStringLiteral("AAA"));
    ConceptoCliente(QStringLiteral("C1'"), QStringLiteral("AAB"));

    auto& w = AbrirCC(QStringLiteral("IVA1"));
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("IVA1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Conceptos del Cliente - Registros (2)"));
    EXPECT_EQ(w.LbConGen[0]->text(), QStringLiteral("Declaración de IVA"));
    // Outside code mode box 0 is hidden; without quantity mode, box 6 and panel label 4 stay
    // hidden as well.
    EXPECT_TRUE(w.Campo(0)->isHidden());
    EXPECT_TRUE(w.Campo(6)->isHidden()) << "no quantities in plain mode";
    EXPECT_TRUE(w.LbConGen[4]->isHidden());

    auto& v = AbrirCC(QStringLiteral("XYZ"));
    EXPECT_EQ(v.LbCodigo->text(), QStringLiteral("HON")) << "a concept the client lacks: the first";
    // F8 moves from HON to IVA1; F7 on IVA1, the last record, leaves it there.
    QTest::keyClick(Linea(v, 1), Qt::Key_F8);
    EXPECT_EQ(v.LbCodigo->text(), QStringLiteral("IVA1"));
    QTest::keyClick(Linea(v, 1), Qt::Key_F7);
    EXPECT_EQ(v.LbCodigo->text(), QStringLiteral("IVA1")) << "the last stays the last";
}

TEST_F(ConceptosCliTest, QuantityModeShowsTheQuantities)
{
    // Setting MostrarCantidad to "Sí" before opening turns on box 6, its label, panel title 4 and
    // HON's quantity 2,00.
    app().MostrarCantidad = QStringLiteral("Sí");
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"));
    auto& w = AbrirCC();
    EXPECT_TRUE(w.Campo(6)->isVisible());
    EXPECT_TRUE(w.LbCmp[6]->isVisible());
    EXPECT_TRUE(w.LbTituloConGen[4]->isVisible());
    EXPECT_EQ(w.LbConGen[4]->text(), QStringLiteral("2,00"));
}

TEST_F(ConceptosCliTest, ChecksOnSavingAndTheClassIsTheGeneralConcepts)
{
    // The record is stored with class X, yet box 4 shows M from the general concept and cannot be
    // typed in.
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"), Currency(), QStringLiteral("X"));
    auto& w = AbrirCC();
    EXPECT_EQ(w.TextoCmp(4), QStringLiteral("M"));
    EXPECT_TRUE(Linea(w, 4)->isReadOnly());

    w.PonerTextoCmp(2, QStringLiteral("100,01"));
    prompter().expect(QStringLiteral("Verificar los siguientes datos:"), MsgAnswer::Ok, QStringLiteral("Validaciones"));
    // Ctrl+G with a discount of 100,01 fails the 0 to 100 range. The message names the field and
    // nothing is written, so X stays.
    QTest::keyClick(Linea(w, 1), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Verificar los siguientes datos:\n\n=> El campo PorcentajeDescuento "
                                              "ha de tener un valor entre 0 y 100.\n"));
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("Periodicidad")).toString(), QStringLiteral("X"));

    w.PonerTextoCmp(2, QStringLiteral("100"));
    w.PonerTextoCmp(1, QStringLiteral("75,5"));
    // 100 lies inside the range, so this save stores discount 100 and amount 7550 hundredths from
    // 75,5, and replaces X with the general class M.
    QTest::keyClick(Linea(w, 1), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("PorcentajeDescuento")).toCurrency(), Currency::fromUnits(100));
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("ImporteParticularConcepto")).toCurrency(),
              Currency::fromCents(7550));
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("Periodicidad")).toString(), QStringLiteral("M"));

    // The card saves first, then waits for the listings.
    prompter().expect(QStringLiteral("La opción no está disponible en esta versión."));
    QTest::keyClick(Linea(w, 1), Qt::Key_F, Qt::ControlModifier);
}

// An amount typed into a one-record box is the number stored: a thousands mark is dropped, "." is the
// decimal comma, and "-" typed over the selected amount makes the digits typed after it negative.
TEST_F(ConceptosCliTest, TypedAmountsAreStoredAsTheNumberTyped)
{
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"));
    auto& w = AbrirCC();
    // Worked cases: 1.000,50 is 100050 hundredths, 12.5 is 1250, -5 is -500 and -1.234,5 is
    // -123450. Each one is saved with Ctrl+G before the next is typed.
    const std::pair<const char*, Currency> casos[] = {
        {"1.000,50", Currency::fromCents(100050)},
        {"12.5", Currency::fromCents(1250)},
        {"-5", Currency::fromUnits(-5)},
        {"-1.234,5", Currency::fromCents(-123450)},
    };
    for (const auto& [tecleado, guardado] : casos) {
        SCOPED_TRACE(tecleado);
        Escribir(w, 1, QString::fromLatin1(tecleado));
        QTest::keyClick(Linea(w, 1), Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("ImporteParticularConcepto")).toCurrency(), guardado);
    }
}

TEST_F(ConceptosCliTest, AConceptWhoseGeneralConceptIsGoneShowsAnEmptyPanelAndCannotBeSaved)
{
    // OLD has no general concept. The class box and every panel label are empty, and Ctrl+G shows
    // an error instead of saving, so the stored class A stays.
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("OLD"), Currency(), QStringLiteral("A"));
    auto& w = AbrirCC();
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("OLD"));
    EXPECT_EQ(w.TextoCmp(4), QString());
    for (QLabel* l : w.LbConGen)
        EXPECT_TRUE(l->text().isEmpty());
    prompter().expect(QStringLiteral("=> El concepto no existe."));
    QTest::keyClick(Linea(w, 1), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Campo(QStringLiteral("OLD"), QStringLiteral("Periodicidad")).toString(), QStringLiteral("A"));
}

TEST_F(ConceptosCliTest, EscOnAChangedRecordAsksOnceAndCancelStays)
{
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"));
    auto& w = AbrirCC();
    Escribir(w, 5, QStringLiteral("Cuota"));
    // Cancel on the question keeps the window open with one message shown in total; Yes on the
    // same question from Salir saves Cuota and closes.
    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Cancel, QStringLiteral("Salir"));
    QTest::keyClick(Linea(w, 5), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(t->prompter->shown().size(), 1u);

    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Yes);
    QTest::mouseClick(w.LbOp[0], Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("DescripcionPeriodicidad")).toString(), QStringLiteral("Cuota"));
}

TEST_F(ConceptosCliTest, ThePickerFillsThePanelAndEnterCreates)
{
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"));
    auto& w = AbrirCC();
    QStringList tipos;
    QString respuesta;
    // The picker is replaced by a lambda that records the requested type and returns respuesta; an
    // empty answer stands for a cancelled pick.
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString&, const QString&) {
        tipos << tipo;
        return respuesta;
    };
    QTest::keyClick(Linea(w, 1), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(w.PidiendoCodigo());

    respuesta = QStringLiteral("IVA1");
    // Ctrl+L on the code box and clicks on ImBrw both open the picker. A picked code fills the
    // code and the panel (IVA1 gives 60,00 and class T) but creates no record.
    QTest::keyClick(Linea(w, 0), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("IVA1"));
    EXPECT_EQ(w.LbConGen[0]->text(), QStringLiteral("Declaración de IVA"));
    EXPECT_EQ(w.LbConGen[1]->text(), QStringLiteral("60,00"));
    EXPECT_EQ(w.TextoCmp(4), QStringLiteral("T"));
    EXPECT_TRUE(w.PidiendoCodigo()) << "the record is made by Enter only";
    EXPECT_EQ(Conceptos(), 1);

    respuesta = QStringLiteral("HON");
    prompter().expect(kYaExiste);
    // Picking a code C1 already holds shows kYaExiste while the box still takes HON; an empty
    // answer afterwards leaves the box unchanged.
    QTest::mouseClick(w.ImBrw, Qt::LeftButton);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("HON"));

    respuesta.clear();
    QTest::mouseClick(w.ImBrw, Qt::LeftButton);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("HON")) << "cancelled: unchanged";

    respuesta = QStringLiteral("IVA1");
    QTest::mouseClick(w.ImBrw, Qt::LeftButton);
    QTest::keyClick(Linea(w, 0), Qt::Key_Return);
    EXPECT_EQ(Conceptos(), 2);
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("IVA1"));
    // Four picker calls in all, each one asking for ConceptosGen.
    EXPECT_EQ(tipos, QStringList(4, QStringLiteral("ConceptosGen")));
}

TEST_F(ConceptosCliTest, TabsSaveAndLeaveTheRequestForTheClientsWindow)
{
    ConceptoCliente(QStringLiteral("C1"), QStringLiteral("HON"));
    auto& w = AbrirCC();
    QStringList llamadas;
    QString respuesta;
    // Here the picker also records the client code it receives; the right button on the incidents
    // tab asks it for the Incidencias of C1.
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        llamadas << tipo + QLatin1Char(' ') + codigo;
        return respuesta;
    };
    QTest::mousePress(w.LbMnt[0], Qt::LeftButton);
    EXPECT_TRUE(w.isVisible()) << "its own tab does nothing";
    QTest::mousePress(w.LbMnt[1], Qt::RightButton);
    EXPECT_TRUE(w.isVisible()) << "no incident picked";
    EXPECT_EQ(llamadas, QStringList{QStringLiteral("Incidencias C1")});

    w.PonerTextoCmp(5, QStringLiteral("Antes del cambio"));
    // An answer of 7 saves the typed description, closes the window and leaves Peticion with
    // folder 1 and key 7 for the clients window.
    respuesta = QStringLiteral("7");
    QTest::mousePress(w.LbMnt[1], Qt::RightButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Peticion.Carpeta, 1);
    EXPECT_EQ(w.Peticion.Clave, QStringLiteral("7"));
    EXPECT_EQ(Campo(QStringLiteral("HON"), QStringLiteral("DescripcionPeriodicidad")).toString(),
              QStringLiteral("Antes del cambio"));

    auto& v = AbrirCC();
    // A left press on the same tab also closes the window, leaving folder 1 and an empty key.
    QTest::mousePress(v.LbMnt[1], Qt::LeftButton);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(v.Peticion.Carpeta, 1);
    EXPECT_EQ(v.Peticion.Clave, QString());
}
