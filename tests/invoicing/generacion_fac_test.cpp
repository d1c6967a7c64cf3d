// The invoice generation window's routines without the window: its defaults, the checks of the
// date and series fields and of "&Generar", and the run's parameters from the fields.

#include "invoicing/generacion_fac.h"

#include <gtest/gtest.h>

using namespace RutinasGeneracion;

namespace {

// Fields that pass every check.
TextosCampos CamposCorrectos()
{
    // Only the fields the checks read are set; the period dates and periodicities stay empty, and
    // empty passes.
    TextosCampos c;
    c[kCodigoI] = QStringLiteral("C001");
    c[kCodigoF] = QStringLiteral("C999");
    c[kFechaFactura] = QStringLiteral("30-06");
    c[kCanal] = QStringLiteral("A");
    c[kNumeroFactura] = QStringLiteral("7");
    // The five criteria's code fields are consecutive indices from kCodigoSeleccion1.
    for (int i = 0; i < 5; ++i)
        c[kCodigoSeleccion1 + i] = QStringLiteral("No");
    return c;
}

// The firm's record with its two series and their next numbers.
DatosAsesoria Asesoria(const char* canal1, std::int64_t numero1, const char* canal2 = "", std::int64_t numero2 = 0)
{
    DatosAsesoria a;
    // Existe marks the record as read; a default DatosAsesoria stands for a missing record in the
    // tests below.
    a.Existe = true;
    a.CanalFactura1 = QString::fromLatin1(canal1);
    a.NumeroFactura1 = numero1;
    a.CanalFactura2 = QString::fromLatin1(canal2);
    a.NumeroFactura2 = numero2;
    return a;
}

TEST(GeneracionFacRutinas, DatesAreDaysAndMonthsOfTheFiscalYear)
{
    // Four digits are day and month, a separator allows single digits, and blanks give an empty
    // date. 31 February fails, and so does 29 February because 2023 is not a leap year. A full
    // date passes only in 2023, and its year is dropped.
    const std::pair<const char*, const char*> intro[] = {
        {"3103", "31-03"}, {"0103", "01-03"}, {"31-03", "31-03"}, {"1/3", "01-03"}, {"", ""},
        {"  ", ""},        {"3102", nullptr}, {"2902", nullptr},  {"31-13", nullptr},
        {"abc", nullptr},  {"15-06-2023", "15-06"}, {"15-06-2022", nullptr},
    };
    for (const auto& [texto, esperado] : intro) {
        const std::optional<QString> r = CompletarFecha(QString::fromUtf8(texto));
        if (esperado) {
            ASSERT_TRUE(r.has_value()) << texto;
            EXPECT_EQ(*r, QString::fromUtf8(esperado)) << texto;
        } else {
            EXPECT_FALSE(r.has_value()) << texto;
        }
    }
    EXPECT_EQ(FechaEjercicio(QStringLiteral("3103")), QDate(2023, 3, 31));
    // An empty field completes to an empty text, yet it gives no date in the year.
    EXPECT_FALSE(FechaEjercicio(QString()).has_value());
}

TEST(GeneracionFacRutinas, StartsFromTheFirmsRecordAndTheLastCode)
{
    DatosAsesoria a = Asesoria("A", 41);
    // Blank and null names leave criteria 2, 3 and 5 inactive.
    a.Seleccion = {QStringLiteral("Moroso"), QStringLiteral("  "), QString(), QStringLiteral("VIP"), QString()};
    // The code passed in becomes the start code; the end code is left empty.
    ValoresIniciales v = CalcularValoresIniciales(a, QStringLiteral("C005"), QDate(2023, 6, 15));
    EXPECT_EQ(v.Campos[kCodigoI], QStringLiteral("C005"));
    EXPECT_TRUE(v.Campos[kCodigoF].isEmpty());
    EXPECT_EQ(v.Campos[kFechaFactura], QStringLiteral("15-06"));
    EXPECT_EQ(v.Campos[kCanal], QStringLiteral("A"));
    EXPECT_EQ(v.Campos[kNumeroFactura], QStringLiteral("41"));
    const std::array<bool, 5> activos{true, false, false, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(v.CriterioActivo[i], activos[i]) << i;
        EXPECT_EQ(v.Campos[kCodigoSeleccion1 + i], activos[i] ? QStringLiteral("No") : QString()) << i;
    }
    EXPECT_EQ(v.Campos[kSeleccion1], QStringLiteral("Moroso"));
    // An inactive criterion shows kCriterioSinAsignar in place of its blank name.
    EXPECT_EQ(v.Campos[kSeleccion1 + 1], kCriterioSinAsignar);
    EXPECT_EQ(v.Campos[kSeleccion1 + 3], QStringLiteral("VIP"));

    // A blank series shows two blanks; a series never billed (its counter 0) starts at 1.
    a.CanalFactura1 = QStringLiteral(" ");
    a.NumeroFactura1 = 0;
    v = CalcularValoresIniciales(a, {}, QDate(2023, 6, 15));
    EXPECT_EQ(v.Campos[kCanal], QStringLiteral("  "));
    EXPECT_EQ(v.Campos[kNumeroFactura], QStringLiteral("1"));

    // Without the firm's record: no series, no number, no criterion can be set.
    v = CalcularValoresIniciales(DatosAsesoria{}, {}, QDate(2023, 6, 15));
    EXPECT_TRUE(v.Campos[kCanal].isEmpty());
    EXPECT_TRUE(v.Campos[kNumeroFactura].isEmpty());
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(v.CriterioActivo[i]);
        EXPECT_EQ(v.Campos[kSeleccion1 + i], kCriterioSinAsignar);
    }
}

