// The invoice header's slots without the dialog: the slot table against the schema, the texts the
// boxes show, the copy of a client, the date checks and what "&Guardar" hands back.

#include "invoicing/cabecera.h"

#include "foundation/descriptor_campo.h"
#include "foundation/esquema.h"
#include "foundation/rutinas_prot.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "tests/foundation/bd_fixture.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace CabeceraFactura;

namespace {

// Builds the full-width slot list of kSlots empty strings that every slot function takes, so each
// test fills in only the slots it checks.
QStringList Vacia()
{
    QStringList c;
    for (int i = 0; i < kSlots; ++i)
        c.append(QString());
    return c;
}

TEST(CabeceraSlots, EverySlotIsAFieldOfTheHeaderAndTheClientCopiesAreClientFields)
{
    const TableDef* cabeceras = Esquema::BuscarTabla(Esquema::TablasFacturas(), QStringLiteral("Cabeceras"));
    const TableDef* clientes = Esquema::BuscarTabla(Esquema::TablasGeneral(), QStringLiteral("Contribuyentes"));
    ASSERT_TRUE(cabeceras && clientes);
    for (int i = 0; i < kSlots; ++i) {
        const QString campo = CampoSlot(i);
        const DescriptorCampo d = DescriptorCampo::Leer(DescriptorSlot(i));
        // The town-code slot is the only one not required to be a column of Cabeceras; every other
        // slot must name one.
        if (i != kCodigoPoblacion) {
            EXPECT_GE(cabeceras->fieldIndex(campo), 0) << campo.toStdString();
        }
        // Slots 0 to kUltimoSlotCliente are the ones copied from a client, so each must also be a
        // Contribuyentes field.
        if (i <= kUltimoSlotCliente) {
            const FieldDef* f = clientes->field(campo);
            ASSERT_TRUE(f) << campo.toStdString();
            // A text box can hold all the client's field holds.
            if (d.Tipo == QLatin1Char('A')) {
                EXPECT_EQ(d.Longitud, f->size) << campo.toStdString();
            }
        }
    }
    // Spot checks of single entries in the slot tables, compared exactly, including the trailing
    // blanks of the last descriptor.
    EXPECT_EQ(CampoSlot(kFechaPago), QStringLiteral("FechaPago"));
    EXPECT_EQ(DescriptorSlot(kPorcentajeIVA), QStringLiteral("D0202"));
    EXPECT_EQ(DescriptorSlot(kBancoAsesorRemesa), QStringLiteral("N02  "));
}

TEST(CabeceraSlots, TheBoxesShowBlankNumbersAsZeroAndTheDatesInFull)
{
    QStringList cadena = Vacia();
    cadena[kDomicilio] = QStringLiteral("Mayor | 3");
    // A lone blank in the town-code slot is shown as it stands, not turned into "0" as a blank
    // rate is.
    cadena[kCodigoPoblacion] = QStringLiteral(" ");
    cadena[kPorcentajeIVA] = QStringLiteral("21");
    cadena[kPorcentajeRetencion] = QStringLiteral("-5,5");
    // A short date is written in full against the given day: "5-6-23" with 15 June 2023 becomes
    // "05-06-2023".
    cadena[kFechaFactura] = QStringLiteral("5-6-23");
    const QStringList t = TextosDeCadena(cadena, QDate(2023, 6, 15));
    ASSERT_EQ(t.size(), kSlots);
    EXPECT_EQ(t[kDomicilio], QStringLiteral("Mayor | 3"));
    EXPECT_EQ(t[kCodigoPoblacion], QStringLiteral(" "));
    EXPECT_EQ(t[kPorcentajeIVA], QStringLiteral("21"));
    EXPECT_EQ(t[kPorcentajeRetencion], QStringLiteral("-5,5"));
    // The discount and remittance-bank slots were left empty and come back as "0", while the empty
    // payment date and IBAN stay empty.
    EXPECT_EQ(t[kPorcentajeDescuento], QStringLiteral("0"));
    EXPECT_EQ(t[kBancoAsesorRemesa], QStringLiteral("0"));
    EXPECT_EQ(t[kFechaFactura], QStringLiteral("05-06-2023"));
    EXPECT_EQ(t[kFechaPago], QString());
    EXPECT_EQ(t[kBancoIBAN], QString());

    // An empty invoice date is today, and once the fiscal year is over its last day; a short
    // list is completed.
    const std::pair<QDate, const char*> hoy[] = {
        {QDate(2023, 6, 15), "15-06-2023"}, {QDate(2024, 1, 15), "31-12-2023"}, {QDate(2022, 12, 30), "30-12-2022"}};
    // Each call passes a one-slot list holding only a client code, so the size check also proves
    // padding to kSlots.
    for (const auto& [dia, esperado] : hoy) {
        const QStringList u = TextosDeCadena({QStringLiteral("C1")}, dia);
        ASSERT_EQ(u.size(), kSlots);
        EXPECT_EQ(u[kFechaFactura], QString::fromLatin1(esperado));
    }
}

TEST(CabeceraSlots, DatesAreCheckedInvoiceDateFirst)
{
    struct Caso {
        const char* factura;
        const char* pago;
        // Holds the slot whose box should take focus, kFechaFactura or kFechaPago, when that date
        // is rejected.
        int foco;  // -1: both right
    };
    // Compact forms such as "1506" and "15062023", slashes and a blank payment date all pass; when
    // both dates are wrong ("abc" / "xyz") the focus goes to the invoice date because it is
    // checked first.
    const Caso casos[] = {
        {"15-06-2023", "", -1},         {"1506", "  ", -1},       {"15062023", "30-06-23", -1},
        {"15-06", "01/07/2023", -1},    {"", "", kFechaFactura},  {"31-02-2023", "", kFechaFactura},
        {"abc", "xyz", kFechaFactura},  {"15-06-2023", "32-01-2023", kFechaPago},
        {"15-06-2023", "x", kFechaPago},
    };
    for (const Caso& c : casos) {
        QStringList t = Vacia();
        t[kFechaFactura] = QString::fromLatin1(c.factura);
        t[kFechaPago] = QString::fromLatin1(c.pago);
        const Comprobacion r = ComprobarFechas(t);
        EXPECT_EQ(r.Foco, c.foco) << c.factura << " / " << c.pago;
        // The message is chosen from the expected focus, so each rejected date is checked for its
        // own wording.
        if (c.foco == kFechaFactura)
            EXPECT_EQ(r.Mensaje, QStringLiteral("La fecha de la factura es incorrecta."));
        else if (c.foco == kFechaPago)
            EXPECT_EQ(r.Mensaje, QStringLiteral("La fecha de pago es incorrecta."));
        else
            EXPECT_TRUE(r.Correcta());
    }
}

class CabeceraGuardar : public AppTest {
protected:
    // Builds a slot list that differs between cases only in the four bank parts; the invoice date
    // is set to a valid compact date.
    QStringList Cuenta(const char* entidad, const char* oficina, const char* dc, const char* cuenta)
    {
        QStringList t = Vacia();
        t[kBancoEntidad] = QString::fromLatin1(entidad);
        t[kBancoOficina] = QString::fromLatin1(oficina);
        t[kBancoDC] = QString::fromLatin1(dc);
        t[kBancoCuenta] = QString::fromLatin1(cuenta);
        t[kFechaFactura] = QStringLiteral("150623");
        return t;
    }
};

TEST_F(CabeceraGuardar, TheIbanPrefixComesFromTheTwentyDigits)
{
    struct Caso {
        const char* entidad;
        const char* oficina;
        const char* dc;
        const char* cuenta;
        const char* dcGuardado;
        const char* iban;
        // When true, the case queues a "no es correcto" question answered No before the call.
        bool pregunta = false;  // the digits do not match the account as completed with zeros
    };
    // Blank parts are trimmed and empty control digits are filled with the computed "45"; a
    // 19-digit account or one with a letter keeps the digits and gets no prefix, and only the
    // first of the two asks the user.
    const Caso casos[] = {
        {"2100", "0418", "45", "0200051332", "45", "ES91"},
        {" 2100", "0418 ", "", " 0200051332", "45", "ES91"},  // blank digits are filled
        {"2100", "0418", "45", "020005133", "45", "", true},  // 19 digits
        {"2100", "0418", "45", "02000A1332", "45", ""},       // a letter
        {"", "", "", "", "", ""},
    };
    for (const Caso& c : casos) {
        // The expected question must be queued before CadenaAlGuardar runs, since the call shows
        // it.
        if (c.pregunta)
            prompter().expect(QStringLiteral("no es correcto"), MsgAnswer::No);
        const QStringList r = CadenaAlGuardar(app(), Cuenta(c.entidad, c.oficina, c.dc, c.cuenta));
        ASSERT_EQ(r.size(), kSlots);
        EXPECT_EQ(r[kBancoDC], QString::fromLatin1(c.dcGuardado)) << c.cuenta;
        EXPECT_EQ(r[kBancoIBAN], QString::fromLatin1(c.iban)) << c.cuenta;
    }
    // The trimmed values are checked on their own: " 2100" is saved as "2100" and " 0200051332" as
    // "0200051332".
    const QStringList r = CadenaAlGuardar(app(), Cuenta(" 2100", "0418 ", "", " 0200051332"));
    EXPECT_EQ(r[kBancoEntidad], QStringLiteral("2100"));
    EXPECT_EQ(r[kBancoCuenta], QStringLiteral("0200051332"));
}

TEST_F(CabeceraGuardar, WrongControlDigitsAreReplacedOnlyWhenTheUserAgrees)
{
    prompter().expect(QStringLiteral("¿Desea reemplazarlo por 45?"), MsgAnswer::Yes);
    // Answering Yes swaps the typed "99" for the computed "45" in the saved list.
    EXPECT_EQ(CadenaAlGuardar(app(), Cuenta("2100", "0418", "99", "0200051332"))[kBancoDC], QStringLiteral("45"));
}

// Control digits the user keeps wrong give no IBAN prefix (one computed over that account would pass
// every later check): the user is told, and only a prefix typed by the user stays.
TEST_F(CabeceraGuardar, ControlDigitsKeptWrongGiveNoIbanPrefix)
{
    // Computes the prefix over the account with the kept digits "99", so one case can show that
    // even this prefix, when typed, is dropped.
    const QString calculado =
        RutinasProt::ValidarIBAN(app(), QStringLiteral("ES"), QStringLiteral("21000418990200051332"));
    ASSERT_EQ(calculado.size(), 4);
    const struct {
        QString tecleado;
        QString guardado;
        bool aviso;
    } casos[] = {
        {QString(), QString(), true},
        {calculado, QString(), true},  // computed before the digits were kept wrong
        {QStringLiteral("ES12"), QStringLiteral("ES12"), false},  // the bank's own, typed
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qPrintable(c.tecleado));
        QStringList t = Cuenta("2100", "0418", "99", "0200051332");
        t[kBancoIBAN] = c.tecleado;
        // Every case answers No, so the digits stay "99".
        prompter().expect(QStringLiteral("¿Desea reemplazarlo por 45?"), MsgAnswer::No);
        // The warning is queued only where no typed prefix survives; for "ES12" no warning is
        // expected.
        if (c.aviso)
            prompter().expect(QStringLiteral("no se puede calcular el IBAN"));
        const QStringList r = CadenaAlGuardar(app(), t);
        EXPECT_EQ(r[kBancoDC], QStringLiteral("99"));
        EXPECT_EQ(r[kBancoIBAN], c.guardado);
        // Ensures every queued question was asked, so the warning appears exactly in the cases
        // that expect it.
        EXPECT_TRUE(prompter().allAnswered());
    }
}

