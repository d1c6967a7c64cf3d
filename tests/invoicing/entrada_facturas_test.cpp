// The data side of the invoice entry windows: the totals, the header's exchange list, the cell
// rules and the writes that keep a header in step with its lines.

#include "invoicing/entrada_facturas.h"

#include "tests/foundation/bd_fixture.h"
#include "tests/invoicing/factura_f1_fixture.h"
#include "tests/support/test_env.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace EntradaFac;
using factura_f1::C;

namespace {

// Tests the data side of the invoice entry windows without their widgets. Totals come from
// CalculaFactura over a vector of LineaFactura plus the VAT, withholding and discount rates. The
// cell functions turn typed text into amounts, flags, dates and whole lines. The EntradaFacturasBd
// tests write headers and lines on a fresh fixture database and read columns back to see what was
// stored. Its FallarAl trigger shows that a failing header statement also undoes the line write
// that caused it. L builds a line whose flags default to "Sí" and whose disbursements and
// provisions default to 0.
LineaFactura L(const char* importe, const char* ret = "Sí", const char* iva = "Sí", const char* suplidos = "0",
               const char* provision = "0")
{
    LineaFactura l;
    l.ImporteConcepto = C(importe);
    // nullptr: a flag stored without value.
    l.AplicaRetencion = ret ? std::optional(QString::fromUtf8(ret)) : std::nullopt;
    l.AplicaIva = iva ? std::optional(QString::fromUtf8(iva)) : std::nullopt;
    l.ImporteSuplidos = C(suplidos);
    l.ImporteProvision = C(provision);
    return l;
}

std::vector<LineaFactura> LineasF1()
{
    // Four lines worked through below: retention excludes the third, VAT the fourth, and only the
    // third and fourth carry disbursements (25.40) and provisions (100.00).
    return {L("90.67"), L("37.50"), L("30.00", "No", "Sí", "25.40"), L("55.55", "Sí", "No", "0", "100.00")};
}

// Fees − discount + VAT − withholding + disbursements − provisions = total.
void CuadraTotal(const Totales& t)
{
    // The identity every case must keep, whatever the rounding of each part.
    EXPECT_EQ(t[kBaseImponible] - t[kImporteDescuento] + t[kCuotaIva] - t[kRetencion] + t[kSuplidos]
                  - t[kProvisionFondos],
              t[kTotalFactura]);
}

TEST(CalculaFactura, TableOfInvoices)
{
    // Each case gives lines, the three rates as typed text and the eleven expected amounts in the
    // order the comment lists them.
    struct Caso {
        const char* nombre;
        std::vector<LineaFactura> lineas;
        const char *iva, *ret, *des;
        // BaseImponible, ProvisionFondos, Suplidos, BaseIva, CuotaIva, BaseRetencion, Retencion,
        // BaseDescuento, PorcentajeDescuento, ImporteDescuento, TotalFactura
        std::array<const char*, 11> esperado;
    };
    // Worked example: base 150; a 10% discount is 15; VAT base is 150 less 10% = 135, VAT 28.35;
    // withholding base is only the first line, 100 less 10% = 90, withholding 13.50; total 150 −
    // 15 + 28.35 − 13.50 + 10 − 20 = 139.85. In "cuts rounded per base" each base takes 10% off
    // its own 10.05 and gives 9.04, so the bases (18.08) need not match 20.10 − 2.01. A negative
    // discount leaves BaseDescuento at 0, as a zero one does.
    const Caso casos[] = {
        {"worked example", {L("100", "Sí", "Sí", "10", "20"), L("50", "No", "Sí")}, "21", "15", "10",
         {"150", "20", "10", "135", "28.35", "90", "13.50", "150", "10", "15", "139.85"}},
        {"F1 saved here", LineasF1(), "21", "15", "5",
         {"213.72", "100", "25.40", "150.26", "31.55", "174.53", "26.18", "213.72", "5", "10.69", "133.80"}},
        {"no lines", {}, "21", "15", "0", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"\"no\" and \"NO\" exclude, as typed", {L("100", "no", "NO")}, "21", "15", "0",
         {"100", "0", "0", "0", "0", "0", "0", "0", "0", "0", "100"}},
        {"cuts rounded per base", {L("10.05", "Sí", "No"), L("10.05", "No", "Sí")}, "21", "15", "10",
         {"20.10", "0", "0", "9.04", "1.90", "9.04", "1.36", "20.10", "10", "2.01", "18.63"}},
        {"negative discount is none", {L("100")}, "0", "0", "-5",
         {"100", "0", "0", "100", "0", "100", "0", "0", "0", "0", "100"}},
        {"a flag without value counts nowhere, an empty one counts", {L("100", nullptr, nullptr), L("50", "", "")},
         "21", "15", "0", {"150", "0", "0", "50", "10.50", "50", "7.50", "0", "0", "0", "153"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const CalculoFactura r = CalculaFactura(c.lineas, C(c.iva), C(c.ret), C(c.des));
        // The eleven positions checked, matching the order of esperado; the two rates are checked
        // apart because they are copied from the input.
        const int indices[] = {kBaseImponible, kProvisionFondos, kSuplidos, kBaseIva, kCuotaIva, kBaseRetencion,
                               kRetencion, kBaseDescuento, kPorcentajeDescuento, kImporteDescuento, kTotalFactura};
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(r.T[indices[i]], C(c.esperado[i])) << CamposTotales()[indices[i]].toStdString();
        EXPECT_EQ(r.T[kPorcentajeIVA], C(c.iva));
        EXPECT_EQ(r.T[kPorcentajeRetencion], C(c.ret));
        CuadraTotal(r.T);
    }
}

// A caption is filled only when its amount is: withholding at 0% clears caption 4 though VAT keeps
// "IVA %", and with no lines every caption is empty even with nonzero rates.
TEST(CalculaFactura, CaptionsFollowTheirAmounts)
{
    const CalculoFactura f1 = CalculaFactura(LineasF1(), C("21"), C("15"), C("5"));
    EXPECT_EQ(f1.Rotulos, (std::array<QString, 6>{"HONORARIOS", "PROVISIONES", "SUPLIDOS", "IVA %", "RETENCION %",
                                                  "DESCUENTO"}));
    const CalculoFactura sinRetencion = CalculaFactura(LineasF1(), C("21"), C("0"), C("5"));
    EXPECT_TRUE(sinRetencion.Rotulos[4].isEmpty());
    EXPECT_EQ(sinRetencion.Rotulos[3], QStringLiteral("IVA %"));
    for (const QString& r : CalculaFactura({}, C("21"), C("15"), C("0")).Rotulos)
        EXPECT_TRUE(r.isEmpty());
}

TEST(CeldasLinea, AmountsFlagsAndDates)
{
    // Comma is the decimal mark; lone separators and an empty cell read as 0, a trailing comma is
    // dropped, and more than four decimals round to four.
    const std::pair<const char*, const char*> importes[] = {
        {",", "0"}, {"-", "0"}, {"-,", "0"}, {",,", "0"}, {"-,,", "0"}, {"", "0"}, {"12,5", "12.5"},
        {"12,5,", "12.5"}, {"-3,25", "-3.25"}, {"1,23456", "1.2346"}};
    for (const auto& [texto, valor] : importes)
        EXPECT_EQ(ImporteCelda(QString::fromLatin1(texto)), C(valor)) << texto;
    // A minus sign anywhere but first makes the amount unreadable, not zero.
    EXPECT_FALSE(ImporteCelda(QStringLiteral("1-2")).has_value());

    // Only these spellings of "no" are shown to read as "No"; everything else tested, the empty
    // cell included, reads as "Sí".
    for (const char* no : {"No", "NO", "no", "nO", "N", "n"})
        EXPECT_EQ(MarcaCelda(QString::fromUtf8(no)), QStringLiteral("No")) << no;
    for (const char* si : {"Sí", "SI", "s", "x", ""})
        EXPECT_EQ(MarcaCelda(QString::fromUtf8(si)), QStringLiteral("Sí")) << si;

    // Dates take day and month with or without a dash; the year comes from the test's fiscal year
    // 2023, so 29 February is refused.
    EXPECT_EQ(FechaCelda(QStringLiteral("2802")), QDate(2023, 2, 28));
    EXPECT_EQ(FechaCelda(QStringLiteral("28-02")), QDate(2023, 2, 28));
    EXPECT_EQ(FechaCelda(QStringLiteral("1-3")), QDate(2023, 3, 1));
    EXPECT_FALSE(FechaCelda(QStringLiteral("2902")).has_value());
    EXPECT_EQ(FechaCelda(QStringLiteral("3112")), QDate(2023, 12, 31));
    // A date with the fiscal year is this year's; another year is refused.
    EXPECT_EQ(FechaCelda(QStringLiteral("14-12-23")), QDate(2023, 12, 14));
    EXPECT_FALSE(FechaCelda(QStringLiteral("14-12-22")).has_value());
}

TEST(CeldasLinea, TypingFilter)
{
    // FiltrarTeclaCelda gets the cell's text before the key and a character limit.
    const auto acepta = [](TipoCelda t, int limite, const char* texto, char tecla) {
        return FiltrarTeclaCelda(t, limite, QString::fromLatin1(texto), QLatin1Char(tecla));
    };
    EXPECT_FALSE(acepta(TipoCelda::Concepto, 4, "ABCD", 'E'));
    EXPECT_TRUE(acepta(TipoCelda::Concepto, 4, "ABC", 'D'));
    // Key 8 (backspace) and key 13 (Enter) pass even when the cell is at its limit.
    EXPECT_TRUE(acepta(TipoCelda::Concepto, 4, "ABCD", 8));
    EXPECT_TRUE(acepta(TipoCelda::Fecha, 5, "01-03", 13));
    EXPECT_FALSE(acepta(TipoCelda::Marca, 2, "Sí", 'x'));
    // A description cell with limit 0 still takes keys.
    EXPECT_TRUE(acepta(TipoCelda::Descripcion, 0, "cualquier texto largo", 'x'));
}

TEST(CeldasLinea, LineCheck)
{
    const QDate hoy(2023, 6, 15);
    // Cells are code, date, text, fee, disbursements, provisions, withholding flag and VAT flag; a
    // new row has today's date as DD-MM and both flags "Sí".
    CeldasLinea c = CeldasNuevas(hoy, false);
    EXPECT_EQ(c.celdas, (QStringList{"", "15-06", "", "", "", "", "Sí", "Sí"}));
    c.celdas = {"", "", "Texto", "12,345", ",", "-,", "NO", "SI"};
    auto l = ComprobarLinea(c, false, hoy);
    ASSERT_TRUE(l.has_value());
    // An empty code is stored as a single blank and an empty date becomes the given day.
    EXPECT_EQ(l->CodigoConcepto, QStringLiteral(" "));
    EXPECT_EQ(l->FechaLinea, hoy);
    EXPECT_EQ(l->ImporteConcepto, C("12.35"));  // a typed amount is stored at cents
    EXPECT_EQ(l->ImporteSuplidos, Currency());
    EXPECT_EQ(l->AplicaRetencion, QStringLiteral("No"));
    EXPECT_EQ(l->AplicaIva, QStringLiteral("Sí"));
    // A refused line names its first wrong cell.
    c.celdas[1] = QStringLiteral("30-02");
    c.celdas[5] = QStringLiteral("1-2");
    CeldaErronea error;
    EXPECT_FALSE(ComprobarLinea(c, false, hoy, &error).has_value());
    EXPECT_EQ(error.columna, 1);
    EXPECT_EQ(error.mensaje, QStringLiteral("La fecha es incorrecta."));
    // LineaParaTotales reads the amounts of a row that fails the check, so totals can be shown
    // while it is still being typed.
    EXPECT_EQ(LineaParaTotales(c, false).ImporteConcepto, C("12.35"));
    c.celdas[1] = QStringLiteral("3003");
    EXPECT_FALSE(ComprobarLinea(c, false, hoy, &error).has_value());
    EXPECT_EQ(error.columna, 5);
    EXPECT_EQ(error.mensaje, QStringLiteral("Las provisiones son incorrectas."));

    // The quantity window keeps the price's own decimals.
    CeldasLinea q = CeldasNuevas(hoy, true);
    q.celdas[3] = QStringLiteral("3");
    q.celdas[4] = QStringLiteral("0,333");
    q.celdas[5] = QStringLiteral("1");
    l = ComprobarLinea(q, true, hoy);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->Precio, C("0.333"));
    EXPECT_EQ(l->Cantidad, C("3"));
}

TEST(CeldasLinea, QuantityFeeAndConceptPicks)
{
    // The fee is quantity times price rounded to cents: 3 × 0.333 = 0.999 gives 1.
    EXPECT_EQ(ImporteDeCantidad(QStringLiteral("2"), QStringLiteral("12,50")).Importe, C("25"));
    EXPECT_EQ(ImporteDeCantidad(QStringLiteral("3"), QStringLiteral("0,333")).Importe, C("1"));
    // A zero quantity, an empty price or a quantity that reads as zero gives no fee.
    EXPECT_FALSE(ImporteDeCantidad(QStringLiteral("0"), QStringLiteral("12,50")).Importe.has_value());
    EXPECT_FALSE(ImporteDeCantidad(QStringLiteral("2"), QString()).Importe.has_value());
    EXPECT_FALSE(ImporteDeCantidad(QStringLiteral("-,"), QStringLiteral("3")).Importe.has_value());

    const QDate hoy(2023, 3, 1);
    // A concept without quantity is code|text|fee|disbursements|withholding|VAT; here VAT is "No".
    auto l = LineaDeConcepto(QStringLiteral("CONT|Contabilidad|100,75|5|Sí|No"), false, hoy);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->ImporteConcepto, C("100.75"));
    EXPECT_EQ(l->ImporteSuplidos, C("5"));
    EXPECT_EQ(l->AplicaIva, QStringLiteral("No"));
    EXPECT_EQ(l->FechaLinea, hoy);
    // With quantity it is code|text|quantity|price|disbursements|withholding|VAT; a zero quantity
    // takes the price field as the fee and keeps no price.
    l = LineaDeConcepto(QStringLiteral("NOMI|Nóminas|0|40|0|Sí|Sí"), true, hoy);
    EXPECT_EQ(l->ImporteConcepto, C("40"));
    EXPECT_EQ(l->Precio, Currency());
    l = LineaDeConcepto(QStringLiteral("NOMI|Nóminas|3|12,5|0|Sí|Sí"), true, hoy);
    EXPECT_EQ(l->ImporteConcepto, C("37.50"));
    EXPECT_EQ(l->Precio, C("12.50"));
    EXPECT_EQ(l->Cantidad, C("3"));
    EXPECT_FALSE(LineaDeConcepto(QString(), false, hoy).has_value());
}

// A fee computed from typed values fits its cell as the fee column takes it typed (13 characters),
// or the value is refused; it never ends the program, however far past an amount it goes.
TEST(CeldasLinea, AFeeThatDoesNotFitItsCellIsRefused)
{
    // Each product is checked against the 13-character fee cell; Cabe is false exactly when no fee
    // is given.
    const struct {
        const char* cantidad;
        const char* precio;
        const char* importe;  // nullptr: refused
    } casos[] = {
        {"1000000", "1000000000", nullptr},  // 10^15: past what an amount holds
        {"9999999999999", "9999999999999", nullptr},
        {"10000000", "1000000", nullptr},       // 10^13: 14 characters
        {"-1000000", "1000000", nullptr},       // "-1000000000000": 14 characters
        {"1000000", "1000000", "1000000000000"},  // 13 characters
        {"-100000", "9999999,99", "-999999999000"},
        {"0,5", "0,01", "0.01"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cantidad) + " x " + c.precio);
        const ImporteCantidad r = ImporteDeCantidad(QString::fromLatin1(c.cantidad), QString::fromLatin1(c.precio));
        EXPECT_EQ(r.Cabe, c.importe != nullptr);
        EXPECT_EQ(r.Importe, c.importe ? std::optional<Currency>(C(c.importe)) : std::nullopt);
    }