// The invoice date proposed lies in the fiscal year: today while it is the year, its last day
// once it is over.
TEST(GeneracionFacRutinas, TheProposedDateLiesInTheFiscalYear)
{
    // From 10 January 2024 on, 2023 is over, so 31-12 is proposed.
    const std::pair<QDate, const char*> casos[] = {
        {QDate(2023, 6, 15), "15-06"},
        {QDate(2023, 1, 1), "01-01"},
        {QDate(2023, 12, 31), "31-12"},
        {QDate(2024, 1, 10), "31-12"},
        {QDate(2025, 3, 1), "31-12"},
    };
    for (const auto& [hoy, esperada] : casos)
        EXPECT_EQ(CalcularValoresIniciales(Asesoria("A", 41), {}, hoy).Campos[kFechaFactura],
                  QString::fromLatin1(esperada))
            << hoy.toString(Qt::ISODate).toStdString();
}

TEST(GeneracionFacRutinas, TheSeriesGivesItsNextNumber)
{
    DatosAsesoria a = Asesoria("A", 41, "B ", 300);
    // The firm's second series is stored as "B ", and it answers "B" because trailing blanks do
    // not count.
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("A")), QStringLiteral("41"));
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("B")), QStringLiteral("300"));
    a.NumeroFactura2 = 0;
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("B")), QStringLiteral("1")) << "a series never billed";
    // A series that is neither of the firm's two has no number.
    EXPECT_FALSE(NumeroDeCanal(a, QStringLiteral("C")).has_value());
    a.CanalFactura1.clear();
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("  ")), QStringLiteral("41")) << "the blank series as shown";
    EXPECT_FALSE(NumeroDeCanal(DatosAsesoria{}, QStringLiteral("A")).has_value());
}

// " A" (a blank at its start) is a series of its own, as the invoices' key has it: each gives its
// own number, whichever of the firm's two it is; blanks at the end and case do not count.
TEST(GeneracionFacRutinas, SeriesThatDifferByALeadingBlankGiveTheirOwnNumbers)
{
    DatosAsesoria a = Asesoria("A", 41, " A", 7);
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("A")), QStringLiteral("41"));
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("A ")), QStringLiteral("41"));
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("a")), QStringLiteral("41"));
    // The leading blank keeps " A" apart from "A", so each gives its own counter, 41 or 7.
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral(" A")), QStringLiteral("7"));
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral(" a")), QStringLiteral("7"));
    std::swap(a.CanalFactura1, a.CanalFactura2);
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral(" A")), QStringLiteral("41"));
    EXPECT_EQ(NumeroDeCanal(a, QStringLiteral("A")), QStringLiteral("7"));
    // Two leading blanks make yet another series, which is not the firm's.
    EXPECT_FALSE(NumeroDeCanal(a, QStringLiteral("  A")).has_value());
}

