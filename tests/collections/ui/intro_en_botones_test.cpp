// Enter and the keypad's Enter on a focused button press it in the program's windows, whose
// buttons are neither default nor auto-default; Enter in their fields and grids presses none; the
// program's message box keeps its default button.

#include "clients/ui/conceptos_gen.h"
#include "collections/ui/limites_listados.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/qt_prompter.h"
#include "foundation/ui/selectores.h"
#include "platform/db/database.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace ListadosFacturacion;

namespace {

// Drives three billing windows and the program's question box with Return and keypad Enter, and
// checks which button each key press clicks. SetUp opens the program with a temporary database and
// seeds one invoice header and one general concept. Mostrar takes ownership of the window under
// test and records every QPushButton's clicked signal by object name into pulsados, emptied for
// each run. The first test runs each case once per key. The second shows a real QtPrompter's box
// and drives it from a zero-delay timer while ask is waiting for an answer.
class IntroEnBotonesTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        principal_fixture::ProgramaAbierto(app(), t->folders.root());
        // A fatal failure here stops googletest from running the test body, so no case runs
        // without the temporary database.
        ASSERT_TRUE(RutinasGen::AbrirBDTemp(app(), RutinasGen::RutaBDTemporal(app()), app().BDTemporal));
        app().BDFacturas->execute(QStringLiteral(
            "INSERT INTO [Cabeceras] (Asesor, CanalFactura, NumeroFactura, FechaFactura, Codigo, "
            "BancoAsesorRemesa, TotalFactura) VALUES (0, 'A', 1, '2023-03-01', 'C1', 0, 1210000)"));
        app().BDFacturas->execute(QStringLiteral(
            "INSERT INTO [ConceptosGenerales] (Asesor, Concepto, DescripcionConcepto, Periodicidad, Cantidad) "
            "VALUES (0, 'HON', 'Honorarios', 'T', 1)"));
    }
    void TearDown() override
    {
        // Teardown undoes SetUp in reverse: the window first, then the temporary database, then
        // the program's databases, then the base fixture.
        ventana.reset();
        app().BDTemporal.reset();
        RutinasGen::CerrarBDs(app());
        AppTest::TearDown();
    }

    // Shows the window and counts the presses of each of its buttons by name.
    void Mostrar(std::unique_ptr<QWidget> w)
    {
        // Assigning the unique_ptr destroys the previous run's window, so only the new window's
        // buttons feed pulsados.
        ventana = std::move(w);
        pulsados.clear();
        for (QPushButton* b : ventana->findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, ventana.get(),
                             [this, b] { pulsados << b->objectName(); });
        MostrarVentana(*ventana);
    }

    std::unique_ptr<QWidget> ventana;
    QStringList pulsados;
};

// One row of the table: how to build the window, the object name to focus, the button Enter must
// press (nullptr for none), and the message that press must show.
struct Caso {
    const char* que;
    std::function<std::unique_ptr<QWidget>(AppState&)> abrir;
    const char* foco;      // the button or field that has the focus
    const char* pulsado;   // the button Enter presses; nullptr for none
    const char* mensaje;   // what its press shows, if anything
};

std::unique_ptr<QWidget> Diario(AppState& app) { return std::make_unique<LimitesDiario>(app); }
std::unique_ptr<QWidget> Resumen(AppState& app) { return std::make_unique<LimitesResumen>(app); }
std::unique_ptr<QWidget> Conceptos(AppState& app) { return std::make_unique<ConceptosGen>(app); }