    const QDate hoy(2023, 3, 1);
    // noCabe is set only when the refusal comes from the fee not fitting, so the window can say
    // why.
    bool noCabe = false;
    EXPECT_FALSE(LineaDeConcepto(QStringLiteral("NOMI|Nóminas|1000000|1000000000|0|Sí|Sí"), true, hoy, &noCabe));
    EXPECT_TRUE(noCabe);
    noCabe = false;
    EXPECT_TRUE(LineaDeConcepto(QStringLiteral("NOMI|Nóminas|3|12,5|0|Sí|Sí"), true, hoy, &noCabe));
    EXPECT_FALSE(noCabe);
}

// Totals that cannot be reckoned (a sum, or a rate's share, past what an amount holds) are told,
// not thrown.
TEST(CeldasLinea, TotalsThatDoNotFitAreTold)
{
    LineaFactura l;
    l.ImporteConcepto = C("9999999999999");
    // 92 lines of 9999999999999 still sum within an amount; 21% VAT on that sum does not, nor does
    // a 93rd line.
    std::vector<LineaFactura> lineas(92, l);
    EXPECT_TRUE(TotalesCaben(lineas, C("0"), C("0"), C("0")));
    EXPECT_FALSE(TotalesCaben(lineas, C("21"), C("0"), C("0")));  // its VAT does not fit the total
    lineas.push_back(l);
    EXPECT_FALSE(TotalesCaben(lineas, C("0"), C("0"), C("0")));
    // One such line fits with all three rates applied.
    EXPECT_TRUE(TotalesCaben({l}, C("21"), C("15"), C("10")));
}

