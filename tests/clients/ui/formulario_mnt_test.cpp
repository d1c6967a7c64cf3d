// The record maintenance engine driven through a test window with the incidents' field table (and
// the banks' and client concepts' where their rules are the point), offscreen, with scripted answers.

#include "foundation/ui/colores.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/formulario_mnt.h"
#include "foundation/rutinas_gen_digitos.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/rutinas_prot.h"
#include "foundation/ui/teclado.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/ui/lista_con_raton.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/ventana_fixture.h"
#include "clients/ui/elegir_municipio.h"
#include "tests/clients/ui/ventana_mnt_clientes.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <memory>

namespace {

class MntTest : public VentanaTest<VentanaMntClientes> {
protected:

    std::int64_t Incidencia(const QString& concepto, const QString& descripcion,
                            const QDate& fecha = QDate(2023, 3, 1), const QString& iva = QStringLiteral("No"))
    {
        Bd().execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto, FechaIncidencia, "
                                    "DescripcionConcepto, ImporteConcepto, ImporteProvision, "
                                    "ImporteSuplidos, AplicaIVA, AplicaRetencion, Cantidad) "
                                    "VALUES (0, 'C1', ?, ?, ?, ?, 0, 0, ?, 'No', 0)"),
                     {DbValue(concepto), DbValue(fecha), DbValue(descripcion),
                      DbValue(Currency::fromUnits(10)), DbValue(iva)});
        return Bd().lastInsertRowId();
    }
    DbValue Campo(std::int64_t contador, const QString& campo)
    {
        return Bd().scalar(QStringLiteral("SELECT [") + campo
                               + QStringLiteral("] FROM [Incidencias] WHERE Contador=?"),
                           {DbValue(contador)});
    }
    std::int64_t Cuenta(const QString& condicion = QStringLiteral("1=1"))
    {
        return Bd().scalar(QStringLiteral("SELECT COUNT(*) FROM [Incidencias] WHERE ") + condicion).toInt64();
    }

    // Shows the window and lets its first activation run.
    VentanaMntClientes& Abrir(const QString& nombre = QStringLiteral("Incidencias"), const QString& tag = {})
    {
        ventana = std::make_unique<VentanaMntClientes>(app(), nombre);
        ventana->Tag = tag;
        MostrarVentana(*ventana);
        return *ventana;
    }
    // Focuses a field and types over its whole text; leaving it is up to the test.
    void Escribir(VentanaMntPrueba& w, int i, const QString& texto)
    {
        w.Linea(i)->setFocus(Qt::OtherFocusReason);
        w.Linea(i)->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(w.Linea(i), Qt::Key_Delete);
        else
            QTest::keyClicks(w.Linea(i), texto);
    }
};

}  // namespace

// The rows are inserted out of concept order, so seeing A01 first shows that the window sorts by
// concept rather than by insertion. The caption ends in the count (3). Field 1 shows the date as
// dd-MM-yyyy, and field 3 shows the amount of 10 with a decimal comma. The window opens with focus
// on field 0 and no change mark.
TEST_F(MntTest, FirstActivationShowsFirstRecordAndTheCountInTheCaption)
{
    Incidencia(QStringLiteral("B02"), QStringLiteral("Dos"));
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    Incidencia(QStringLiteral("C03"), QStringLiteral("Tres"));
    auto& w = Abrir();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incidencias - Registros (3)"));
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("A01")) << "ordered by concept";
    EXPECT_EQ(w.TextoCmp(1), QStringLiteral("01-03-2023"));
    EXPECT_EQ(w.TextoCmp(3), QStringLiteral("10,00"));
    EXPECT_EQ(w.TextoCmp(6), QStringLiteral("No"));
    EXPECT_TRUE(w.Linea(0)->hasFocus());
    EXPECT_FALSE(w.Modificado());
}

// The first Abrir passes the Contador of B02 as the Tag, and B02 is shown. The second passes
// "999", which matches no row, so the window shows the first record by concept instead. Each Abrir
// builds a new window.
TEST_F(MntTest, FirstRecordAskedForByTagAndFallBackToTheFirst)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    const auto dos = Incidencia(QStringLiteral("B02"), QStringLiteral("Dos"));
    EXPECT_EQ(Abrir(QStringLiteral("Incidencias"), QString::number(dos)).TextoCmp(0), QStringLiteral("B02"));
    EXPECT_EQ(Abrir(QStringLiteral("Incidencias"), QStringLiteral("999")).TextoCmp(0), QStringLiteral("A01"));
}

// The table is empty, so opening asks whether to create a record, and the scripted No closes the
// window.
TEST_F(MntTest, NoRecordsAsksAndDecliningClosesTheWindow)
{
    prompter().expect(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), MsgAnswer::No,
                      QStringLiteral("Nuevo"));
    auto& w = Abrir();
    EXPECT_FALSE(w.isVisible());

    prompter().expect(QStringLiteral("No existen registros para seleccionar."));
    // RegBuscar on the empty recordset only shows its message and returns before any search is
    // made, so Busquedas stays empty.
    RutinasMnt::RegBuscar(w, w.Registros, QStringLiteral("Incidencias"));
    EXPECT_TRUE(w.Busquedas.isEmpty());
}

