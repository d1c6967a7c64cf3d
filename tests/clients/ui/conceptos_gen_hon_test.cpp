// The bulk fee update: the arithmetic, the update of the catalogue in one transaction (an injected
// failure leaves every fee as it was), and the dialog's checks, question and result.

#include "clients/ui/conceptos_gen_hon.h"
#include "foundation/ui/colores.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

namespace {

// Same unchecked parse as the grid fixture's helper, so only valid literals may be passed.
Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// No window is kept here, so TearDown only closes the data.
class HonorariosTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        bd_fixture::AbrirDatos(app(), t->folders.root(), false);
    }
    void TearDown() override
    {
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }
    // A nullopt importe stores SQL Null. Honorarios shows it as "-", and the update leaves it Null
    // (row C below).
    void Insertar(const char* concepto, std::optional<Currency> importe, Currency suplidos = {},
                  Currency cantidad = {})
    {
        Bd().execute(QStringLiteral("INSERT INTO [ConceptosGenerales] (Asesor, Concepto, ImporteConcepto, "
                                    "ImporteSuplidos, Cantidad) VALUES (0, ?, ?, ?, ?)"),
                     {DbValue(concepto), importe ? DbValue(*importe) : DbValue(), DbValue(suplidos),
                      DbValue(cantidad)});
    }
    // "concept=fee" for every row in insertion order ("-" for Null).
    QStringList Honorarios()
    {
        QStringList r;
        Recordset rs = Bd().query(QStringLiteral("SELECT Concepto, ImporteConcepto FROM [ConceptosGenerales] "
                                                 "ORDER BY NUMREG"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            r << rs.field(0).toString() + QLatin1Char('=')
                     + (rs.field(1).isNull() ? QStringLiteral("-") : rs.field(1).toCurrency().toString());
        return r;
    }
};

}  // namespace

TEST(Honorarios, NewFeeByAmountOrPercentage)
{
    const struct {
        const char* ajuste;
        const char* honorario;
        const char* nuevo;
        bool negativo;
    } casos[] = {
        {"I;-10,00", "5", "0", true},
        {"I;-10,00", "25", "15", false},
        {"I;12,00", "0", "12", false},
        {"P;10,00", "33.33", "36.663", false},
        {"P;-100,00", "47.11", "0", false},
        {"P;-150,00", "47.11", "0", true},
        {"P;3,50", "0", "0", false},
        {"P;3,33", "10.01", "10.3433", false},  // 10,01 x 0,0333 = 0,333333 → 0,3333
        {"I;123.456,78", "1", "123457.78", false},  // the whole typed amount, not a cut part of it
        // The value read as the box reads it: a point before three digits after a leading 0 is the
        // decimal one, a point that cannot be a thousands point too.
        {"P;0.500", "100", "100.5", false},
        {"I;12.5", "1", "13.5", false},
        {"I;1.000", "1", "1001", false},
    };
    for (const auto& c : casos) {
        const std::optional<HonorariosGen::Ajuste> a = HonorariosGen::LeerAjuste(QString::fromUtf8(c.ajuste));
        ASSERT_TRUE(a) << c.ajuste;
        bool negativo = false;
        EXPECT_EQ(HonorariosGen::NuevoHonorario(C(c.honorario), *a, &negativo), C(c.nuevo)) << c.ajuste;
        EXPECT_EQ(negativo, c.negativo) << c.ajuste;
    }
    // Refused: empty, kind or value missing, unknown kind, no separator, text, two decimal commas,
    // and a point after a comma.
    for (const char* malo : {"", "I", "I;", "X;12,00", "I12,00", "I;abc", "P;1,2,3", "I;0,001.000"})
        EXPECT_FALSE(HonorariosGen::LeerAjuste(QString::fromLatin1(malo))) << malo;
}

