// The lines grid's model as the entry windows show it: what each amount column displays, and the
// values it refuses because their amounts would not fit.

#include "invoicing/ui/entrada_facturas_lineas.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace EntradaFac;

namespace {

// The quantity window's price keeps the four decimals a price may have and shows at least two, so
// that quantity × price on screen is the fee beside it; every other amount shows two.
TEST(ModeloLineas, PriceShowsTheDecimalsItHas)
{
    struct Caso {
        const char* precio;
        const char* cantidad;
        const char* importe;
        const char* precioVisto;
    };
    const Caso casos[] = {
        {"33.3333", "3", "100.00", "33,3333"},
        {"45.335", "2", "90.67", "45,335"},
        {"12.5", "3", "37.50", "12,50"},
        {"1234.56", "1", "1234.56", "1.234,56"},
        {"0", "0", "30.00", ""},
    };
    std::vector<LineaFactura> lineas;
    for (const Caso& c : casos) {
        LineaFactura l;
        l.Precio = *Currency::parse(QLatin1String(c.precio));
        l.Cantidad = *Currency::parse(QLatin1String(c.cantidad));
        l.ImporteConcepto = *Currency::parse(QLatin1String(c.importe));
        l.ImporteSuplidos = *Currency::parse(QStringLiteral("1.2345"));
        lineas.push_back(l);
    }
    ModeloLineas m(true);
    m.Cargar(lineas);
    const auto visto = [&](int fila, const char* campo) {
        return m.data(m.index(fila, m.ColumnaDe(QLatin1String(campo))), Qt::DisplayRole).toString();
    };
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].precio);
        EXPECT_EQ(visto(i, "Precio"), QLatin1String(casos[i].precioVisto));
        EXPECT_EQ(visto(i, "ImporteSuplidos"), QStringLiteral("1,23"));
    }
    EXPECT_EQ(visto(0, "Cantidad"), QStringLiteral("3,00"));
    EXPECT_EQ(visto(0, "ImporteConcepto"), QStringLiteral("100,00"));
}

// A value that would take the invoice's totals past what an amount holds is refused with its
// message, and the row stays as it was; an ordinary one is taken.
TEST(ModeloLineas, AValueThatBreaksTheTotalsIsRefused)
{
    LineaFactura l;
    l.ImporteConcepto = *Currency::parse(QStringLiteral("9999999999999"));
    ModeloLineas m(false);
    m.Cargar(std::vector<LineaFactura>(92, l));
    QSignalSpy rechazos(&m, &ModeloLineas::valorRechazado);
    const QModelIndex suplidos = m.index(0, m.ColumnaDe(QStringLiteral("ImporteSuplidos")));
    EXPECT_FALSE(m.setData(suplidos, QStringLiteral("9999999999999")));
    ASSERT_EQ(rechazos.size(), 1);
    EXPECT_EQ(rechazos[0][0].toString(), kTotalesNoCaben);
    EXPECT_EQ(m.data(suplidos, Qt::EditRole).toString(), QString());
    EXPECT_FALSE(m.Pendiente(0));

    EXPECT_TRUE(m.setData(suplidos, QStringLiteral("5")));
    EXPECT_EQ(m.data(suplidos, Qt::EditRole).toString(), QStringLiteral("5"));
    EXPECT_EQ(rechazos.size(), 1);

    // A line put whole (a concept picked) is held to the same rule.
    LineaFactura grande = l;
    grande.ImporteSuplidos = l.ImporteConcepto;
    EXPECT_FALSE(m.PonerLinea(1, grande));
    EXPECT_EQ(rechazos.size(), 2);
    EXPECT_FALSE(m.Pendiente(1));
}

}  // namespace