// Field 2 is emptied before field 1 gets an impossible date. Both problems come back in one
// message, but the date line comes first, so the lines follow field order, not typing order.
TEST_F(MntTest, ValidationListsEveryProblemAtOnceAndKeepsTheRecord)
{
    const auto id = Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    Escribir(w, 2, QString());
    Escribir(w, 1, QStringLiteral("31-02-2023"));
    prompter().expect(QStringLiteral("Verificar los siguientes datos:"), MsgAnswer::Ok,
                      QStringLiteral("Validaciones"));
    // Ctrl+G is pressed while field 1 still has focus. The save runs through the key table, and
    // its validation stops the write.
    QTest::keyClick(w.Linea(1), Qt::Key_G, Qt::ControlModifier);

    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Verificar los siguientes datos:\n\n"
                                              "=> La fecha es incorrecta.\n"
                                              "=> Se ha de informar una descripción.\n"));
    // Focus moves to the field of the first listed problem, field 1, not to the field that was
    // edited last.
    EXPECT_TRUE(w.Linea(1)->hasFocus()) << "the first field named";
    EXPECT_EQ(w.TextoCmp(1), QStringLiteral("31-02-2023"));
    EXPECT_EQ(w.TextoCmp(2), QString());
    // The stored description is unchanged, while the boxes keep what was typed and the record
    // stays marked.
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Uno"));
    EXPECT_TRUE(w.Modificado());
}

TEST_F(MntTest, DatesMustBeRealCalendarDates)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    // Each case gives the text put into field 1 and whether RegValidar must accept it. 29-02-2023
    // fails because 2023 is not a leap year, and 31-04 fails because April has 30 days. An empty
    // date passes. "28022023" passes as digits without separators, and so does the short "1503".
    // "abc" and day 00 fail.
    const struct {
        const char* fecha;
        bool valida;
    } casos[] = {{"28-02-2023", true}, {"29-02-2023", false}, {"", true},     {"28022023", true},
                 {"1503", true},       {"31-04-2023", false}, {"abc", false}, {"00-01-2023", false}};
    for (const auto& c : casos) {
        // PonerTextoCmp sets the box text directly, without key events. A prompt is scripted only
        // for the invalid cases, so a valid date must raise no message.
        w.PonerTextoCmp(1, QString::fromUtf8(c.fecha));
        if (!c.valida)
            prompter().expect(QStringLiteral("=> La fecha es incorrecta."));
        EXPECT_EQ(RutinasMnt::RegValidar(w), c.valida) << c.fecha;
    }
}

// F7 is pressed while A01 has an empty description, so validation fails. Both the boxes and the
// recordset stay on A01, with no save and no move.
TEST_F(MntTest, MoveFromAFailingRecordStaysOnItAndAValidOneIsSavedFirst)
{
    const auto uno = Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    Incidencia(QStringLiteral("B02"), QStringLiteral("Dos"));
    auto& w = Abrir();
    Escribir(w, 2, QString());
    prompter().expect(QStringLiteral("=> Se ha de informar una descripción."));
    QTest::keyClick(w.Linea(2), Qt::Key_F7);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("A01"));
    EXPECT_EQ(w.Registros.field(QStringLiteral("Concepto")).toString(), QStringLiteral("A01"));

    // Once the description is corrected, Shift+F7 first saves A01 and then shows B02. Afterwards
    // the record is unmarked and focus is back on field 2.
    Escribir(w, 2, QStringLiteral("Corregida"));
    QTest::keyClick(w.Linea(2), Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("B02"));
    EXPECT_EQ(w.TextoCmp(2), QStringLiteral("Dos"));
    EXPECT_EQ(Campo(uno, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Corregida"));
    EXPECT_FALSE(w.Modificado());
    EXPECT_TRUE(w.Linea(2)->hasFocus()) << "focus back on the last field";

    QTest::keyClick(w.Linea(2), Qt::Key_F7);  // at the end: stays on the last
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("B02"));
    QTest::keyClick(w.Linea(2), Qt::Key_F5);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("A01"));
    EXPECT_FALSE(w.Modificado()) << "leaving a field of a freshly shown record is no change";
}

// "1234,5" is read with a decimal comma and stored as 1234.5. The eight digits "15032023" are
// stored as 15 March 2023. Clearing field 4 stores a zero amount in ImporteProvision, not a null.
TEST_F(MntTest, SaveWritesTheBoxesAndClearsTheMarkAfterCommit)
{
    const auto id = Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    Escribir(w, 3, QStringLiteral("1234,5"));
    Escribir(w, 1, QStringLiteral("15032023"));
    Escribir(w, 4, QString());
    // Tab leaves field 4, and only then is the mark checked, so leaving an edited field sets the
    // record's change mark.
    QTest::keyClick(w.Linea(4), Qt::Key_Tab);
    EXPECT_TRUE(w.Modificado());
    // Ctrl+G is pressed from field 5. After the commit the mark is cleared, the LbActualizando
    // notice is shown and focus stays on field 5.
    QTest::keyClick(w.Linea(5), Qt::Key_G, Qt::ControlModifier);

    EXPECT_FALSE(w.Modificado());
    EXPECT_EQ(Campo(id, QStringLiteral("ImporteConcepto")).toCurrency(), Currency::parse(QStringLiteral("1234.5")));
    EXPECT_EQ(Campo(id, QStringLiteral("FechaIncidencia")).toDate(), QDate(2023, 3, 15));
    EXPECT_EQ(Campo(id, QStringLiteral("ImporteProvision")).toCurrency(), Currency());
    EXPECT_FALSE(w.LbActualizando->isHidden()) << "the brief saved notice";
    EXPECT_TRUE(w.Linea(5)->hasFocus());
}