TEST(CeldasLinea, DefaultDateOnceTheYearIsOver)
{
    TestApp t;
    // The test clock's day inside the fiscal year is itself the default; once the clock passes
    // into 2024 the default stays at the year's last day.
    EXPECT_EQ(FechaPorDefecto(t.state()), QDate(2023, 6, 15));
    t.clock->set(QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    EXPECT_EQ(FechaPorDefecto(t.state()), QDate(2023, 12, 31));
}

// ---- On a billing database -------------------------------------------------------------------

class EntradaFacturasBd : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bd_fixture::AbrirDatos(app(), t->folders.root(), false);
    }
    void TearDown() override
    {
        bd_fixture::CerrarDatos(app());
        AppTest::TearDown();
    }
    Database& Bd() { return *app().BDFacturas; }
    // The column name is pasted into the query, so only the literal names these tests pass reach
    // it.
    DbValue Campo(const ClaveFactura& k, const char* campo)
    {
        return Bd().scalar(QStringLiteral("SELECT [%1] FROM [Cabeceras] WHERE CanalFactura=? AND NumeroFactura=?")
                               .arg(QString::fromLatin1(campo)),
                           {DbValue(k.Canal), DbValue(k.Numero)});
    }
    std::int64_t Lineas(const ClaveFactura& k)
    {
        return Bd().scalar(QStringLiteral("SELECT count(*) FROM [Lineas] WHERE CanalFactura=? AND NumeroFactura=?"),
                           {DbValue(k.Canal), DbValue(k.Numero)})
            .toInt64();
    }
    // Installs trigger "fallo", which aborts every header statement of the given kind; each test
    // that calls it drops it before writing again.
    void FallarAl(const char* suceso)
    {
        Bd().execute(QStringLiteral("CREATE TRIGGER fallo BEFORE %1 ON Cabeceras BEGIN SELECT RAISE(ABORT, 'fallo'); END")
                         .arg(QString::fromLatin1(suceso)));
    }
};

