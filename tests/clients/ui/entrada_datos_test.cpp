// The clients window offscreen on a fixture data folder, with scripted answers: moving over the
// clients of other programs, the remembered client, new codes, deletion across both databases,
// the account on saving, the notes, the shipping data, the remittance bank, the jump to a code,
// the summary, the sub-window loop and the main window's option and command line.

#include "clients/ui/notas.h"
#include "clients/ui/selec_un_codigo.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "tests/clients/ui/entrada_datos_fixture.h"
#include "foundation/ui/selectores.h"

#include "foundation/ui/rutinas_mnt.h"
#include "tests/support/ui/rotulos.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace entrada_datos;

namespace {

// The question asked on leaving with unsaved changes; the tests queue answers to it with
// prompter().expect.
const QString kGrabarAntes = QStringLiteral("¿ Grabar antes de Salir ?");
// Shown when the summary card option has no listings to open.
const QString kNoDisponible = QStringLiteral("La opción no está disponible en esta versión.");

// Adds key sending and reading the shown code to the clients window fixture.
class VentanaClientes : public EntradaDatosTest {
protected:
    // Sends the key to the focused widget, as a user's key press would go, falling back to the
    // window itself when nothing has the focus.
    void Tecla(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* destino = ventana->focusWidget() ? ventana->focusWidget() : ventana.get();
        QTest::keyClick(destino, static_cast<Qt::Key>(tecla), mods);
    }
    // The label that shows the code of the client on screen.
    QString Mostrado() const { return ventana->LbCodigo->text(); }
};

}  // namespace

// ---- Moving ------------------------------------------------------------------------------------

TEST_F(VentanaClientes, NextAndPreviousPassOverTheClientsOfOtherPrograms)
{
    // C01 to C10, zero-padded so they sort in order. Only C01 and C10 are marked 1 in Alta's
    // second field, so moving from one goes straight to the other.
    for (int i = 1; i <= 10; ++i)
        Alta({QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), i == 1 || i == 10 ? 1 : 0});
    Abrir();
    EXPECT_EQ(Mostrado(), QStringLiteral("C01"));
    // F7 moves to the next client and F6 to the previous one, skipping C02 to C09.
    Tecla(Qt::Key_F7);
    EXPECT_EQ(Mostrado(), QStringLiteral("C10"));
    Tecla(Qt::Key_F6);
    EXPECT_EQ(Mostrado(), QStringLiteral("C01"));
}

TEST_F(VentanaClientes, AtEitherEndTheTablesFirstOrLastClientIsShownWhateverItsProgram)
{
    // Codes in table order, with only C1 and F1 marked as clients of this program (apl3 1).
    for (const auto& [codigo, apl3] : {std::pair{"A0", 0}, {"B0", 0}, {"C1", 1}, {"D0", 0}, {"F1", 1}, {"G0", 0}})
        Alta({QString::fromLatin1(codigo), apl3});
    // Stores C1 as the remembered code, so the window opens on it and not on the table's first
    // row.
    Recordar(QStringLiteral("C1"));
    Abrir();
    EXPECT_EQ(Mostrado(), QStringLiteral("C1")) << "the remembered client";

    // F6 from C1 finds no earlier client of this program, so it shows the table's first row, A0.
    // F7 from A0 skips B0 to C1, and then skips D0 to F1. From F1 there is no later one, so F7
    // shows G0 and stays there. F5 and F8 go to the table's first and last rows whatever their
    // program.
    const std::pair<int, const char*> pasos[] = {
        {Qt::Key_F6, "A0"}, {Qt::Key_F7, "C1"}, {Qt::Key_F7, "F1"}, {Qt::Key_F7, "G0"},
        {Qt::Key_F7, "G0"}, {Qt::Key_F6, "F1"}, {Qt::Key_F5, "A0"}, {Qt::Key_F8, "G0"},
    };
    for (const auto& [tecla, esperado] : pasos) {
        Tecla(tecla);
        EXPECT_EQ(Mostrado(), QString::fromLatin1(esperado)) << "after F" << (tecla - Qt::Key_F1 + 1);
        // The surname field is checked after every move, so each move loads the whole record, not
        // just the code label.
        EXPECT_EQ(ventana->TextoCmp(2), QStringLiteral("Pérez"));
    }
    // ChInterviene[3] shows the shown client's apl3 flag, which is 0 for G0.
    EXPECT_EQ(ventana->ChInterviene[3]->isChecked(), false) << "G0 is not a client of this program";
}

TEST_F(VentanaClientes, TheShownClientIsRememberedForTheNextOpening)
{
    for (const char* c : {"C1", "C2", "C3"})
        Alta({QString::fromLatin1(c)});
    Recordar(QStringLiteral("C2"));
    Abrir();
    EXPECT_EQ(Mostrado(), QStringLiteral("C2"));
    // F7 from C2 shows C3; destroying the window then stores C3 as the remembered code.
    Tecla(Qt::Key_F7);
    Cerrar();
    EXPECT_EQ(Recordado(), QStringLiteral("C3"));

    // ZZ matches no client.
    Recordar(QStringLiteral("ZZ"));
    Abrir();
    EXPECT_EQ(Mostrado(), QStringLiteral("C1")) << "an unknown code opens on the first client";
}

TEST_F(VentanaClientes, AMoveFromAnIncompleteClientIsRefused)
{
    Alta({QStringLiteral("C1")});
    Alta({QStringLiteral("C2")});
    Abrir();
    // The NIF (field 1) and the first surname (field 2) are emptied, so the record fails two
    // checks at once.
    Escribir(1, QString());
    Escribir(2, QString());
    // Both missing fields are listed in one message, in field order, answered Ok under the
    // Validaciones title.
    prompter().expect(QStringLiteral("Verificar los siguientes datos:\n\n=> Se ha de informar el Nif.\n"
                                     "=> Se ha de informar el primer apellido.\n"),
                      MsgAnswer::Ok, QStringLiteral("Validaciones"));
    Tecla(Qt::Key_F7);
    EXPECT_EQ(Mostrado(), QStringLiteral("C1"));
    // The refused move saved nothing: the stored NIF is still the one Alta wrote.
    EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("Nif")).toString(), QStringLiteral("12345678Z"));
    // The focus goes to the NIF, the first field the message names.
    EXPECT_TRUE(Linea(1)->hasFocus());
}