// The description is changed and Tab marks the record, so the failing save below has a real change
// to lose or keep.
TEST_F(MntTest, FailedSaveRollsBackAndKeepsTypedValuesAndMarkSoExitAsks)
{
    const auto id = Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    Escribir(w, 2, QStringLiteral("Nueva"));
    QTest::keyClick(w.Linea(2), Qt::Key_Tab);
    ASSERT_TRUE(w.Modificado());

    // Inside the save's transaction: a write, then a failure the user does not retry.
    w.AlGrabar = [this](Recordset&) {
        // This insert runs inside the save's transaction. Because the exception follows, the test
        // can check that the whole transaction, this row included, was rolled back.
        Bd().execute(QStringLiteral("INSERT INTO [Incidencias] (Asesor, Codigo, Concepto, "
                                    "DescripcionConcepto) VALUES (0, 'C9', 'Z', 'fantasma')"));
        throw LegacyError(ErrorNumbers::Locked, QStringLiteral("bloqueado"));
    };
    // The lock message names the window ("Incidencias"). The scripted Cancel gives up the save
    // without retrying.
    prompter().expect(QStringLiteral("Incidencias bloqueado(a) en estos momentos."), MsgAnswer::Cancel);
    QTest::keyClick(w.Linea(3), Qt::Key_G, Qt::ControlModifier);

    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Uno"));
    EXPECT_EQ(Cuenta(QStringLiteral("DescripcionConcepto='fantasma'")), 0);
    // A transaction depth of 0 shows that the failed save left no transaction open on the shared
    // connection.
    EXPECT_EQ(Bd().transactionDepth(), 0);
    EXPECT_EQ(w.TextoCmp(2), QStringLiteral("Nueva"));
    EXPECT_TRUE(w.Modificado());

    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Cancel, QStringLiteral("Salir"));
    // The record is still marked, so close asks about saving. Cancel aborts the close and the
    // window stays visible.
    w.close();
    EXPECT_TRUE(w.isVisible());

    // Retrying after the failure saves.
    int intentos = 0;
    w.AlGrabar = [&intentos](Recordset&) {
        // The post-increment makes the test true only on the first call. So the first save attempt
        // throws the lock, and the retry after the scripted Retry succeeds.
        if (intentos++ == 0)
            throw LegacyError(ErrorNumbers::Locked, QStringLiteral("bloqueado"));
    };
    // Answering Yes to the exit question starts the save. The lock prompt answered with Retry then
    // leads to a second, successful attempt, after which the window closes.
    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Yes, QStringLiteral("Salir"));
    prompter().expect(QStringLiteral("bloqueado(a)"), MsgAnswer::Retry);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Nueva"));
}

TEST_F(MntTest, ExitAsksOnlyAfterAChange)
{
    // Each block opens a fresh window on the same row. The record is reloaded from the database
    // each time, so changes from one block carry over only if they were saved.
    const auto id = Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    {
        auto& w = Abrir();
        w.Linea(2)->setFocus();
        QTest::keyClick(w.Linea(2), Qt::Key_Escape);  // Esc in a field leaves without asking
        EXPECT_FALSE(w.isVisible());
    }
    {
        auto& w = Abrir();
        // Focus stays in field 2, so the edit has not been committed by leaving the field. Exit
        // still counts it as a change.
        Escribir(w, 2, QStringLiteral("Cambio"));  // still in the field: the change counts
        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::No);
        // Clicking option label 0 goes through the same exit path as Esc. After the No answer the
        // window closes and the database keeps "Uno".
        w.LbOp_Click(0);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Uno"));
    }
    {
        auto& w = Abrir();
        Escribir(w, 2, QStringLiteral("Cambio"));
        QTest::keyClick(w.Linea(2), Qt::Key_Tab);
        prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Yes);
        // Tab moved the focus to field 3, and Esc there asks because the record is marked. Yes
        // saves "Cambio" before closing.
        QTest::keyClick(w.Linea(3), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Cambio"));
    }
}