TEST_F(EntradaFacturasBd, HeaderListRoundTripsThroughANewInvoice)
{
    QStringList cadena;
    for (int i = 0; i < kSlots; ++i)
        cadena << QString();
    // Slot 0 is the client code, 2 the name, 9 an address whose "|" must survive the round trip,
    // 18 withholding, 19 VAT, 20 discount, 31 the invoice date.
    cadena[0] = QStringLiteral("C001");
    cadena[2] = QStringLiteral("García");
    cadena[9] = QStringLiteral("Calle A|B");
    cadena[18] = QStringLiteral("15");
    cadena[19] = QStringLiteral("21");
    cadena[20] = QStringLiteral("-5");
    cadena[25] = QStringLiteral("2");
    cadena[31] = QStringLiteral("15-06-2023");
    LineaFactura primera;
    primera.FechaLinea = QDate(2023, 6, 15);
    const ClaveFactura k{QStringLiteral("B"), 7};
    // The returned counter is the first line's, as the line read back shows.
    const std::int64_t contador = AltaFactura(Bd(), k, cadena, primera);
    EXPECT_GT(contador, 0);

    const auto leida = LeerCabecera(Bd(), k);
    ASSERT_TRUE(leida.has_value());
    QStringList esperada = cadena;
    // Slot 16 left empty reads back as a single blank.
    esperada[16] = QStringLiteral(" ");
    esperada[20] = QStringLiteral("0");  // a discount below 0 is none
    EXPECT_EQ(leida->Cadena, esperada);
    EXPECT_EQ(leida->Notas, QStringLiteral(" "));
    EXPECT_EQ(leida->Nombre, QStringLiteral("García"));  // no stray blank for the missing second surname
    EXPECT_TRUE(Campo(k, "FechaPago").isNull());
    EXPECT_EQ(leida->T[kPorcentajeIVA], C("21"));
    EXPECT_EQ(leida->T[kPorcentajeRetencion], C("15"));
    // The only line has no fee, so the stored total is zero and every caption column stays empty.
    EXPECT_EQ(leida->T[kTotalFactura], Currency());
    for (const QString& rotulo : CamposRotulos())
        EXPECT_EQ(Campo(k, rotulo.toLatin1().constData()).toString(), QString()) << rotulo.toStdString();
    const auto lineas = LeerLineas(Bd(), k);
    ASSERT_EQ(lineas.size(), 1u);
    EXPECT_EQ(lineas[0].Contador, contador);
    EXPECT_EQ(lineas[0].FechaLinea, QDate(2023, 6, 15));

    // A discount that is not a number makes the header write throw LegacyError rather than store
    // it.
    cadena[20] = QStringLiteral("x");
    EXPECT_THROW(ModificaCabecera(Bd(), k, cadena, QString()), LegacyError);
}