TEST_F(IntroEnBotonesTest, EnterOnAFocusedButtonPressesItAndInAFieldNone)
{
    // The summary window opens with an empty first date, so its Listar press shows the date
    // message and prints nothing. The journal opens with dates filled in, so its press lists.
    const Caso casos[] = {
        {"journal: Listar", Diario, "CmOp1", "CmOp1", nullptr},
        {"journal: a client field", Diario, "Cmp2", nullptr, nullptr},
        {"summary: Listar", Resumen, "CmOp1", "CmOp1", "La fecha inicial no es correcta."},
        {"summary: the series field", Resumen, "Cmp2", nullptr, nullptr},
        {"general concepts: Imprimir", Conceptos, "CmOp2", "CmOp2", nullptr},
        {"general concepts: the grid", Conceptos, "Dg", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        // Each case runs twice: Return with no modifier, and keypad Enter, which Qt sends as
        // Key_Enter with KeypadModifier.
        for (const auto& [tecla, estado] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                                            std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
            SCOPED_TRACE(std::string(c.que) + (tecla == Qt::Key_Enter ? ", keypad" : ""));
            Mostrar(c.abrir(app()));
            int listados = 0;
            // A press whose action goes through ListarSubFicha instead of printing is counted
            // here, so either route shows that the action ran.
            Selectores::De(app()).ListarSubFicha = [&](int, const QString&, const QString&, bool, bool) { ++listados; };
            auto* foco = ventana->findChild<QWidget*>(QString::fromLatin1(c.foco));
            ASSERT_TRUE(foco);
            foco->setFocus(Qt::TabFocusReason);
            // The expectation is registered before the key, so the prompter can answer the message
            // when the press shows it.
            if (c.mensaje)
                prompter().expect(QString::fromUtf8(c.mensaje));
            // The job count is read before the key so that only the growth caused by this press is
            // compared.
            const std::size_t trabajos = t->impresion->jobs.size();
            QTest::keyClick(foco, tecla, estado);
            // The record must be exactly the expected button, or empty. A click on any other
            // button, such as one acting as default, fails the case.
            EXPECT_EQ(pulsados, c.pulsado ? QStringList{QString::fromLatin1(c.pulsado)} : QStringList());
            EXPECT_TRUE(prompter().allAnswered());
            if (c.pulsado && !c.mensaje) {
                // With no message, the action must run exactly once. For example, the journal's
                // Listar adds one print job and no ListarSubFicha call, so jobs plus listados
                // equals trabajos plus one.
                EXPECT_EQ(t->impresion->jobs.size() + listados, trabajos + 1) << "its action ran";
            }
        }
    }
}

// The program's question (Sí/No, No for Enter): Enter answers with the focused button, the
// default one until the user moves.
TEST_F(IntroEnBotonesTest, TheMessageBoxKeepsItsDefaultButton)
{
    // The real prompter, not the test double, so an actual QMessageBox receives the keys.
    QtPrompter real(app());
    struct Pregunta {
        const char* foco;  // nullptr: as the box opens
        Qt::Key tecla;
        Qt::KeyboardModifiers estado;
        MsgAnswer respuesta;
    };
    // The first two rows leave the focus where the box puts it and expect No. The last two move
    // the focus to Sí and expect Yes with either key.
    const Pregunta preguntas[] = {
        {nullptr, Qt::Key_Return, Qt::NoModifier, MsgAnswer::No},
        {nullptr, Qt::Key_Enter, Qt::KeypadModifier, MsgAnswer::No},
        {"Sí", Qt::Key_Return, Qt::NoModifier, MsgAnswer::Yes},
        {"Sí", Qt::Key_Enter, Qt::KeypadModifier, MsgAnswer::Yes},
    };
    for (const Pregunta& p : preguntas) {
        SCOPED_TRACE(std::string(p.foco ? p.foco : "default") + (p.tecla == Qt::Key_Enter ? ", keypad" : ""));
        // Queued with zero delay so it runs from the event loop after ask has put the box up,
        // where the box is the active modal widget.
        QTimer::singleShot(0, [&p] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(caja);
            QWidget* foco = caja->focusWidget();
            // With no name given, the focus stays as the box opened. Otherwise the button whose
            // text matches is focused as if by Tab.
            for (QAbstractButton* b : caja->buttons())
                if (p.foco && b->text() == QString::fromUtf8(p.foco))
                    (foco = b)->setFocus(Qt::TabFocusReason);
            // The key goes to the focused widget, or to the box itself when nothing has focus.
            QTest::keyClick(foco ? foco : caja, p.tecla, p.estado);
            // If the key closed nothing, rejecting the box lets ask return, so a wrong outcome
            // fails the comparison below instead of leaving the test waiting.
            if (caja->isVisible())
                caja->reject();
        });
        MsgRequest r{QStringLiteral("¿Desea marcarlas de nuevo como cobradas?"), MsgButtons::YesNo,
                     MsgIcon::Question, QStringLiteral("Cobro"), 1};
        EXPECT_EQ(real.ask(r), p.respuesta);
    }
}

}  // namespace