// Ctrl+E asks for confirmation. A No leaves both rows, and a Yes deletes the shown row, updates
// the caption count and shows the next record, B02.
TEST_F(MntTest, DeleteKeepsCountAndDeletingTheOnlyRecordClosesTheWindow)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    Incidencia(QStringLiteral("B02"), QStringLiteral("Dos"));
    auto& w = Abrir();
    prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::No, QStringLiteral("Eliminar"));
    QTest::keyClick(w.Linea(0), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Cuenta(), 2);

    prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::Yes);
    QTest::keyClick(w.Linea(0), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incidencias - Registros (1)"));
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("B02"));
    EXPECT_TRUE(w.isVisible());

    // Deleting the only remaining row shows a further message. The caption drops to 0, the boxes
    // are emptied and the window hides.
    prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::Yes);
    prompter().expect(QStringLiteral("Se han eliminado todos los registros."));
    QTest::keyClick(w.Linea(0), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Cuenta(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incidencias - Registros (0)"));
    EXPECT_EQ(w.TextoCmp(0), QString());
    EXPECT_FALSE(w.isVisible());
}

// TituloConRegistros replaces everything from the first parenthesis with the new count. A caption
// without one gets " (n)" appended. So "A (1) (2)" with 0 collapses to "A (0)".
TEST_F(MntTest, CaptionCountReplacesTheParenthesisedPart)
{
    EXPECT_EQ(RutinasMnt::TituloConRegistros(QStringLiteral("Incidencias - Registros (12)"), 11),
              QStringLiteral("Incidencias - Registros (11)"));
    EXPECT_EQ(RutinasMnt::TituloConRegistros(QStringLiteral("Bancos"), 3), QStringLiteral("Bancos (3)"));
    EXPECT_EQ(RutinasMnt::TituloConRegistros(QStringLiteral("A (1) (2)"), 0), QStringLiteral("A (0)"));
}

// Ctrl+N inserts the new row at once, so the count is 2 before anything is typed. The row gets
// both flags "No", a single blank as its description, code C1, a zero amount and a null date. The
// window is marked from the start.
TEST_F(MntTest, NewIncidentStartsBlankWithBothFlagsNoAndMarked)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    QTest::keyClick(w.Linea(0), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Cuenta(), 2);
    const auto id = Bd().scalar(QStringLiteral("SELECT MAX(Contador) FROM [Incidencias]")).toInt64();
    EXPECT_EQ(Campo(id, QStringLiteral("AplicaIVA")).toString(), QStringLiteral("No"));
    EXPECT_EQ(Campo(id, QStringLiteral("AplicaRetencion")).toString(), QStringLiteral("No"));
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral(" "));
    EXPECT_EQ(Campo(id, QStringLiteral("Codigo")).toString(), QStringLiteral("C1"));
    EXPECT_EQ(Campo(id, QStringLiteral("ImporteConcepto")).toCurrency(), Currency());
    EXPECT_TRUE(Campo(id, QStringLiteral("FechaIncidencia")).isNull());
    EXPECT_TRUE(w.Modificado());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incidencias - Registros (2)"));
    EXPECT_EQ(w.TextoCmp(0), QString()) << "the stored blank shows as an empty field";
    EXPECT_EQ(w.TextoCmp(1), QString());
    // Field 7 is the second flag. It shows "No" just as the stored AplicaRetencion does.
    EXPECT_EQ(w.TextoCmp(7), QStringLiteral("No"));
    EXPECT_TRUE(w.Linea(0)->hasFocus());
}

// ClaveBrw is the key the window's search returns. Ctrl+B records "Incidencias" in Busquedas and
// shows the record whose Contador matches that key.
TEST_F(MntTest, SearchGoesToThePickedIncidentOrStays)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    const auto dos = Incidencia(QStringLiteral("B02"), QStringLiteral("Dos"));
    auto& w = Abrir();
    w.ClaveBrw = QString::number(dos);
    QTest::keyClick(w.Linea(0), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.Busquedas, QStringList{QStringLiteral("Incidencias")});
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("B02"));

    // A key that is not a record number, here one containing quotes, finds no row. The window
    // keeps showing B02.
    w.ClaveBrw = QStringLiteral("77' OR '1'='1");
    QTest::keyClick(w.Linea(0), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("B02")) << "not found: stays";
    w.ClaveBrw.clear();
    QTest::keyClick(w.Linea(0), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("B02")) << "cancelled: stays";
}

TEST_F(MntTest, KeyTable)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    // With SoloRegistrar set, the loop scripts no prompts, and each key only records the number of
    // its option or movement. Saving, deleting, creating and the rest never run here.
    w.SoloRegistrar = true;
    // Each row gives a key with its modifiers and the option or movement number it must record,
    // with -1 meaning none. Ctrl+Shift+G records nothing, while the F keys map whatever their
    // modifier.
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers estado;
        int opcion;
        int movimiento;
    } casos[] = {
        {Qt::Key_G, Qt::ControlModifier, 2, -1},
        {Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, -1, -1},
        {Qt::Key_A, Qt::ControlModifier, 5, -1},
        {Qt::Key_E, Qt::ControlModifier, 1, -1},
        {Qt::Key_F, Qt::ControlModifier, 4, -1},
        {Qt::Key_N, Qt::ControlModifier, 3, -1},
        {Qt::Key_R, Qt::ControlModifier, 6, -1},
        {Qt::Key_B, Qt::ControlModifier, -1, 2},
        {Qt::Key_F5, Qt::NoModifier, -1, 0},
        {Qt::Key_F6, Qt::ControlModifier, -1, 1},
        {Qt::Key_F7, Qt::ShiftModifier, -1, 3},
        {Qt::Key_F8, Qt::AltModifier, -1, 4},
    };
    w.Linea(2)->setFocus();
    for (const auto& c : casos) {
        w.Opciones.clear();
        w.Movimientos.clear();
        // The cursor is set away from the start in every round. If Ctrl+A selected all or a letter
        // key typed into the box, the two checks after the key would notice.
        w.Linea(2)->setCursorPosition(1);
        QTest::keyClick(w.Linea(2), c.tecla, c.estado);
        const std::vector<int> op = c.opcion < 0 ? std::vector<int>{} : std::vector<int>{c.opcion};
        const std::vector<int> mov =
            c.movimiento < 0 ? std::vector<int>{} : std::vector<int>{c.movimiento};
        EXPECT_EQ(w.Opciones, op) << c.tecla << " " << c.estado;
        EXPECT_EQ(w.Movimientos, mov) << c.tecla << " " << c.estado;
        EXPECT_EQ(w.TextoCmp(2), QStringLiteral("Uno")) << "nothing typed";
        EXPECT_FALSE(w.Linea(2)->hasSelectedText()) << "Ctrl+A is not select-all";
    }
}

