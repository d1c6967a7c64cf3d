// The invoice header dialog: a new and an existing invoice, the client copy on Enter, the NIF and
// date boxes, the date checks of the buttons and the close box, the client list and "&Guardar"
// (its routines alone are in tests/invoicing/cabecera_test.cpp).

#include "invoicing/ui/cabecera.h"

#include "foundation/ui/selectores.h"
#include "tests/support/ui/ventana_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

using namespace CabeceraFactura;

namespace {

// Each test gets client C1 in the general database, with 21 and 15 as the IVA and retention
// percentages stored as Currency values.
class CabeceraTest : public VentanaTest<Cabecera> {
protected:
    void SetUp() override
    {
        VentanaTest::SetUp();
        // C1's bank control digits are empty. Guardar later hands back "45" for them, computed
        // from the other parts.
        app().BDGeneral->execute(
            QStringLiteral("INSERT INTO [Contribuyentes] (Codigo, Nif, Apellido1, Nombre, Domicilio, "
                           "PorcentajeIVA, PorcentajeRetencion, BancoEntidad, BancoOficina, BancoDC, BancoCuenta, "
                           "BancoIBAN, BancoAsesorRemesa) VALUES ('C1', '12345678Z', 'García', 'Ana', 'Mayor', "
                           "?, ?, '2100', '0418', '', '0200051332', 'ES91', 1)"),
            {DbValue(Currency::fromUnits(21)), DbValue(Currency::fromUnits(15))});
    }

    // An invoice's header as the entry window hands it over.
    static QStringList Factura()
    {
        // The list must hold kSlots entries, the same count Resultado hands back.
        QStringList c;
        for (int i = 0; i < kSlots; ++i)
            c.append(QString());
        c[kCodigo] = QStringLiteral("C7");
        c[kApellido1] = QStringLiteral("Antiguo");
        // A '|' inside a field is kept as it is.
        c[kDomicilio] = QStringLiteral("A|B");
        // A single blank postal code. After C1 is copied, the code comes back empty.
        c[kCodigoPoblacion] = QStringLiteral(" ");
        c[kPorcentajeIVA] = QStringLiteral("16");
        c[kFechaFactura] = QStringLiteral("01-06-2023");
        // An IBAN prefix that differs from C1's, so the tests can tell which one ends up in the
        // box and in the result.
        c[kBancoIBAN] = QStringLiteral("XX00");
        return c;
    }

    // Escribir replaces the box's text through EscribirSobre. Intro sends one Return to the box.
    void Escribir(int i, const QString& texto) { EscribirSobre(ventana->Cmp[i], texto); }
    void Intro(int i) { QTest::keyClick(ventana->Cmp[i], Qt::Key_Return); }
    QWidget* Foco() const { return QApplication::focusWidget(); }
};

TEST_F(CabeceraTest, ANewInvoiceOpensDatedTodayAndOnlyTheCloseBoxCancelsIt)
{
    // In the second pair the expected default date is not the clock's own day but the last day of
    // the previous year.
    for (const auto& [hoy, fecha] : {std::pair{QDate(2023, 6, 15), "15-06-2023"}, {QDate(2024, 1, 15), "31-12-2023"}}) {
        t->clock->set(QDateTime(hoy, QTime(10, 0)));
        // PedirCabecera shows its dialog through the prompter, and this handler runs in its place
        // and returns the dialog's result.
        prompter().onDialog(QStringLiteral("Cabecera"), [&, fecha = fecha](QDialog& d) {
            auto& w = static_cast<Cabecera&>(d);
            MostrarVentana(w);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Otros Datos de la Factura"));
            EXPECT_EQ(w.Cmp[kFechaFactura]->text(), QString::fromLatin1(fecha));
            EXPECT_TRUE(w.Cmp[kCodigo]->text().isEmpty());
            EXPECT_TRUE(w.Cmp[kPorcentajeIVA]->text().isEmpty());
            // CmOp[0] is Salir and CmOp[1] is Guardar. A new invoice disables Salir, so only the
            // close box leaves.
            EXPECT_FALSE(w.CmOp[0]->isEnabled());
            EXPECT_TRUE(w.CmOp[1]->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), w.Cmp[kCodigo]);
            EXPECT_FALSE(w.ImBrw->isHidden());
            EXPECT_EQ(w.ImBrw->toolTip(), QStringLiteral(" Ctrl+L  Lista de Ayuda "));
            w.close();
            EXPECT_FALSE(w.isVisible());
            return w.result();
        });
        // Leaving through the close box makes PedirCabecera return an empty list.
        EXPECT_TRUE(PedirCabecera(app(), {}, nullptr).isEmpty());
    }
}