TEST_F(HonorariosTest, UpdatesEveryFeeAndOnlyTheFees)
{
    // A's fee of 5 goes below zero with -10, which brings up the message. Its outlays 7.5 and
    // quantity 2 must come through unchanged.
    Insertar("A", C("5"), C("7.5"), C("2"));
    Insertar("B", C("25"));
    Insertar("C", std::nullopt);
    prompter().expect(QStringLiteral("Al actualizarse el valor de los honorarios\nalgunos importes pasan a ser "
                                     "negativos.\n\nEstos importes se dejarán a cero."),
                      MsgAnswer::Ok, QStringLiteral("Información"));
    EXPECT_TRUE(HonorariosGen::AplicarAjusteHonorarios(app(), Bd(), QStringLiteral("I;-10,00"), "ConceptosGen"));
    EXPECT_EQ(Honorarios(), (QStringList{"A=0.00", "B=15.00", "C=-"}));
    Recordset rs = Bd().query(QStringLiteral("SELECT ImporteSuplidos, Cantidad FROM [ConceptosGenerales] "
                                             "WHERE Concepto = 'A'"));
    rs.moveFirst();
    EXPECT_EQ(rs.field(0).toCurrency(), C("7.5"));
    EXPECT_EQ(rs.field(1).toCurrency(), C("2"));

    // Four decimals are kept, not rounded to cents; no message without negative results.
    EXPECT_TRUE(HonorariosGen::AplicarAjusteHonorarios(app(), Bd(), QStringLiteral("P;3,33"), "ConceptosGen"));
    // B: 15 × 3,33 % = 0.4995, giving 15.4995. A's 0 stays 0, and C stays Null.
    EXPECT_EQ(Honorarios(), (QStringList{"A=0.00", "B=15.4995", "C=-"}));
}

TEST_F(HonorariosTest, AFailureLeavesEveryFeeAsItWas)
{
    for (const char* c : {"A", "B", "C", "D"})
        Insertar(c, C("100"));
    // The trigger aborts only the update of C, the third of four rows. All four reading 100
    // afterwards shows the rows written before the failure were undone too.
    Bd().execute(QStringLiteral("CREATE TRIGGER fallo BEFORE UPDATE ON ConceptosGenerales WHEN NEW.Concepto = 'C' "
                                "BEGIN SELECT RAISE(ABORT, 'fallo inyectado'); END"));
    // The failure surfaces as an error report naming the routine, not as a scripted message.
    prompter().allowErrorReports();
    EXPECT_FALSE(HonorariosGen::AplicarAjusteHonorarios(app(), Bd(), QStringLiteral("P;10,00"), "ConceptosGen"));
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("ActualizarHonorarios()"));
    EXPECT_EQ(Honorarios(), (QStringList{"A=100.00", "B=100.00", "C=100.00", "D=100.00"}));
    // Depth 0 shows the transaction was closed after the failure, not left open.
    EXPECT_EQ(Bd().transactionDepth(), 0);
}

// A new fee past what an amount holds is told, and no fee changes.
TEST_F(HonorariosTest, AFeeThatDoesNotFitLeavesEveryFeeAsItWas)
{
    Insertar("A", C("100"));
    // 10 % more gives 990000000000000, which an amount cannot hold. A, inserted before it, must
    // still read 100 afterwards.
    Insertar("B", C("900000000000000"));
    prompter().expect(QStringLiteral("El importe no cabe"));
    EXPECT_FALSE(HonorariosGen::AplicarAjusteHonorarios(app(), Bd(), QStringLiteral("P;10,00"), "ConceptosGen"));
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(Honorarios(), (QStringList{"A=100.00", "B=900000000000000.00"}));
    EXPECT_EQ(Bd().transactionDepth(), 0);
}

// ---- The dialog ---------------------------------------------------------------------------------