TEST_F(MntTest, OptionsOfALabelTheWindowLacksOrThatIsDisabledDoNothing)
{
    const auto id = Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    Escribir(w, 2, QStringLiteral("Otra"));
    // This window has no option 6. Ctrl+R is still recorded in Opciones, but no action runs.
    QTest::keyClick(w.Linea(2), Qt::Key_R, Qt::ControlModifier);  // no option 6
    w.LbOp[2]->setEnabled(false);
    // With label 2 disabled, Ctrl+G records option 2 but does not save. Opciones ends as {6, 2}
    // while the stored description is still "Uno".
    QTest::keyClick(w.Linea(2), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Uno"));
    EXPECT_EQ(w.Opciones, (std::vector<int>{6, 2}));

    // The card saves first; a window without a card listing prints nothing.
    QTest::keyClick(w.Linea(2), Qt::Key_F, Qt::ControlModifier);
    // The Ctrl+F card save is not blocked by the disabled save label. It writes "Otra", but with
    // no card listing in this window no print job is queued.
    EXPECT_TRUE(t->impresion->jobs.empty());
    EXPECT_EQ(Campo(id, QStringLiteral("DescripcionConcepto")).toString(), QStringLiteral("Otra"));
}

TEST_F(MntTest, ValueListEnterWritesMarksAndMovesOn)
{
    // The row is stored with VAT "Sí" so that the list's initial selection can be told apart from
    // its first item, "No".
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"), QDate(2023, 3, 1), QStringLiteral("Sí"));
    auto& w = Abrir();
    w.Linea(6)->setFocus();
    // Focusing field 6 opens LsCmp with two items and the current item matching the field. The
    // list sits left-aligned with the field, just below it.
    ASSERT_FALSE(w.LsCmp->isHidden());
    EXPECT_EQ(w.LsCmp->count(), 2);
    EXPECT_EQ(w.LsCmp->currentItem()->text(), QStringLiteral("Sí"));
    EXPECT_EQ(w.LsCmp->geometry().left(), w.Linea(6)->geometry().left());
    EXPECT_GT(w.LsCmp->geometry().top(), w.Linea(6)->geometry().bottom());

    // Field 7 is emptied, so opening its list selects the first item, "No".
    w.PonerTextoCmp(7, QString());
    w.Linea(7)->setFocus();
    EXPECT_EQ(w.LsCmp->currentItem()->text(), QStringLiteral("No")) << "empty field: first item";
    w.Linea(2)->setFocus();
    EXPECT_TRUE(w.LsCmp->isHidden()) << "a field without a list hides it";

    w.Linea(6)->setFocus();
    // Down moves focus into the list. Up then only changes the selection and sets no mark.
    QTest::keyClick(w.Linea(6), Qt::Key_Down);
    ASSERT_TRUE(w.LsCmp->hasFocus());
    QTest::keyClick(w.LsCmp, Qt::Key_Up);
    EXPECT_FALSE(w.Modificado());
    // Return writes the selected item into field 6, marks the record and moves focus to the next
    // field, 7.
    QTest::keyClick(w.LsCmp, Qt::Key_Return);
    EXPECT_EQ(w.TextoCmp(6), QStringLiteral("No"));
    EXPECT_TRUE(w.Modificado());
    EXPECT_TRUE(w.Linea(7)->hasFocus());
}

// A list field near the window's bottom edge opens its list above itself, whole.
TEST_F(MntTest, AValueListThatWouldRunPastTheBottomOpensAboveItsField)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"), QDate(2023, 3, 1), QStringLiteral("Sí"));
    auto& w = Abrir();
    QLineEdit* campo = w.Linea(6);
    // abajo is the window-coordinate top that puts the field's bottom 4 pixels above the window's
    // bottom edge. For example, a window 400 high with a 20-high field gives abajo = 376.
    const int abajo = w.height() - campo->height() - 4;
    // The offset between the field's window position and its parent-relative y() is subtracted.
    // This places the field at abajo in window coordinates even if it sits inside a nested
    // container.
    campo->move(campo->x(), campo->y() + abajo - campo->mapTo(&w, QPoint(0, 0)).y());
    ComprobarListaConRaton(w, *w.LsCmp, *campo);
    // The list must end above the field's top, so it opens upward whole instead of being cut off
    // by the window's bottom edge.
    EXPECT_LT(w.LsCmp->geometry().bottom(), campo->mapTo(&w, QPoint(0, 0)).y());
}

TEST_F(MntTest, EscOnAnOpenValueListClosesTheListOnly)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"), QDate(2023, 3, 1), QStringLiteral("Sí"));
    auto& w = Abrir();
    w.Linea(6)->setFocus();
    QTest::keyClick(w.Linea(6), Qt::Key_Down);
    // Up changes the selection in the list to "No". The Esc that follows must drop that choice,
    // leaving "Sí" in the field with no mark.
    QTest::keyClick(w.LsCmp, Qt::Key_Up);
    QTest::keyClick(w.LsCmp, Qt::Key_Escape);
    EXPECT_TRUE(w.Linea(6)->hasFocus());
    EXPECT_TRUE(w.isVisible()) << "Esc in the list does not close the window";
    EXPECT_EQ(w.TextoCmp(6), QStringLiteral("Sí"));
    EXPECT_FALSE(w.Modificado());
    EXPECT_TRUE(w.LsCmp->isHidden()) << "Esc closes the list only";

    // Esc in the field while its list is open also closes the list only, and keeps the window.
    w.Linea(5)->setFocus();
    w.Linea(6)->setFocus();
    ASSERT_FALSE(w.LsCmp->isHidden());
    QTest::keyClick(w.Linea(6), Qt::Key_Escape);
    EXPECT_TRUE(w.LsCmp->isHidden());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Linea(6)->hasFocus());
}

