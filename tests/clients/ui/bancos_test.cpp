// The banks window, offscreen with scripted answers: the first activation with and without banks,
// new codes, the account's control digits and IBAN prefix on every save, the options, the
// municipality pick, and the main window's option.

#include "clients/ui/bancos.h"
#include "clients/ui/municipios.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/principal_opciones.h"
#include "foundation/rutinas_prot.h"
#include "platform/db/database.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/foundation/ui/principal_fixture.h"
#include "tests/support/ui/mostrar_ventana.h"
#include "tests/support/ui/teclear.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/ventana_fixture.h"
#include "foundation/ui/selectores.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// A valid Spanish account and its IBAN: ES91 2100 0418 4502 0005 1332.
const QString kEntidad = QStringLiteral("2100");
const QString kOficina = QStringLiteral("0418");
const QString kDC = QStringLiteral("45");
const QString kCuenta = QStringLiteral("0200051332");

// Fixture over VentanaTest<Bancos>: its helpers seed and read the [Bancos] rows of adviser 0
// through Bd(), and fill the account fields of the open window so that each save has to work out
// the control digits and the IBAN prefix itself.
class BancosTest : public VentanaTest<Bancos> {
protected:
    // Inserts a bank with the fixed account, Nif 'A1', Siglas 'CL' and stored prefix 'ES91'; the
    // six placeholders bind in order code, name, entity, office, dc, account, and dc can be
    // overridden to seed wrong control digits.
    void Banco(int codigo, const QString& nombre, const QString& dc = kDC)
    {
        Bd().execute(QStringLiteral("INSERT INTO [Bancos] (Asesor, CodigoBanco, Nif, NombreBanco, Siglas, "
                                    "BancoEntidad, BancoOficina, BancoDC, BancoCuenta, BancoIBAN) "
                                    "VALUES (0, ?, 'A1', ?, 'CL', ?, ?, ?, ?, 'ES91')"),
                     {DbValue(codigo), DbValue(nombre), DbValue(kEntidad), DbValue(kOficina), DbValue(dc),
                      DbValue(kCuenta)});
    }
    // Reads one column of one bank of adviser 0; the column name is pasted into the SQL between
    // brackets because a placeholder binds only values; callers test isNull on the result to see
    // that the row is gone.
    DbValue Valor(int codigo, const QString& campo)
    {
        return Bd().scalar(QStringLiteral("SELECT [") + campo
                               + QStringLiteral("] FROM [Bancos] WHERE Asesor=0 AND CodigoBanco=?"),
                           {DbValue(codigo)});
    }
    // Counts every row of [Bancos], whatever the adviser, so a test also sees a row stored under
    // the wrong adviser.
    std::int64_t Cuenta() { return Bd().scalar(QStringLiteral("SELECT COUNT(*) FROM [Bancos]")).toInt64(); }

    // Writes fields 17 to 21 (entity, office, control digits, account, IBAN) straight into the
    // window without keystrokes, so only the save decides what ends up stored.
    void PonerCuenta(const QString& dc, const QString& iban)
    {
        ventana->PonerTextoCmp(17, kEntidad);
        ventana->PonerTextoCmp(18, kOficina);
        ventana->PonerTextoCmp(19, dc);
        ventana->PonerTextoCmp(20, kCuenta);
        ventana->PonerTextoCmp(21, iban);
    }
};

}  // namespace

// Two openings with no bank: the first prompt answered No leaves the window hidden; the second,
// answered Yes, opens it asking for a code with the detail line, option 3 and the moves disabled
// and only option 0 enabled.
TEST_F(BancosTest, WithoutBanksTheWindowAsksToCreateOne)
{
    prompter().expect(QStringLiteral("No existen registros. ¿Crear un registro ahora?"), MsgAnswer::No,
                      QStringLiteral("Nuevo"));
    auto& w = Abrir();
    EXPECT_FALSE(w.isVisible());

    prompter().expect(QStringLiteral("No existen registros."), MsgAnswer::Yes);
    Abrir();
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_TRUE(ventana->PidiendoCodigo());
    EXPECT_TRUE(Linea(0)->hasFocus());
    EXPECT_FALSE(Linea(1)->isEnabled());
    EXPECT_FALSE(ventana->LbOp[3]->isEnabled());
    EXPECT_FALSE(ventana->LbMov[0]->isEnabled());
    EXPECT_TRUE(ventana->LbOp[0]->isEnabled());

    // Esc on the code goes back to the first activation: still no bank, and No closes.
    prompter().expect(QStringLiteral("No existen registros."), MsgAnswer::No);
    // Escape on the code line runs the first activation again; with the table still empty its
    // prompt is answered No and the window closes.
    QTest::keyClick(Linea(0), Qt::Key_Escape);
    EXPECT_FALSE(ventana->isVisible());
}