// The refusal puts the focus on the first field it names: the first surname when only it is
// missing, wherever the user was, on a client shown or a new one, moving on, saving or leaving.
TEST_F(VentanaClientes, AMissingFirstSurnameTakesTheFocus)
{
    Alta({QStringLiteral("C1")});
    Alta({QStringLiteral("C2")});
    Abrir();
    const QString mensaje = QStringLiteral("Verificar los siguientes datos:\n\n=> Se ha de informar el primer apellido.\n");
    const struct {
        const char* caso;
        bool nuevo;
        int desde;  // the field the user is in
        int tecla;  // 0: the Salir option, answered "Sí" to saving
        Qt::KeyboardModifiers mods;
    } casos[] = {
        {"moving on from the surname", false, 2, Qt::Key_F7, Qt::NoModifier},
        {"moving on from the name", false, 4, Qt::Key_F7, Qt::NoModifier},
        {"saving from the name", false, 4, Qt::Key_G, Qt::ControlModifier},
        {"leaving from the name", false, 4, 0, Qt::NoModifier},
        {"saving a new client from the name", true, 4, Qt::Key_G, Qt::ControlModifier},
        {"leaving a new client from the name", true, 4, 0, Qt::NoModifier},
    };
    // New codes start at C3 after C1 and C2, and n grows per new client, because a code that
    // already exists is refused.
    int n = 3;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new client's NIF is stored blank, so it is typed here to leave the first surname as
        // the only missing field.
        if (c.nuevo) {
            Tecla(Qt::Key_N, Qt::ControlModifier);
            Teclear(Linea(0), QStringLiteral("C%1").arg(n++));
            Tecla(Qt::Key_Return);
            ASSERT_FALSE(ventana->PidiendoCodigo());
            ClicarYTeclear(Linea(1), QStringLiteral("12345678Z"));
        }
        // The surname is emptied each round. When the user starts in the name field (4), typing
        // "Ana" there moves the focus away from the surname before the refusal.
        Escribir(2, QString());
        if (c.desde != 2)
            ClicarYTeclear(Linea(c.desde), QStringLiteral("Ana"));
        // Salir first asks whether to save. "Sí" leads into the same validation, and the refusal
        // must keep the window open.
        if (c.tecla == 0) {
            prompter().expect(kGrabarAntes, MsgAnswer::Yes, QStringLiteral("Salir"));
            prompter().expect(mensaje, MsgAnswer::Ok, QStringLiteral("Validaciones"));
            ventana->LbOp_Click(0);
            ASSERT_TRUE(ventana->isVisible());
        } else {
            prompter().expect(mensaje, MsgAnswer::Ok, QStringLiteral("Validaciones"));
            Tecla(c.tecla, c.mods);
        }
        EXPECT_TRUE(prompter().allAnswered());
        // On failure the message names the widget that has the focus instead.
        EXPECT_TRUE(Linea(2)->hasFocus()) << (ventana->focusWidget() ? ventana->focusWidget()->objectName().toStdString() : "");
        // Mended, the client is stored.
        ClicarYTeclear(Linea(2), QStringLiteral("Ruiz"));
        // With the surname mended the save goes through with no question left unanswered, so the
        // next round starts from a valid client.
        Tecla(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(prompter().allAnswered());
    }
    // Leaving without saving still goes back to the NIF.
    Escribir(4, QStringLiteral("Eva"));
    // Cancel on the Salir question leaves the window open without saving the name.
    prompter().expect(kGrabarAntes, MsgAnswer::Cancel, QStringLiteral("Salir"));
    ventana->LbOp_Click(0);
    EXPECT_TRUE(Linea(1)->hasFocus());
}

// ---- New client --------------------------------------------------------------------------------