// A new invoice of a series the firm has, typed in another case, is written as the firm writes
// the series, its line too; any other series is written as typed.
TEST_F(EntradaFacturasBd, ANewInvoiceTakesTheFirmsWritingOfItsSeries)
{
    Bd().execute(QStringLiteral("DELETE FROM [Asesoria]"));
    Bd().execute(QStringLiteral("INSERT INTO [Asesoria] (Asesor, CanalFactura1, NumeroFactura1, CanalFactura2, "
                                "NumeroFactura2) VALUES (0, 'B', 1, 'Rc', 1)"));
    const struct {
        const char* tecleada;
        std::int64_t numero;
        const char* grabada;
    } casos[] = {
        {"b", 1, "B"}, {"B", 2, "B"}, {"rC", 3, "Rc"}, {"b ", 4, "B"}, {" b", 5, " b"}, {"x", 6, "x"},
    };
    QStringList cadena;
    for (int i = 0; i < kSlots; ++i)
        cadena << QString();
    cadena[kSlotCodigo] = QStringLiteral("C001");
    cadena[kSlotFechaFactura] = QStringLiteral("15-06-2023");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleada);
        AltaFactura(Bd(), {QString::fromLatin1(c.tecleada), c.numero}, cadena, {});
        // Header and line are both checked, since the line takes its series from the same write.
        for (const char* tabla : {"Cabeceras", "Lineas"})
            EXPECT_EQ(Bd().scalar(QStringLiteral("SELECT CanalFactura FROM [%1] WHERE NumeroFactura=?")
                                      .arg(QString::fromLatin1(tabla)),
                                  {DbValue(c.numero)})
                          .toString()
                          .toStdString(),
                      c.grabada)
                << tabla;
    }
}