// Banks are inserted 5 then 2 and the first one shown is 2, so the first activation goes by lowest
// code, not by insertion order.
TEST_F(BancosTest, FirstActivationShowsTheFirstBank)
{
    Banco(5, QStringLiteral("Cinco"));
    Banco(2, QStringLiteral("Dos"));
    auto& w = Abrir();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Bancos"));
    EXPECT_EQ(w.TextoCmp(2), QStringLiteral("Dos"));
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("2"));
    EXPECT_FALSE(w.PidiendoCodigo());
    EXPECT_TRUE(Linea(1)->hasFocus());
    EXPECT_EQ(w.LbVRO->text(), QStringLiteral("EJERCICIO 2023"));
    EXPECT_FALSE(w.Modificado());
}

// Each case opens a new code with Ctrl+N, types it, presses Enter and counts beeps; an empty code,
// 0 and 00 beep, while 3, which exists, gives a message and no beep.
TEST_F(BancosTest, NewCodes)
{
    Banco(3, QStringLiteral("Tres"));
    auto& w = Abrir();
    const struct {
        const char* tecleado;
        const char* enCaja;
        bool pita;
        const char* mensaje;
    } casos[] = {
        {"", "", true, nullptr},
        {"0", "0", true, nullptr},
        {"00", "00", true, nullptr},
        {"3", "3", false, "El código ya existe."},
    };
    for (const auto& c : casos) {
        QTest::keyClick(Linea(1), Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(w.PidiendoCodigo()) << c.tecleado;
        Teclear(Linea(0), QString::fromUtf8(c.tecleado));
        EXPECT_EQ(w.TextoCmp(0), QString::fromUtf8(c.enCaja));
        // The beep count is read before Enter, so the difference taken after it belongs to this
        // case alone.
        const int pitidos = t->prompter->beeps;
        if (c.mensaje)
            prompter().expect(QString::fromUtf8(c.mensaje), MsgAnswer::Ok, QStringLiteral("Información"));
        QTest::keyClick(Linea(0), Qt::Key_Return);
        EXPECT_EQ(t->prompter->beeps - pitidos, c.pita ? 1 : 0) << c.tecleado;
        // A refused code leaves the window asking; Escape returns to the first bank so the next
        // Ctrl+N starts from a shown record.
        if (w.PidiendoCodigo())
            QTest::keyClick(Linea(0), Qt::Key_Escape);  // back to the first bank
        EXPECT_FALSE(w.PidiendoCodigo());
    }
    // None of the four codes created a row: only bank 3 is there.
    EXPECT_EQ(Cuenta(), 1);

    // Two digits at most; "07" creates bank 7, shown at once with the code in its label.
    QTest::keyClick(Linea(1), Qt::Key_N, Qt::ControlModifier);
    // The code box takes at most two characters, so typing 123 leaves 12.
    Teclear(Linea(0), QStringLiteral("123"));
    EXPECT_EQ(w.TextoCmp(0), QStringLiteral("12"));
    // Selecting all makes 07 replace the 12 instead of being appended to it.
    Linea(0)->selectAll();
    Teclear(Linea(0), QStringLiteral("07"));
    QTest::keyClick(Linea(0), Qt::Key_Return);
    EXPECT_FALSE(w.PidiendoCodigo());
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("7"));
    EXPECT_FALSE(w.LbCodigo->isHidden());
    EXPECT_TRUE(Linea(1)->hasFocus());
    EXPECT_TRUE(Linea(1)->isEnabled());
    EXPECT_TRUE(w.LbOp[3]->isEnabled());
    EXPECT_EQ(w.TextoCmp(3), QStringLiteral("CL"));
    EXPECT_EQ(Cuenta(), 2);
    // The new row starts with Siglas CL and a Nif of a single blank, the blank an empty text is
    // stored as.
    EXPECT_EQ(Valor(7, "Siglas").toString(), QStringLiteral("CL"));
    EXPECT_EQ(Valor(7, "Nif").toString(), QStringLiteral(" "));
    EXPECT_FALSE(w.Modificado());

    // Nuevo saves the shown bank first: with no NIF it stays on it.
    prompter().expect(QStringLiteral("=> Se ha de informar el Nif."));
    QTest::keyClick(Linea(1), Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(w.PidiendoCodigo());
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("7"));
}