TEST_F(CabeceraTest, ThePostalCodeIsCaptionedAsInTheOtherWindows)
{
    Cabecera w(app(), Factura());
    QStringList rotulos;
    for (const QLabel* l : w.findChildren<QLabel*>())
        rotulos << l->text();
    EXPECT_TRUE(rotulos.contains(QStringLiteral("Código postal"))) << rotulos.join(QLatin1Char('|')).toStdString();
}

TEST_F(CabeceraTest, EnterOnAClientCodeCopiesTheClientAndGuardarHandsBackTheHeader)
{
    auto& w = Abrir(Factura());
    // An existing invoice enables Salir.
    EXPECT_TRUE(w.CmOp[0]->isEnabled());
    // An empty retention percentage is shown as "0".
    EXPECT_EQ(w.Cmp[kPorcentajeRetencion]->text(), QStringLiteral("0"));
    EXPECT_EQ(w.Cmp[kDomicilio]->text(), QStringLiteral("A|B"));

    // An unknown code shows a message, keeps focus in the code box and leaves the invoice's data
    // as it was.
    prompter().expect(QStringLiteral("El código no existe."), MsgAnswer::Ok, QStringLiteral("Información"));
    Escribir(kCodigo, QStringLiteral("C9"));
    Intro(kCodigo);
    EXPECT_EQ(Foco(), w.Cmp[kCodigo]);
    EXPECT_EQ(w.Cmp[kApellido1]->text(), QStringLiteral("Antiguo"));

    // The lower-case code is upper-cased, the client is copied and focus moves on to the NIF.
    Escribir(kCodigo, QStringLiteral("c1"));
    Intro(kCodigo);
    EXPECT_EQ(Foco(), w.Cmp[kNif]);
    EXPECT_EQ(w.Cmp[kCodigo]->text(), QStringLiteral("C1"));
    EXPECT_EQ(w.Cmp[kApellido1]->text(), QStringLiteral("García"));
    EXPECT_EQ(w.Cmp[kDomicilio]->text(), QStringLiteral("Mayor"));
    // Percentages are shown with two decimals and a comma.
    EXPECT_EQ(w.Cmp[kPorcentajeIVA]->text(), QStringLiteral("21,00"));
    EXPECT_EQ(w.Cmp[kPorcentajeRetencion]->text(), QStringLiteral("15,00"));
    EXPECT_EQ(w.Cmp[kBancoAsesorRemesa]->text(), QStringLiteral("1"));
    // A client with no shipping name gets one built as surname, comma and first name.
    EXPECT_EQ(w.Cmp[kNombreEnvio]->text(), QStringLiteral("García, Ana"));
    // The dates and the IBAN prefix are the invoice's.
    EXPECT_EQ(w.Cmp[kFechaFactura]->text(), QStringLiteral("01-06-2023"));
    EXPECT_EQ(w.Cmp[kBancoIBAN]->text(), QStringLiteral("XX00"));

    Escribir(kDomicilio, QStringLiteral("Mayor | 3"));
    w.CmOp[1]->click();
    EXPECT_FALSE(w.isVisible());
    const QStringList r = w.Resultado();
    ASSERT_EQ(r.size(), kSlots);
    EXPECT_EQ(r[kDomicilio], QStringLiteral("Mayor | 3"));
    // The control digits left empty are computed on Guardar from entity, office and account.
    EXPECT_EQ(r[kBancoDC], QStringLiteral("45"));
    EXPECT_EQ(r[kBancoIBAN], QStringLiteral("ES91"));
    // The blank postal code is replaced by the client's, which is empty.
    EXPECT_EQ(r[kCodigoPoblacion], QString());  // the client has none
    EXPECT_EQ(r[kFechaPago], QString());
}