TEST_F(CabeceraGuardar, HandsBackThirtyFourSlotsWithTheDatesInFull)
{
    QStringList t = Vacia();
    t[kDomicilio] = QStringLiteral("A|B");
    // A rate is handed back as typed ("21,00"), while empty rates and the remittance bank come
    // back as "0".
    t[kPorcentajeIVA] = QStringLiteral("21,00");
    t[kFechaFactura] = QStringLiteral("150623");
    t[kFechaPago] = QStringLiteral("1-7-23");
    const QStringList r = CadenaAlGuardar(app(), t);
    ASSERT_EQ(r.size(), kSlots);
    EXPECT_EQ(r[kDomicilio], QStringLiteral("A|B"));
    EXPECT_EQ(r[kPorcentajeIVA], QStringLiteral("21,00"));
    EXPECT_EQ(r[kPorcentajeRetencion], QStringLiteral("0"));
    EXPECT_EQ(r[kBancoAsesorRemesa], QStringLiteral("0"));
    EXPECT_EQ(r[kFechaFactura], QStringLiteral("15-06-2023"));
    EXPECT_EQ(r[kFechaPago], QStringLiteral("01-07-2023"));
    // Clearing the payment date hands back an empty payment slot rather than a date.
    t[kFechaPago].clear();
    EXPECT_EQ(CadenaAlGuardar(app(), t)[kFechaPago], QString());
}