TEST_F(EntradaFacturasBd, SavingF1RewritesItsTotalsAndClearsCaptions)
{
    factura_f1::InsertarF1(Bd());
    const ClaveFactura k{QStringLiteral("A"), 1};
    auto leida = LeerCabecera(Bd(), k);
    ASSERT_TRUE(leida.has_value());
    EXPECT_EQ(leida->Cadena[18], QStringLiteral("15"));
    EXPECT_EQ(leida->Cadena[31], QStringLiteral("30-06-2023"));
    EXPECT_EQ(leida->Nombre, QStringLiteral("García López, Ana"));
    // ModificaCabecera rewrites the stored totals from the invoice's lines and returns them; the
    // F1 lines give 133.80 as traced in the table above.
    const CalculoFactura r = ModificaCabecera(Bd(), k, leida->Cadena, QStringLiteral("Otras notas"));
    EXPECT_EQ(r.T[kTotalFactura], C("133.80"));
    EXPECT_EQ(Campo(k, "BaseImponible").toCurrency(), C("213.72"));
    EXPECT_EQ(Campo(k, "BaseDescuento").toCurrency(), C("213.72"));
    EXPECT_EQ(Campo(k, "TotalFactura").toCurrency(), C("133.80"));
    EXPECT_EQ(Campo(k, "Notas").toString(), QStringLiteral("Otras notas"));

    // Withholding at 0 clears both its caption and amount; slot 32 is the payment date.
    leida->Cadena[18] = QStringLiteral("0");
    leida->Cadena[32] = QStringLiteral("01-07-2023");
    ModificaCabecera(Bd(), k, leida->Cadena, QString());
    EXPECT_EQ(Campo(k, "RetencionTxt").toString(), QString());
    EXPECT_EQ(Campo(k, "Retencion").toCurrency(), Currency());
    EXPECT_EQ(LeerCabecera(Bd(), k)->FechaPago, QStringLiteral("01-07-2023"));
}