TEST_F(VentanaClientes, ANewCodeIsFilteredCheckedAndCreatedAtOnce)
{
    Alta({QStringLiteral("C1")});
    Abrir();
    // Ctrl+N switches the window into asking for a code.
    Tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(ventana->PidiendoCodigo());
    QLineEdit* codigo = Linea(0);
    EXPECT_TRUE(codigo->hasFocus());
    // While a code is asked for, the data fields and LbOp[3] and LbMov[3] are disabled. LbOp[0]
    // (Salir) stays enabled so the user can leave.
    EXPECT_FALSE(Linea(1)->isEnabled());
    EXPECT_FALSE(ventana->LbOp[3]->isEnabled());
    EXPECT_FALSE(ventana->LbMov[3]->isEnabled());
    EXPECT_TRUE(ventana->LbOp[0]->isEnabled());

    // An empty code beeps; a slash, a full stop or a blank is not typed.
    Tecla(Qt::Key_Return);
    // Enter on an empty code only beeps; the prompter counts the beep and shows no message.
    EXPECT_EQ(t->prompter->beeps, 1);
    // Typed blanks, slashes and full stops are dropped: " c/1." becomes "c1".
    Teclear(codigo, QStringLiteral(" c/1."));
    EXPECT_EQ(codigo->text(), QStringLiteral("c1"));
    // "c1" is refused as existing although the stored code is "C1", and the window keeps asking.
    prompter().expect(QStringLiteral("El código ya existe."), MsgAnswer::Ok, QStringLiteral("Información"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(ventana->PidiendoCodigo());

    // Pasted text goes through the same filter.
    QGuiApplication::clipboard()->setText(QStringLiteral("  N-2/ñ. "));
    codigo->selectAll();
    Tecla(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(codigo->text(), QStringLiteral("N-2ñ"));
    // Text set from code is filtered too, which here also strips both quote marks.
    codigo->setText(QStringLiteral("N-2ñ'\""));  // whatever the way in (drag and drop, menus)
    EXPECT_EQ(codigo->text(), QStringLiteral("N-2ñ"));
    // Enter on an accepted code creates the record at once.
    Tecla(Qt::Key_Return);

    const QString nuevo = QStringLiteral("N-2ñ");
    EXPECT_FALSE(ventana->PidiendoCodigo());
    EXPECT_EQ(Mostrado(), nuevo);
    EXPECT_TRUE(Linea(1)->isEnabled());
    EXPECT_TRUE(ventana->LbOp[3]->isEnabled());
    // A just-created client is stored already, so it is not marked modified and leaving asks
    // nothing.
    EXPECT_FALSE(ventana->Modificado());
    // The new record is a client of this program (Apl3 1, Apl1 0) with default initials CL and
    // every criterion No. Its NIF is a single blank, not empty, and its VAT percentage is set.
    EXPECT_TRUE(ventana->ChInterviene[3]->isChecked());
    EXPECT_EQ(CampoCliente(nuevo, QStringLiteral("Siglas")).toString(), QStringLiteral("CL"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(CampoCliente(nuevo, QStringLiteral("CodigoSeleccion%1").arg(i)).toString(), QStringLiteral("No"));
    EXPECT_EQ(CampoCliente(nuevo, QStringLiteral("Apl3")).toInt(), 1);
    EXPECT_EQ(CampoCliente(nuevo, QStringLiteral("Apl1")).toInt(), 0);
    EXPECT_EQ(CampoCliente(nuevo, QStringLiteral("Nif")).toString(), QStringLiteral(" "));
    EXPECT_FALSE(CampoCliente(nuevo, QStringLiteral("PorcentajeIVA")).isNull());
}

// A new client filled by clicks and typing stores exactly what was typed, also after the
// municipality picker: the focus comes back to the town, selected, and Enter moves on to the
// next field, selected.
TEST_F(VentanaClientes, ANewClientFilledByClicksStoresWhatWasTyped)
{
    Alta({QStringLiteral("C1")});
    Abrir();
    Tecla(Qt::Key_N, Qt::ControlModifier);
    Teclear(Linea(0), QStringLiteral("C2"));
    Tecla(Qt::Key_Return);
    ASSERT_FALSE(ventana->PidiendoCodigo());

    ClicarYTeclear(Linea(1), QStringLiteral("12345678Z"));
    ClicarYTeclear(Linea(2), QStringLiteral("Ruiz"));
    ClicarYTeclear(Linea(4), QStringLiteral("Ana"));
    // ClicarYTeclear replaces the default initials "CL" rather than appending to them.
    ClicarYTeclear(Linea(8), QStringLiteral("AV"));  // over "CL"
    // The picker goes through a modal window, so the focus leaves the clients window and must be
    // brought back. Its answer is code;town;province; separated by semicolons.
    Selectores::De(app()).Municipio = [this](const QString&, QWidget*) {
        PasarPorVentanaModal(ventana.get());
        return QStringLiteral("28005;Madrid;Madrid;");
    };
    ClicarYTeclear(Linea(15), QStringLiteral("madr"));
    // Ctrl+L on the town field opens the municipality picker with what has been typed so far.
    QTest::keyClick(Linea(15), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(ventana->focusWidget(), Linea(15));
    // The focus returns to the town with the picked name selected, so typing would replace it.
    EXPECT_EQ(Linea(15)->selectedText(), QStringLiteral("Madrid"));
    // The field must lie within ShCmp's geometry after the picker.
    EXPECT_TRUE(ventana->ShCmp->geometry().contains(Linea(15)->geometry()));
    // Enter moves on to the municipality code (16) with its text selected, so typing "28009"
    // replaces the picked 28005.
    Tecla(Qt::Key_Return);
    ASSERT_EQ(ventana->focusWidget(), Linea(16));
    EXPECT_EQ(Linea(16)->selectedText(), QStringLiteral("28005"));
    EXPECT_TRUE(ventana->ShCmp->geometry().contains(Linea(16)->geometry()));
    Teclear(Linea(16), QStringLiteral("28009"));
    Tecla(Qt::Key_G, Qt::ControlModifier);

    const QString c2 = QStringLiteral("C2");
    EXPECT_EQ(CampoCliente(c2, QStringLiteral("Nif")).toString(), QStringLiteral("12345678Z"));
    EXPECT_EQ(CampoCliente(c2, QStringLiteral("Apellido1")).toString(), QStringLiteral("Ruiz"));
    EXPECT_EQ(CampoCliente(c2, QStringLiteral("Nombre")).toString(), QStringLiteral("Ana"));
    EXPECT_EQ(CampoCliente(c2, QStringLiteral("Siglas")).toString(), QStringLiteral("AV"));
    EXPECT_EQ(CampoCliente(c2, QStringLiteral("Poblacion")).toString(), QStringLiteral("Madrid"));
    EXPECT_EQ(CampoCliente(c2, QStringLiteral("CodigoPoblacion")).toString(), QStringLiteral("28009"));
    // An empty second surname is stored as a single blank.
    EXPECT_EQ(CampoCliente(c2, QStringLiteral("Apellido2")).toString(), QStringLiteral(" "));
    // The title is built from the stored code, surname and name, including its two trailing
    // blanks.
    EXPECT_EQ(RutinasMnt::TituloCliente(*ventana), QStringLiteral("C2 - Ruiz, Ana  "));
}

TEST_F(VentanaClientes, EscOnTheCodeGoesBackAndSalirClosesWithoutAsking)
{
    Alta({QStringLiteral("C1")});
    Alta({QStringLiteral("C2")});
    Recordar(QStringLiteral("C2"));
    Abrir();
    Tecla(Qt::Key_N, Qt::ControlModifier);
    Teclear(Linea(0), QStringLiteral("X9"));
    // Esc while a code is asked for goes back to the client shown before, C2, and keeps the window
    // open.
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(ventana->PidiendoCodigo());
    EXPECT_EQ(Mostrado(), QStringLiteral("C2"));
    EXPECT_TRUE(ventana->isVisible());

    Tecla(Qt::Key_N, Qt::ControlModifier);
    Teclear(Linea(0), QStringLiteral("X9"));
    // Salir while a code is asked for closes at once, with no save question.
    ventana->LbOp_Click(0);
    EXPECT_FALSE(ventana->isVisible());
    // The first count is the client's own row: X9 was never created.
    EXPECT_EQ(Cuentas(QStringLiteral("X9"))[0], 0);
}

TEST_F(VentanaClientes, WithNoClientsTheWindowOffersToCreateOne)
{
    // With no clients the window asks at once on opening. "No" closes it before any client is
    // shown.
    prompter().expect(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), MsgAnswer::No,
                      QStringLiteral("Nuevo"));
    Abrir();
    EXPECT_FALSE(ventana->isVisible());

    // "Sí" puts the window straight into asking for a code.
    prompter().expect(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), MsgAnswer::Yes);
    Abrir();
    ASSERT_TRUE(ventana->PidiendoCodigo());
    Teclear(Linea(0), QStringLiteral("P1"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Mostrado(), QStringLiteral("P1"));
}

// ---- Deleting ----------------------------------------------------------------------------------

TEST_F(VentanaClientes, DeletingRemovesTheClientWithAllItsRowsAndMovesOn)
{
    // Filas's number becomes the invoice number named in the questions: A 1 for A1, A 3 for A2.
    // A1' shares A1 as a prefix and carries a quote, so deleting A1 must touch only A1's own rows.
    Alta({QStringLiteral("A1"), 1, 1});  // also used by the estimates program
    Alta({QStringLiteral("A1'"), 0});
    Alta({QStringLiteral("A2"), 1});
    Alta({QStringLiteral("A3"), 0});
    Filas(QStringLiteral("A1"), 1);
    Filas(QStringLiteral("A1'"), 2);
    Filas(QStringLiteral("A2"), 3);
    Recordar(QStringLiteral("A1"));
    Abrir();

    // Because A1 is used by another program, the question warns of that before naming the invoice.
    prompter().expect(QStringLiteral("Este código se utiliza en otras aplicaciones de Vro.\n"
                                     "Si se elimina el resto de aplicaciones ya no podrá utilizarlo.\n\n"
                                     "Este cliente tiene 1 factura emitida (A 1) que también se eliminará.\n\n"
                                     "¿Eliminar el registro?"),
                      MsgAnswer::No, QStringLiteral("Eliminar"));
    Tecla(Qt::Key_E, Qt::ControlModifier);
    // "No" deletes nothing: all six row counts of A1, across both databases, stay 1.
    EXPECT_EQ(Cuentas(QStringLiteral("A1")), std::vector<std::int64_t>(6, 1));

    prompter().expect(QStringLiteral("Este código se utiliza en otras aplicaciones de Vro."), MsgAnswer::Yes);
    Tecla(Qt::Key_E, Qt::ControlModifier);
    // "Sí" removes every row of A1 and none of A1' or A2.
    EXPECT_EQ(Cuentas(QStringLiteral("A1")), std::vector<std::int64_t>(6, 0));
    EXPECT_EQ(Cuentas(QStringLiteral("A1'")), std::vector<std::int64_t>(6, 1));
    EXPECT_EQ(Cuentas(QStringLiteral("A2")), std::vector<std::int64_t>(6, 1));
    // After the deletion the window moves to the next client of this program, skipping A1', which
    // is marked 0.
    EXPECT_EQ(Mostrado(), QStringLiteral("A2")) << "the next client of this program";

    // The last one: the move ends on the table's last client, of another program.
    prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::Yes);
    Tecla(Qt::Key_E, Qt::ControlModifier);
    // The question for A2 names its invoice, A 3, set up by Filas.
    EXPECT_EQ(t->prompter->shown().back().request.text,
              QStringLiteral("Este cliente tiene 1 factura emitida (A 3) que también se eliminará.\n\n"
                             "¿Eliminar el registro?"));
    EXPECT_EQ(Mostrado(), QStringLiteral("A3"));

    // Deleting A3 and then A1' empties the table. The window then says so and closes.
    for (int i = 0; i < 2; ++i)
        prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::Yes);
    prompter().expect(QStringLiteral("Se han eliminado todos los registros."), MsgAnswer::Ok, QStringLiteral("Información"));
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Tecla(Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(Gen().scalar(QStringLiteral("SELECT COUNT(*) FROM [Contribuyentes]")).toInt(), 0);
}

TEST_F(VentanaClientes, DeletingAClientWithInvoicesNamesThemAndDefaultsToNo)
{
    struct Caso {
        const char* codigo;
        std::vector<std::pair<const char*, int>> facturas;
        const char* pregunta;
        int porDefecto;  // 0 Sí, 1 No
        std::vector<int> pagadas = {};  // numbers of its invoices with a payment date
    };
    // The seven invoices are added from 7 down to 1, so the ascending list in the question comes
    // from sorting.
    std::vector<std::pair<const char*, int>> siete;
    for (int n = 7; n >= 1; --n)
        siete.push_back({"A", n});
    // With no invoices the plain question defaults to Sí; with any, it defaults to No. Invoices
    // are listed by channel and then by number as a number, so A 9 comes before A 11. Past five
    // invoices the rest are counted, as in "y 2 más". A payment date adds a sentence that counts
    // the paid ones, or says all of them.
    const Caso casos[] = {
        {"C0", {}, "¿Eliminar el registro?", 0},
        {"C1", {{"A", 10}},
         "Este cliente tiene 1 factura emitida (A 10) que también se eliminará.\n\n¿Eliminar el registro?", 1},
        {"C3", {{"B", 2}, {"A", 11}, {"A", 9}},
         "Este cliente tiene 3 facturas emitidas (A 9, A 11, B 2) que también se eliminarán.\n\n"
         "¿Eliminar el registro?", 1},
        {"C7", siete,
         "Este cliente tiene 7 facturas emitidas (A 1, A 2, A 3, A 4, A 5 y 2 más) que también se eliminarán.\n\n"
         "¿Eliminar el registro?", 1},
        // Charged or sent to the bank: the question says how many.
        {"P1", {{"A", 21}},
         "Este cliente tiene 1 factura emitida (A 21) que también se eliminará. Ya tiene fecha de pago: está "
         "cobrada o remesada al banco.\n\n¿Eliminar el registro?", 1, {21}},
        {"P2", {{"A", 23}, {"A", 22}, {"B", 22}},
         "Este cliente tiene 3 facturas emitidas (A 22, A 23, B 22) que también se eliminarán. 1 de ellas ya tiene "
         "fecha de pago: está cobrada o remesada al banco.\n\n¿Eliminar el registro?", 1, {22}},
        {"P3", {{"A", 24}, {"A", 25}, {"A", 26}},
         "Este cliente tiene 3 facturas emitidas (A 24, A 25, A 26) que también se eliminarán. 2 de ellas ya "
         "tienen fecha de pago: están cobradas o remesadas al banco.\n\n¿Eliminar el registro?", 1, {24, 26}},
        {"P4", {{"A", 27}, {"A", 28}},
         "Este cliente tiene 2 facturas emitidas (A 27, A 28) que también se eliminarán. Todas tienen ya fecha de "
         "pago: están cobradas o remesadas al banco.\n\n¿Eliminar el registro?", 1, {27, 28}},
    };
    for (const Caso& c : casos) {
        Alta({QString::fromLatin1(c.codigo)});
        for (const auto& [canal, numero] : c.facturas)
            Factura(QString::fromLatin1(c.codigo), QString::fromLatin1(canal), numero);
        // Only channel A invoices get the date, so in P2 only A 22 is paid, though B 22 has the
        // same number.
        for (int numero : c.pagadas)
            Fac().execute(QStringLiteral("UPDATE [Cabeceras] SET FechaPago = '2023-03-01' WHERE Codigo = ? AND "
                                         "CanalFactura = 'A' AND NumeroFactura = ?"),
                          {DbValue(QString::fromLatin1(c.codigo)), DbValue(numero)});
    }
    // Z9 is never deleted, so after each deletion the window still has a client to move to.
    Alta({QStringLiteral("Z9")});  // keeps the window open after the last deletion
    for (const Caso& c : casos) {
        const QString codigo = QString::fromLatin1(c.codigo);
        const std::int64_t n = std::int64_t(c.facturas.size());
        // Before deleting, a client has its own row, and two of the six counts hold one row per
        // invoice.
        const std::vector<std::int64_t> antes{1, 0, 0, n, n, 0};
        Recordar(codigo);
        Abrir();
        ASSERT_EQ(Mostrado(), codigo);

        // The text is left empty here and compared in full afterwards through UltimoMensaje.
        prompter().expect(QString(), MsgAnswer::No, QStringLiteral("Eliminar"));
        Tecla(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(UltimoMensaje().toStdString(), c.pregunta);
        // The default button of the question as shown: 0 is Sí and 1 is No.
        EXPECT_EQ(t->prompter->shown().back().request.defaultButton, c.porDefecto) << c.codigo;
        EXPECT_EQ(Cuentas(codigo), antes) << c.codigo << ": No deletes nothing";

        prompter().expect(QString(), MsgAnswer::Yes);
        Tecla(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(Cuentas(codigo), std::vector<std::int64_t>(6, 0)) << c.codigo << ": Sí deletes as before";
        // The window is destroyed after each case, so the next opening starts on the next
        // remembered code.
        Cerrar();
    }
}

TEST_F(VentanaClientes, AFailedDeletionIsUndoneInBothDatabasesAndClosesTheWindow)
{
    Alta({QStringLiteral("A1")});
    Filas(QStringLiteral("A1"), 1);
    Abrir();
    // The trigger makes the client's own row fail to delete in the Gen database, after the
    // deletion has started.
    Gen().execute(QStringLiteral("CREATE TRIGGER Falla BEFORE DELETE ON Contribuyentes "
                                 "BEGIN SELECT RAISE(ABORT, 'fallo provocado'); END"));
    prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::Yes);
    // The failure raises an error report, which this lets through without failing the test.
    prompter().allowErrorReports();
    Tecla(Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(ventana->isVisible());
    // All six counts are back to 1, so the rows already removed in the other database were
    // restored as well; the window closes.
    EXPECT_EQ(Cuentas(QStringLiteral("A1")), std::vector<std::int64_t>(6, 1));
}

// ---- Saving ------------------------------------------------------------------------------------

// The criteria are yes/no list fields: S and N (any case) typed there are Sí and No, kept by Tab or
// Enter and stored by Grabar; the list follows. A criterion that came in as "NO" shows as No.
TEST_F(VentanaClientes, TheCriteriaTakeSAndNAsTyped)
{
    Alta({QStringLiteral("C1")});
    // Criterion 1 arrives as "NO", in a spelling the list does not use.
    Gen().execute(QStringLiteral("UPDATE [Contribuyentes] SET CodigoSeleccion1='NO', CodigoSeleccion2='No', "
                                 "CodigoSeleccion3='Sí', CodigoSeleccion4='No', CodigoSeleccion5='Sí'"));
    Abrir();
    // It is shown as "No".
    EXPECT_EQ(Linea(26)->text(), QStringLiteral("No"));
    const struct {
        int campo;
        const char* tecla;
        Qt::Key salida;
        const char* guardado;
    } casos[] = {
        {27, "S", Qt::Key_Tab, "Sí"},
        {28, "n", Qt::Key_Return, "No"},
        {29, "s", Qt::Key_Tab, "Sí"},
        {30, "x", Qt::Key_Tab, "Sí"},  // any other key leaves the criterion as it was
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // The focus arrives by Tab, as a user would enter the field.
        Linea(c.campo)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Linea(c.campo)->hasFocus());
        Teclear(Linea(c.campo), QString::fromLatin1(c.tecla));
        EXPECT_EQ(Linea(c.campo)->text(), QString::fromUtf8(c.guardado));
        ASSERT_TRUE(ventana->LsCmp->isVisible());
        // The list of choices is shown with the item matching the field selected.
        EXPECT_EQ(ventana->LsCmp->currentItem()->text(), QString::fromUtf8(c.guardado));
        if (c.campo == 27)
            ComprobarRotulos(*ventana);
        // Tab or Enter keeps the value and leaves the field.
        Tecla(c.salida);
        EXPECT_FALSE(Linea(c.campo)->hasFocus());
    }
    Tecla(Qt::Key_G, Qt::ControlModifier);
    // Fields 26 to 30 are criteria 1 to 5. Criterion 1 is stored as "No"; 2 and 4 by "S" and "s"
    // as Sí; 3 by "n" as No. Criterion 5 keeps its Sí because "x" is ignored.
    const char* guardados[] = {"No", "Sí", "No", "Sí", "Sí"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("CodigoSeleccion%1").arg(i + 1)).toString(),
                  QString::fromUtf8(guardados[i]))
            << i + 1;
}

TEST_F(VentanaClientes, SavingCompletesTheSpanishAccountAndKeepsAForeignPrefix)
{
    struct Caso {
        const char* iban;
        const char* dc;
        const char* pregunta;  // the check-digit question
        const char* dcGuardado;
        const char* ibanGuardado;
        MsgAnswer respuesta = MsgAnswer::Yes;
        const char* aviso = nullptr;  // told after the answer
    };
    const char* kPregunta12 = "El dígito de control de la cuenta bancaria 12 no es correcto.\n¿Desea reemplazarlo por 45?";
    // Digits kept wrong give no IBAN, which would pass every check over the wrong account; the user
    // is told, and an IBAN the user typed is kept.
    const char* kSinIBAN = "El dígito de control de la cuenta bancaria 12 no es correcto: de una cuenta con los "
                           "dígitos erróneos no se puede calcular el IBAN.\nSi la cuenta es así, escriba su IBAN en la "
                           "casilla IBAN.";
    // An empty or bare "ES" or "ES00" prefix is replaced by the computed ES91, with DC 45. A wrong
    // DC 12 is offered 45, and "Sí" gives the same result. A foreign prefix such as PT50 is kept
    // and its digits go unchecked. "No" keeps 12: then an empty or bare ES prefix stays empty and
    // the user is told, while a typed ES07 is kept without a notice.
    const Caso casos[] = {
        {"", "", nullptr, "45", "ES91"},
        {"ES", "45", nullptr, "45", "ES91"},
        {"ES00", "45", nullptr, "45", "ES91"},
        {"", "12", kPregunta12, "45", "ES91"},
        {"PT50", "99", nullptr, "99", "PT50"},
        {"", "12", kPregunta12, "12", "", MsgAnswer::No, kSinIBAN},
        {"ES", "12", kPregunta12, "12", "", MsgAnswer::No, kSinIBAN},
        {"ES07", "12", kPregunta12, "12", "ES07", MsgAnswer::No},
    };
    Alta({QStringLiteral("C1")});
    Abrir();
    for (const Caso& c : casos) {
        // Fields 37, 21, 22, 23 and 24 hold the IBAN prefix, entity, office, control digits and
        // account number. They are set directly, so no field-leaving checks run before Ctrl+G.
        ventana->PonerTextoCmp(37, QString::fromLatin1(c.iban));
        ventana->PonerTextoCmp(21, QStringLiteral("2100"));
        ventana->PonerTextoCmp(22, QStringLiteral("0418"));
        ventana->PonerTextoCmp(23, QString::fromLatin1(c.dc));
        ventana->PonerTextoCmp(24, QStringLiteral("0200051332"));
        if (c.pregunta)
            prompter().expect(QString::fromUtf8(c.pregunta), c.respuesta);
        if (c.aviso)
            prompter().expect(QString::fromUtf8(c.aviso), MsgAnswer::Ok, QStringLiteral("Información"));
        Tecla(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(prompter().allAnswered()) << c.iban << "/" << c.dc;
        EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("BancoDC")).toString(),
                  QString::fromLatin1(c.dcGuardado)) << c.iban << "/" << c.dc;
        EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("BancoIBAN")).toString().trimmed(),
                  QString::fromLatin1(c.ibanGuardado)) << c.iban << "/" << c.dc;
        // The window's IBAN field shows what was stored.
        EXPECT_EQ(ventana->TextoCmp(37), QString::fromLatin1(c.ibanGuardado));
    }
}

// A client's Spanish account is stored whole or not at all: an entity, office or account number
// that is not 4, 4 and 10 digits is refused with a line naming it and no control digits are made
// up for it. A client without an account, a whole account and an account under a foreign prefix
// are stored as before.
TEST_F(VentanaClientes, AnAccountThatIsNotWholeIsRefusedWithoutMakingUpItsDigits)
{
    struct Caso {
        const char* iban;
        const char* entidad;
        const char* oficina;
        const char* dc;
        const char* cuenta;
        const char* linea;  // nullptr: saved as typed, with these digits
        int foco;
        const char* dcGuardado;
    };
    // A nine-digit or eight-digit number is refused on the account line, with the focus on field
    // 24. Control digits with no entity are refused on the entity line (focus 21). An entity with
    // no office is refused on the office line (focus 22). An account with every part empty, a
    // whole one (which gets 45), and short parts under PT50 are stored as typed.
    const Caso casos[] = {
        {"", "2100", "0418", "", "200051332", "=> El número de cuenta ha de tener 10 dígitos.", 24, nullptr},
        {"ES", "2100", "0418", "45", "02000513", "=> El número de cuenta ha de tener 10 dígitos.", 24, nullptr},
        {"", "", "", "45", "", "=> La entidad de la cuenta ha de tener 4 dígitos.", 21, nullptr},
        {"", "2100", "", "", "", "=> La oficina de la cuenta ha de tener 4 dígitos.", 22, nullptr},
        {"", "", "", "", "", nullptr, 0, ""},
        {"", "2100", "0418", "", "0200051332", nullptr, 0, "45"},
        {"PT50", "12", "34", "99", "5", nullptr, 0, "99"},
    };
    Alta({QStringLiteral("C1")});
    Abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.iban) + "/" + c.entidad + "-" + c.oficina + "-" + c.dc + "-" + c.cuenta);
        Escribir(37, QString::fromLatin1(c.iban));
        Escribir(21, QString::fromLatin1(c.entidad));
        Escribir(22, QString::fromLatin1(c.oficina));
        Escribir(23, QString::fromLatin1(c.dc));
        Escribir(24, QString::fromLatin1(c.cuenta));
        // Read before saving, so a refusal can be shown to leave the stored account untouched.
        const QString cuentaAntes = CampoCliente(QStringLiteral("C1"), QStringLiteral("BancoCuenta")).toString();
        if (c.linea)
            prompter().expect(QStringLiteral("Verificar los siguientes datos:\n\n") + QString::fromUtf8(c.linea)
                                  + QLatin1Char('\n'),
                              MsgAnswer::Ok, QStringLiteral("Validaciones"));
        Tecla(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(prompter().allAnswered());
        if (c.linea) {
            // A refused account keeps the control digits the user typed, empty or not.
            EXPECT_EQ(ventana->TextoCmp(23), QString::fromLatin1(c.dc)) << "no control digits made up";
            EXPECT_TRUE(Linea(c.foco)->hasFocus());
            EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("BancoCuenta")).toString(), cuentaAntes);
        } else {
            EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("BancoCuenta")).toString().trimmed(),
                      QString::fromLatin1(c.cuenta));
            EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("BancoDC")).toString().trimmed(),
                      QString::fromLatin1(c.dcGuardado));
        }
    }
}