// Opens the data, inserts client C1 with every field the copy reads and client C2 with only a code
// and name.
class CabeceraCliente : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::AbrirDatos(app(), t->folders.root());
        Database& db = *app().BDGeneral;
        // The three rates are bound as Currency values: 15, 21 and a default Currency, which the
        // copy shows as "0,00".
        db.execute(QStringLiteral(
                       "INSERT INTO [Contribuyentes] (Codigo, Nif, Apellido1, Apellido2, Nombre, Telefono, Siglas, "
                       "Domicilio, Numero, CodigoPostal, Poblacion, CodigoPoblacion, Provincia, "
                       "PorcentajeRetencion, PorcentajeIVA, PorcentajeDescuento, BancoEntidad, BancoOficina, "
                       "BancoDC, BancoCuenta, BancoIBAN, BancoAsesorRemesa, ProvinciaEnvio) "
                       "VALUES ('C1', '12345678Z', 'García', 'Pérez', 'Ana', '600111222', 'CL', 'Mayor', '3', "
                       "'28001', 'Madrid', '28079', 'Madrid', ?, ?, ?, '2100', '0418', '45', '0200051332', "
                       "'ES91', 2, 'MADRID')"),
                   {DbValue(Currency::fromUnits(15)),
                    DbValue(Currency::fromUnits(21)), DbValue(Currency())});
        bd_fixture::InsertarCliente(db, QStringLiteral("C2"), QStringLiteral("Sin"));
        // The open Contribuyentes table is what BuscarCliente searches; TearDown closes it before
        // the data is closed.
        clientes = db.openTable(QStringLiteral("Contribuyentes"));
    }
    void TearDown() override
    {
        clientes.close();
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }
    Recordset clientes;
};