// The control digits are checked on every save, and the IBAN prefix always recomputed from the
// 20-digit account, a foreign prefix included.
TEST_F(BancosTest, AccountCheckDigitsAndIbanPrefixOnSave)
{
    Banco(1, QStringLiteral("Uno"));
    auto& w = Abrir();
    // The prefix ValidarIBAN computes for the account with control digits 11, used in the fifth
    // case as the IBAN a user might have typed.
    const QString ibanErroneo =
        RutinasProt::ValidarIBAN(app(), QStringLiteral("ES"), kEntidad + kOficina + QStringLiteral("11") + kCuenta);
    // Digits kept wrong ("No") give no IBAN: one computed over that account would pass every check.
    // The user is told, and what the user types in the box is kept.
    const QString kSinIBAN = QStringLiteral("El dígito de control de la cuenta bancaria 11 no es correcto: de una cuenta "
                                            "con los dígitos erróneos no se puede calcular el IBAN.\nSi la cuenta es "
                                            "así, escriba su IBAN en la casilla IBAN.");
    // Trace of the cases: empty digits are filled with 45 and the prefix made ES91; DE12 is
    // replaced by ES91; 11 answered Yes becomes 45; 11 answered No keeps 11 and stores no prefix,
    // with the warning, whether the box was empty or held the prefix computed over 11; a different
    // typed prefix, ES07, is kept without warning.
    const struct {
        QString dc;
        QString iban;
        std::optional<MsgAnswer> pregunta;
        QString dcGuardado;
        QString ibanGuardado;
        bool aviso = false;
    } casos[] = {
        {"", "", std::nullopt, kDC, QStringLiteral("ES91")},
        {"45", "DE12", std::nullopt, kDC, QStringLiteral("ES91")},
        {"11", "ES91", MsgAnswer::Yes, kDC, QStringLiteral("ES91")},
        {"11", "", MsgAnswer::No, QStringLiteral("11"), QString(), true},
        {"11", ibanErroneo, MsgAnswer::No, QStringLiteral("11"), QString(), true},
        {"11", "ES07", MsgAnswer::No, QStringLiteral("11"), QStringLiteral("ES07")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dc.toStdString() + " " + c.iban.toStdString());
        PonerCuenta(c.dc, c.iban);
        if (c.pregunta)
            prompter().expect(QStringLiteral("El dígito de control de la cuenta bancaria 11 no es correcto.\n"
                                             "¿Desea reemplazarlo por 45?"),
                              *c.pregunta);
        if (c.aviso)
            prompter().expect(kSinIBAN, MsgAnswer::Ok, QStringLiteral("Información"));
        // The focus is moved to field 2 so that Ctrl+G is pressed from an ordinary field while the
        // account fields keep the values just set.
        Linea(2)->setFocus();
        QTest::keyClick(Linea(2), Qt::Key_G, Qt::ControlModifier);
        // Every expected prompt must have come up; a missing question or warning fails here.
        EXPECT_TRUE(prompter().allAnswered());
        EXPECT_EQ(Valor(1, "BancoDC").toString(), c.dcGuardado);
        // Trimmed so that the single blank stored for an empty prefix compares equal to an empty
        // string.
        EXPECT_EQ(Valor(1, "BancoIBAN").toString().trimmed(), c.ibanGuardado);
        EXPECT_EQ(w.TextoCmp(19), c.dcGuardado);
        EXPECT_EQ(w.TextoCmp(21), c.ibanGuardado);
    }
    // The prefix over the wrong digits is Spanish but differs from ES91, so the fifth case cannot
    // be mistaken for the third.
    EXPECT_EQ(ibanErroneo.left(2), QStringLiteral("ES"));
    EXPECT_NE(ibanErroneo, QStringLiteral("ES91"));

    // An incomplete account cannot be saved; the focus goes to the entity.
    w.PonerTextoCmp(20, QStringLiteral("   "));
    prompter().expect(QStringLiteral("Verificar los siguientes datos:\n\n=> Se ha de informar el nº cuenta corriente.\n"),
                      MsgAnswer::Ok, QStringLiteral("Validaciones"));
    QTest::keyClick(Linea(2), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(UltimoMensaje(),
              QStringLiteral("Verificar los siguientes datos:\n\n=> Se ha de informar el nº cuenta corriente.\n"));
    // The validation message sends the focus to the entity field, the first of the account.
    EXPECT_TRUE(Linea(17)->hasFocus());
    EXPECT_EQ(w.TextoCmp(21), QString()) << "no prefix without 20 digits";
    // The refused save leaves the stored account as it was.
    EXPECT_EQ(Valor(1, "BancoCuenta").toString(), kCuenta);
}

// An account is stored whole or not at all: an entity, office or account number that is not 4, 4
// and 10 digits is refused with a line naming it and no control digits are made up for it; whole
// accounts, blanks around included, are completed and stored as before.
TEST_F(BancosTest, AnAccountThatIsNotWholeIsRefusedWithoutMakingUpItsDigits)
{
    Banco(1, QStringLiteral("Uno"));
    auto& w = Abrir();
    // Trace: a 9-digit account, or one of 10 characters with a letter, is refused as not 10 digits
    // with the focus on field 20; a 3-digit entity, or one with the letter O, is refused with
    // focus 17; a 3-digit office gets focus 18; the last two whole accounts save, the one with
    // empty digits getting 45.
    const struct {
        const char* entidad;
        const char* oficina;
        const char* dc;
        const char* cuenta;
        const char* linea;  // nullptr: saved
        int foco;
    } casos[] = {
        {"2100", "0418", "", "200051332", "=> El número de cuenta ha de tener 10 dígitos.", 20},
        {"2100", "0418", "48", "200051332", "=> El número de cuenta ha de tener 10 dígitos.", 20},
        {"2100", "0418", "", "02000513A2", "=> El número de cuenta ha de tener 10 dígitos.", 20},
        {"210", "0418", "", "0200051332", "=> La entidad de la cuenta ha de tener 4 dígitos.", 17},
        {"2100", "418", "45", "0200051332", "=> La oficina de la cuenta ha de tener 4 dígitos.", 18},
        {"21O0", "0418", "45", "0200051332", "=> La entidad de la cuenta ha de tener 4 dígitos.", 17},
        {"2100", "0418", "", "0200051332", nullptr, 0},
        {"2100", "0418", "45", "0200051332", nullptr, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.entidad) + "-" + c.oficina + "-" + c.dc + "-" + c.cuenta);
        // Escribir fills the four fields for each case; the IBAN box is left to the save.
        Escribir(17, QString::fromUtf8(c.entidad));
        Escribir(18, QString::fromUtf8(c.oficina));
        Escribir(19, QString::fromUtf8(c.dc));
        Escribir(20, QString::fromUtf8(c.cuenta));
        if (c.linea)
            prompter().expect(QStringLiteral("Verificar los siguientes datos:\n\n") + QString::fromUtf8(c.linea)
                                  + QLatin1Char('\n'),
                              MsgAnswer::Ok, QStringLiteral("Validaciones"));
        QTest::keyClick(Linea(2), Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(prompter().allAnswered());
        if (c.linea) {
            // After a refusal the control digits field still holds what was typed, empty or 48, so
            // nothing was computed for a partial account.
            EXPECT_EQ(w.TextoCmp(19), QString::fromUtf8(c.dc)) << "no control digits made up";
            EXPECT_TRUE(Linea(c.foco)->hasFocus());
        }
        // The stored row never changes here: refused cases do not touch it and the two accepted
        // cases store the same account, digits and ES91.
        EXPECT_EQ(Valor(1, "BancoCuenta").toString(), kCuenta);
        EXPECT_EQ(Valor(1, "BancoDC").toString(), kDC);
        EXPECT_EQ(Valor(1, "BancoIBAN").toString(), QStringLiteral("ES91"));
    }
}

// F7 moves to the next bank and stays on the last one; the search and the delete are checked
// below.
TEST_F(BancosTest, MovesDeleteAndSearch)
{
    Banco(1, QStringLiteral("Uno"));
    Banco(2, QStringLiteral("Dos"));
    auto& w = Abrir();
    QTest::keyClick(Linea(1), Qt::Key_F7);
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("2"));
    QTest::keyClick(Linea(1), Qt::Key_F7);
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("2")) << "at the end: the last";

    // The search (also a click on Im(0)) asks the browse list of banks.
    QStringList tipos;
    // Search callback: it records the browse type and the code passed in, and returns 1 as the
    // bank chosen.
    Selectores::De(app()).Brw = [&tipos](const QString& tipo, const QString& codigo, const QString&) {
        tipos << tipo + QLatin1Char('|') + codigo;
        return QStringLiteral("1");
    };
    // Clicking Im0 asks for the list of type Bancos with an empty code and then shows bank 1, the
    // code returned.
    QTest::mouseClick(w.Im0, Qt::LeftButton);
    EXPECT_EQ(tipos, QStringList{QStringLiteral("Bancos|")});
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("1"));

    prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::Yes, QStringLiteral("Eliminar"));
    // Deleting bank 1 shows the next one, 2; deleting the last one says every record is gone and
    // hides the window.
    QTest::keyClick(Linea(1), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Cuenta(), 1);
    EXPECT_EQ(w.LbCodigo->text(), QStringLiteral("2"));
    prompter().expect(QStringLiteral("¿Eliminar el registro?"), MsgAnswer::Yes);
    prompter().expect(QStringLiteral("Se han eliminado todos los registros."));
    QTest::keyClick(Linea(1), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Cuenta(), 0);
    EXPECT_FALSE(w.isVisible());
}

