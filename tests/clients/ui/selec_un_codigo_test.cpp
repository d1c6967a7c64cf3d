// The code picker and the notes editor of the clients window, on their own.

#include "clients/ui/notas.h"
#include "clients/ui/selec_un_codigo.h"
#include "tests/clients/ui/entrada_datos_fixture.h"
#include "foundation/ui/selectores.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace entrada_datos;

TEST_F(EntradaDatosTest, TheCodePickerChecksTheCodeAsTyped)
{
    Alta({QStringLiteral("C1")});
    // Registered with 0 as its second value, unlike C1; the cases below expect "M1" to be accepted
    // all the same.
    Alta({QStringLiteral("M1"), 0});  // a client of another program only
    struct Caso {
        const char* texto;
        const char* linea;  // nullptr: accepted
    };
    // " C1" keeps its leading blank, so it is not found and the message shows two blanks after
    // "código"; "c1" is accepted and Codigo() hands it back as typed, in lower case.
    const Caso casos[] = {
        {"", "- Se ha de informar un Código."},
        {"   ", "- Se ha de informar un Código."},
        {"ZZ", "- No existe el código ZZ."},
        {" C1", "- No existe el código  C1."},
        {"M1", nullptr},
        {"c1", nullptr},
    };
    for (const Caso& c : casos) {
        // A new picker for each case, so one case's result and code cannot carry into the next.
        SelecUnCodigo s(app());
        s.Cmp0->setText(QString::fromLatin1(c.texto));
        // The expectation must be in place before the click, because the validation message is
        // shown and answered inside it.
        if (c.linea)
            prompter().expect(QStringLiteral("Verificar los siguientes datos:\n\n") + QString::fromUtf8(c.linea)
                                  + QLatin1Char('\n'),
                              MsgAnswer::Ok, QStringLiteral("Validaciones"));
        s.CmOp[1]->click();
        // On a failed check the dialog stays open with result 0 and hands back no code.
        EXPECT_EQ(s.result(), c.linea ? 0 : int(QDialog::Accepted)) << c.texto;
        EXPECT_EQ(s.Codigo(), c.linea ? QString() : QString::fromLatin1(c.texto)) << c.texto;
    }
}

TEST_F(EntradaDatosTest, TheCodePickerKeys)
{
    Alta({QStringLiteral("C1")});
    Alta({QStringLiteral("C2")});
    SelecUnCodigo s(app());
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Seleccionar ..."));
    QStringList pedidos;
    // Replaces the browser so the test records each request as "type|code" and always answers
    // "C2".
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        pedidos << tipo + QLatin1Char('|') + codigo;
        return QStringLiteral("C2");
    };
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    EXPECT_TRUE(s.Cmp0->hasFocus());
    EXPECT_TRUE(s.ShCmp->isVisible());
    Teclear(s.Cmp0, QStringLiteral("C"));
    // Ctrl+L asks the browser with type "EntradaDatos" and the text typed so far, and the answer
    // replaces the box's text.
    QTest::keyClick(s.Cmp0, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("EntradaDatos|C")});
    EXPECT_EQ(s.Cmp0->text(), QStringLiteral("C2"));
    QTest::keyClick(s.Cmp0, Qt::Key_Return);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.Codigo(), QStringLiteral("C2"));

    SelecUnCodigo otro(app());
    otro.show();
    otro.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otro));
    Teclear(otro.Cmp0, QStringLiteral("C1"));
    // Escape closes without a code even though "C1", an existing client, was typed.
    QTest::keyClick(otro.Cmp0, Qt::Key_Escape);
    EXPECT_FALSE(otro.isVisible());
    EXPECT_EQ(otro.Codigo(), QString());
}

TEST_F(EntradaDatosTest, TheNotesEditorHandsBackTheTextOnlyWhenAccepted)
{
    Notas n(app(), QStringLiteral("C1"), QStringLiteral("antes"));
    EXPECT_EQ(n.windowTitle(), QStringLiteral("C1 - Anotaciones"));
    EXPECT_EQ(n.Texto(), QStringLiteral("antes"));
    n.show();
    n.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&n));
    n.Cmp0->setPlainText(QStringLiteral("después"));
    // Ctrl+A accepts, and only then does Texto() hand back the edited text.
    QTest::keyClick(n.Cmp0, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(n.Aceptado());
    EXPECT_EQ(n.Texto(), QStringLiteral("después"));

    Notas m(app(), QStringLiteral("C1"), QStringLiteral("antes"));
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    m.Cmp0->setPlainText(QStringLiteral("después"));
    QTest::keyClick(m.Cmp0, Qt::Key_Escape);
    EXPECT_FALSE(m.Aceptado());
    EXPECT_FALSE(m.isVisible());
}