TEST_F(VentanaClientes, TheSummaryCardSavesFirst)
{
    Alta({QStringLiteral("C1")});
    Abrir();
    // The name is changed before the option runs, so the stored name shows whether it saved first.
    Escribir(4, QStringLiteral("Ana"));
    // Without the listings in the program the option says so.
    prompter().expect(kNoDisponible);
    // With no card selector installed, the option still saves before saying it is unavailable.
    Tecla(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("Nombre")).toString(), QStringLiteral("Ana"));

    QStringList fichas;
    // The card is opened with the client's code and the name as "surnames, name", and with the
    // clients window as parent.
    Selectores::De(app()).FichaCliente = [&](const QString& codigo, const QString& nombre, QWidget* padre) {
        EXPECT_EQ(padre, static_cast<QWidget*>(ventana.get()));
        fichas << codigo + QLatin1Char('|') + nombre;
    };
    Escribir(2, QStringLiteral("García López"));
    Escribir(3, QString());  // no second surname: no stray blank before the comma
    Escribir(4, QStringLiteral("Eva"));
    Tecla(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("Nombre")).toString(), QStringLiteral("Eva"));
    ASSERT_EQ(fichas.size(), 1);
    // "García López" with no second surname gives "García López, Eva", with no blank before the
    // comma.
    EXPECT_EQ(fichas[0], QStringLiteral("C1|García López, Eva"));

    // An empty NIF makes the save fail, and the card must then not open.
    Escribir(1, QString());
    prompter().expect(QStringLiteral("=> Se ha de informar el Nif."));
    Tecla(Qt::Key_F, Qt::ControlModifier);  // no card when the save fails
    EXPECT_EQ(fichas.size(), 1);
}