TEST_F(CabeceraCliente, ACopyFillsTheClientSlotsAsTheBoxesShowThem)
{
    // The lookup uses "c1" and finds C1, so the code match ignores case.
    const std::optional<QStringList> r = BuscarCliente(clientes, QStringLiteral("c1"));
    ASSERT_TRUE(r.has_value());
    // A copy holds only the client slots, kUltimoSlotCliente + 1 entries, not the full kSlots.
    ASSERT_EQ(r->size(), kUltimoSlotCliente + 1);
    const QStringList& v = *r;
    EXPECT_EQ(v[kCodigo], QStringLiteral("C1"));
    EXPECT_EQ(v[kNif], QStringLiteral("12345678Z"));
    EXPECT_EQ(v[kApellido1], QStringLiteral("García"));
    EXPECT_EQ(v[kCodigoPoblacion], QStringLiteral("28079"));
    // Currency rates are shown with two decimals, 15 as "15,00", whereas C2, with no rates
    // inserted, shows "0".
    EXPECT_EQ(v[kPorcentajeRetencion], QStringLiteral("15,00"));
    EXPECT_EQ(v[kPorcentajeIVA], QStringLiteral("21,00"));
    EXPECT_EQ(v[kPorcentajeDescuento], QStringLiteral("0,00"));
    EXPECT_EQ(v[kBancoDC], QStringLiteral("45"));
    EXPECT_EQ(v[kBancoAsesorRemesa], QStringLiteral("2"));
    // Fax was not inserted for C1 and comes back empty.
    EXPECT_EQ(v[kFax], QString());
    // Shipping data: the client's own where it has them, else made from its name and address.
    EXPECT_EQ(v[kNombreEnvio], QStringLiteral("García Pérez, Ana"));
    EXPECT_EQ(v[kDireccionEnvio], QStringLiteral("CL Mayor 3"));
    EXPECT_EQ(v[kCodigoPostalEnvio], QStringLiteral("28001"));
    // C1's own ProvinciaEnvio "MADRID" is kept in preference to the province "Madrid".
    EXPECT_EQ(v[kProvinciaEnvio], QStringLiteral("MADRID"));

    // A client without rates or bank shows them as 0.
    const std::optional<QStringList> sin = BuscarCliente(clientes, QStringLiteral("C2"));
    ASSERT_TRUE(sin.has_value());
    EXPECT_EQ((*sin)[kPorcentajeIVA], QStringLiteral("0"));
    EXPECT_EQ((*sin)[kBancoAsesorRemesa], QStringLiteral("0"));
    EXPECT_EQ((*sin)[kNombreEnvio], QStringLiteral("Sin"));  // no stray blank for the missing parts

    // A code with no client gives an empty optional rather than a list.
    EXPECT_FALSE(BuscarCliente(clientes, QStringLiteral("C3")).has_value());
}

