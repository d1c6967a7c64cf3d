// Enter on the push button that has the focus presses it, through the programs' application: the
// keys and buttons it takes and those it leaves to Qt and to the window's own handling.

#include "foundation/ui/calculadora.h"
#include "foundation/ui/colores.h"
#include "platform/ui/enter_on_button.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

namespace {

// Takes Enter on the widget it watches, as a window's own key handling does.
class TomaIntro : public QObject {
public:
    int tomadas = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && EnterOnButton::isEnter(*static_cast<QKeyEvent*>(e))) {
            ++tomadas;
            return true;
        }
        return false;
    }
};

// A dialog as the windows make them: a field, buttons that are neither default nor auto-default,
// and, to show what Qt would press instead, one default button; each press is counted by name.
class Dialogo : public QDialog {
public:
    Dialogo()
    {
        campo = new QLineEdit(this);
        campo->setObjectName(QStringLiteral("campo"));
        auto boton = [this](const char* nombre) {
            auto* b = new QPushButton(QString::fromLatin1(nombre), this);
            b->setObjectName(QString::fromLatin1(nombre));
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, nombre] { ++pulsados[nombre]; });
            return b;
        };
        listar = boton("listar");
        salir = boton("salir");
        propio = boton("propio");
        propio->installEventFilter(&tomaIntro);
        porDefecto = boton("porDefecto");
        porDefecto->setDefault(true);
        automatico = boton("automatico");
        automatico->setAutoDefault(true);
        int y = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{campo, listar, salir, propio, porDefecto, automatico})
            w->setGeometry(10, y += 30, 120, 25);
        resize(200, 220);
    }
    QLineEdit* campo;
    QPushButton *listar, *salir, *propio, *porDefecto, *automatico;
    TomaIntro tomaIntro;
    std::map<std::string, int> pulsados;
};

class EnterOnButtonTest : public AppTest {};

TEST_F(EnterOnButtonTest, EnterPressesTheFocusedButtonOnly)
{
    struct Caso {
        const char* foco;
        Qt::Key tecla;
        Qt::KeyboardModifiers estado;
        const char* pulsado;  // nullptr: no button
        int repeticiones = 0;  // the key held down: this many repeats after the first press
    };
    const Caso casos[] = {
        // The focused button, not the window's default one.
        {"listar", Qt::Key_Return, Qt::NoModifier, "listar"},
        {"salir", Qt::Key_Enter, Qt::KeypadModifier, "salir"},
        // A held Enter presses once; with a modifier it is no Enter.
        {"listar", Qt::Key_Return, Qt::NoModifier, "listar", 2},
        {"listar", Qt::Key_Return, Qt::ShiftModifier, nullptr},
        {"listar", Qt::Key_Return, Qt::ControlModifier, nullptr},
        // A button whose own handling takes Enter keeps it.
        {"propio", Qt::Key_Return, Qt::NoModifier, nullptr},
        // Default and auto-default buttons, and a field, as Qt has them.
        {"porDefecto", Qt::Key_Return, Qt::NoModifier, "porDefecto"},
        {"automatico", Qt::Key_Enter, Qt::KeypadModifier, "automatico"},
        {"campo", Qt::Key_Return, Qt::NoModifier, "porDefecto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.foco) + " " + std::to_string(c.tecla) + " "
                     + std::to_string(c.estado.toInt()) + " " + std::to_string(c.repeticiones));
        Dialogo d;
        MostrarVentana(d);
        auto* foco = d.findChild<QWidget*>(QString::fromLatin1(c.foco));
        ASSERT_TRUE(foco);
        foco->setFocus(Qt::TabFocusReason);
        QTest::keyPress(foco, c.tecla, c.estado);
        for (int i = 0; i < c.repeticiones; ++i) {
            QKeyEvent repetida(QEvent::KeyPress, c.tecla, c.estado, QString(), true);
            QCoreApplication::sendEvent(foco, &repetida);
        }
        QTest::keyRelease(foco, c.tecla, c.estado);
        std::map<std::string, int> esperado;
        if (c.pulsado)
            esperado[c.pulsado] = 1;
        EXPECT_EQ(d.pulsados, esperado);
        EXPECT_EQ(d.tomaIntro.tomadas, foco == d.propio ? 1 : 0);
    }
}

// A button outside a dialog (the main window's, the launcher's) is pressed all the same.
TEST_F(EnterOnButtonTest, AButtonOfAWindowThatIsNoDialog)
{
    QWidget ventana;
    auto* boton = new QPushButton(QStringLiteral("Aceptar"), &ventana);
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    MostrarVentana(ventana);
    boton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(boton, Qt::Key_Return);
    QTest::keyClick(boton, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pulsado, 2);
}

// The calculator's Enter is its "Aceptar" wherever the focus is: on a digit it accepts and does
// not type the digit again.
TEST_F(EnterOnButtonTest, TheCalculatorKeepsItsOwnEnter)
{
    Tema::AsignaColorAPL(app(), 1);
    QString lectura;
    prompter().onDialog(QStringLiteral("Calculadora"), [&](QDialog& d) {
        auto& c = static_cast<Calculadora&>(d);
        MostrarVentana(c);
        QTest::keyClick(&c, '7');
        c.Number[7]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.Number[7], Qt::Key_Return);
        lectura = c.Readout->text();
        return c.result();
    });
    app().ValorRetorno = QStringLiteral("4");
    Calculadora::Mostrar(app(), QStringLiteral("4"));
    EXPECT_EQ(lectura, QStringLiteral("7,"));
    EXPECT_EQ(app().ValorRetorno.toString(), QStringLiteral("7,"));
}

}  // namespace