// ---- Notes, shipping data, bank, jump ----------------------------------------------------------

TEST_F(VentanaClientes, AcceptedNotesAreSavedWhenLeavingWithSalir)
{
    Alta({QStringLiteral("C1")});
    Abrir();
    QString titulo;
    // The notes dialog is accepted with new text and reports 1.
    prompter().onDialog(QStringLiteral("Notas"), [&](QDialog& d) {
        auto& n = static_cast<Notas&>(d);
        titulo = n.windowTitle();
        n.Cmp0->setPlainText(QStringLiteral("Cobrar en enero"));
        n.Aceptar();
        return 1;
    });
    Tecla(Qt::Key_A, Qt::ControlModifier);
    // The notes title is the client code followed by " - Anotaciones".
    EXPECT_EQ(titulo, QStringLiteral("C1 - Anotaciones"));
    // Accepted notes go into field 36 and mark the record modified without saving it. So Salir
    // asks, and "Sí" stores them in NotasFac.
    EXPECT_EQ(ventana->TextoCmp(36), QStringLiteral("Cobrar en enero"));
    prompter().expect(kGrabarAntes, MsgAnswer::Yes, QStringLiteral("Salir"));
    ventana->LbOp_Click(0);
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("NotasFac")).toString(), QStringLiteral("Cobrar en enero"));
}

