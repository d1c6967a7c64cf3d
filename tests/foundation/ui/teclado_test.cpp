// Keyboard, focus and field-entry routines, typed through QTest on offscreen line edits.

#include "foundation/ui/teclado.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/descriptor_campo.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include "tests/support/ui/teclear.h"
#include <QWheelEvent>
#include <vector>

namespace {


// The list given to field 3 only; the tests below treat it as a yes/no field whose values are No
// and Sí.
const QString kSiNo = QStringLiteral("****02No|No|Sí|Sí");

// A window with fields 0 A10, 1 N09, 2 D1102, 3 LA2 (SINO), 4 F10, 5 n09, 6 A05, 7 D0202.
class TecladoTest : public AppTest {
protected:
    // The colour theme is set before any field exists, so the background and highlight colours
    // compared later already have their values. The frame starts hidden and is handed to
    // TecladoCampos as ShCmp; the tests check that it appears only when a field is entered in
    // maintenance mode with a frame asked for.
    void SetUp() override
    {
        AppTest::SetUp();
        Tema::AsignaColorAPL(app(), 1);
        ventana = std::make_unique<QDialog>();
        ventana->setObjectName(QStringLiteral("Prueba"));
        ventana->resize(400, 400);
        marco = new QFrame(ventana.get());
        marco->setObjectName(QStringLiteral("ShCmp"));
        marco->hide();
        teclado = new TecladoCampos(app(), ventana.get());
        teclado->ShCmp = marco;
    }
    void TearDown() override
    {
        // The window, and with it every field and teclado (all of them its children), is destroyed
        // before AppTest::TearDown runs.
        ventana.reset();
        AppTest::TearDown();
    }