// Clients name the bank their invoices are remitted through by its number: deleting a bank they
// name would leave them with a bank that no longer exists. The question names them and Enter keeps
// the bank; a bank nobody names is deleted after the usual question.
TEST_F(BancosTest, DeletingABankThatClientsRemitThroughNamesThemAndDefaultsToNo)
{
    // Banks 1, 2, 3 and 9 are seeded; clients then name bank 2 once, bank 3 seven times and bank
    // 0, which does not exist, once.
    for (int codigo : {1, 2, 3, 9})
        Banco(codigo, QStringLiteral("Banco %1").arg(codigo));
    // Q6 is inserted first yet the message lists Q1 to Q5 and 2 more, so the names come out sorted
    // by code and cut at five.
    const std::pair<const char*, int> clientes[] = {
        {"C2", 2}, {"Q6", 3}, {"Q1", 3}, {"Q2", 3}, {"Q3", 3}, {"Q4", 3}, {"Q5", 3}, {"Q7", 3}, {"C0", 0},
    };
    for (const auto& [codigo, banco] : clientes)
        app().BDGeneral->execute(QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Nif, Apellido1, "
                                                "BancoAsesorRemesa, Apl3) VALUES (?, '12345678Z', 'Pérez', ?, 1)"),
                                 {DbValue(codigo), DbValue(banco)});
    // porDefecto is the index of the default button: 0 for a bank no client names, 1 when clients
    // would be left without their bank.
    const struct {
        int codigo;
        const char* pregunta;
        int porDefecto;  // 0 Sí, 1 No
    } casos[] = {
        {1, "¿Eliminar el registro?", 0},
        {2, "El banco 2 es el banco de remesa de 1 cliente (C2): si se elimina, se quedará con un banco de remesa "
            "que no existe.\n\n¿Eliminar el registro?", 1},
        {3, "El banco 3 es el banco de remesa de 7 clientes (Q1, Q2, Q3, Q4, Q5 y 2 más): si se elimina, se "
            "quedarán con un banco de remesa que no existe.\n\n¿Eliminar el registro?", 1},
    };
    auto& w = Abrir();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Sets the search to return this case's code and clicks Im0, so each delete acts on the
        // bank of the case; the ASSERT inside the lambda only leaves the lambda.
        const auto mostrar = [&] {
            Selectores::De(app()).Brw = [&](const QString&, const QString&, const QString&) {
                return QString::number(c.codigo);
            };
            QTest::mouseClick(w.Im0, Qt::LeftButton);
            ASSERT_EQ(w.LbCodigo->text(), QString::number(c.codigo));
        };
        mostrar();
        // The question is expected with an empty text and compared afterwards in full through
        // UltimoMensaje, together with its default button.
        prompter().expect(QString(), MsgAnswer::No, QStringLiteral("Eliminar"));
        QTest::keyClick(Linea(1), Qt::Key_E, Qt::ControlModifier);
        ASSERT_FALSE(t->prompter->shown().empty());
        EXPECT_EQ(UltimoMensaje().toStdString(), c.pregunta);
        EXPECT_EQ(t->prompter->shown().back().request.defaultButton, c.porDefecto);
        EXPECT_FALSE(Valor(c.codigo, QStringLiteral("NombreBanco")).isNull()) << "No keeps the bank";

        // The bank is shown again before the second delete, which is answered Yes and must remove
        // the row.
        mostrar();
        prompter().expect(QString(), MsgAnswer::Yes, QStringLiteral("Eliminar"));
        QTest::keyClick(Linea(1), Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(Valor(c.codigo, QStringLiteral("NombreBanco")).isNull()) << "Sí deletes it";
        EXPECT_TRUE(prompter().allAnswered());
    }
}

