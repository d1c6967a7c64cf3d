/*
 * Checks the invoice amounts reckoning on concrete numbers. CalcularImportes takes the generated
 * lines and the client's VAT, withholding and header-discount rates, and returns each line's
 * price, discount and net together with the header's bases, charges, total and captions. The tests
 * pin the rounding to the cent (half away from zero, once per figure), the yes/no flags as
 * FlagActivo reads them, and the client and shipping fields that DatosClienteFactura builds from a
 * field reader, with their order and fallbacks.
 */
#include "foundation/importes_factura.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace ImportesFactura;

namespace {

// Every literal passed here is a plain decimal with a point, so each case states its amounts
// exactly as written.
Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// The defaults describe a plain fee: quantity 0 (no price, the amount is the net), no line
// discount, both flags set, and no disbursements or provision.
LineaGenerada Linea(const char* importe, const char* cantidad = "0", const char* descuento = "0",
                    const char* retencion = "Sí", const char* iva = "Sí", const char* suplidos = "0",
                    const char* provision = "0")
{
    LineaGenerada l;
    l.ImporteConcepto = C(importe);
    l.Cantidad = C(cantidad);
    l.PorcentajeDescuento = C(descuento);
    l.AplicaRetencion = QString::fromUtf8(retencion);
    l.AplicaIva = QString::fromUtf8(iva);
    l.ImporteSuplidos = C(suplidos);
    l.ImporteProvision = C(provision);
    return l;
}

PorcentajesCliente Tipos(const char* iva, const char* retencion, const char* descuento)
{
    // The arguments come in VAT, withholding, discount order, but the struct is filled discount,
    // VAT, withholding, so swapping them here would silently test other rates.
    return {C(descuento), C(iva), C(retencion)};
}

}  // namespace

// Four lines (two with a line discount or a quantity, one with disbursements, one incident with a
// provision and no VAT), client VAT 21, withholding 15, header discount 5.
TEST(ImportesFactura, WorkedInvoiceToTheCent)
{
    const std::vector<LineaGenerada> lineas{
        Linea("100.75", "0", "10"),
        Linea("12.50", "3"),
        Linea("30.00", "0", "0", "No", "Sí", "25.40"),
        Linea("55.55", "0", "0", "Sí", "No", "0", "100.00"),
    };
    const ImportesCalculados r = CalcularImportes(lineas, Tipos("21", "15", "5"));

    ASSERT_EQ(r.lineas.size(), 4u);
    // A 10% discount on 100.75 is 10.075, which rounds up to 10.08, leaving 90.67.
    EXPECT_EQ(r.lineas[0].Descuento, C("10.08"));
    EXPECT_EQ(r.lineas[0].ImporteNeto, C("90.67"));
    EXPECT_EQ(r.lineas[0].Precio, Currency());
    EXPECT_EQ(r.lineas[1].ImporteNeto, C("37.50"));
    EXPECT_EQ(r.lineas[1].Precio, C("12.50"));
    EXPECT_EQ(r.lineas[2].ImporteNeto, C("30.00"));
    EXPECT_EQ(r.lineas[3].ImporteNeto, C("55.55"));

    const ImportesCabecera& c = r.cabecera;
    EXPECT_EQ(c.BaseImponible, C("213.72"));
    // The header discount is 5% of the whole base: 213.72 × 0.05 = 10.686, which rounds to 10.69.
    EXPECT_EQ(c.ImporteDescuento, C("10.69"));
    EXPECT_EQ(c.BaseIva, C("150.26"));
    EXPECT_EQ(c.BaseRetencion, C("174.53"));
    // This equals the net of the only line with its own discount.
    EXPECT_EQ(c.BaseDescuento, C("90.67"));
    EXPECT_EQ(c.CuotaIva, C("31.55"));
    EXPECT_EQ(c.Retencion, C("26.18"));
    EXPECT_EQ(c.Suplidos, C("25.40"));
    EXPECT_EQ(c.ProvisionFondos, C("100.00"));
    // 213.72 − 10.69 + 31.55 − 26.18 + 25.40 − 100.00 = 133.80: disbursements add, and the
    // provision already received is taken off.
    EXPECT_EQ(c.TotalFactura, C("133.80"));
    EXPECT_EQ(c.HonorariosTxt, "HONORARIOS");
    EXPECT_EQ(c.ProvisionesTxt, "PROVISIONES");
    EXPECT_EQ(c.SuplidosTxt, "SUPLIDOS");
    EXPECT_EQ(c.IvaTxt, "IVA %");
    EXPECT_EQ(c.RetencionTxt, "RETENCION %");
    EXPECT_EQ(c.DescuentoTxt, "DESCUENTO");
}

