// The calculator: its logic by key sequences, and the window's keys, enabling and result.

#include "foundation/ui/calculadora.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/teclado.h"
#include "tests/support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs space-separated keys on the logic: typed characters as the keyboard maps them, "Ins" for
// "Aceptar". Returns the readout (the value handed back after "Ins") and counts the divisions by
// zero.
QString Ejecutar(const QString& campo, const QString& teclas, int* divisiones = nullptr)
{
    MotorCalculadora m(campo);
    int ceros = 0;
    // Splitting with SkipEmptyParts ignores doubled spaces, and every token except "Ins" is read
    // by its first character only.
    for (const QString& t : teclas.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Each false answer from Pulsar is counted; the table expects exactly one for "8 / 0 ="
        // and none for the other sequences.
        const bool bien = t == u"Ins" ? m.Pulsar({TeclaCalculadora::Aceptar, 0})
                                      : m.Pulsar(MotorCalculadora::TeclaDeCaracter(t.front()));
        if (!bien)
            ++ceros;
    }
    // The count is written only when a pointer is given, so callers that need just the readout can
    // leave it out.
    if (divisiones)
        *divisiones = ceros;
    // The readout is taken after the last key whether or not "=" or "Ins" came, so an unfinished
    // entry is returned as it stands: "12,50" then "V 3" gives "12,503".
    return m.Readout();
}

// Worked values from the table: "2 0 0 x 1 5 % =" is 200 × 0,15 = 30; "2 + 3 x 4 =" is (2 + 3) × 4
// = 20 rather than 14; 10000000 × 100000000 = 10^15 shows as "1E+15"; "1.234,50" loses its dot, so
// the comma is the decimal separator.
TEST(MotorCalculadora, KeySequencesGiveTheirResults)
{
    struct Caso {
        const char* campo;
        const char* teclas;
        const char* resultado;
        // Defaults to 0, so only the case that divides by zero spells out its count.
        int divisiones = 0;
    };
    const Caso casos[] = {
        {"12", "V + 3 Ins", "15"},
        {"0", "Ins", "0,"},                         // Aceptar at once
        {"0", "8 / 0 =", "8", 1},                   // the first operand stays
        {"0", "- 5 + 2 =", "-3"},                   // a leading minus starts a negative number
        {"0", "- - 5 =", "-5,"},
        {"0", "2 0 0 x 1 5 % =", "30"},             // % turns the pending operator into x fraction
        {"0", "5 0 P", "0,5"},
        {"0", ", 5", "5,"},                         // the comma is swallowed
        {"0", ". 5", "0,5"},
        {"0", "1 2 . 5 0", "12,50"},
        {"0", "0 . 1 + 0 . 2 =", "0,3"},
        {"0", "1 / 3 =", "0,333333333333333"},
        {"0", "2 + 3 x 4 =", "20"},                 // left to right
        {"0", "2 * 3 i", "6"},
        {"0", "2 X 3 I", "6"},
        {"0", "5 - - 3 =", "2"},                    // no negative second number
        {"0", "5 + 3 E 4 =", "9"},                  // CE clears the entry only
        {"0", "5 + 3 c 2 =", "2,"},                 // C starts again
        {"0", "9 + =", "9,"},
        {"0", "1 0 0 0 0 0 0 0 x 1 0 0 0 0 0 0 0 0 =", "1E+15"},
        {"12,50", "V", "12,50"},                    // the exact value, with its decimals
        {"12,50", "V Ins", "12,50"},
        {"12,50", "V + 1 Ins", "13,5"},
        {"12,50", "V 3", "12,503"},
        {"1.234,50", "V", "1234,50"},
        {"-7", "V + 2 =", "-5"},
        {"abc", "V", "0,"},                         // not a number: V does nothing
        {"0", "y z ! Q , 7", "7,"},
    };
    // Both checks run on every case, and the streamed field and keys name the case that failed
    // without stopping the loop.
    for (const Caso& c : casos) {
        int divisiones = 0;
        EXPECT_EQ(Ejecutar(QString::fromUtf8(c.campo), QString::fromUtf8(c.teclas), &divisiones),
                  QString::fromUtf8(c.resultado))
            << c.campo << " / " << c.teclas;
        EXPECT_EQ(divisiones, c.divisiones) << c.teclas;
    }
}