TEST(GeneracionFacRutinas, GenerarChecksTheFieldsInOrder)
{
    // Each case starts from CamposCorrectos and changes one field (or two, with campo2), so any
    // message comes from the changed fields. foco is the field that receives the focus, and pitido
    // tells whether a beep sounds.
    struct Caso {
        int campo;
        const char* texto;
        const char* mensaje;  // nullptr: passes
        int foco;
        bool pitido;
        int campo2 = -1;
        const char* texto2 = "";
    };
    const char* codigos = "El código de cliente final a de ser mayor que el código cliente final.";
    const char* hasta = "El código de cliente final ha de estar informado";
    const char* numero = "Número factura incorrecto.";
    const char* decimales = "El número de factura ha de ser un número entero, sin decimales.";
    // Code errors beep; date and number errors do not. With both codes empty, the blank end is
    // reported on the end field. An empty, zero, negative or too large number sends the focus to
    // the series field. A number with a non-zero fraction keeps the focus on the number field,
    // while 1.234,00 passes.
    const Caso casos[] = {
        {kCodigoI, "D001", codigos, kCodigoI, true},
        {kCodigoF, "", hasta, kCodigoF, true},  // a blank end is not a smaller code
        {kCodigoF, "  ", hasta, kCodigoF, true},
        {kCodigoI, "", hasta, kCodigoF, true, kCodigoF, ""},
        {kCodigoI, "", nullptr, -1, false},  // a blank start is the first client
        {kCodigoI, "c999", nullptr, -1, false},  // codes compare without regard to case
        {kFechaInicial, "3102", "La fecha incidencia inicial no es correcta.", kFechaInicial, false},
        {kFechaFinal, "29-02", "La fecha incidencia final no es correcta.", kFechaFinal, false},
        {kFechaInicial, "01-04", "La fecha inicial no puede ser mayor que la fecha final.", kFechaInicial,
         false, kFechaFinal, "31-03"},
        {kFechaInicial, "01-04", nullptr, -1, false},  // one period field alone passes
        {kFechaFinal, "3103", nullptr, -1, false},
        {kFechaFactura, "", "La fecha factura no es correcta.", kFechaFactura, false},
        {kFechaFactura, "31-04", "La fecha factura no es correcta.", kFechaFactura, false},
        {kNumeroFactura, "", numero, kCanal, false},
        {kNumeroFactura, " 0 ", numero, kCanal, false},
        {kNumeroFactura, "0,00", numero, kCanal, false},
        {kNumeroFactura, "-5", numero, kCanal, false},
        {kNumeroFactura, "3000000000", numero, kCanal, false},
        {kNumeroFactura, "12,5", decimales, kNumeroFactura, false},
        {kNumeroFactura, "12,50", decimales, kNumeroFactura, false},
        {kNumeroFactura, "1.234,00", nullptr, -1, false},
        {kCanal, "Z", nullptr, -1, false},  // the series is checked only by Enter in its field
    };
    for (const Caso& c : casos) {
        TextosCampos campos = CamposCorrectos();
        campos[c.campo] = QString::fromUtf8(c.texto);
        if (c.campo2 >= 0)
            campos[c.campo2] = QString::fromUtf8(c.texto2);
        const Comprobacion r = ComprobarCampos(campos);
        // Labels failures with the field's index and its text.
        const std::string caso = std::to_string(c.campo) + " '" + c.texto + "'";
        if (!c.mensaje) {
            // On an unexpected refusal, the message is printed to show which check refused the
            // fields.
            EXPECT_TRUE(r.Correcta()) << caso << ": " << r.Mensaje.toStdString();
            continue;
        }
        EXPECT_EQ(r.Mensaje, QString::fromUtf8(c.mensaje)) << caso;
        EXPECT_EQ(r.Foco, c.foco) << caso;
        EXPECT_EQ(r.Pitido, c.pitido) << caso;
    }
}

TEST(GeneracionFacRutinas, TheRunTakesTheFieldsAsTheyMeanIt)
{
    TextosCampos campos = CamposCorrectos();
    // Dates typed as 0104, 30/6 and 3006 come back as dd-mm, and 1.234 is read as 1234.
    campos[kFechaInicial] = QStringLiteral("0104");
    campos[kFechaFinal] = QStringLiteral("30/6");
    campos[kFechaFactura] = QStringLiteral("3006");
    campos[kNumeroFactura] = QStringLiteral("1.234");
    campos[kCodigoSeleccion1 + 1] = QStringLiteral("Sí");
    // Periodicity letters are kept as typed, case included.
    campos[kPeriodicidad1] = QStringLiteral("m");
    campos[kPeriodicidad1 + 4] = QStringLiteral("T");
    const ParametrosGeneracion p = ParametrosDeCampos(campos);
    EXPECT_EQ(p.CodigoI, QStringLiteral("C001"));
    EXPECT_EQ(p.CodigoF, QStringLiteral("C999"));
    EXPECT_EQ(p.FechaInicial, QStringLiteral("01-04"));
    EXPECT_EQ(p.FechaFinal, QStringLiteral("30-06"));
    EXPECT_EQ(p.FechaFactura, QStringLiteral("30-06"));
    EXPECT_EQ(p.Canal, QStringLiteral("A"));
    EXPECT_EQ(p.NumeroFactura, 1234);
    EXPECT_EQ(p.CodigoSeleccion[1], QStringLiteral("Sí"));
    // Selection codes are copied as texts; criterion 1 keeps the "No" from CamposCorrectos.
    EXPECT_EQ(p.CodigoSeleccion[0], QStringLiteral("No"));
    EXPECT_EQ(p.Periodicidad[0], QStringLiteral("m"));
    EXPECT_EQ(p.Periodicidad[4], QStringLiteral("T"));
    // A periodicity left empty stays empty.
    EXPECT_TRUE(p.Periodicidad[2].isEmpty());
}

// ---- The window -----------------------------------------------------------------------------------

}  // namespace