TEST_F(VentanaClientes, NotesLeftWithSalirChangeNothing)
{
    Alta({QStringLiteral("C1")});
    Abrir();
    prompter().onDialog(QStringLiteral("Notas"), [](QDialog& d) {
        auto& n = static_cast<Notas&>(d);
        n.Cmp0->setPlainText(QStringLiteral("descartada"));
        // Leaving the notes with their Salir discards the typed text.
        n.Salir();
        return 0;
    });
    Tecla(Qt::Key_A, Qt::ControlModifier);
    // Nothing in the record changed, so the window's Salir closes it with no save question queued.
    EXPECT_FALSE(ventana->Modificado());
    ventana->LbOp_Click(0);  // no question
    EXPECT_FALSE(ventana->isVisible());
}

// A name longer than the shipping field is cut after its last whole word, and the user is told.
TEST_F(VentanaClientes, ShippingDataAreCopiedWithinTheirFieldsAndSaved)
{
    // Alta's fifth value is the first surname, made long so that the shipping name overflows.
    Alta({QStringLiteral("C1"), 1, 0, QStringLiteral("12345678Z"), QStringLiteral("Fernández de la Torre-Villalobos")});
    Abrir();
    Escribir(3, QStringLiteral("Santisteban"));
    Escribir(4, QStringLiteral("María Ángeles"));
    Escribir(8, QStringLiteral("CL"));
    Escribir(9, QStringLiteral("Mayor"));
    Escribir(10, QStringLiteral("5"));
    Escribir(14, QStringLiteral("28001"));
    Escribir(15, QStringLiteral("Madrid"));
    // The focus is moved off the typed fields and the modified mark is cleared. The later save
    // question then shows that the copy itself marks the record modified.
    Linea(1)->setFocus(Qt::OtherFocusReason);
    ventana->QuitarMarcaModificado();
    // Name, first surname and second surname make 58 characters. Cutting after the last whole word
    // that fits leaves "…Torre-Villalobos" at 46 of the 50 allowed; adding " Santisteban" would
    // make 58.
    prompter().expect(QStringLiteral("El nombre «María Ángeles Fernández de la Torre-Villalobos Santisteban» no cabe "
                                     "en los 50 caracteres del nombre de envío"),
                      MsgAnswer::Ok);
    QTest::mouseClick(ventana->LbEnvio, Qt::LeftButton);
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(ventana->TextoCmp(31), QStringLiteral("María Ángeles Fernández de la Torre-Villalobos"));
    // The shipping address joins the initials, street and number with blanks. The postcode (14)
    // and town (15) go to fields 33 and 34.
    EXPECT_EQ(ventana->TextoCmp(32), QStringLiteral("CL Mayor 5"));
    EXPECT_EQ(ventana->TextoCmp(33), QStringLiteral("28001"));
    EXPECT_EQ(ventana->TextoCmp(34), QStringLiteral("Madrid"));
    prompter().expect(kGrabarAntes, MsgAnswer::Yes);
    ventana->LbOp_Click(0);
    EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("NombreEnvio")).toString(),
              QStringLiteral("María Ángeles Fernández de la Torre-Villalobos"));
    EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("PoblacionEnvio")).toString(), QStringLiteral("Madrid"));
}

