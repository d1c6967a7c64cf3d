// What the remittance window and the receipts window share: the text of the debits or of the
// receipts (field 9), a box of several lines for one line of text; a range of one series.

#include "collections/limites_recibo.h"
#include "collections/ui/limites_recibo.h"
#include "collections/ui/limites_remesa.h"
#include "foundation/ui/selectores.h"
#include "tests/collections/ui/limites_seleccion_fixture.h"

#include <QPushButton>
#include <functional>

namespace {

using LimitesComunTest = LimitesSeleccionTest<LimitesSeleccion>;

// In a window just opened: a box of several lines in the field colours for one text of at most its
// field's characters, with no line break however it comes (typed or pasted); what the window hands
// over is that text; Enter moves on, Esc closes the window.
TEST_F(LimitesComunTest, ElTextoEsUnCuadroDeVariasLineas)
{
    app().ColorTextoCampo = QColor(10, 20, 30);
    app().ColorFondo = QColor(255, 255, 225);
    const struct {
        const char* ventana;
        std::function<void()> abrir;
        std::function<QString()> textoEntregado;
        int limite;
    } casos[] = {
        {"LimitesRemesa", [&] { Abrir<LimitesRemesa>(); },
         [&] { return static_cast<LimitesRemesa&>(*ventana).Textos()[9]; }, 99},
        {"LimitesRecibo", [&] { Abrir<LimitesRecibo>(); },
         [&] { return static_cast<LimitesRecibo&>(*ventana).Textos()[9]; }, RutinasLimitesRecibo::kLongitudTexto},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ventana);
        c.abrir();
        auto* texto = ventana->findChild<QPlainTextEdit*>(QStringLiteral("Cmp9"));
        ASSERT_NE(texto, nullptr);
        EXPECT_EQ(texto->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_GE(texto->viewport()->height(), 2 * QFontMetrics(texto->font()).lineSpacing());
        EXPECT_EQ(ColorTextoDe(texto), app().ColorTextoCampo);
        EXPECT_EQ(ColorFondoDe(texto), app().ColorFondo);

        texto->setFocus(Qt::OtherFocusReason);
        EXPECT_FALSE(ventana->ShCmp->isHidden());
        EXPECT_TRUE(ventana->ShCmp->geometry().contains(texto->geometry()));
        const QString largo = QStringLiteral("Honorarios del primer trimestre ").repeated(4);
        Teclear(texto, largo);
        EXPECT_EQ(texto->toPlainText(), largo.left(c.limite));
        QTest::keyClick(texto, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(texto->toPlainText(), largo.left(c.limite));

        texto->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("Marzo\r\n2023\tcobrado\n"));
        QTest::keyClick(texto, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(texto->toPlainText(), QStringLiteral("Marzo 2023 cobrado "));
        EXPECT_EQ(c.textoEntregado(), QStringLiteral("Marzo 2023 cobrado "));

        QTest::keyClick(texto, Qt::Key_Return);
        EXPECT_NE(Foco(), texto);
        EXPECT_EQ(texto->toPlainText(), QStringLiteral("Marzo 2023 cobrado "));
        texto->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(texto, Qt::Key_Escape);
        EXPECT_FALSE(ventana->isVisible());
    }
}

// The pickers of "Desde" and "Hasta" may put two series on the screen, in either order; the run
// would take the first series only, so such a range is refused before anything is listed or
// stamped, and the focus goes to the first series.
TEST_F(LimitesComunTest, UnRangoDeDosSeriesSeRechaza)
{
    const int kBanco = RutinasLimitesRemesa::kBanco;
    const int kParti = RutinasLimitesRemesa::kParti;
    const struct {
        const char* ventana;
        std::function<void()> abrir;
        int boton;
    } ventanas[] = {
        {"LimitesRemesa", [&] { Abrir<LimitesRemesa>(); }, RutinasRemesa::kListarResumen},
        {"LimitesRecibo", [&] { Abrir<LimitesRecibo>(); }, 1},
    };
    for (const auto& v : ventanas) {
        for (const bool hastaPrimero : {false, true}) {
            SCOPED_TRACE(std::string(v.ventana) + (hastaPrimero ? " Hasta primero" : " Desde primero"));
            v.abrir();
            LimitesSeleccion& w = *ventana;
            if (w.Cmp[kBanco])
                w.Cmp[kBanco]->setText(QStringLiteral("1"));
            if (kParti < int(w.Cmp.size()) && w.Cmp[kParti])
                w.Cmp[kParti]->setText(t->folders.root());
            w.Cmp[LimitesSeleccion::kFechaPresentacion]->setText(QStringLiteral("10-03-2023"));
            w.Cmp[LimitesSeleccion::kFechaCargo]->setText(QStringLiteral("20-03-2023"));
            Selectores::De(app()).Brw = [&](const QString&, const QString&, const QString&) {
                return QApplication::focusWidget() == w.Cmp[LimitesSeleccion::kNumero1] ? QStringLiteral("A|3")
                                                                                        : QStringLiteral("B|7");
            };
            for (const int campo : hastaPrimero ? std::vector{LimitesSeleccion::kNumero2, LimitesSeleccion::kNumero1}
                                                : std::vector{LimitesSeleccion::kNumero1, LimitesSeleccion::kNumero2}) {
                w.Cmp[campo]->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(w.Cmp[campo], Qt::Key_L, Qt::ControlModifier);
            }
            ASSERT_EQ(w.Cmp[LimitesSeleccion::kCanal1]->text(), QStringLiteral("A"));
            ASSERT_EQ(w.Cmp[LimitesSeleccion::kCanal2]->text(), QStringLiteral("B"));

            prompter().expect(QStringLiteral("Las series inicial y final deben ser iguales."));
            w.CmOp_Click(v.boton);
            EXPECT_TRUE(t->impresion->jobs.empty());
            EXPECT_EQ(ConFecha(), 0);
            EXPECT_EQ(Foco(), w.Cmp[LimitesSeleccion::kCanal1]);
        }
    }
}

}  // namespace