TEST_F(MntTest, HelpLineFromTheHelpIni)
{
    // The help INI is written under the test root. Its [Incidencias] section has key 2, which
    // matches field index 2. The "|" in the value splits the help into two lines, and the file is
    // written as UTF-8 with CRLF line ends.
    const QString ini = t->folders.root() + QStringLiteral("QOX23.INI");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Incidencias]\r\n2=Descripción del cargo|segunda línea\r\n").toUtf8());
    f.close();
    app().FicheroIniAyuda = ini;
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    w.Linea(2)->setFocus();
    // Seven spaces come before the help text, and "|" becomes a newline. The info icon is shown
    // only while the focused field has help.
    EXPECT_EQ(w.LbAyuda->text(), QStringLiteral("       Descripción del cargo\nsegunda línea"));
    EXPECT_FALSE(w.ImInfo->isHidden());
    // Field 3 has no entry in the INI, so the help label is emptied and the icon hidden.
    w.Linea(3)->setFocus();
    EXPECT_EQ(w.LbAyuda->text(), QString());
    EXPECT_TRUE(w.ImInfo->isHidden());
}

TEST_F(MntTest, MunicipalityPickMarksTheRecordOnlyWhenItChangesSomething)
{
    auto& w = Abrir(QStringLiteral("Bancos"));
    // Field 12 gets a value so that the later pick has something to empty.
    w.PonerTextoCmp(12, QStringLiteral("Antigua"));

    // An empty TextoRetorno stands for a cancelled picker. AsignarMunicipio then changes no field
    // and sets no mark.
    app().TextoRetorno.clear();  // picker cancelled
    AsignarMunicipio(w, QStringLiteral("BAN"));
    EXPECT_EQ(w.TextoCmp(12), QStringLiteral("Antigua"));
    EXPECT_FALSE(w.Modificado());

    // The semicolon-separated answer puts its first part in field 11 and its second in field 10.
    // Its empty third part clears field 12. That change marks the record, and TextoRetorno is
    // emptied once it has been read.
    app().TextoRetorno = QStringLiteral("28079;Madrid;;");
    AsignarMunicipio(w, QStringLiteral("BAN"));
    EXPECT_EQ(w.TextoCmp(11), QStringLiteral("28079"));
    EXPECT_EQ(w.TextoCmp(10), QStringLiteral("Madrid"));
    EXPECT_EQ(w.TextoCmp(12), QString()) << "an empty province empties the field";
    EXPECT_TRUE(w.Modificado());
    EXPECT_TRUE(app().TextoRetorno.isEmpty());

    // The mark is cleared first, so the repeat pick with identical values must leave the record
    // unmarked.
    w.QuitarMarcaModificado();
    app().TextoRetorno = QStringLiteral("28079;Madrid;;");
    AsignarMunicipio(w, QStringLiteral("BAN"));
    EXPECT_FALSE(w.Modificado()) << "the same values change nothing";
}