// A client whose name does not fit the shipping name is copied up to its last whole word, and
// the user is told so, as the clients window tells it, with the shipping name to look at. A name
// that fits, or the client's own shipping name, is copied without a word.
TEST_F(CabeceraTest, AShippingNameCutShortIsTold)
{
    // C2 has no shipping name and a name too long for one. C3 has a shipping name of its own.
    app().BDGeneral->execute(QStringLiteral(
        "INSERT INTO [Contribuyentes] (Codigo, Apellido1, Apellido2, Nombre, NombreEnvio) VALUES "
        "('C2', 'Fernández-Castañeda Villalobos', 'Montenegro-Sáez', 'María Ines', NULL), "
        "('C3', 'Fernández-Castañeda Villalobos', 'Montenegro-Sáez', 'María Ines', 'Ines Fernández')"));
    auto& w = Abrir(Factura());
    prompter().expect(QStringLiteral("El nombre «Fernández-Castañeda Villalobos Montenegro-Sáez, María Ines» no cabe en los 50 "
                                     "caracteres del nombre de envío: se ha copiado hasta la última palabra que "
                                     "cabe, «Fernández-Castañeda Villalobos Montenegro-Sáez».\r\rRevíselo antes de "
                                     "grabar."));
    Escribir(kCodigo, QStringLiteral("C2"));
    Intro(kCodigo);
    EXPECT_TRUE(prompter().allAnswered());
    EXPECT_EQ(w.Cmp[kNombreEnvio]->text(), QStringLiteral("Fernández-Castañeda Villalobos Montenegro-Sáez"));
    // After the warning, focus goes to the shipping name so the user can check it.
    EXPECT_EQ(Foco(), w.Cmp[kNombreEnvio]);

    const std::size_t mostrados = prompter().shown().size();
    for (const char* codigo : {"C3", "C1"}) {
        // The code box has lost focus, so it is refocused before each Enter.
        w.Cmp[kCodigo]->setFocus(Qt::OtherFocusReason);
        Escribir(kCodigo, QString::fromLatin1(codigo));
        Intro(kCodigo);
        EXPECT_EQ(Foco(), w.Cmp[kNif]) << codigo;
    }
    // Neither C3 nor C1 showed any message.
    EXPECT_EQ(prompter().shown().size(), mostrados);
    EXPECT_EQ(w.Cmp[kNombreEnvio]->text(), QStringLiteral("García, Ana"));
}

// Enter on the invoice's own client code asks before the client's record replaces what the
// invoice holds (default No); once they agree it just moves on.
TEST_F(CabeceraTest, EnterOnTheInvoicesOwnClientAsksBeforeReplacingItsData)
{
    QStringList factura = Factura();
    factura[kCodigo] = QStringLiteral("C1");
    auto& w = Abrir(factura);
    const auto introEnCodigo = [&] {
        w.Cmp[kCodigo]->setFocus(Qt::OtherFocusReason);
        Intro(kCodigo);
    };
    // With No, the invoice keeps its data, and the question's default button is index 1, No.
    prompter().expect(kSustituirDatos, MsgAnswer::No, QStringLiteral("Información"));
    introEnCodigo();
    ASSERT_FALSE(prompter().shown().empty());
    EXPECT_EQ(prompter().shown().back().request.defaultButton, 1);
    EXPECT_EQ(w.Cmp[kApellido1]->text(), QStringLiteral("Antiguo"));
    EXPECT_EQ(Foco(), w.Cmp[kNif]);

    prompter().expect(kSustituirDatos, MsgAnswer::Yes);
    introEnCodigo();
    EXPECT_EQ(w.Cmp[kApellido1]->text(), QStringLiteral("García"));
    EXPECT_EQ(w.Cmp[kNombreEnvio]->text(), QStringLiteral("García, Ana"));
    const std::size_t mostrados = prompter().shown().size();
    // Once agreed, a further Enter on the same code asks nothing and only moves focus.
    introEnCodigo();
    EXPECT_EQ(prompter().shown().size(), mostrados);
    EXPECT_EQ(Foco(), w.Cmp[kNif]);
}