TEST_F(EntradaFacturasBd, LineWritesCommitWithTheHeaderOrNotAtAll)
{
    factura_f1::InsertarF1(Bd());
    const ClaveFactura k{QStringLiteral("A"), 1};
    std::vector<LineaFactura> lineas = LeerLineas(Bd(), k);
    ASSERT_EQ(lineas.size(), 4u);
    lineas[2].ImporteSuplidos = C("30.40");
    // Disbursements on the third line go from 25.40 to 30.40, so the total rises by 5 from 133.80.
    CalculoFactura r = GrabarLinea(Bd(), k, lineas[2], false);
    EXPECT_EQ(r.T[kTotalFactura], C("138.80"));
    EXPECT_EQ(Campo(k, "TotalFactura").toCurrency(), C("138.80"));

    // A line update, a new line and a deletion each rewrite the header; with that update aborted
    // each throws and nothing of the line write is kept.
    FallarAl("UPDATE");
    lineas[2].ImporteSuplidos = C("99");
    EXPECT_THROW(GrabarLinea(Bd(), k, lineas[2], false), LegacyError);
    LineaFactura nueva = L("10");
    nueva.FechaLinea = QDate(2023, 7, 1);
    EXPECT_THROW(GrabarLinea(Bd(), k, nueva, false), LegacyError);
    EXPECT_THROW(EliminarLineas(Bd(), k, {lineas[0].Contador}), LegacyError);
    EXPECT_EQ(LeerLineas(Bd(), k)[2].ImporteSuplidos, C("30.40"));
    EXPECT_EQ(Lineas(k), 4);
    EXPECT_EQ(Campo(k, "TotalFactura").toCurrency(), C("138.80"));
    Bd().execute(QStringLiteral("DROP TRIGGER fallo"));

    // Removing the 90.67 and 37.50 lines leaves a base of 30.00 + 55.55 = 85.55.
    r = EliminarLineas(Bd(), k, {lineas[0].Contador, lineas[1].Contador});
    EXPECT_EQ(Lineas(k), 2);
    EXPECT_EQ(r.T[kBaseImponible], C("85.55"));
    EXPECT_EQ(Campo(k, "BaseImponible").toCurrency(), C("85.55"));
}

