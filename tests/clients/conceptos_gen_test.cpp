// The general concepts catalogue's cell rules, without the grid: which keys a cell takes, what a
// typed text stores, how amounts are shown and the order of a column.

#include "clients/conceptos_gen.h"
#include "platform/core/currency.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace ReglasConceptosGen;

namespace {

Currency C(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

const ColumnaConcepto& Col(const char* campo)
{
    for (const ColumnaConcepto& c : ColumnasConceptosGen(true))
        if (c.campo == QLatin1String(campo))
            return c;
    throw std::logic_error(campo);
}

}  // namespace

// ---- Cell rules ---------------------------------------------------------------------------------

TEST(ReglasConceptosGen, TypingInACell)
{
    const struct {
        int limite;
        const char* texto;
        int seleccionados;
        char tecla;
        bool aceptar;
    } casos[] = {
        {2, "No", 0, 'x', false},   // a third character cannot be typed
        {2, "Sí", 2, 'N', true},    // typing over the selection
        {2, "No", 0, '\b', true},   // Backspace always passes
        {4, "A1", 0, 'z', true},
        {4, "ABCD", 0, 'z', false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FiltrarTecla(c.limite, QString::fromUtf8(c.texto), c.seleccionados, QChar(c.tecla)), c.aceptar)
            << c.texto << " + " << c.tecla;
    // Amounts follow the amount rule, without negatives and within the column's limit.
    const ImporteTecleado::Reglas r = ReglasImporte(Col("ImporteConcepto"));
    EXPECT_FALSE(r.negativos);
    EXPECT_EQ(r.limite, 13);
}

TEST(ReglasConceptosGen, StoringACell)
{
    const struct {
        const char* campo;
        const char* texto;
        const char* guardado;
    } casos[] = {
        {"AplicaIva", "No", "No"}, {"AplicaIva", "NO", "No"}, {"AplicaIva", "no", "No"},
        {"AplicaIva", "nO", "No"}, {"AplicaIva", "n", "No"},  {"AplicaIva", "S", "Sí"},
        {"AplicaIva", "si", "Sí"}, {"AplicaIva", "Sí", "Sí"},
        // A stored text that is neither (the typed ones are refused in the grid) is stored as "Sí".
        {"AplicaIva", "", "Sí"},   {"AplicaIva", "x", "Sí"},
        {"ImporteConcepto", "", "0"},       {"ImporteConcepto", ",", "0"},
        {"ImporteConcepto", "12,5,", "12,5"}, {"ImporteSuplidos", ",,", "0"},
        {"Cantidad", " ", "0"},             {"ImporteConcepto", "12,5", "12,5"},
        {"DescripcionConcepto", "", " "},   {"DescripcionConcepto", "  ", " "},
        {"Periodicidad", "", ""},           {"Concepto", "A1", "A1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NormalizarCelda(Col(c.campo), QString::fromUtf8(c.texto)), QString::fromUtf8(c.guardado))
            << c.campo << " '" << c.texto << "'";
    EXPECT_EQ(ValorCelda(Col("ImporteConcepto"), QStringLiteral("12,5")), DbValue(C("12.5")));
    EXPECT_EQ(ValorCelda(Col("AplicaIva"), QStringLiteral("Sí")), DbValue(QStringLiteral("Sí")));
}

TEST(ReglasConceptosGen, ShowingAmountsAndSorting)
{
    const ColumnaConcepto& h = Col("ImporteConcepto");
    EXPECT_EQ(TextoMostrado(h, DbValue(C("1234.5"))), QStringLiteral("1.234,50"));
    EXPECT_EQ(TextoMostrado(h, DbValue(C("-5"))), QStringLiteral("-5,00"));  // the minus is shown
    EXPECT_EQ(TextoMostrado(h, DbValue(C("-1234.5"))), QStringLiteral("-1234,50"));
    EXPECT_EQ(TextoMostrado(h, DbValue(Currency())), QString());
    EXPECT_EQ(TextoMostrado(h, DbValue()), QString());
    EXPECT_EQ(TextoMostrado(Col("ImporteSuplidos"), DbValue(C("-7.25"))), QStringLiteral("-7,25"));
    EXPECT_EQ(TextoEdicion(h, DbValue(C("36.663"))), QStringLiteral("36,663"));
    // The blank of an empty text shows and is edited as an empty cell; other text as it is.
    EXPECT_EQ(TextoMostrado(Col("Periodicidad"), DbValue(QStringLiteral(" "))), QString());
    EXPECT_EQ(TextoEdicion(Col("DescripcionConcepto"), DbValue(QStringLiteral(" "))), QString());
    EXPECT_EQ(TextoEdicion(Col("DescripcionConcepto"), DbValue(QStringLiteral(" Renta"))), QStringLiteral(" Renta"));
    EXPECT_EQ(SqlOrden(Col("Concepto"), QStringLiteral("ASC;")),
              QStringLiteral("SELECT * FROM [ConceptosGenerales] ORDER BY Concepto ASC, NUMREG"));
    EXPECT_EQ(SqlOrden(Col("DescripcionConcepto"), QStringLiteral("DESC;")),
              QStringLiteral("SELECT * FROM [ConceptosGenerales] ORDER BY substr(DescripcionConcepto,1,10) "
                             "COLLATE ES DESC, NUMREG"));
    const QStringList titulos{"Concepto", "Descripción", "Honorarios  ", "Suplidos  ", "Retención", "IVA", "Clase"};
    QStringList plano, cantidad;
    for (const ColumnaConcepto& c : ColumnasConceptosGen(false))
        plano << c.titulo;
    for (const ColumnaConcepto& c : ColumnasConceptosGen(true))
        cantidad << c.titulo;
    EXPECT_EQ(plano, titulos);
    QStringList conCantidad = titulos;
    conCantidad.insert(2, QStringLiteral("Cantidad  "));
    EXPECT_EQ(cantidad, conCantidad);
}

