#pragma once
// The fixture of the remittance window's and the receipts window's tests: the small firm of the
// remittance tests (tests/collections/remesa_fixture.h) and the window, shown as the user opens
// it. The window goes before the databases close.

#include "foundation/ui/aspecto_form.h"
#include "tests/collections/remesa_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

template <class Ventana>
class LimitesSeleccionTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        remesa_fixture::Crear(app(), t->folders.root());
    }
    void TearDown() override
    {
        ventana.reset();
        remesa_fixture::Cerrar(app());
        AppTest::TearDown();
    }

    Ventana& Abrir()
    {
        ventana = std::make_unique<Ventana>(app());
        MostrarVentana(*ventana);
        return *ventana;
    }
    // Focuses field `i`, empties it and types `texto` into it key by key.
    void Escribir(int i, const QString& texto) { BorrarYTeclear(ventana->Cmp[i], texto); }
    QWidget* Foco() const { return QApplication::focusWidget(); }
    // How many invoices carry a payment date.
    qint64 ConFecha()
    {
        return app()
            .BDFacturas->scalar(QStringLiteral("SELECT COUNT(*) FROM Cabeceras WHERE FechaPago IS NOT NULL"))
            .toInt64();
    }

    // The text of the debits or receipts (field 9), in a window just opened: a box of several lines
    // in the field colours for one text of at most `limite` characters, with no line break however
    // it comes (typed or pasted); Enter moves on, Esc closes the window.
    void ComprobarTextoVariasLineas(int limite)
    {
        auto* texto = ventana->template findChild<QPlainTextEdit*>(QStringLiteral("Cmp9"));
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
        EXPECT_EQ(texto->toPlainText(), largo.left(limite));
        QTest::keyClick(texto, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(texto->toPlainText(), largo.left(limite));

        texto->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("Marzo\r\n2023\tcobrado\n"));
        QTest::keyClick(texto, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(texto->toPlainText(), QStringLiteral("Marzo 2023 cobrado "));
        EXPECT_EQ(ventana->Textos()[9], QStringLiteral("Marzo 2023 cobrado "));

        QTest::keyClick(texto, Qt::Key_Return);
        EXPECT_NE(Foco(), texto);
        EXPECT_EQ(texto->toPlainText(), QStringLiteral("Marzo 2023 cobrado "));
        texto->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(texto, Qt::Key_Escape);
        EXPECT_FALSE(ventana->isVisible());
    }

    std::unique_ptr<Ventana> ventana;
};
