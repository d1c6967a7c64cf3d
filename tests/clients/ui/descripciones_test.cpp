// The description editor: what it hands back to its caller for each way of leaving it.

#include "clients/ui/descripciones.h"
#include "tests/support/test_env.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

namespace {

// Fixture that drives Descripciones::Editar with a scripted dialog. It keeps in visto the text the
// box held when the dialog opened, so each case can check both what went in and what came back.
class DescripcionesTest : public AppTest {
protected:
    // Registers the handler for the dialog named "Descripciones" before calling Editar, so the
    // prompter has a handler when the dialog is shown. Returns exactly what Editar hands back.
    std::optional<QString> Editar(int helpContextId, const QString& texto,
                                  const std::function<void(Descripciones&)>& accion)
    {
        prompter().onDialog("Descripciones", [&](QDialog& d) {
            auto& w = static_cast<Descripciones&>(d);
            // Read before accion runs, so visto holds the text the editor was opened with, not
            // what accion writes.
            visto = w.Cmp[0]->toPlainText();
            accion(w);
            // The result after accion (accepted, rejected or left) is what the prompter reports as
            // the dialog's outcome.
            return w.result();
        });
        return Descripciones::Editar(app(), texto, helpContextId);
    }
    QString visto;
};

}  // namespace

// Each of the five exits runs for callers 1 and 2. The two accepting exits give the typed text.
// The three leaving exits give an empty string, not an absent value.
TEST_F(DescripcionesTest, HandsBackTheTextOnlyWhenAccepted)
{
    const auto escribir = [](Descripciones& w) { w.Cmp[0]->setPlainText(QStringLiteral("Línea 1\nLínea 2")); };
    const struct {
        const char* nombre;
        std::function<void(Descripciones&)> salida;
        const char* resultado;
    } casos[] = {
        {"Aceptar", [](Descripciones& w) { w.CmOp[1]->click(); }, "Línea 1\nLínea 2"},
        {"Ctrl+A", [](Descripciones& w) { QTest::keyClick(w.Cmp[0], Qt::Key_A, Qt::ControlModifier); },
         "Línea 1\nLínea 2"},
        {"Salir", [](Descripciones& w) { w.CmOp[0]->click(); }, ""},
        {"Esc", [](Descripciones& w) { QTest::keyClick(w.Cmp[0], Qt::Key_Escape); }, ""},
        {"cierre", [](Descripciones& w) { w.reject(); }, ""},
    };
    for (int llamador : {1, 2}) {
        for (const auto& c : casos) {
            // Every case opens on the same text, so the check on visto shows the box was loaded
            // with it each time.
            const std::optional<QString> r = Editar(llamador, QStringLiteral("Honorarios de 2023"), [&](Descripciones& w) {
                escribir(w);
                c.salida(w);
            });
            EXPECT_EQ(visto, QStringLiteral("Honorarios de 2023")) << c.nombre;
            // A value must be present even when the user left without accepting; only its text
            // differs.
            ASSERT_TRUE(r) << c.nombre;
            EXPECT_EQ(*r, QString::fromUtf8(c.resultado)) << c.nombre;
        }
    }
    // An emptied box hands back "", which the caller treats as Salir.
    EXPECT_EQ(Editar(1, QStringLiteral("x"), [](Descripciones& w) {
                  // An empty box accepted yields an empty QString, the same as a Salir.
                  w.Cmp[0]->clear();
                  w.Aceptar();
              }),
              QString());
}

// Caller 3 is not loaded with the text and hands back nothing, even though the user typed and
// accepted.
TEST_F(DescripcionesTest, AnotherCallerGetsAnEmptyBoxAndNothingBack)
{
    EXPECT_FALSE(Editar(3, QStringLiteral("Honorarios"), [](Descripciones& w) {
        w.Cmp[0]->setPlainText(QStringLiteral("otro"));
        w.Aceptar();
    }));
    // Empty because the box opened empty: the given "Honorarios" was never put into it.
    EXPECT_TRUE(visto.isEmpty());
}