// Single-line invoices: the line's figures, the header's figures and which captions are left empty.
TEST(ImportesFactura, SmallInvoicesAndRounding)
{
    struct Caso {
        const char* nombre;
        LineaGenerada linea;
        PorcentajesCliente tipos;
        const char* precio;
        const char* descuentoLinea;
        const char* neto;
        const char* baseIva;
        const char* cuotaIva;
        const char* baseRetencion;
        const char* retencion;
        const char* importeDescuento;
        const char* total;
        QString honorariosTxt, retencionTxt, descuentoTxt;
    };
    // Each row is one line with its expected price, line discount, net, VAT base and charge,
    // withholding base and amount, header discount, total, and the three captions, where an empty
    // caption means the figure is absent. The rounding rows show the order of steps: 33.335 × 3 =
    // 100.005 becomes 100.01, where rounding the price first would give 100.02, and 0.333 × 3 =
    // 0.999 becomes 1.00.
    const Caso casos[] = {
        {"quantity and line discount", Linea("12.50", "3", "10", "No", "No"), Tipos("0", "0", "0"),
         "12.50", "3.75", "33.75", "0", "0", "0", "0", "0", "33.75", "HONORARIOS", "", ""},
        {"header discount with VAT and withholding", Linea("100.00"), Tipos("21", "15", "5"),
         "0", "0", "100.00", "95.00", "19.95", "95.00", "14.25", "5.00", "100.70",
         "HONORARIOS", "RETENCION %", "DESCUENTO"},
        {"provision lowers the total", Linea("100.00", "0", "0", "No", "No", "0", "50.00"),
         Tipos("21", "15", "0"), "0", "0", "100.00", "0", "0", "0", "0", "0", "50.00", "HONORARIOS", "", ""},
        {"disbursements only", Linea("0", "0", "0", "Sí", "Sí", "12.00"), Tipos("21", "15", "0"),
         "0", "0", "0", "0", "0", "0", "0", "0", "12.00", "", "", ""},
        {"flags 'NO' and 'n' count as unset", Linea("10.00", "0", "0", "NO", "n"), Tipos("21", "15", "0"),
         "0", "0", "10.00", "0", "0", "0", "0", "0", "10.00", "HONORARIOS", "", ""},
        {"empty flags count as set", Linea("10.00", "0", "0", "", ""), Tipos("21", "0", "0"),
         "0", "0", "10.00", "10.00", "2.10", "10.00", "0", "0", "12.10", "HONORARIOS", "", ""},
        {"line discount share 1.005 goes up", Linea("10.05", "0", "10", "No", "No"), Tipos("0", "0", "0"),
         "0", "1.01", "9.04", "0", "0", "0", "0", "0", "9.04", "HONORARIOS", "", ""},
        {"header discount share 0.565 goes up", Linea("11.30", "0", "0", "No", "No"), Tipos("0", "0", "5"),
         "0", "0", "11.30", "0", "0", "0", "0", "0.57", "10.73", "HONORARIOS", "", "DESCUENTO"},
        {"a fee without quantity is taken at cents", Linea("100.0333", "0", "0", "No", "Sí"),
         Tipos("15", "0", "0"), "0", "0", "100.03", "100.03", "15.00", "0", "0", "0", "115.03",
         "HONORARIOS", "", ""},
        {"a four-decimal price is rounded once, after the product", Linea("33.335", "3", "0", "No", "No"),
         Tipos("0", "0", "0"), "33.335", "0", "100.01", "0", "0", "0", "0", "0", "100.01", "HONORARIOS", "", ""},
        {"negative fee rounds away from zero", Linea("-2.345", "1", "0", "No", "No"), Tipos("0", "0", "0"),
         "-2.345", "0", "-2.35", "0", "0", "0", "0", "0", "-2.35", "HONORARIOS", "", ""},
        {"3 x 0.333", Linea("0.333", "3", "0", "No", "No"), Tipos("0", "0", "0"),
         "0.333", "0", "1.00", "0", "0", "0", "0", "0", "1.00", "HONORARIOS", "", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const ImportesCalculados r = CalcularImportes({k.linea}, k.tipos);
        ASSERT_EQ(r.lineas.size(), 1u);
        EXPECT_EQ(r.lineas[0].Precio, C(k.precio));
        EXPECT_EQ(r.lineas[0].Descuento, C(k.descuentoLinea));
        EXPECT_EQ(r.lineas[0].ImporteNeto, C(k.neto));
        const ImportesCabecera& c = r.cabecera;
        // With one line, the taxable base is always that line's net.
        EXPECT_EQ(c.BaseImponible, C(k.neto));
        EXPECT_EQ(c.BaseIva, C(k.baseIva));
        EXPECT_EQ(c.CuotaIva, C(k.cuotaIva));
        EXPECT_EQ(c.BaseRetencion, C(k.baseRetencion));
        EXPECT_EQ(c.Retencion, C(k.retencion));
        EXPECT_EQ(c.ImporteDescuento, C(k.importeDescuento));
        EXPECT_EQ(c.TotalFactura, C(k.total));
        EXPECT_EQ(c.HonorariosTxt, k.honorariosTxt);
        EXPECT_EQ(c.RetencionTxt, k.retencionTxt);
        EXPECT_EQ(c.DescuentoTxt, k.descuentoTxt);
    }
}

TEST(ImportesFactura, DiscountBaseOnlyWithAHeaderDiscount)
{
    const std::vector<LineaGenerada> lineas{Linea("50.00", "0", "10"), Linea("20.00")};
    // With no header discount the discount base stays zero even though a line has its own
    // discount; with 2% it becomes that line's net, 50 less 10% = 45.00.
    EXPECT_EQ(CalcularImportes(lineas, Tipos("0", "0", "0")).cabecera.BaseDescuento, Currency());
    EXPECT_EQ(CalcularImportes(lineas, Tipos("0", "0", "2")).cabecera.BaseDescuento, C("45.00"));
}

// A flag is read as a user types it: "No" in any case, or "N", is unset however it came in (an
// import, a transfer); anything else keeps counting as set, an empty flag included.
TEST(ImportesFactura, FlagsAreReadAsAYesNoIsTyped)
{
    // Surrounding blanks are ignored, so " No " is unset like "No".
    for (const char* v : {"No", "no", "NO", "N", "n", " No "})
        EXPECT_FALSE(FlagActivo(QString::fromUtf8(v))) << v;
    // Anything that is not a form of "No" or "N" counts as set, including an empty or blank flag.
    for (const char* v : {"Sí", "SÍ", "Si", "SI", "S", "s", "", " ", "x"})
        EXPECT_TRUE(FlagActivo(QString::fromUtf8(v))) << v;

}

TEST(ImportesFactura, ClientDataAndShippingFallbacks)
{
    QHash<QString, QString> cliente{
        {"Nif", "12345678Z"},    {"Apellido1", "García"}, {"Apellido2", "López"}, {"Nombre", "Ana"},
        {"Siglas", "CL"},        {"Domicilio", "Mayor"},  {"Numero", "7"},        {"Poblacion", "Soria"},
        {"CodigoPostal", "42001"}, {"Provincia", "Soria"}, {"ProvinciaEnvio", "Madrid"},
        {"PoblacionEnvio", "  "}};
    // Finds the client's field by name regardless of case, and gives an empty text for a missing
    // field such as Telefono.
    const auto lector = [&](const QString& campo) {
        for (auto it = cliente.cbegin(); it != cliente.cend(); ++it)
            if (it.key().compare(campo, Qt::CaseInsensitive) == 0)
                return it.value();
        return QString();
    };
    auto datos = DatosClienteFactura(lector);
    QHash<QString, QString> h;
    QStringList orden;
    for (const auto& [campo, valor] : datos) {
        h.insert(campo, valor);
        orden << campo;
    }
    // The result is an ordered list of (name, value) pairs, 26 of them, and the tests address it
    // both by name and by position.
    EXPECT_EQ(orden.first(), "NIF");
    EXPECT_EQ(orden.indexOf("BancoCuenta"), 20);
    EXPECT_EQ(orden.size(), 26);
    EXPECT_EQ(h["NIF"], "12345678Z");
    EXPECT_EQ(h["Telefono"], "");
    // The shipping name is "Apellido1 Apellido2, Nombre"; the address joins Siglas, Domicilio and
    // Numero with spaces.
    EXPECT_EQ(h["NombreEnvio"], "García López, Ana");
    EXPECT_EQ(h["DireccionEnvio"], "CL Mayor 7");
    // A blank PoblacionEnvio falls back to Poblacion, while a filled ProvinciaEnvio is kept over
    // Provincia.
    EXPECT_EQ(h["PoblacionEnvio"], "Soria");
    EXPECT_EQ(h["CodigoPostalEnvio"], "42001");
    EXPECT_EQ(h["ProvinciaEnvio"], "Madrid");

    cliente["Nombre"] = " ";
    datos = DatosClienteFactura(lector);
    // Position 21 holds the shipping name; with a blank Nombre the comma is left out too.
    EXPECT_EQ(datos[21].second, "García López");

    // Without a second surname: no stray blank before the comma.
    cliente["Apellido1"] = "García López";
    cliente["Apellido2"] = "";
    cliente["Nombre"] = "Juan";
    EXPECT_EQ(DatosClienteFactura(lector)[21].second, "García López, Juan");
    cliente["Apellido2"] = " ";
    EXPECT_EQ(DatosClienteFactura(lector)[21].second, "García López, Juan");

    // A long name still fits the header's shipping name, cut after its last whole word.
    cliente["Apellido1"] = "Fernández de Castro-Villalobos";
    cliente["Apellido2"] = "Martínez-Ortega";
    cliente["Nombre"] = "María Dolores";
    datos = DatosClienteFactura(lector);
    // The full text would end in ", María Dolores"; the result keeps only the whole words that
    // fit.
    EXPECT_EQ(datos[21].second, QStringLiteral("Fernández de Castro-Villalobos Martínez-Ortega"));
}