TEST_F(MntTest, ClientConceptDiscountAndConceptChecks)
{
    // HON is the only general concept. The read-only recordset set on app() is where the
    // client-concept validation looks up whether a concept exists.
    Bd().execute(QStringLiteral("INSERT INTO [ConceptosGenerales] (Asesor, Concepto) VALUES (0, 'HON')"));
    TableCursorOptions op;
    op.readOnly = true;
    app().TablaConceptosGen = std::make_shared<Recordset>(Bd().openTable(QStringLiteral("ConceptosGenerales"), op));
    // ConceptosCli opens with an empty table and asks about it. The answer is No, and the cases
    // below then call RegValidar directly on the window's fields.
    prompter().expect(QStringLiteral("No existen registros."), MsgAnswer::No);
    auto& w = Abrir(QStringLiteral("ConceptosCli"));
    const QString rango = QStringLiteral("=> El campo PorcentajeDescuento ha de tener un valor entre 0 y 100.");
    // Each case lists the exact lines the message must hold, with none meaning accepted. 0, 100
    // and empty pass, while 100,01, -1 and -0,01 fail the range. An empty concept gives both the
    // required line and the not-found line.
    const struct {
        const char* concepto;
        const char* descuento;
        QStringList lineas;
    } casos[] = {
        {"HON", "100,00", {}},
        {"HON", "0", {}},
        {"HON", "", {}},
        {"HON", "100,01", {rango}},
        {"HON", "-1,00", {rango}},
        {"HON", "-0,01", {rango}},
        {"XYZ", "5", {QStringLiteral("=> El concepto no existe.")}},
        {"", "5",
         {QStringLiteral("=> Se ha de informar un Concepto."), QStringLiteral("=> El concepto no existe.")}},
    };
    for (const auto& c : casos) {
        w.PonerTextoCmp(0, QString::fromUtf8(c.concepto));
        w.PonerTextoCmp(2, QString::fromUtf8(c.descuento));
        if (!c.lineas.isEmpty())
            prompter().expect(QStringLiteral("Verificar los siguientes datos:"));
        EXPECT_EQ(RutinasMnt::RegValidar(w), c.lineas.isEmpty()) << c.concepto << " " << c.descuento;
        if (!c.lineas.isEmpty()) {
            // The expected message is the heading, a blank line, then the lines joined by newlines
            // with a final newline. This repeats the format of the incident validation.
            EXPECT_EQ(UltimoMensaje(), QStringLiteral("Verificar los siguientes datos:\n\n")
                                           + c.lineas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        }
    }
}

// A client's "% Descuento" is refused out of 0 to 100 as a client concept's is, with the focus on
// it, before the account (a foreign IBAN ends the account's checks, not the discount's).
TEST_F(MntTest, ClientDiscountIsAPercentage)
{
    auto& w = Abrir(QStringLiteral("EntradaDatos"));
    // The NIF and first surname are filled, so the discount and the IBAN are the only things that
    // can fail.
    w.PonerTextoCmp(1, QStringLiteral("12345678Z"));
    w.PonerTextoCmp(2, QStringLiteral("García"));
    const QString rango = QStringLiteral("=> El campo PorcentajeDescuento ha de tener un valor entre 0 y 100.");
    const struct {
        const char* descuento;
        const char* iban;
        bool refusado;
    } casos[] = {
        {"", "", false},         {"0", "", false},          {"5,50", "", false},
        {"100,00", "", false},   {"-3,00", "", true},       {"-0,01", "", true},
        {"100,01", "", true},    {"abc", "", true},         {"-3,00", "FR76", true},
    };
    for (const auto& c : casos) {
        w.PonerTextoCmp(20, QString::fromUtf8(c.descuento));
        w.PonerTextoCmp(37, QString::fromUtf8(c.iban));
        // Focus is put back on field 2 before each check, so focus on field 20 after a refusal
        // shows that validation moved it there.
        w.Linea(2)->setFocus(Qt::OtherFocusReason);
        if (c.refusado)
            prompter().expect(QStringLiteral("Verificar los siguientes datos:"));
        const bool aceptado = RutinasMnt::RegValidar(w);
        EXPECT_EQ(aceptado, !c.refusado) << c.descuento << " " << c.iban;
        // The message and focus are checked only when the refusal really happened. This keeps one
        // failed case from setting off misleading checks on a message that was never shown.
        if (c.refusado && !aceptado) {
            EXPECT_EQ(UltimoMensaje(), QStringLiteral("Verificar los siguientes datos:\n\n") + rango + u'\n')
                << c.descuento;
            EXPECT_TRUE(w.Linea(20)->hasFocus()) << c.descuento;
        }
    }
}

TEST_F(MntTest, BankAccountIsCheckedAndCompletedOnEverySave)
{
    QString e = QStringLiteral("2100"), o = QStringLiteral("0418"), c = QStringLiteral("0200051332");
    // The correct control digits are computed first. erroneo is then the other of "11" and "22",
    // so it is always wrong, and bank 1 is stored with it and a placeholder IBAN.
    const QString dc = RutinasGen::ValidarDCBanco(app(), e, o, QString(), c, false);
    const QString erroneo = dc == QLatin1String("11") ? QStringLiteral("22") : QStringLiteral("11");
    Bd().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, Nif, NombreBanco, BancoEntidad, "
                                "BancoOficina, BancoDC, BancoCuenta, BancoIBAN) VALUES (0, 1, 'B1', 'Banco', "
                                "?, ?, ?, ?, 'XX00')"),
                 {DbValue(e), DbValue(o), DbValue(erroneo), DbValue(c)});
    Bd().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, Nif, NombreBanco) VALUES (0, 2, 'B2', 'Otro')"));
    auto& w = Abrir(QStringLiteral("Bancos"));
    // The recordset is positioned on its first row and shown explicitly, so bank 1 is on screen
    // when the move is made.
    w.Registros.moveFirst();
    RutinasMnt::RegPresentar(w, w.Registros);

    // Moving away asks about the stored digits even though nothing was typed.
    prompter().expect(QStringLiteral("El dígito de control de la cuenta bancaria ") + erroneo, MsgAnswer::Yes);
    w.Linea(2)->setFocus();
    QTest::keyClick(w.Linea(2), Qt::Key_F7);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("2"));
    EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT BancoDC FROM [Bancos] WHERE CodigoBanco=1")).toString(), dc);
    EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT BancoIBAN FROM [Bancos] WHERE CodigoBanco=1")).toString(),
              RutinasProt::ValidarIBAN(app(), QStringLiteral("ES"), e + o + dc + c));

    // A bank without an account cannot be saved.
    prompter().expect(QStringLiteral("=> Se ha de informar el nº cuenta corriente."));
    QTest::keyClick(w.Linea(2), Qt::Key_F5);
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("2"));
    EXPECT_TRUE(w.Linea(17)->hasFocus());
}

