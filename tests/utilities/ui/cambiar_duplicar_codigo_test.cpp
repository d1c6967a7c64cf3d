// The window of the change and duplication of a client code: caption by tag, the new code's
// characters, the keys, the client list beside the focused field, and the window staying open.

#include "utilities/ui/cambiar_duplicar_codigo.h"

#include "foundation/ui/selectores.h"
#include "tests/clients/clientes_fixture.h"
#include "tests/support/ui/teclear.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using clientes_fixture::ClientesTest;

namespace {

class CambiarDuplicarVentanaTest : public ClientesTest {
protected:
    // Waits until the window is active, so key clicks and focus checks reach it and not another
    // window.
    void Mostrar(CambiarDuplicarCodigo& v)
    {
        v.show();
        v.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    }
};

TEST_F(CambiarDuplicarVentanaTest, CaptionByTagAndTheNewCodeKeepsOnlyTheCodeCharacters)
{
    // Tags D and C give fixed titles; any other tag, such as X, gives the combined title.
    EXPECT_EQ(CambiarDuplicarCodigo(app(), QStringLiteral("D")).windowTitle(), QStringLiteral("Duplicar un Código"));
    EXPECT_EQ(CambiarDuplicarCodigo(app(), QStringLiteral("C")).windowTitle(), QStringLiteral("Cambiar de Código"));
    // Set before the window is built, because its field tooltips checked below are read when it is
    // built.
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    CambiarDuplicarCodigo v(app(), QStringLiteral("X"));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Cambiar - Duplicar Códigos"));
    EXPECT_TRUE(v.Cmp[0]->toolTip().startsWith(QStringLiteral("Código del cliente que se copia"))) << v.Cmp[0]->toolTip().toStdString();
    EXPECT_TRUE(v.Cmp[1]->toolTip().contains(QStringLiteral("hasta 9 caracteres"))) << v.Cmp[1]->toolTip().toStdString();
    EXPECT_EQ(v.LbCmp[0]->text(), QStringLiteral("Código Actual"));
    EXPECT_EQ(v.LbCmp[1]->text(), QStringLiteral("Código Nuevo"));
    EXPECT_EQ(v.ImBrw->toolTip(), QStringLiteral(" Ctrl+L  Lista de Códigos "));
    Mostrar(v);
    EXPECT_TRUE(v.Cmp[0]->hasFocus());

    // Quotes and "=" are dropped from the new code: "'OR''='" keeps "OR".
    Teclear(v.Cmp[1], QStringLiteral("'OR''='"));
    EXPECT_EQ(v.Cmp[1]->text(), QStringLiteral("OR"));
    v.Cmp[1]->clear();
    // Pasting follows the same rule plus the 9-character limit: "a'--b/1234567890" loses the quote
    // and the slash, keeps the hyphens, and is cut to "a--b12345".
    QApplication::clipboard()->setText(QStringLiteral("a'--b/1234567890"));
    v.Cmp[1]->setFocus();
    v.Cmp[1]->paste();
    EXPECT_EQ(v.Cmp[1]->text(), QStringLiteral("a--b12345"));
    // The current code takes any text: it names an existing client.
    Teclear(v.Cmp[0], QStringLiteral("a'--"));
    EXPECT_EQ(v.Cmp[0]->text(), QStringLiteral("a'--"));
}

TEST_F(CambiarDuplicarVentanaTest, EnterInTheNewCodeRunsAndTheWindowStaysOpenForMoreCodes)
{
    Alta({QStringLiteral("abc")});
    Filas(QStringLiteral("abc"), 1);
    CambiarDuplicarCodigo v(app(), QStringLiteral("D"));
    Mostrar(v);
    // Typed with a leading space; after the run the field shows "ABC", trimmed and in upper case,
    // and the new code is stored as "NEW".
    Teclear(v.Cmp[0], QStringLiteral(" abc"));
    QTest::keyClick(v.Cmp[0], Qt::Key_Return);
    EXPECT_TRUE(v.Cmp[1]->hasFocus()) << "Enter in the current code moves on";
    Teclear(v.Cmp[1], QStringLiteral("new"));
    prompter().expect(QStringLiteral("El proceso ha finalizado correctamente."));
    QTest::keyClick(v.Cmp[1], Qt::Key_Return);
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(CampoCliente(QStringLiteral("NEW"), QStringLiteral("Codigo")).toString(), QStringLiteral("NEW"));
    EXPECT_TRUE(v.isVisible());
    // On success the window stays open for another code. The focus returns to the current code and
    // the message line is cleared.
    EXPECT_TRUE(v.Cmp[0]->hasFocus());
    EXPECT_EQ(v.Cmp[0]->text(), QStringLiteral("ABC"));
    EXPECT_EQ(v.LbMsg->text(), QString());

    // A refused code: its message, nothing done, the focus back on the current code.
    prompter().expect(QStringLiteral("El nuevo código seleccionado ya existe."));
    // The same codes a second time are refused, because NEW now exists. Afterwards the focus is
    // back on the current code.
    v.CmOp[1]->click();
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_TRUE(v.Cmp[0]->hasFocus());

    QTest::keyClick(v.Cmp[0], Qt::Key_Escape);
    EXPECT_FALSE(v.isVisible());
}

TEST_F(CambiarDuplicarVentanaTest, TheClientListFillsTheFieldTheIconStandsBeside)
{
    Alta({QStringLiteral("C1")});
    Alta({QStringLiteral("C2")});
    QStringList pedidos;
    // Records each request as type|code and always returns C2. The first request carries the typed
    // "C" from the current code; the second carries the empty new code.
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        pedidos << tipo + QLatin1Char('|') + codigo;
        return QStringLiteral("C2");
    };
    CambiarDuplicarCodigo v(app(), QStringLiteral("C"));
    Mostrar(v);
    Teclear(v.Cmp[0], QStringLiteral("C"));
    QTest::keyClick(v.Cmp[0], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(v.Cmp[0]->text(), QStringLiteral("C2"));
    // The icon first sits level with the current code; once the focus moves to the new code, it
    // moves below the current field, beside the new code.
    EXPECT_LT(v.ImBrw->y(), v.Cmp[0]->geometry().bottom());

    v.Cmp[1]->setFocus();
    QTest::mouseClick(v.ImBrw, Qt::LeftButton);
    EXPECT_EQ(v.Cmp[1]->text(), QStringLiteral("C2"));
    EXPECT_GT(v.ImBrw->y(), v.Cmp[0]->geometry().bottom()) << "the icon moved beside the new code";
    EXPECT_EQ(pedidos, (QStringList{"EntradaDatos|C", "EntradaDatos|"}));
    EXPECT_TRUE(v.Cmp[1]->hasFocus());

    // With no client at all: the clients-exist message and no list.
    Gen().execute(QStringLiteral("DELETE FROM Contribuyentes"));
    prompter().expect(QStringLiteral("No hay ningún registro"));
    QTest::keyClick(v.Cmp[1], Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(pedidos.size(), 2);
}

TEST_F(CambiarDuplicarVentanaTest, TheCodeMenuOpensItModallyInEitherMode)
{
    QStringList abiertas;
    // Records each title with the mode taken from the window. Rejecting both windows leaves
    // ValorRetorno unset.
    prompter().onDialog(QStringLiteral("CambiarDuplicarCodigo"), [&](QDialog& d) {
        auto& v = static_cast<CambiarDuplicarCodigo&>(d);
        abiertas << v.windowTitle() + (v.Modo() == RutinasCambioCodigo::Modo::Cambiar ? " C" : " D");
        return int(QDialog::Rejected);
    });
    AbrirCambiarDuplicarCodigo(app(), nullptr, QStringLiteral("D"));
    AbrirCambiarDuplicarCodigo(app(), nullptr, QStringLiteral("C"));
    EXPECT_EQ(abiertas, (QStringList{"Duplicar un Código D", "Cambiar de Código C"}));
    EXPECT_FALSE(app().ValorRetorno.isValid());
}

TEST_F(CambiarDuplicarVentanaTest, LooksRight)
{
    CambiarDuplicarCodigo v(app(), QStringLiteral("D"));
    Mostrar(v);
    // A long progress message is set, so the width check below covers the message line at its full
    // text.
    v.LbMsg->setText(QStringLiteral("Traspasando ... ConceptosCliente"));
    // When the environment variable names a file, a picture of the window is saved there.
    const QString png = qEnvironmentVariable("FENDRAL_CAPTURA");
    if (!png.isEmpty())
        v.grab().save(png);
    // Each label must be at least as wide as its size hint, so no caption or message is cut.
    for (QLabel* l : {v.LbCmp[0], v.LbCmp[1], v.LbMsg})
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
}

}  // namespace