// Reads the engine's state after each step rather than just its final readout.
TEST(MotorCalculadora, StateFollowsTheKeys)
{
    MotorCalculadora m(QStringLiteral("0"));
    // "NONE" and a blank operator describe an engine before any key.
    EXPECT_EQ(m.UltimaEntrada(), "NONE");
    EXPECT_EQ(m.OperadorPendiente(), " ");
    // A minus on a fresh entry is taken as a sign, not an operator: the state becomes "NEG" and
    // the readout "-0,".
    m.Pulsar(MotorCalculadora::TeclaDeCaracter(u'-'));
    EXPECT_EQ(m.UltimaEntrada(), "NEG");
    EXPECT_EQ(m.Readout(), "-0,");
    // Number and Operator are called directly, without TeclaDeCaracter; the earlier sign carries
    // into the stored operand, giving -4, and Operator(1) is the "+" operator.
    m.Number(4);
    m.Operator(1);
    EXPECT_EQ(m.PrimerOperando(), -4);
    EXPECT_EQ(m.OperadorPendiente(), "+");
    EXPECT_EQ(m.UltimaEntrada(), "OPS");
    // After Percent the state reads "Ops", differing from "OPS" only in case, and two operands are
    // held.
    m.Percent();
    EXPECT_EQ(m.UltimaEntrada(), "Ops");
    EXPECT_EQ(m.NumeroOperandos(), 2);
    // Trailing text makes the field not a number, while surrounding spaces and a dot thousands
    // separator are accepted.
    EXPECT_FALSE(MotorCalculadora(QStringLiteral("12,5x")).ValorNumerico());
    EXPECT_TRUE(MotorCalculadora(QStringLiteral(" 1.234,5 ")).ValorNumerico());
    // The comma maps to no key, which is why "," is swallowed in the table and in the window.
    EXPECT_EQ(MotorCalculadora::TeclaDeCaracter(u',').tecla, TeclaCalculadora::Ninguna);
}

// ---- The window --------------------------------------------------------------------------------

class CalculadoraTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; the colour scheme is then applied to app().
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
    }
    // Shows the calculator on a field value and lets `accion` use it; returns ValorRetorno.
    QString Abrir(const QString& valor, const std::function<void(Calculadora&)>& accion)
    {
        // Registered before Mostrar so that the dialog it opens under this title is handled here;
        // the handler shows it, runs the test's action and answers with the dialog's result code.
        prompter().onDialog(QStringLiteral("Calculadora"), [&](QDialog& d) {
            auto& c = static_cast<Calculadora&>(d);
            c.show();
            accion(c);
            return c.result();
        });
        // Seeding ValorRetorno with the field value lets the tests see what the dialog put there
        // instead, such as "*" after Escape where the seed was "4".
        app().ValorRetorno = valor;
        Calculadora::Mostrar(app(), valor);
        return app().ValorRetorno.toString();
    }
};

TEST_F(CalculadoraTest, TypedKeysDriveTheButtonsAndInsertHandsTheReadoutBack)
{
    const QString r = Abrir(QStringLiteral("12,50"), [](Calculadora& c) {
        EXPECT_EQ(c.windowTitle(), "Calculadora");
        EXPECT_EQ(c.Readout->text(), "0,");
        // 'v' imports the field value exactly, decimals included.
        QTest::keyClick(&c, 'v');
        EXPECT_EQ(c.Readout->text(), "12,50");
        // The key goes to a button, not the dialog, yet it still acts as the "+" operator.
        QTest::keyClick(c.Number[7], '+');  // keys typed on any button reach the calculator
        QTest::keyClick(&c, ',');           // swallowed
        QTest::keyClick(&c, ' ');           // swallowed: it does not click the focused button
        // After "+", typing starts a new entry, so the readout shows "3," rather than "12,503".
        QTest::keyClick(&c, '3');
        // The focus check is waived when the window is not active.
        EXPECT_TRUE(c.Number[3]->hasFocus() || !c.isActiveWindow());
        EXPECT_EQ(c.Readout->text(), "3,");
        // Insert accepts: 12,50 + 3 hands back "15,5".
        QTest::keyClick(&c, Qt::Key_Insert);
    });
    EXPECT_EQ(r, "15,5");
}

TEST_F(CalculadoraTest, ButtonsEnterAndEscape)
{
    // Importing 4 and pressing Operator[2] then Number[2] gives 8, so that operator index
    // multiplies; CmOp[0] then accepts.
    EXPECT_EQ(Abrir(QStringLiteral("4"), [](Calculadora& c) {
                  c.Importar->click();
                  c.Operator[2]->click();
                  c.Number[2]->click();
                  c.CmOp[0]->click();
              }),
              "8");
    // Return presses the default button and hands back the entry as typed, trailing comma
    // included.
    EXPECT_EQ(Abrir(QStringLiteral("4"), [](Calculadora& c) {
                  QTest::keyClick(&c, '9');
                  QTest::keyClick(&c, Qt::Key_Return);  // the default button
              }),
              "9,");
    // Escape and CmOp[1] both replace the seeded "4" with "*".
    EXPECT_EQ(Abrir(QStringLiteral("4"), [](Calculadora& c) {
                  QTest::keyClick(&c, '9');
                  QTest::keyClick(&c, Qt::Key_Escape);
              }),
              "*");
    EXPECT_EQ(Abrir(QStringLiteral("4"), [](Calculadora& c) { c.CmOp[1]->click(); }), "*");
}