TEST_F(CabeceraTest, EnterCompletesTheNifLetterAndTheDates)
{
    auto& w = Abrir(Factura());
    // Eight digits get their NIF letter on Enter.
    Escribir(kNif, QStringLiteral("12345678"));
    Intro(kNif);
    EXPECT_EQ(w.Cmp[kNif]->text(), QStringLiteral("12345678Z"));
    EXPECT_EQ(Foco(), w.Cmp[kApellido1]);

    // Six digits are read as day, month and two-digit year and shown with dashes.
    Escribir(kFechaFactura, QStringLiteral("300623"));
    Intro(kFechaFactura);
    EXPECT_EQ(w.Cmp[kFechaFactura]->text(), QStringLiteral("30-06-2023"));
    EXPECT_EQ(Foco(), w.Cmp[kFechaPago]);
    // An empty payment date passes, so Enter moves focus on.
    Intro(kFechaPago);  // an empty payment date is allowed
    EXPECT_NE(Foco(), w.Cmp[kFechaPago]);

    prompter().expect(QStringLiteral("La fecha de la factura es incorrecta."), MsgAnswer::Ok,
                      QStringLiteral("Información"));
    // A day and month that cannot exist keep focus in the box after the message.
    Escribir(kFechaFactura, QStringLiteral("3102"));
    Intro(kFechaFactura);
    EXPECT_EQ(Foco(), w.Cmp[kFechaFactura]);
    prompter().expect(QStringLiteral("La fecha de pago es incorrecta."));
    Escribir(kFechaPago, QStringLiteral("x"));
    Intro(kFechaPago);
    EXPECT_EQ(Foco(), w.Cmp[kFechaPago]);
}

TEST_F(CabeceraTest, AWrongDateKeepsTheDialogOpenWhicheverWayItIsLeft)
{
    auto& w = Abrir(Factura());
    Escribir(kFechaPago, QStringLiteral("31-02"));
    // Each way out shows the message again, stays open and returns focus to the payment date.
    for (const char* via : {"close box", "Guardar", "Salir"}) {
        prompter().expect(QStringLiteral("La fecha de pago es incorrecta."));
        const QString v = QString::fromLatin1(via);
        if (v == QLatin1String("close box"))
            w.close();
        else
            w.CmOp[v == QLatin1String("Guardar") ? 1 : 0]->click();
        EXPECT_TRUE(w.isVisible()) << via;
        EXPECT_EQ(Foco(), w.Cmp[kFechaPago]) << via;
    }
    // Salir after edits keeps nothing.
    Escribir(kFechaPago, QString());
    Escribir(kApellido1, QStringLiteral("Nuevo"));
    w.CmOp[0]->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Resultado().isEmpty());
}

// The invoice's account is what a remittance charges: Guardar takes it whole (4/4/10 digits) or
// wholly empty, and computes no control digits for a part that is short.
TEST_F(CabeceraTest, GuardarTakesAWholeAccountOrNoneAndMakesUpNoDigits)
{
    const struct {
        const char* entidad;
        const char* oficina;
        const char* dc;
        const char* cuenta;
        // A null message means Guardar saves. Otherwise foco is the box that gets focus and
        // dcGuardado is what the DC box still shows.
        const char* mensaje;  // nullptr: saved
        int foco;
        const char* dcGuardado;
    } casos[] = {
        {"2100", "0418", "", "200051332", "El número de cuenta ha de tener 10 dígitos.", kBancoCuenta, ""},
        {"2100", "0418", "", "02000A1332", "El número de cuenta ha de tener 10 dígitos.", kBancoCuenta, ""},
        {"210", "0418", "", "0200051332", "La entidad de la cuenta ha de tener 4 dígitos.", kBancoEntidad, ""},
        {"2100", "418", "45", "0200051332", "La oficina de la cuenta ha de tener 4 dígitos.", kBancoOficina, "45"},
        {"", "", "", "0200051332", "La entidad de la cuenta ha de tener 4 dígitos.", kBancoEntidad, ""},
        {"2100", "0418", "", "0200051332", nullptr, 0, "45"},
        {"", "", "", "", nullptr, 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.entidad) + "/" + c.oficina + "/" + c.dc + "/" + c.cuenta);
        // Each case opens a fresh dialog from the same invoice.
        auto& w = Abrir(Factura());
        Escribir(kBancoEntidad, QString::fromLatin1(c.entidad));
        Escribir(kBancoOficina, QString::fromLatin1(c.oficina));
        Escribir(kBancoDC, QString::fromLatin1(c.dc));
        Escribir(kBancoCuenta, QString::fromLatin1(c.cuenta));
        if (c.mensaje)
            prompter().expect(QString::fromUtf8(c.mensaje), MsgAnswer::Ok, QStringLiteral("Información"));
        w.CmOp[1]->click();
        EXPECT_TRUE(prompter().allAnswered());
        if (c.mensaje) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.Resultado().isEmpty());
            EXPECT_EQ(Foco(), w.Cmp[c.foco]);
            EXPECT_EQ(w.Cmp[kBancoDC]->text(), QString::fromLatin1(c.dcGuardado));
            // A refused Guardar does not stop Salir from closing.
            w.CmOp[0]->click();  // Salir still leaves
            EXPECT_FALSE(w.isVisible());
        } else {
            EXPECT_FALSE(w.isVisible());
            ASSERT_EQ(w.Resultado().size(), kSlots);
            EXPECT_EQ(w.Resultado()[kBancoDC], QString::fromLatin1(c.dcGuardado));
        }
    }
}