TEST_F(MntTest, TabRequestSavesAndLeavesTheRequest)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    // A left click on the window's own tab, LbMnt[1], changes nothing.
    QTest::mousePress(w.LbMnt[1], Qt::LeftButton);  // own tab
    EXPECT_TRUE(w.isVisible());
    w.ClaveBrw.clear();
    // A right click on tab 0 opens a ConceptosCli browse, recorded in Busquedas. The empty
    // ClaveBrw makes it a cancel, so the window stays open.
    QTest::mousePress(w.LbMnt[0], Qt::RightButton);  // browse cancelled
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Busquedas, QStringList{QStringLiteral("ConceptosCli")});

    w.ClaveBrw = QStringLiteral("HON");
    // With the key HON returned, the window closes and leaves a request in Peticion for folder 0
    // with key HON.
    QTest::mousePress(w.LbMnt[0], Qt::RightButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Peticion.Carpeta, 0);
    EXPECT_EQ(w.Peticion.Clave, QStringLiteral("HON"));
}

TEST_F(MntTest, ClientHeader)
{
    // Parts trimmed (a record keeps a blank in an empty text); separators only between parts.
    struct Caso {
        const char *ap1, *ap2, *nombre, *titulo;
    };
    // Each part is trimmed, and a blank part counts as empty. The first surname is joined to the
    // second by a space, ", " comes before the name, and the result always ends in two spaces. So
    // "Ruiz " with a blank second surname and "Ana" gives "C1 - Ruiz, Ana  ", and all-blank parts
    // give "C1  ".
    const Caso casos[] = {
        {"García", "", "Ana", "C1 - García, Ana  "},
        {"Ruiz ", " ", "Ana", "C1 - Ruiz, Ana  "},
        {"Consultores ", " ", " ", "C1 - Consultores  "},
        {"Pérez", "Gil", "Luis", "C1 - Pérez Gil, Luis  "},
        {" ", " ", "Ana", "C1 - Ana  "},
        {"", "", "", "C1  "},
        {" ", " ", " ", "C1  "},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RutinasMnt::TituloCliente(QStringLiteral("C1"), QString::fromUtf8(c.ap1),
                                            QString::fromUtf8(c.ap2), QString::fromUtf8(c.nombre)),
                  QString::fromUtf8(c.titulo))
            << c.titulo;
}

TEST_F(MntTest, ClickOnAnOptionLabelOrItsIconRunsTheOption)
{
    Incidencia(QStringLiteral("A01"), QStringLiteral("Uno"));
    auto& w = Abrir();
    w.SoloRegistrar = true;
    // A label is placed as ImMov[3] before ActivarVistaPreviaTeclas runs. A click on it then
    // records movement 3.
    auto* icono = new QLabel(&w);
    icono->setGeometry(400, 300, 40, 20);
    w.ImMov[3] = icono;
    w.ActivarVistaPreviaTeclas();
    QTest::mouseClick(w.LbOp[2], Qt::LeftButton);
    QTest::mouseClick(icono, Qt::LeftButton);
    // Clicking the disabled label 4 records nothing. Ctrl+G with a disabled label, by contrast,
    // still records its option number.
    w.LbOp[4]->setEnabled(false);
    QTest::mouseClick(w.LbOp[4], Qt::LeftButton);
    EXPECT_EQ(w.Opciones, std::vector<int>{2});
    EXPECT_EQ(w.Movimientos, std::vector<int>{3});
}

TEST_F(MntTest, ClientAccountIsCompletedUnlessTheIbanPrefixIsForeign)
{
    auto& w = Abrir(QStringLiteral("EntradaDatos"));
    QString e = QStringLiteral("2100"), o = QStringLiteral("0418"), c = QStringLiteral("0200051332");
    const QString dc = RutinasGen::ValidarDCBanco(app(), e, o, QString(), c, false);
    const QString iban = RutinasProt::ValidarIBAN(app(), QStringLiteral("ES"), e + o + dc + c);
    // The NIF, surname, entity, office and account are set once. Each case then varies only the
    // IBAN prefix in field 37 and the control digits in field 23.
    w.PonerTextoCmp(1, QStringLiteral("12345678Z"));
    w.PonerTextoCmp(2, QStringLiteral("García"));
    w.PonerTextoCmp(21, e);
    w.PonerTextoCmp(22, o);
    w.PonerTextoCmp(24, c);
    // With no prefix, "ES" or "ES00", validation fills in the computed digits and the full Spanish
    // IBAN, even over a wrong check in "ES00". The foreign "FR76" leaves both the "**" digits and
    // the prefix as typed.
    const struct {
        QString prefijo;
        QString dc;
        QString dcFinal;
        QString prefijoFinal;
    } casos[] = {
        {QString(), QString(), dc, iban},
        {QStringLiteral("ES"), dc, dc, iban},
        {QStringLiteral("ES00"), QString(), dc, iban},
        {QStringLiteral("FR76"), QStringLiteral("**"), QStringLiteral("**"), QStringLiteral("FR76")},
    };
    for (const auto& k : casos) {
        w.PonerTextoCmp(37, k.prefijo);
        w.PonerTextoCmp(23, k.dc);
        EXPECT_TRUE(RutinasMnt::RegValidar(w)) << k.prefijo.toStdString();
        EXPECT_EQ(w.TextoCmp(23), k.dcFinal) << k.prefijo.toStdString();
        EXPECT_EQ(w.TextoCmp(37), k.prefijoFinal) << k.prefijo.toStdString();
    }

    w.PonerTextoCmp(1, QStringLiteral(" "));
    w.PonerTextoCmp(2, QString());
    // A blank NIF and an empty first surname fail together, reported as two lines of one message.
    prompter().expect(QStringLiteral("=> Se ha de informar el Nif.\n=> Se ha de informar el primer apellido."));
    EXPECT_FALSE(RutinasMnt::RegValidar(w));
}