TEST_F(EntradaFacturasBd, DeletingAnInvoiceTakesLinesAndHeaderTogether)
{
    factura_f1::InsertarF1(Bd(), QStringLiteral("A"), 1);
    factura_f1::InsertarF1(Bd(), QStringLiteral("A"), 2);
    const ClaveFactura k{QStringLiteral("A"), 1};
    // Aborting the header delete leaves all four lines, so lines and header go in one transaction.
    FallarAl("DELETE");
    EXPECT_THROW(EliminarFactura(Bd(), k), LegacyError);
    EXPECT_EQ(Lineas(k), 4);
    Bd().execute(QStringLiteral("DROP TRIGGER fallo"));
    EliminarFactura(Bd(), k);
    EXPECT_EQ(Lineas(k), 0);
    EXPECT_FALSE(LeerCabecera(Bd(), k).has_value());
    // Only invoice A 1's lines are removed.
    EXPECT_EQ(Lineas({QStringLiteral("A"), 2}), 4);
}

TEST_F(EntradaFacturasBd, NeighboursCrossSeriesAndTheBlankSeriesIsFound)
{
    factura_f1::InsertarCabecera(Bd(), QStringLiteral("  "), 3, QStringLiteral("C1"), QStringLiteral("X"));
    factura_f1::InsertarCabecera(Bd(), QStringLiteral("A"), 1, QStringLiteral("C1"), QStringLiteral("X"));
    factura_f1::InsertarCabecera(Bd(), QStringLiteral("A"), 2, QStringLiteral("C1"), QStringLiteral("X"));
    factura_f1::InsertarCabecera(Bd(), QStringLiteral("B"), 1, QStringLiteral("C1"), QStringLiteral("X"));
    // Invoices are ordered by series then number, so moving forward from A 2 lands on B 1 and
    // nothing follows B 1.
    auto v = FacturaVecina(Bd(), {QStringLiteral("A"), 2}, true);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->Canal, QStringLiteral("B"));
    EXPECT_EQ(v->Numero, 1);
    EXPECT_FALSE(FacturaVecina(Bd(), {QStringLiteral("B"), 1}, true).has_value());
    // Moving back from A 1 reaches the blank series' invoice 3, the first of all, and nothing
    // precedes it.
    v = FacturaVecina(Bd(), {QStringLiteral("A"), 1}, false);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->Numero, 3);
    EXPECT_FALSE(FacturaVecina(Bd(), *v, false).has_value());
    // A null series finds the invoice stored under the blank series "  ".
    EXPECT_TRUE(LeerCabecera(Bd(), {QString(), 3}).has_value());
}

TEST_F(EntradaFacturasBd, LinesAreStoredWithoutAPriceField)
{
    factura_f1::InsertarF1(Bd());
    // Without the Precio column a quantity line is still written, and its fee of 2 × 10 is added
    // to the base: 213.72 + 20 = 233.72.
    Bd().dropFields(QStringLiteral("Lineas"), {QStringLiteral("Precio")});
    const ClaveFactura k{QStringLiteral("A"), 1};
    auto l = LineaDeConcepto(QStringLiteral("NOMI|Nóminas|2|10|0|Sí|Sí"), true, QDate(2023, 6, 1));
    ASSERT_TRUE(l.has_value());
    GrabarLinea(Bd(), k, *l, true);
    EXPECT_EQ(Lineas(k), 5);
    EXPECT_EQ(Campo(k, "BaseImponible").toCurrency(), C("233.72"));
}

}  // namespace