// A name that fits is copied as it is, without a word to the user.
TEST_F(VentanaClientes, AShippingNameThatFitsIsCopiedSilently)
{
    Alta({QStringLiteral("C1"), 1, 0, QStringLiteral("12345678Z"), QStringLiteral("García López")});
    Abrir();
    Escribir(4, QStringLiteral("Juan"));
    Linea(1)->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(ventana->LbEnvio, Qt::LeftButton);
    // No message of any kind was shown for a 17-character name.
    EXPECT_TRUE(prompter().shown().empty());
    EXPECT_EQ(ventana->TextoCmp(31), QStringLiteral("Juan García López"));
}

TEST_F(VentanaClientes, EnterChecksTheTaxNumberAndTheRemittanceBank)
{
    Alta({QStringLiteral("C1")});
    Fac().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, NombreBanco) VALUES (0, 3, 'Banco')"));
    Abrir();
    Escribir(1, QStringLiteral("12345678"));
    Tecla(Qt::Key_Return);
    // Enter on a NIF of eight digits adds its letter and moves on to the first surname.
    EXPECT_EQ(ventana->TextoCmp(1), QStringLiteral("12345678Z"));
    EXPECT_TRUE(Linea(2)->hasFocus());

    // Bank 0, an empty bank and the firm's bank 3 are accepted on Enter without opening the
    // search.
    for (const char* aceptado : {"0", "", "3"}) {
        Escribir(25, QString::fromLatin1(aceptado));
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(Linea(26)->hasFocus()) << aceptado;
    }
    EXPECT_TRUE(Busquedas.isEmpty());

    ClaveBrw = QStringLiteral("3");
    // Bank 7 does not exist. Enter tells the user and then opens the bank search with an empty
    // code, "Bancos|". The search's answer, 3, replaces it; the focus moves on and the record is
    // marked modified.
    Escribir(25, QStringLiteral("7"));
    prompter().expect(QStringLiteral("El banco no existe."), MsgAnswer::Ok, QStringLiteral("Información"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Busquedas, QStringList{QStringLiteral("Bancos|")});
    EXPECT_EQ(ventana->TextoCmp(25), QStringLiteral("3"));
    EXPECT_TRUE(Linea(26)->hasFocus());
    EXPECT_TRUE(ventana->Modificado());
}