// The NIF box keeps the one form the clients window stores (upper case, no blanks, dashes or
// dots), typed, pasted or handed over in an older form.
TEST_F(CabeceraTest, TheNifIsHandedBackInItsOneForm)
{
    const struct {
        const char* texto;
        bool pegado;
        const char* guardado;
    } casos[] = {
        {"b-12345678", false, "B12345678"},
        {"x-1234567-l", false, "X1234567L"},
        {"b-12.345.678", true, "B12345678"},
        {nullptr, false, "B1234567"},  // the invoice's own "b-1234567", untouched
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto ? c.texto : "handed over");
        QStringList factura = Factura();
        factura[kNif] = QStringLiteral("b-1234567");
        auto& w = Abrir(factura);
        // Pasting replaces the selected text with Ctrl+V, so the box's paste path is checked as
        // well as typing.
        if (c.pegado) {
            w.Cmp[kNif]->setFocus(Qt::OtherFocusReason);
            w.Cmp[kNif]->selectAll();
            QApplication::clipboard()->setText(QString::fromLatin1(c.texto));
            QTest::keyClick(w.Cmp[kNif], Qt::Key_V, Qt::ControlModifier);
        } else if (c.texto) {
            Escribir(kNif, QString::fromLatin1(c.texto));
        }
        w.CmOp[1]->click();
        ASSERT_EQ(w.Resultado().size(), kSlots);
        EXPECT_EQ(w.Resultado()[kNif], QString::fromLatin1(c.guardado));
    }
}

TEST_F(CabeceraTest, TheClientListPutsTheCodeAndEnterCopiesIt)
{
    QStringList pedido;
    // The client list is replaced to record its request and answer C1.
    Selectores::De(app()).Brw = [&](const QString& tipo, const QString& codigo, const QString&) {
        pedido << tipo << codigo;
        return QStringLiteral("C1");
    };
    auto& w = Abrir(Factura());
    QTest::keyClick(w.Cmp[kCodigo], Qt::Key_L, Qt::ControlModifier);
    // The list is asked for "EntradaDatos" with an empty code, although the box held the invoice's
    // code.
    EXPECT_EQ(pedido, (QStringList{QStringLiteral("EntradaDatos"), QString()}));
    EXPECT_EQ(w.Cmp[kCodigo]->text(), QStringLiteral("C1"));
    // The list only puts the code in the box. The client is copied on the Enter that follows.
    EXPECT_EQ(w.Cmp[kApellido1]->text(), QStringLiteral("Antiguo"));
    // Escape in the code box does not close the dialog.
    QTest::keyClick(w.Cmp[kCodigo], Qt::Key_Escape);  // swallowed in the code box
    EXPECT_TRUE(w.isVisible());
    Intro(kCodigo);
    EXPECT_EQ(w.Cmp[kApellido1]->text(), QStringLiteral("García"));
    // The code box takes a client code's characters only.
    Escribir(kCodigo, QStringLiteral("a-1 ñ*"));
    // Blanks and '*' are dropped. Letters, digits, dashes and 'ñ' stay as typed, lower case
    // included.
    EXPECT_EQ(w.Cmp[kCodigo]->text(), QStringLiteral("a-1ñ"));
}

TEST_F(CabeceraTest, WithoutTheClientsTheDialogClosesWithNothing)
{
    prompter().allowErrorReports();
    // Without the general database, opening the client files fails and is reported to the handler.
    app().BDGeneral.reset();
    auto& w = Abrir(Factura());
    // Pending events run before the checks, so a close the dialog posted while opening has taken
    // effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Resultado().isEmpty());
    ASSERT_EQ(prompter().errorReports().size(), 1u);
    EXPECT_EQ(prompter().errorReports()[0].routine, QStringLiteral("AbrirFicheros%()"));
}

}  // namespace