// A copy of the client changes the boxes only where a value differs: rates and the remittance bank
// as numbers, texts without their blanks, the hidden town code never.
TEST(CabeceraSlots, ACopyChangesTheBoxesOnlyWhereAValueDiffers)
{
    QStringList cliente(kSlots, QString());
    cliente[kApellido1] = QStringLiteral("García");
    cliente[kPorcentajeIVA] = QStringLiteral("21,00");
    cliente[kPorcentajeDescuento] = QStringLiteral("0,00");
    cliente[kCodigoPoblacion] = QStringLiteral("44216");
    cliente[kDireccionEnvio] = QStringLiteral("Mayor 1");
    // The boxes start as the client copy and then differ only in ways that must not count: a
    // trailing blank, "21" against "21,00", empty against "0,00", the town code, and a slot that
    // is not a client's.
    QStringList cajas = cliente;
    cajas[kApellido1] = QStringLiteral("García ");
    cajas[kPorcentajeIVA] = QStringLiteral("21");
    cajas[kPorcentajeDescuento] = QString();
    cajas[kCodigoPoblacion] = QStringLiteral(" ");
    cajas[kFechaPago] = QStringLiteral("15-07-2023");  // not a client's
    EXPECT_FALSE(CopiaCambiaDatos(cajas, cliente));
    // Each of these slots set to "7" counts as a change: a rate, a text, and the remittance bank,
    // which is empty in the client.
    for (const int slot : {int(kPorcentajeIVA), int(kDireccionEnvio), int(kBancoAsesorRemesa)}) {
        QStringList otra = cajas;
        otra[slot] = QStringLiteral("7");
        EXPECT_TRUE(CopiaCambiaDatos(otra, cliente)) << slot;
    }
}

}  // namespace