TEST_F(VentanaClientes, TheBrowseButtonFollowsTheTownAndBankFields)
{
    Alta({QStringLiteral("C1")});
    Abrir();
    // The browse button shows on the town, municipality code and remittance bank fields, and
    // ImBrwTag holds the number of the field it serves.
    for (int i : {15, 16, 25}) {
        Linea(i)->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(ventana->ImBrw->isVisible()) << i;
        EXPECT_EQ(ventana->ImBrwTag, i);
    }
    // On the postcode field (14) the button is hidden.
    Linea(14)->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(ventana->ImBrw->isVisible());

    // Ctrl+L on the town: the picker's municipality, cut to the town field's 40 characters.
    QString parametro;
    Selectores::De(app()).Municipio = [&](const QString& p, QWidget*) {
        parametro = p;
        // A 45-character town name from the picker.
        return QStringLiteral("28079;") + QString(45, QLatin1Char('M')) + QStringLiteral(";Madrid;");
    };
    Escribir(15, QStringLiteral("Madr"));
    Tecla(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(parametro, QStringLiteral("Madr"));
    // It is cut to the town field's 40 characters. The code and province go to fields 16 and 17,
    // and the cut name is what Ctrl+G stores.
    EXPECT_EQ(ventana->TextoCmp(15), QString(40, QLatin1Char('M')));
    EXPECT_EQ(ventana->TextoCmp(16), QStringLiteral("28079"));
    EXPECT_EQ(ventana->TextoCmp(17), QStringLiteral("Madrid"));
    Tecla(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(CampoCliente(QStringLiteral("C1"), QStringLiteral("Poblacion")).toString(), QString(40, QLatin1Char('M')));
}

TEST_F(VentanaClientes, JumpToACodeOfAnyProgram)
{
    Alta({QStringLiteral("C1")});
    Alta({QStringLiteral("M1"), 0});
    Abrir();
    prompter().onDialog(QStringLiteral("SelecUnCodigo"), [](QDialog& d) {
        auto& s = static_cast<SelecUnCodigo&>(d);
        // Typed in lower case, for a client marked 0, so the jump ignores both the case and the
        // program.
        s.Cmp0->setText(QStringLiteral("m1"));
        s.Aceptar();
        return 1;
    });
    Tecla(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Mostrado(), QStringLiteral("M1"));

    prompter().onDialog(QStringLiteral("SelecUnCodigo"), [](QDialog& d) {
        // A cancelled jump leaves the shown client as it was.
        static_cast<SelecUnCodigo&>(d).Cancelar();
        return 0;
    });
    Tecla(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(Mostrado(), QStringLiteral("M1"));
}

// ---- Sub-windows, main window and command line ------------------------------------------------

TEST_F(VentanaClientes, TheTabsOpenTheSubWindowsOneAfterTheOther)
{
    Alta({QStringLiteral("C1")});
    Abrir();
    QStringList abiertas;
    prompter().onDialog(QStringLiteral("Incidencias"), [&](QDialog& d) {
        auto& w = static_cast<FormularioMnt&>(d);
        // Tag carries the code the browse returned and Parametro the request's value.
        abiertas << QStringLiteral("Incidencias %1 [%2] %3").arg(w.CodigoCliente, w.Tag, w.Parametro);
        // Only the active window's buttons show.
        EXPECT_TRUE(ventana->LbOp[0]->isHidden());
        EXPECT_TRUE(ventana->LbMov[4]->isHidden());
        // Setting Peticion in a sub-window makes the loop open the concepts window next, with A01
        // as its Tag.
        w.Peticion = {0, QStringLiteral("A01")};  // the user picks the concepts tab
        return 0;
    });
    prompter().onDialog(QStringLiteral("ConceptosCli"), [&](QDialog& d) {
        auto& w = static_cast<FormularioMnt&>(d);
        abiertas << QStringLiteral("ConceptosCli %1 [%2] %3").arg(w.CodigoCliente, w.Tag, w.Parametro);
        return 0;
    });
    ClaveBrw = QStringLiteral("7");
    // A right click on tab 1 first browses the client's incidents ("Incidencias|C1"). It opens
    // Incidencias with the chosen 7, then ConceptosCli from that window's request. Afterwards
    // HelpContextID is -1 and the window's own buttons are shown again.
    ventana->LbMnt_MouseDown(1, Qt::RightButton);
    EXPECT_EQ(Busquedas, QStringList{QStringLiteral("Incidencias|C1")});
    EXPECT_EQ(abiertas, (QStringList{QStringLiteral("Incidencias C1 [7] 1"), QStringLiteral("ConceptosCli C1 [A01] 0")}));
    EXPECT_EQ(ventana->HelpContextID, -1);
    EXPECT_FALSE(ventana->LbOp[0]->isHidden()) << "back with the sub-windows closed";
    EXPECT_FALSE(ventana->LbMov[4]->isHidden());

    abiertas.clear();
    // With HelpContextID set to 5 and no request pending, the loop opens no sub-window and still
    // leaves HelpContextID at -1.
    ventana->HelpContextID = 5;
    ventana->BucleSubventanas();
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_EQ(ventana->HelpContextID, -1);
}

TEST_F(VentanaClientes, TheCommandLineOpensTheRememberedClientAndThenItsIncidents)
{
    Alta({QStringLiteral("C1")});
    Alta({QStringLiteral("C2")});
    Recordar(QStringLiteral("C2"));
    VentanasPrincipal v;
    // The main window opens the clients window through AbrirEntradaDatos, with HelpContextID 1 for
    // "ED1" and -1 for its own option.
    v.Contribuyentes = AbrirEntradaDatos;
    Principal principal(app(), v);
    principal.CierreProgramado = false;

    QStringList pasos;
    prompter().onDialog(QStringLiteral("EntradaDatos"), [&](QDialog& d) {
        auto& w = static_cast<EntradaDatos&>(d);
        pasos << QStringLiteral("EntradaDatos %1").arg(w.HelpContextID);
        w.show();
        // The first activation runs here, and with HelpContextID 1 it opens the incidents of the
        // remembered C2 before the shown code is read.
        QCoreApplication::processEvents();  // the first activation
        pasos << QStringLiteral("mostrado ") + w.LbCodigo->text();
        w.Cerrar();
        return 0;
    });
    prompter().onDialog(QStringLiteral("Incidencias"), [&](QDialog& d) {
        pasos << QStringLiteral("Incidencias ") + static_cast<FormularioMnt&>(d).CodigoCliente;
        return 0;
    });
    principal.setLineaComandos(QStringLiteral("ED1"));
    principal.ProcesarLineaComandos();
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("EntradaDatos 1"), QStringLiteral("Incidencias C2"),
                                  QStringLiteral("mostrado C2")}));
    // Opening from the command line does not change the remembered client.
    EXPECT_EQ(Recordado(), QStringLiteral("C2"));

    // The main window's option opens the window with no request.
    pasos.clear();
    principal.LbOp_Click(0);
    // With HelpContextID -1 the window opens on C2 and no incidents window follows.
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("EntradaDatos -1"), QStringLiteral("mostrado C2")}));
}