    // Field i sits at y = 20 + 30·i, so field 3 is at y 110 and no two fields overlap. DefineCampo
    // names the field C<i> and gives it its type and list. campos[i] is field i only because the
    // fields are made in order from 0.
    QLineEdit* Campo(int indice, const QString& tipo, const QString& lista = QStringLiteral("@"))
    {
        auto* c = new QLineEdit(ventana.get());
        c->setGeometry(20, 20 + indice * 30, 150, 22);
        RutinasMnt::DefineCampo(app(), c, 0, QStringLiteral("C%1").arg(indice), tipo, lista);
        campos.push_back(c);
        return c;
    }
    void CamposHabituales(const OpcionesCampo& op = {})
    {
        // Each type is padded to five characters before DefineCampo receives it.
        const QString tipos[] = {QStringLiteral("A10  "), QStringLiteral("N09  "),
                                 QStringLiteral("D1102"), QStringLiteral("LA2  "),
                                 QStringLiteral("F10  "), QStringLiteral("n09  "),
                                 QStringLiteral("A05  "), QStringLiteral("D0202")};
        for (int i = 0; i < 8; ++i)
            teclado->Instalar(Campo(i, tipos[i], i == 3 ? kSiNo : QStringLiteral("@")), i, op);
    }
    void Mostrar()
    {
        ventana->show();
        ventana->activateWindow();
        // Focus and key events reach only the active window, so every test waits for it before
        // typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }
    void Enfocar(int i)
    {
        // OtherFocusReason is a real focus change, unlike the ActiveWindowFocusReason events sent
        // later, which the fields treat as a switch of window.
        campos[i]->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(campos[i]->hasFocus());
    }
    // Types into field i after emptying it.
    QString Escribir(int i, const QString& texto, const QString& inicial = {})
    {
        // Focus comes first and the text second, because entering a field can select and reformat
        // it. For example, Escribir(2, "-", "12,50") focuses field 2, sets "12,50" with the caret
        // at its end and returns "-12,50".
        Enfocar(i);
        campos[i]->setText(inicial);
        Teclear(campos[i], texto);
        return campos[i]->text();
    }

    std::unique_ptr<QDialog> ventana;
    QFrame* marco = nullptr;
    TecladoCampos* teclado = nullptr;
    std::vector<QLineEdit*> campos;
};

}  // namespace

TEST_F(TecladoTest, EnterDownAndUpMoveBetweenFields)
{
    CamposHabituales();
    Mostrar();
    Enfocar(0);
    // Return, keypad Enter and Down each move one field forward; Up moves one back.
    QTest::keyClick(campos[0], Qt::Key_Return);
    EXPECT_TRUE(campos[1]->hasFocus());
    QTest::keyClick(campos[1], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(campos[2]->hasFocus());
    QTest::keyClick(campos[2], Qt::Key_Down);
    EXPECT_TRUE(campos[3]->hasFocus());
    QTest::keyClick(campos[3], Qt::Key_Up);
    EXPECT_TRUE(campos[2]->hasFocus());
    // Neither Enter key reached field 2 as a character.
    EXPECT_EQ(campos[2]->text(), QString()) << "Enter typed nothing";

    // With Shift, Ctrl or Alt held, Return and Down leave the focus where it is.
    for (Qt::KeyboardModifier m : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(campos[2], Qt::Key_Return, m);
        QTest::keyClick(campos[2], Qt::Key_Down, m);
        EXPECT_TRUE(campos[2]->hasFocus()) << "modifier " << m;
    }
}

TEST_F(TecladoTest, EnterNeverReachesTheDialogsDefaultButton)
{
    CamposHabituales();
    Mostrar();
    bool aceptado = false;
    QObject::connect(ventana.get(), &QDialog::accepted, [&] { aceptado = true; });
    Enfocar(3);
    // Neither Shift+Return nor a plain Return on the list field reaches the dialog's accept.
    QTest::keyClick(campos[3], Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(campos[3], Qt::Key_Return);
    EXPECT_FALSE(aceptado);
    EXPECT_TRUE(ventana->isVisible());
}

TEST_F(TecladoTest, EscStillReachesTheWindowFromAnyField)
{
    CamposHabituales();
    Mostrar();
    Enfocar(3);
    // The list field swallows typed keys but passes Esc on to the dialog, which rejects and hides.
    QTest::keyClick(campos[3], Qt::Key_Escape);
    EXPECT_FALSE(ventana->isVisible()) << "a list field swallows typing, not the window's Esc";
    EXPECT_EQ(ventana->result(), QDialog::Rejected);
}

TEST_F(TecladoTest, F1CallsTheHelpHook)
{
    CamposHabituales();
    int ayudas = 0;
    teclado->MostrarAyuda = [&] { ++ayudas; };
    Mostrar();
    Enfocar(4);
    QTest::keyClick(campos[4], Qt::Key_F1);
    EXPECT_EQ(ayudas, 1);
    // Shift+F1 does not call the hook; only a plain F1 does.
    QTest::keyClick(campos[4], Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(ayudas, 1);
}

TEST_F(TecladoTest, TypingIsFilteredByTheFieldType)
{
    CamposHabituales();
    Mostrar();
    struct Caso {
        int campo;
        QString tecleado, inicial, resultado;
    };
    // Fields 1 (N09) and 5 (n09) keep only digits. Field 2 (D1102) takes one comma or point and
    // turns a lone point into "0,00"; its "-" toggles the sign of the text there, so "--" over
    // "12,50" ends as it began. Fields 6 (A05) and 7 (D0202) stop at five characters.
    const Caso casos[] = {
        {0, QStringLiteral("Año 1,5-x"), {}, QStringLiteral("Año 1,5-x")},
        {1, QStringLiteral("12a3,4.5-ñ"), {}, QStringLiteral("12345")},
        {5, QStringLiteral("0x7 "), {}, QStringLiteral("07")},
        {2, QStringLiteral("12.5"), {}, QStringLiteral("12.5")},
        {2, QStringLiteral("1a2b,3€"), {}, QStringLiteral("12,3")},
        {2, QStringLiteral("."), {}, QStringLiteral("0,00")},
        {2, QStringLiteral(".5"), {}, QStringLiteral("0,5")},
        {2, QStringLiteral("-"), {}, QStringLiteral("-")},
        {2, QStringLiteral("-"), QStringLiteral("12,50"), QStringLiteral("-12,50")},
        {2, QStringLiteral("--"), QStringLiteral("12,50"), QStringLiteral("12,50")},
        // A yes/no list field takes S and N (any case) as Sí and No; other keys leave it as it is.
        {3, QStringLiteral("S"), {}, QStringLiteral("Sí")},
        {3, QStringLiteral("s"), QStringLiteral("No"), QStringLiteral("Sí")},
        {3, QStringLiteral("N"), QStringLiteral("Sí"), QStringLiteral("No")},
        {3, QStringLiteral("n"), {}, QStringLiteral("No")},
        {3, QStringLiteral("Sí"), {}, QStringLiteral("Sí")},
        {3, QStringLiteral("No"), QStringLiteral("Sí"), QStringLiteral("No")},
        {3, QStringLiteral("x1-"), QStringLiteral("No"), QStringLiteral("No")},
        {4, QStringLiteral("15-03-2023"), {}, QStringLiteral("15-03-2023")},
        {6, QStringLiteral("abcdefg"), {}, QStringLiteral("abcde")},
        {7, QStringLiteral("123456"), {}, QStringLiteral("12345")},
    };
    for (const Caso& c : casos) {
        // Names the field and the typed text in any failure inside the loop.
        SCOPED_TRACE((QStringLiteral("field %1: ").arg(c.campo) + c.tecleado).toStdString());
        EXPECT_EQ(Escribir(c.campo, c.tecleado, c.inicial), c.resultado);
    }

    // A second comma moves the caret just after the one there is.
    Escribir(2, QStringLiteral("12,5"));
    // From caret 0 the comma jumps the caret to just after "12,", and the 7 goes in there: "12,5"
    // becomes "12,75".
    campos[2]->setCursorPosition(0);
    Teclear(campos[2], QStringLiteral(",7"));
    EXPECT_EQ(campos[2]->text(), QStringLiteral("12,75"));

    // Backspace and Delete still edit numbers; a list field takes no Backspace.
    Escribir(1, QStringLiteral("123"));
    QTest::keyClick(campos[1], Qt::Key_Backspace);
    EXPECT_EQ(campos[1]->text(), QStringLiteral("12"));
    Enfocar(3);
    campos[3]->setText(QStringLiteral("Sí"));
    // With the caret after "Sí", Backspace leaves the list field's text whole.
    campos[3]->end(false);
    QTest::keyClick(campos[3], Qt::Key_Backspace);
    EXPECT_EQ(campos[3]->text(), QStringLiteral("Sí"));

    // The typing limit counts the selection as room.
    Escribir(6, QStringLiteral("abcde"));
    // The five selected characters are replaced, so "xy" fits into a five-character field that was
    // full.
    campos[6]->selectAll();
    Teclear(campos[6], QStringLiteral("xy"));
    EXPECT_EQ(campos[6]->text(), QStringLiteral("xy"));
}

TEST_F(TecladoTest, PastedTextGoesThroughTheSameFilter)
{
    CamposHabituales();
    Mostrar();
    // A paste is filtered by the field type just as typing is: the N field keeps only the digits
    // of "1a2.3-4", giving "1234", and the A05 field keeps the first five characters.
    QApplication::clipboard()->setText(QStringLiteral("1a2.3-4"));
    Enfocar(1);
    QTest::keyClick(campos[1], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campos[1]->text(), QStringLiteral("1234"));
    QApplication::clipboard()->setText(QStringLiteral("abcdefgh"));
    Enfocar(6);
    QTest::keyClick(campos[6], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(campos[6]->text(), QStringLiteral("abcde"));

    // A yes/no list field reads a pasted text whole, as a typed yes/no; anything else leaves it.
    const struct {
        const char *pegado, *inicial, *texto;
    } siNo[] = {{"no", "Sí", "No"}, {" S ", "No", "Sí"}, {"sí", "", "Sí"}, {"Si no", "No", "No"}};
    for (const auto& c : siNo) {
        Enfocar(3);
        campos[3]->setText(QString::fromUtf8(c.inicial));
        QApplication::clipboard()->setText(QString::fromUtf8(c.pegado));
        QTest::keyClick(campos[3], Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(campos[3]->text(), QString::fromUtf8(c.texto)) << c.pegado;
    }
}

// One reading of an amount however it arrives: each text typed key by key over the selected
// "0,00" or at the caret after it, pasted there with Ctrl+V and pasted from the box's context menu
// gives the same stored number (or the same refusal): what the box held is never joined to it. "," is the decimal comma and "." the thousands point ("1.000" is a
// thousand) unless it cannot be one ("12.5"); the keypad's decimal key is the decimal comma.
TEST_F(TecladoTest, TypedAndPastedAmountsAreOneReading)
{
    CamposHabituales();
    // The buddy label gives the box the name Importe that the refusal messages use.
    auto* rotulo = new QLabel(QStringLiteral("&Importe:"), ventana.get());
    rotulo->setBuddy(campos[2]);
    Mostrar();
    // Dropping is off on the amount box because a drop would not go through the amount reading.
    EXPECT_FALSE(campos[2]->acceptDrops()) << "a drop would pass the amount rule by";
    // guardado is written with a decimal point because Currency::parse reads it. mensaje applies
    // only to pastes, since refused keys give no message.
    struct Caso {
        const char* texto;
        const char* guardado;  // nullptr: refused
        const char* mensaje;   // the paste's refusal ("" none: the keys refuse without a word)
    };
    const Caso casos[] = {
        {"1.000", "1000", nullptr},
        {"12.500", "12500", nullptr},
        {"100.000", "100000", nullptr},
        {"12.5", "12.5", nullptr},
        {"12.50", "12.5", nullptr},
        {"7,5", "7.5", nullptr},
        {",5", "0.5", nullptr},
        {"1.234.567", "1234567", nullptr},
        {"1.000.000", "1000000", nullptr},
        {"1.000,50", "1000.5", nullptr},
        {"1,234.56", "1234.56", nullptr},
        {"1.234,56 \xe2\x82\xac", "1234.56", nullptr},
        {"-5", "-5", nullptr},
        {"- 5", "-5", nullptr},
        {"--5", "5", nullptr},
        {"-", "0", nullptr},
        // A zero the user typed stays: only the box's own zero is typed over.
        {"0,005", "0.005", nullptr},
        {"0,001", "0.001", nullptr},
        {"-0,005", "-0.005", nullptr},
        {"0,00005", "0", nullptr},
        {"04.002", "4.002", nullptr},
        {"999999999999999", nullptr, "El importe «999999999999999» no cabe en el campo Importe."},
    };
    // Reads the box as it would be stored. Any state other than Escribir means the text gives no
    // value to write, and the lambda returns nullopt for it.
    const auto guardado = [&]() -> std::optional<Currency> {
        const ValorRegistro v = RutinasMnt::TextoACampo(campos[2]);
        if (v.estado != ValorRegistro::Estado::Escribir)
            return std::nullopt;
        return v.valor.toCurrency();
    };
    // The box as given, "0,00": selected (entered with Tab or a click), or with the caret at its
    // end (clicked again, not selected).
    const auto sobreCero = [&](bool enCursor = false) {
        Enfocar(2);
        campos[2]->setText(QStringLiteral("0,00"));
        if (enCursor)
            campos[2]->end(false);
        else
            campos[2]->selectAll();
    };
    // The context menu's "Pegar".
    const auto pegarDelMenu = [&] {
        // A keyboard context-menu event opens the box's menu. The menu is found among the visible
        // top-level widgets by its name MenuCampo and its edit-paste action is triggered. It is
        // then deleted so the next call finds only the new menu.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), campos[2]->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(campos[2], &menu);
        QMenu* m = nullptr;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (v->objectName() == QLatin1String("MenuCampo") && v->isVisible())
                m = qobject_cast<QMenu*>(v);
        ASSERT_TRUE(m);
        QAction* pegar = nullptr;
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String("edit-paste"))
                pegar = a;
        ASSERT_TRUE(pegar);
        pegar->trigger();
        delete m;
    };
    for (const Caso& c : casos) {
        // Each amount is entered six times: typed, pasted with Ctrl+V and pasted from the menu,
        // each over the selected zero and after it.
        for (const bool enCursor : {false, true}) {
            const QString texto = QString::fromUtf8(c.texto);
            SCOPED_TRACE((texto + (enCursor ? QStringLiteral(" at the caret") : QStringLiteral(" over the selection")))
                             .toStdString());
            const std::optional<Currency> esperado =
                c.guardado ? Currency::parse(QString::fromLatin1(c.guardado)) : std::nullopt;

            sobreCero(enCursor);
            Teclear(campos[2], texto);
            // A refused amount is checked by length: keys beyond the box's room are dropped
            // without a message, so the box holds fewer characters than were typed.
            if (c.guardado)
                EXPECT_EQ(guardado(), esperado) << "typed, the box holding " << campos[2]->text().toStdString();
            else
                EXPECT_LT(campos[2]->text().size(), texto.size()) << "typed past the box's room";

            sobreCero(enCursor);
            QApplication::clipboard()->setText(texto);
            // The refusal is expected before the key click because the message appears while the
            // paste is handled.
            if (c.mensaje)
                prompter().expect(QString::fromUtf8(c.mensaje));
            QTest::keyClick(campos[2], Qt::Key_V, Qt::ControlModifier);
            // A refused paste compares equal to a default Currency, since the box keeps its zero.
            EXPECT_EQ(guardado(), c.guardado ? esperado : std::optional<Currency>(Currency())) << "pasted";

            // The context menu's "Pegar" pastes by the same rule.
            sobreCero(enCursor);
            if (c.mensaje)
                prompter().expect(QString::fromUtf8(c.mensaje));
            pegarDelMenu();
            EXPECT_EQ(guardado(), c.guardado ? esperado : std::optional<Currency>(Currency())) << "pasted from the menu";
            // allAnswered confirms that each expected message was actually shown.
            EXPECT_TRUE(prompter().allAnswered());
        }
    }

    // At a caret elsewhere: keys go in where they are typed; a paste replaces a box's zero wherever
    // the caret is, and goes in at the caret of a box holding a number, the whole text read; a
    // leading 0 never heads a group of thousands.
    const struct {
        const char* inicial;
        int cursor;
        const char* texto;
        const char* tecleado;  // the box's text after typing (nullptr: not typed)
        const char* pegado;    // stored after pasting (nullptr: refused, the box kept as it was)
        const char* mensaje;
    } enCursor[] = {
        {"0,00", 2, "5", "0,500", "5", nullptr},
        {"0", 1, "1.000", "1.000", "1000", nullptr},
        {"-0,00", 5, "5", "-5", "-5", nullptr},
        {"7", 1, "5", "75", "75", nullptr},
        {"", 0, "0,001.000", nullptr, nullptr, "El texto «0,001.000» no es un importe válido para el campo Importe."},
    };
    for (const auto& c : enCursor) {
        SCOPED_TRACE(std::string(c.texto) + " at " + std::to_string(c.cursor) + " of '" + c.inicial + "'");
        // For each way of entering, the field is focused and then given its text, and the caret is
        // placed afterwards, because setting the text moves the caret to the end.
        const auto situar = [&] {
            Enfocar(2);
            campos[2]->setText(QString::fromUtf8(c.inicial));
            campos[2]->setCursorPosition(c.cursor);
        };
        if (c.tecleado) {
            situar();
            Teclear(campos[2], QString::fromUtf8(c.texto));
            EXPECT_EQ(campos[2]->text(), QString::fromUtf8(c.tecleado));
        }
        for (const bool menu : {false, true}) {
            situar();
            QApplication::clipboard()->setText(QString::fromUtf8(c.texto));
            if (c.mensaje)
                prompter().expect(QString::fromUtf8(c.mensaje));
            if (menu)
                pegarDelMenu();
            else
                QTest::keyClick(campos[2], Qt::Key_V, Qt::ControlModifier);
            // A refused paste leaves the box's text exactly as it was set.
            if (c.pegado)
                EXPECT_EQ(guardado(), Currency::parse(QString::fromLatin1(c.pegado)));
            else
                EXPECT_EQ(campos[2]->text(), QString::fromUtf8(c.inicial));
            EXPECT_TRUE(prompter().allAnswered());
        }
    }

    // Leaving the box shows the number read; the keypad's decimal key is the decimal comma.
    sobreCero();
    Teclear(campos[2], QStringLiteral("1.000"));
    // FormatearCampo with true turns "1.000" into its display form, with the thousands point and
    // two decimals.
    RutinasMnt::FormatearCampo(campos[2], true);
    EXPECT_EQ(campos[2]->text(), QStringLiteral("1.000,00"));
    sobreCero();
    QTest::keyClick(campos[2], '1');
    // The keypad's point key types a comma; pressed again when a comma is already there, it is
    // refused.
    QTest::keyClick(campos[2], Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(campos[2], '5');
    EXPECT_EQ(campos[2]->text(), QStringLiteral("1,5"));
    QTest::keyClick(campos[2], Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(campos[2]->text(), QStringLiteral("1,5"));
}

// Keys that could never make a number are refused, so that digits never land among decimals
// typed before; "-" makes the digits typed after it negative, over a selected text too.
TEST_F(TecladoTest, AmountKeysKeepOutWhatIsNoNumber)
{
    CamposHabituales();
    Mostrar();
    struct Caso {
        const char* tecleado;
        const char* inicial;
        bool seleccionado;
        const char* texto;
    };
    // ",75" over a selected "12,50" gives "0,75". A second comma, or a point after the decimal
    // comma, is dropped, so "12,5,7" and "12,5.7" both give "12,57". In "1.000.0000" the last key
    // is refused, leaving "1.000.000".
    const Caso casos[] = {
        {"-5", "0,00", true, "-5"},
        {"-1.000,5", "", false, "-1.000,5"},
        {",75", "12,50", true, "0,75"},
        {"-", "12,50", true, "-12,50"},
        {"--", "12,50", true, "12,50"},
        {"12,5,7", "", false, "12,57"},
        {"12,5.7", "", false, "12,57"},
        {"1.000.0000", "", false, "1.000.000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + " over '" + c.inicial + (c.seleccionado ? "' selected" : "'"));
        Enfocar(2);
        campos[2]->setText(QString::fromLatin1(c.inicial));
        if (c.seleccionado)
            campos[2]->selectAll();
        Teclear(campos[2], QString::fromLatin1(c.tecleado));
        EXPECT_EQ(campos[2]->text(), QString::fromLatin1(c.texto));
    }
}

// Pasted text is read whole by the same rule: a number goes in as the number it is, anything else
// is refused with a message naming the box, which keeps its text.
TEST_F(TecladoTest, PastedAmountsAreReadWholeOrRefused)
{
    CamposHabituales();
    auto* rotulo = new QLabel(QStringLiteral("&Importe:"), ventana.get());
    rotulo->setBuddy(campos[2]);
    Mostrar();
    struct Caso {
        const char* pegado;
        const char* texto;    // nullptr: refused
        const char* mensaje;  // the message of a refusal
    };
    // Every case pastes over a selected "3". An accepted amount goes in without thousands points
    // and with a decimal comma: "1.000,50" gives "1000,5".
    const Caso casos[] = {
        {"1.000,50", "1000,5", nullptr},
        {"12.5", "12,5", nullptr},
        {" 1.234,50 \xe2\x82\xac", "1234,5", nullptr},
        {"-7,25", "-7,25", nullptr},
        {"1a2.3-4", nullptr, "El texto «1a2.3-4» no es un importe válido para el campo Importe."},
        {"12,5a", nullptr, "El texto «12,5a» no es un importe válido para el campo Importe."},
        {"1.2.3", nullptr, "El texto «1.2.3» no es un importe válido para el campo Importe."},
        {"1234567890123,5", nullptr, "El importe «1234567890123,5» no cabe en el campo Importe."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pegado);
        Enfocar(2);
        campos[2]->setText(QStringLiteral("3"));
        campos[2]->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(c.pegado));
        if (c.mensaje)
            prompter().expect(QString::fromUtf8(c.mensaje));
        QTest::keyClick(campos[2], Qt::Key_V, Qt::ControlModifier);
        // A refused paste leaves the "3" in place.
        EXPECT_EQ(campos[2]->text(), c.texto ? QString::fromUtf8(c.texto) : QStringLiteral("3"));
        EXPECT_TRUE(prompter().allAnswered());
    }
}

TEST_F(TecladoTest, FiltrarTeclaByTypeLetter)
{
    // Keys: digit, letter, comma, point, minus, Backspace, Enter. "c" = comes back changed.
    const QChar teclas[] = {QLatin1Char('5'), QLatin1Char('x'), QLatin1Char(','),
                            QLatin1Char('.'), QLatin1Char('-'), QChar(8), QChar(13)};
    struct Caso {
        char tipo;
        const char* pasan;  // per key: 'y' passes unchanged, 'n' swallowed, 'c' becomes ","
    };
    // Enter passes for no type and L passes no key at all. D and S take digits, comma, point and
    // Backspace but swallow minus here; N and n take only digits and Backspace.
    const Caso casos[] = {
        {'A', "yyyyyyn"}, {'F', "yyyyyyn"}, {'M', "yyyyyyn"}, {'N', "ynnnnyn"},
        {'n', "ynnnnyn"}, {'D', "ynyynyn"}, {'S', "ynyynyn"}, {'L', "nnnnnnn"},
        {'X', "yyyyyyn"},
    };
    for (const Caso& c : casos) {
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(std::string(1, c.tipo) + " key " + std::to_string(k));
            // Each key is filtered on a fresh "12" field, so no earlier key affects the result.
            QLineEdit campo(QStringLiteral("12"));
            const QChar r = RutinasGen::FiltrarTecla(&campo, teclas[k], QLatin1Char(c.tipo));
            switch (c.pasan[k]) {
            case 'y': EXPECT_EQ(r, teclas[k]); break;
            case 'n': EXPECT_TRUE(r.isNull()); break;
            case 'c': EXPECT_EQ(r, QLatin1Char(',')); break;
            }
        }
    }
    // The letter comes from the Tag when none is given.
    QLineEdit campo;
    // With no letter given, the type letter comes from the field's Tag property: "N09  @" makes it
    // N, so "x" is swallowed, while an explicit 'A' takes precedence.
    campo.setProperty("Tag", QStringLiteral("N09  @"));
    EXPECT_TRUE(RutinasGen::FiltrarTecla(&campo, QLatin1Char('x')).isNull());
    EXPECT_EQ(RutinasGen::FiltrarTecla(&campo, QLatin1Char('x'), QLatin1Char('A')), QLatin1Char('x'));
}

TEST(TeclasSinLlamador, DecimalAndSignedIntegerFilters)
{
    // The number of decimal zeros comes from the D type: D1102 gives two and D1104 four, while a
    // text type gives none.
    EXPECT_EQ(RutinasGen::CerosDecimales(QStringLiteral("D1102")), QStringLiteral("00"));
    EXPECT_EQ(RutinasGen::CerosDecimales(QStringLiteral("D1104@")), QStringLiteral("0000"));
    EXPECT_EQ(RutinasGen::CerosDecimales(QStringLiteral("A10  @")), QString());

    // A comma passes only when the text has none yet; an empty text refuses it, and a point is
    // refused. Control keys such as Esc (27) pass unchanged.
    EXPECT_EQ(RutinasGen::SoloDecimales(QStringLiteral("12"), QLatin1Char(',')), QLatin1Char(','));
    EXPECT_TRUE(RutinasGen::SoloDecimales(QStringLiteral("1,2"), QLatin1Char(',')).isNull());
    EXPECT_TRUE(RutinasGen::SoloDecimales(QString(), QLatin1Char(',')).isNull());
    EXPECT_TRUE(RutinasGen::SoloDecimales(QStringLiteral("1"), QLatin1Char('.')).isNull());
    EXPECT_EQ(RutinasGen::SoloDecimales(QStringLiteral("1"), QChar(27)), QChar(27));

    QLineEdit t(QStringLiteral("12"));
    t.setCursorPosition(2);
    // "-" on "12" passes and moves the caret to 0, so the sign is typed in front.
    EXPECT_EQ(RutinasGen::TeclaEnteroSigno(&t, QLatin1Char('-')), QLatin1Char('-'));
    EXPECT_EQ(t.cursorPosition(), 0) << "the sign is typed in front";
    t.setText(QStringLiteral("-1-2"));
    // A "-" on "-1-2" is swallowed and strips every minus, leaving "12".
    EXPECT_TRUE(RutinasGen::TeclaEnteroSigno(&t, QLatin1Char('-')).isNull());
    EXPECT_EQ(t.text(), QStringLiteral("12"));
    t.setText(QString());
    // On an empty text both "-" and "," are refused. "," is taken once there is a digit; a letter
    // never is.
    EXPECT_TRUE(RutinasGen::TeclaEnteroSigno(&t, QLatin1Char('-')).isNull());
    EXPECT_TRUE(RutinasGen::TeclaEnteroSigno(&t, QLatin1Char(',')).isNull());
    t.setText(QStringLiteral("3"));
    EXPECT_EQ(RutinasGen::TeclaEnteroSigno(&t, QLatin1Char(',')), QLatin1Char(','));
    EXPECT_TRUE(RutinasGen::TeclaEnteroSigno(&t, QLatin1Char('a')).isNull());
}

TEST_F(TecladoTest, EntrySelectsTheTextOutsideMaintenanceWindows)
{
    CamposHabituales();
    campos[1]->setText(QStringLiteral("1234"));
    Mostrar();
    // Showing the window puts the focus on the first field.
    EXPECT_TRUE(campos[0]->hasFocus()) << "the first field gets the focus when the window shows";
    Enfocar(1);
    // Outside maintenance mode, entering a field selects its whole text as it stands.
    EXPECT_EQ(campos[1]->selectedText(), QStringLiteral("1234"));
    EXPECT_TRUE(marco->isHidden()) << "no frame unless asked";
}

TEST_F(TecladoTest, MaintenanceFieldsFormatFrameAndMarkChanges)
{
    OpcionesCampo op;
    op.mantenimiento = true;
    op.marco = true;
    CamposHabituales(op);
    std::vector<int> ayudas, listas;
    teclado->AyudaCampo = [&](int i) { ayudas.push_back(i); };
    teclado->PresentarLista = [&](int i) { listas.push_back(i); };
    Mostrar();
    EXPECT_EQ(ayudas, std::vector<int>{0}) << "the first field entered as the window shows";
    ayudas.clear();
    listas.clear();
    // Currency::fromRaw(12345000) shows as 1.234,50, so the raw value carries four decimal places.
    RutinasMnt::CampoATexto(campos[2], DbValue(Currency::fromRaw(12345000)));
    EXPECT_EQ(campos[2]->text(), QStringLiteral("1.234,50"));

    Enfocar(2);
    // Entering switches the text to editing form without the thousands point and selects it. It
    // also calls the help and list hooks with index 2, records UltimoCampo and ValorEntrada, and
    // frames the field one pixel wider on each side.
    EXPECT_EQ(campos[2]->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(campos[2]->selectedText(), QStringLiteral("1234,50"));
    EXPECT_EQ(ayudas, std::vector<int>{2});
    EXPECT_EQ(listas, std::vector<int>{2});
    EXPECT_EQ(teclado->UltimoCampo, QStringLiteral("2"));
    EXPECT_EQ(teclado->ValorEntrada, QStringLiteral("1234,50"));
    EXPECT_TRUE(marco->isVisible());
    EXPECT_EQ(marco->geometry(), campos[2]->geometry().adjusted(-1, -1, 1, 1));

    // Leaving unchanged: display form, no mark, no frame.
    QTest::keyClick(campos[2], Qt::Key_Return);
    EXPECT_EQ(campos[2]->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(teclado->Modificado, QString());
    EXPECT_TRUE(campos[3]->hasFocus());
    EXPECT_EQ(marco->geometry(), campos[3]->geometry().adjusted(-1, -1, 1, 1));

    // A real change marks the record; the entry value is no longer recorded after that.
    Enfocar(0);
    // Field 0 is changed and then left, and the change sets Modificado to "*". Field 6's text is
    // set before it is entered, and once the record is marked, that entry records no ValorEntrada.
    Teclear(campos[0], QStringLiteral("Nuevo"));
    campos[6]->setText(QStringLiteral("zz"));
    Enfocar(6);
    EXPECT_EQ(teclado->Modificado, QStringLiteral("*"));
    EXPECT_EQ(teclado->ValorEntrada, QString()) << "recorded on entry to field 0 only";
    EXPECT_EQ(teclado->UltimoCampo, QStringLiteral("6"));

    // Switching to another window and back is not leaving the field.
    teclado->Modificado.clear();
    // The mark and the entry value are reset by hand so that the window-switch check starts clean.
    teclado->ValorEntrada = campos[6]->text();
    Enfocar(2);
    EXPECT_EQ(teclado->Modificado, QString());
    Teclear(campos[2], QStringLiteral("5"));
    // A focus-out and focus-in with ActiveWindowFocusReason leaves "5" unformatted and the record
    // unmarked; only the real move to field 6 afterwards formats it as "5,00" and marks the
    // change.
    QFocusEvent fuera(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(campos[2], &fuera);
    QFocusEvent dentro(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(campos[2], &dentro);
    EXPECT_EQ(campos[2]->text(), QStringLiteral("5"));
    EXPECT_EQ(teclado->Modificado, QString());
    marco->hide();
    campos[6]->setFocus();
    EXPECT_EQ(teclado->Modificado, QStringLiteral("*"));
    EXPECT_EQ(campos[2]->text(), QStringLiteral("5,00"));
}

TEST_F(TecladoTest, TheRemittanceWindowKeepsItsHelpLineAndState)
{
    // In the window LimitesRemesa, entering a field calls no help hook and records no UltimoCampo,
    // and the text stays "0" in editing form.
    ventana->setObjectName(QStringLiteral("LimitesRemesa"));
    OpcionesCampo op;
    op.mantenimiento = true;
    CamposHabituales(op);
    int ayudas = 0;
    teclado->AyudaCampo = [&](int) { ++ayudas; };
    Mostrar();
    Enfocar(1);
    EXPECT_EQ(ayudas, 0);
    EXPECT_EQ(teclado->UltimoCampo, QString());
    EXPECT_EQ(campos[1]->text(), QStringLiteral("0")) << "still formatted for editing";
}

TEST_F(TecladoTest, MaintenanceKeysDownIntoTheListF4AndEsc)
{
    OpcionesCampo op;
    op.mantenimiento = true;
    CamposHabituales(op);
    bool listaVisible = false;
    int entradasLista = 0;
    teclado->ListaVisible = [&] { return listaVisible; };
    teclado->EntrarEnLista = [&] { ++entradasLista; };
    Mostrar();

    Enfocar(3);
    // While ListaVisible returns true, Down calls EntrarEnLista and keeps the focus; when it
    // returns false, Down moves to the next field.
    listaVisible = true;
    QTest::keyClick(campos[3], Qt::Key_Down);
    EXPECT_EQ(entradasLista, 1);
    EXPECT_TRUE(campos[3]->hasFocus());
    listaVisible = false;
    QTest::keyClick(campos[3], Qt::Key_Down);
    EXPECT_TRUE(campos[4]->hasFocus());

    // Esc asks to save first; staying keeps the window, leaving closes it. Shift+Esc does nothing.
    bool quedarse = true;
    int preguntas = 0;
    // GrabarAntesDeSalir is asked on each plain Esc. True keeps the window open and false lets Esc
    // close it; Shift+Esc does not ask.
    teclado->GrabarAntesDeSalir = [&] {
        ++preguntas;
        return quedarse;
    };
    QTest::keyClick(campos[4], Qt::Key_Escape);
    EXPECT_EQ(preguntas, 1);
    EXPECT_TRUE(ventana->isVisible());
    QTest::keyClick(campos[4], Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(preguntas, 1);
    EXPECT_TRUE(ventana->isVisible());
    quedarse = false;
    QTest::keyClick(campos[4], Qt::Key_Escape);
    EXPECT_EQ(preguntas, 2);
    EXPECT_FALSE(ventana->isVisible());
}

TEST_F(TecladoTest, F4OpensTheCalculatorOnNumberFieldsOnly)
{
    OpcionesCampo op;
    op.mantenimiento = true;
    CamposHabituales(op);
    QStringList recibidos;
    QColor fondoDurante;
    QVariant resultado;
    // The hook records the value it receives and the field's background during the call (field 1
    // on the first call, field 2 on later ones), and it sets app().ValorRetorno as the
    // calculator's result.
    teclado->MostrarCalculadora = [&](const QString& valor) {
        recibidos << valor;
        fondoDurante = ColorFondoDe(teclado->Cmp(recibidos.size() == 1 ? 1 : 2));
        app().ValorRetorno = resultado;
    };
    Mostrar();

    // An integer field refuses a negative result.
    Enfocar(1);
    campos[1]->setText(QStringLiteral("12"));
    resultado = QStringLiteral("-5");
    // A negative result in integer field 1 brings up this message and leaves "12". The field has
    // the highlight colour during the call and its normal background afterwards.
    prompter().expect(QStringLiteral("Este campo no acepta números negativos."), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    QTest::keyClick(campos[1], Qt::Key_F4);
    EXPECT_EQ(recibidos, QStringList{QStringLiteral("12")});
    EXPECT_EQ(fondoDurante, app().ColorResalte);
    EXPECT_EQ(ColorFondoDe(campos[1]), app().ColorFondo);
    EXPECT_EQ(campos[1]->text(), QStringLiteral("12"));

    // An amount takes it; a text that is not a number starts the calculator at 0.
    Enfocar(2);
    campos[2]->setText(QStringLiteral("abc"));
    // The field's text "abc" starts the calculator at "0", and the result -5.25 is written as
    // "-5,25".
    resultado = -5.25;
    QTest::keyClick(campos[2], Qt::Key_F4);
    EXPECT_EQ(recibidos.last(), QStringLiteral("0"));
    EXPECT_EQ(campos[2]->text(), QStringLiteral("-5,25"));

    // Cancelled: unchanged.
    resultado = QStringLiteral("*");
    QTest::keyClick(campos[2], Qt::Key_F4);
    EXPECT_EQ(campos[2]->text(), QStringLiteral("-5,25"));

    // It starts from the number the box's text stands for: "12.5" is twelve and a half.
    campos[2]->setText(QStringLiteral("12.5"));
    // The text "12.5" is passed to the calculator as "12,5".
    QTest::keyClick(campos[2], Qt::Key_F4);
    EXPECT_EQ(recibidos.last(), QStringLiteral("12,5"));

    // A date or text field: no calculator.
    const auto antes = recibidos.size();
    Enfocar(4);
    QTest::keyClick(campos[4], Qt::Key_F4);
    Enfocar(0);
    QTest::keyClick(campos[0], Qt::Key_F4);
    EXPECT_EQ(recibidos.size(), antes);
}

TEST_F(TecladoTest, DisplayOnlyFieldsArePassedOverBothWays)
{
    ventana->setObjectName(QStringLiteral("GeneracionFac"));
    // In the window GeneracionFac the fields are installed at indexes 11 to 17, held in campos[0]
    // to campos[6].
    for (int i = 11; i <= 17; ++i)
        teclado->Instalar(Campo(i - 11, QStringLiteral("A10  ")), i);
    Mostrar();
    Enfocar(0);
    // Each skip is posted, as the focus is still arriving when the field decides to pass it on.
    QTest::keyClick(campos[0], Qt::Key_Return);
    // The skip is posted, so qWaitFor gives the focus up to a second to arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return campos[6]->hasFocus(); }, 1000))
        << "from 11 over 12-16 to 17";
    QTest::keyClick(campos[6], Qt::Key_Up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return campos[0]->hasFocus(); }, 1000))
        << "from 17 back over 16-12 to 11";

    struct Caso {
        const char* ventana;
        int indice;
        bool salta;
    };
    // GeneracionFac skips 12 to 16 but not 11 or 17; TraspasoQoxMaz skips 1 and 4 but not 2; any
    // other window name skips none.
    const Caso casos[] = {{"GeneracionFac", 11, false}, {"GeneracionFac", 12, true},
                          {"GeneracionFac", 16, true},  {"GeneracionFac", 17, false},
                          {"TraspasoQoxMaz", 1, true},  {"TraspasoQoxMaz", 4, true},
                          {"TraspasoQoxMaz", 2, false}, {"Otra", 12, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(RutinasGen::SaltoAutomatico(QString::fromUtf8(c.ventana), c.indice), c.salta)
            << c.ventana << " " << c.indice;
}

TEST(Rueda, WheelOverTheBrowseGridMovesTheData)
{
    QTableView grid;
    QStandardItemModel modelo(50, 2);
    grid.setModel(&modelo);
    grid.setObjectName(QStringLiteral("DbGrid"));
    QStringList movimientos;
    // EngancharRueda hooks a grid named DbGrid, returns true, and passes each move to the
    // callback.
    ASSERT_TRUE(RutinasGen::EngancharRueda(&grid, [&](const QString& m) { movimientos << m; }));

    auto girar = [&](int delta) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid.viewport(), &e);
    };
    // One notch toward the user (-120) gives SIG and one away (120) gives ANT.
    girar(-120);
    girar(120);
    EXPECT_EQ(movimientos, (QStringList{QStringLiteral("SIG"), QStringLiteral("ANT")}));

    // After the grid is unhooked, the wheel no longer calls the callback.
    RutinasGen::DesengancharRueda(&grid);
    girar(-120);
    EXPECT_EQ(movimientos.size(), 2);

    QTableView otro;
    otro.setObjectName(QStringLiteral("Lista"));
    // A grid with any other name is not hooked, and the call returns false.
    EXPECT_FALSE(RutinasGen::EngancharRueda(&otro, [](const QString&) {}));
}