TEST_F(HonorariosTest, DialogChecksTheValue)
{
    // Both "0,00" and blanks count as no value; after the blank attempt the box is refilled with
    // "0,00".
    ConceptosGenHon d(app());
    d.Form_Activate();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Actualizar Honorarios"));
    EXPECT_TRUE(d.Op[0]->isChecked());
    EXPECT_EQ(d.Cmp[0]->text(), QStringLiteral("0,00"));

    const QString sinValor = QStringLiteral("Verificar los siguientes datos:\n\n- Se ha de informar algún valor para "
                                            "actualizar.\n");
    prompter().expect(sinValor, MsgAnswer::Ok, QStringLiteral("Validaciones"));
    d.Aceptar();
    d.Cmp[0]->setText(QStringLiteral("   "));
    prompter().expect(sinValor, MsgAnswer::Ok, QStringLiteral("Validaciones"));
    d.Aceptar();
    EXPECT_EQ(d.Cmp[0]->text(), QStringLiteral("0,00"));
    // Text that is not a number gets its own message, and ValorRetorno stays empty.
    d.Cmp[0]->setText(QStringLiteral("1,2,3"));
    prompter().expect(QStringLiteral("El valor informado para actualizar no es correcto."), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    d.Aceptar();
    EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
}

// The wording follows the option and the sign: añadirá or restará for amounts, incrementarán or
// decrementarán for percentages. The result is the kind letter, ";" and the value with two
// decimals and thousands points, as in "I;-1.234,50".
TEST_F(HonorariosTest, DialogAsksInWordsAndReturnsKindAndValue)
{
    const struct {
        int opcion;
        const char* valor;
        const char* pregunta;
        const char* resultado;
    } casos[] = {
        {0, "12,00", "A todos los honorarios se les añadirá un importe de 12,00", "I;12,00"},
        {0, "-1.234,50", "A todos los honorarios se les restará un importe de -1.234,50", "I;-1.234,50"},
        {1, "3,50", "Todos los honorarios se incrementarán en un 3,50 %", "P;3,50"},
        {1, "-10,00", "Todos los honorarios se decrementarán en un -10,00 %", "P;-10,00"},
        // The value as the box reads it, whatever the focus did before: asked and handed back as read.
        {1, "0.500", "Todos los honorarios se incrementarán en un 0,50 %", "P;0,50"},
        {0, "1.000", "A todos los honorarios se les añadirá un importe de 1.000,00", "I;1.000,00"},
    };
    for (const auto& c : casos) {
        ConceptosGenHon d(app());
        d.Form_Activate();
        d.Op[c.opcion]->click();
        d.Cmp[0]->setText(QString::fromUtf8(c.valor));
        const QString pregunta = QString::fromUtf8(c.pregunta) + QStringLiteral("\n¿Deséa continuar?");
        // No keeps the dialog open with nothing handed back; Yes hands the result back.
        prompter().expect(pregunta, MsgAnswer::No, QStringLiteral("Actualizar Honorarios - ATENCIÓN !!!"));
        d.Aceptar();
        EXPECT_TRUE(app().ValorRetorno.toString().isEmpty());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        prompter().expect(pregunta, MsgAnswer::Yes);
        d.Aceptar();
        EXPECT_EQ(app().ValorRetorno.toString(), QString::fromUtf8(c.resultado));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The last message shown is the Yes question, which carries the question icon.
        EXPECT_EQ(prompter().shown().back().request.icon, MsgIcon::Question);
    }
}

TEST_F(HonorariosTest, DialogKeysTypeFormatAcceptAndCancel)
{
    {
        ConceptosGenHon d(app());
        d.show();
        d.Form_Activate();
        d.Cmp[0]->selectAll();
        QTest::keyClicks(d.Cmp[0], "1234567890");  // at most 9 characters
        EXPECT_EQ(d.Cmp[0]->text(), QStringLiteral("123456789"));
        d.Cmp[0]->setText(QStringLiteral("1234"));
        prompter().expect(QStringLiteral("un importe de 1.234,00"), MsgAnswer::Yes);
        QTest::keyClick(d.Cmp[0], Qt::Key_Return);  // Enter formats and accepts
        EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("I;1.234,00"));
    }
    // Escape and the first button, CmOp[0], both cancel.
    for (bool esc : {true, false}) {
        ConceptosGenHon d(app());
        d.show();
        d.Form_Activate();
        d.Cmp[0]->setText(QStringLiteral("5"));
        // A leftover value is set first, so the empty result shows that cancelling cleared it.
        app().ValorRetorno = QStringLiteral("x");
        if (esc)
            QTest::keyClick(d.Cmp[0], Qt::Key_Escape);
        else
            d.CmOp[0]->click();
        EXPECT_EQ(app().ValorRetorno.toString(), QString());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}