// Ctrl+F saves the changed name first, then asks for the bank list of type 10 for code 1 with no
// text; the two flags print as 0 and 1.
TEST_F(BancosTest, FichaSavesFirstThenPreviewsTheBankList)
{
    Banco(1, QStringLiteral("Uno"));
    auto& w = Abrir();
    Escribir(2, QStringLiteral("Banco Cambiado"));
    QStringList listados;
    Selectores::De(app()).ListarSubFicha = [&](int tipo, const QString& codigo, const QString& texto, bool dialogo,
                                               bool vista) {
        listados << QStringLiteral("%1|%2|%3|%4|%5").arg(tipo).arg(codigo, texto).arg(dialogo).arg(vista);
    };
    QTest::keyClick(Linea(2), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Valor(1, "NombreBanco").toString(), QStringLiteral("Banco Cambiado"));
    EXPECT_FALSE(w.Modificado());
    EXPECT_EQ(listados, QStringList{QStringLiteral("10|1||0|1")});
    EXPECT_TRUE(Linea(2)->hasFocus());

    // A failing save prints nothing.
    Escribir(1, QString());
    prompter().expect(QStringLiteral("=> Se ha de informar el Nif."));
    QTest::keyClick(Linea(2), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Linea(1)->hasFocus());
}

// Cancel on the exit question keeps the window, the focus and the unsaved text; closing again and
// answering Yes saves it.
TEST_F(BancosTest, ExitAsksAfterAChangeAndCancelKeepsTheWindow)
{
    Banco(1, QStringLiteral("Uno"));
    auto& w = Abrir();
    Escribir(2, QStringLiteral("Otro"));
    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Cancel, QStringLiteral("Salir"));
    QTest::mouseClick(w.LbOp[0], Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(Linea(1)->hasFocus());
    EXPECT_EQ(w.TextoCmp(2), QStringLiteral("Otro"));

    prompter().expect(QStringLiteral("¿ Grabar antes de Salir ?"), MsgAnswer::Yes);
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Valor(1, "NombreBanco").toString(), QStringLiteral("Otro"));

    // While a new code is typed the shown bank is already saved: leaving does not ask.
    auto& w2 = Abrir();
    // With a code being typed the bank shown was already saved by Nuevo, so close asks nothing and
    // code 4 is never created.
    QTest::keyClick(Linea(1), Qt::Key_N, Qt::ControlModifier);
    Teclear(Linea(0), QStringLiteral("4"));
    w2.close();
    EXPECT_FALSE(w2.isVisible());
    EXPECT_EQ(Cuenta(), 1);
}