TEST_F(CalculadoraTest, DivisionByZeroIsReportedAndKeepsTheFirstOperand)
{
    // Two identical expectations, one for each attempt to divide 8 by 0: the "=" of the first
    // sequence and the Insert after "/ 0".
    prompter().expect(QStringLiteral("No se puede dividir por cero."), MsgAnswer::Ok,
                      QStringLiteral("Calculadora"));
    prompter().expect(QStringLiteral("No se puede dividir por cero."), MsgAnswer::Ok,
                      QStringLiteral("Calculadora"));
    const QString r = Abrir(QStringLiteral("0"), [](Calculadora& c) {
        for (char k : {'8', '/', '0', '='})
            QTest::keyClick(&c, k);
        // The failed division leaves the first operand, 8, on the readout.
        EXPECT_EQ(c.Readout->text(), "8");
        for (char k : {'/', '0'})
            QTest::keyClick(&c, k);
        QTest::keyClick(&c, Qt::Key_Insert);
    });
    EXPECT_EQ(r, "8");
    // The first message shown carries the exclamation icon.
    EXPECT_EQ(prompter().shown().front().request.icon, MsgIcon::Exclamation);
}

TEST_F(CalculadoraTest, WithoutANumberImportAndAcceptAreOff)
{
    const QString r = Abrir(QStringLiteral("abc"), [](Calculadora& c) {
        // With "abc" in the field there is nothing to import, so Importar and CmOp[0] start
        // disabled.
        EXPECT_FALSE(c.Importar->isEnabled());
        EXPECT_FALSE(c.CmOp[0]->isEnabled());
        QTest::keyClick(&c, '5');
        // 'v', Insert and Return all do nothing here: the dialog stays open and the readout keeps
        // the typed "5,".
        QTest::keyClick(&c, 'v');
        QTest::keyClick(&c, Qt::Key_Insert);
        QTest::keyClick(&c, Qt::Key_Return);
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(c.Readout->text(), "5,");
        QTest::keyClick(&c, Qt::Key_Escape);
    });
    // Escape is the only way out, and it hands back "*".
    EXPECT_EQ(r, "*");
}

TEST_F(CalculadoraTest, F4OnANumberFieldRunsTheCalculatorThroughTheKeyboardHook)
{
    QDialog ventana;
    auto* campo = new QLineEdit(&ventana);
    // The Tag property is set on the field before the keyboard hook is created and connected.
    campo->setProperty("Tag", QStringLiteral("D1102@"));
    auto* teclado = new TecladoCampos(app(), &ventana);
    // ConectarCalculadora attaches the calculator to this hook; its MostrarCalculadora is what
    // LlamarCalculadora receives below.
    ConectarCalculadora(*teclado);
    campo->setText(QStringLiteral("12,50"));

    prompter().onDialog(QStringLiteral("Calculadora"), [](QDialog& d) {
        auto& c = static_cast<Calculadora&>(d);
        // The calculator gets the field text as its Tag.
        EXPECT_EQ(c.Tag(), "12,50");
        // Teclear and TeclaEspecial drive the calculator without key events: 12,50 - 20 gives
        // -7,5.
        for (char k : {'v', '-', '2', '0'})
            c.Teclear(QChar(k));
        c.TeclaEspecial(Qt::Key_Insert);
        return c.result();
    });
    // The window is never shown, yet the field must still end up with the focus.
    RutinasGen::LlamarCalculadora(app(), campo, true, teclado->MostrarCalculadora);
    EXPECT_EQ(campo->text(), "-7,5");
    // The field has the focus back, its new value selected: typing replaces it.
    EXPECT_EQ(ventana.focusWidget(), campo);
    EXPECT_EQ(campo->selectedText(), "-7,5");

    prompter().onDialog(QStringLiteral("Calculadora"), [](QDialog& d) {
        // Escaping returns 0, QDialog's rejected code, and the field keeps its previous value.
        static_cast<Calculadora&>(d).TeclaEspecial(Qt::Key_Escape);
        return 0;
    });
    RutinasGen::LlamarCalculadora(app(), campo, true, teclado->MostrarCalculadora);
    EXPECT_EQ(campo->text(), "-7,5");
}

}  // namespace