// The municipality callback returns code;town;province; which the window splits into fields 11, 10
// and 12.
TEST_F(BancosTest, MunicipalityPickerAndMailKeys)
{
    Banco(1, QStringLiteral("Uno"));
    auto& w = Abrir();
    QStringList parametros;
    Selectores::De(app()).Municipio = [&parametros](const QString& p, QWidget*) {
        parametros << p;
        return QStringLiteral("08019;Barcelona;Barcelona;");
    };
    Escribir(10, QStringLiteral("barna"));
    // The browse button shows while the town field is being edited.
    EXPECT_FALSE(w.ImBrw->isHidden());
    QTest::mouseClick(w.ImBrw, Qt::LeftButton);
    EXPECT_EQ(parametros, QStringList{QStringLiteral("barna")});
    EXPECT_EQ(w.TextoCmp(11), QStringLiteral("08019"));
    EXPECT_EQ(w.TextoCmp(10), QStringLiteral("Barcelona"));
    EXPECT_EQ(w.TextoCmp(12), QStringLiteral("Barcelona"));
    EXPECT_TRUE(w.Modificado());

    Linea(11)->setFocus();
    // Ctrl+L on the code field passes the code, not the town, to the picker.
    QTest::keyClick(Linea(11), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(parametros.last(), QStringLiteral("08019"));

    // Another town typed over the one picked takes the code and the province away.
    Escribir(10, QStringLiteral("Badalona"));
    QTest::keyClick(Linea(10), Qt::Key_Tab);
    EXPECT_EQ(w.TextoCmp(11), QString());
    EXPECT_EQ(w.TextoCmp(12), QString());

    Escribir(15, QStringLiteral("banco@example.com"));
    // F4 on the mail field opens one mailto link through the launcher, and the browse button is
    // hidden there.
    QTest::keyClick(Linea(15), Qt::Key_F4);
    EXPECT_TRUE(w.ImBrw->isHidden());
    ASSERT_EQ(t->launcher->opened.size(), 1u);
    EXPECT_TRUE(t->launcher->opened[0].toString().startsWith(QStringLiteral("mailto:banco@example.com")));
}

// A new bank filled as a user does, by clicks and typing, stores exactly what was typed: the blank a
// new record keeps in its texts never mixes with it (no leading blank, no last character lost at
// the field's size), a field with text is selected on a click, and after the municipality picker
// the focus is back on the town, selected, and Enter moves on to a selected field.
TEST_F(BancosTest, ANewBankFilledByClicksStoresWhatWasTyped)
{
    // Starts with no banks, answers Yes, and creates bank 7 by typing its code.
    prompter().expect(QStringLiteral("No existen registros."), MsgAnswer::Yes);
    auto& w = Abrir();
    Teclear(Linea(0), QStringLiteral("7"));
    QTest::keyClick(Linea(0), Qt::Key_Return);
    ASSERT_FALSE(w.PidiendoCodigo());
    ASSERT_TRUE(Linea(1)->hasFocus());
    EXPECT_EQ(w.TextoCmp(1), QString()) << "the stored blank shows as an empty field";

    Teclear(Linea(1), QStringLiteral("A08663619"));  // the first field, as the program left it
    ClicarYTeclear(Linea(2), QStringLiteral("Banco Uno"));
    ClicarYTeclear(Linea(3), QStringLiteral("BA"));  // over "CL"
    ClicarYTeclear(Linea(17), kEntidad);
    ClicarYTeclear(Linea(18), kOficina);
    ClicarYTeclear(Linea(19), kDC);
    ClicarYTeclear(Linea(20), kCuenta);

    // The callback runs through a modal window before returning, so the banks window loses its
    // activation as with the real picker.
    Selectores::De(app()).Municipio = [&w](const QString&, QWidget*) {
        PasarPorVentanaModal(&w);
        return QStringLiteral("08019;Barcelona;Barcelona;");
    };
    ClicarYTeclear(Linea(10), QStringLiteral("barna"));
    QTest::keyClick(Linea(10), Qt::Key_L, Qt::ControlModifier);
    // The window gets its activation back from the window system once the picker has gone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(Linea(10)->hasFocus());
    EXPECT_EQ(Linea(10)->selectedText(), QStringLiteral("Barcelona"));
    EXPECT_FALSE(w.ShCmp->isHidden());
    // ShCmp is shown framing the field with the focus, and then follows the focus to field 11.
    EXPECT_TRUE(w.ShCmp->geometry().contains(Linea(10)->geometry()));
    // Enter on the town moves to the code field with its text selected, so the typing that follows
    // replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), Linea(11));
    EXPECT_EQ(Linea(11)->selectedText(), QStringLiteral("08019"));
    Teclear(Linea(11), QStringLiteral("08001"));
    EXPECT_TRUE(w.ShCmp->geometry().contains(Linea(11)->geometry()));

    // Ctrl+G stores every typed text exactly, including the code typed over the picked one.
    QTest::keyClick(Linea(11), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(Valor(7, "Nif").toString(), QStringLiteral("A08663619"));
    EXPECT_EQ(Valor(7, "NombreBanco").toString(), QStringLiteral("Banco Uno"));
    EXPECT_EQ(Valor(7, "Siglas").toString(), QStringLiteral("BA"));
    EXPECT_EQ(Valor(7, "BancoEntidad").toString(), kEntidad);
    EXPECT_EQ(Valor(7, "BancoCuenta").toString(), kCuenta);
    EXPECT_EQ(Valor(7, "Poblacion").toString(), QStringLiteral("Barcelona"));
    EXPECT_EQ(Valor(7, "CodigoPoblacion").toString(), QStringLiteral("08001"));
    // Fields left empty keep the one blank of an empty text.
    EXPECT_EQ(Valor(7, "Fax").toString(), QStringLiteral(" "));
}

// Without a stand-in the program's picker opens on the field's text.
TEST_F(BancosTest, TheBrowseButtonOpensTheMunicipalityPicker)
{
    // The program folder is placed under the test's root; the files are written into its 2023
    // subfolder.
    app().PathAplicacion = t->folders.root() + QStringLiteral("app/");
    const QString carpeta = app().PathAplicacion + QStringLiteral("2023/");
    QDir().mkpath(carpeta);
    QByteArray provincias;
    // 52 provinces of two-digit code, tab and name, with only province 28 named Madrid, so a right
    // province lookup is visible in the result.
    for (int p = 1; p <= 52; ++p)
        provincias += QStringLiteral("%1\t%2\r\n")
                          .arg(p, 2, 10, QLatin1Char('0'))
                          .arg(p == 28 ? QStringLiteral("Madrid") : QStringLiteral("P%1").arg(p))
                          .toUtf8();
    principal_fixture::CrearFichero(carpeta + QStringLiteral("PROVINCIAS.TAB"), provincias);
    // Two municipalities with code and name, both of province 28.
    principal_fixture::CrearFichero(carpeta + QStringLiteral("MUNICIPIOS.TAB"),
                                    QStringLiteral("28004 Ajalvir\r\n28005 Alcalá de Henares\r\n").toUtf8());
    Banco(1, QStringLiteral("Uno"));
    auto& w = Abrir();
    Escribir(10, QStringLiteral("ALCALÁ DE HENARES"));
    // The picker dialog is handled in place: its search box must hold the field's text; one search
    // step and accept return the dialog's result.
    prompter().onDialog(QStringLiteral("TipoMUNI"), [](QDialog& d) {
        auto* picker = qobject_cast<TipoMUNI*>(&d);
        EXPECT_EQ(picker->Cmp->text(), QStringLiteral("ALCALÁ DE HENARES"));
        picker->CmSig_Click();
        picker->Aceptar();
        return picker->result();
    });
    QTest::keyClick(Linea(10), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("TipoMUNI")});
    // Code 28005 gives the town with its own spelling and Madrid, row 28 of the provinces, and the
    // focus goes back to the town.
    EXPECT_EQ(w.TextoCmp(11), QStringLiteral("28005"));
    EXPECT_EQ(w.TextoCmp(10), QStringLiteral("Alcalá de Henares"));
    EXPECT_EQ(w.TextoCmp(12), QStringLiteral("Madrid"));
    EXPECT_TRUE(Linea(10)->hasFocus());
}

TEST_F(BancosTest, TheMainWindowsOptionOpensIt)
{
    // Window and both databases are released so that ProgramaAbierto can open the program in a
    // folder of its own.
    ventana.reset();
    app().BDFacturas.reset();
    app().BDGeneral.reset();
    principal_fixture::ProgramaAbierto(app(), t->folders.root() + QStringLiteral("p/"));
    QStringList llamadas;
    // VentanasEspia records every window the main menu opens; only Bancos is replaced, by
    // AbrirModal<Bancos>.
    VentanasPrincipal v = principal_fixture::VentanasEspia(llamadas);
    v.Bancos = AbrirModal<Bancos>;
    Principal p(app(), v);
    p.CierreProgramado = false;

    bool visto = false;
    // The dialog hook answers the banks window with 0 at once, after noting that it really is a
    // Bancos.
    prompter().onDialog(QStringLiteral("Bancos"), [&visto](QDialog& d) {
        visto = qobject_cast<Bancos*>(&d) != nullptr;
        return 0;
    });
    // Option 3 of the main window opens the banks window as the only dialog, with no other window
    // recorded by the spy.
    p.LbOp_Click(3);
    EXPECT_TRUE(visto);
    EXPECT_EQ(prompter().dialogsShown(), QStringList{QStringLiteral("Bancos")});
    EXPECT_TRUE(llamadas.isEmpty());
}
