/*
 * Checks Facturadas, which finds the earlier invoices that a generation run would bill again. Each
 * row builds a LineaAnterior with the helpers below and hands it to Repetidas, together with the
 * run's Ejecucion, the client's concepts with their class letters and the client's incidents; the
 * result holds one FacturaRepetida per invoice. LecturaDe gives the date spans over which the
 * series' invoices must be read. TextoPregunta words the question put to the user from the
 * repeated invoices and the clients.
 */
#include "invoicing/facturadas.h"

#include <gtest/gtest.h>

using namespace Facturadas;

namespace {

// Day first, then month, all in 2023, so the yearly class and the year's reading cover 1 January
// to 31 December 2023.
QDate D(int dia, int mes) { return QDate(2023, mes, dia); }

// A line written from a client concept: dated as its invoice.
LineaAnterior DeConcepto(const char* concepto, QDate fecha, const char* canal = "A")
{
    // The fields go series, invoice number, invoice date, line date, concept; every helper uses
    // invoice 7, which the rows check in the result.
    return {QString::fromLatin1(canal), 7, fecha, fecha, QString::fromLatin1(concepto)};
}

// A line of the concept dated otherwise than its invoice (the header's date corrected, or the line
// typed by hand some days later).
LineaAnterior DeOtroDia(const char* concepto, QDate fecha, QDate fechaFactura)
{
    // Only the line's own date moves; the invoice date is the one a repeat is reported with.
    return {QStringLiteral("A"), 7, fechaFactura, fecha, QString::fromLatin1(concepto)};
}

// A line written from an incident: the incident's date and code, which the client's incident holds,
// on an invoice of its own date.
LineaAnterior DeIncidencia(const char* concepto, QDate fecha, QDate fechaFactura, const char* canal = "A")
{
    LineaAnterior l{QString::fromLatin1(canal), 7, fechaFactura, fecha, QString::fromLatin1(concepto)};
    // With this flag the line is matched only against the client's incidents: the concept rows
    // below show such a line is not counted by a class window even when it falls inside one.
    l.deIncidencia = true;
    return l;
}

LineaAnterior Negativa(LineaAnterior l)
{
    // A credit note's line is never counted, neither by class window nor by incident.
    l.negativa = true;
    return l;
}

// Series, run date and period end; a null period end leaves only the window around the run date.
const Ejecucion kSinPeriodo{QStringLiteral("A"), D(5, 7), QDate()};
// Run on 23 October for a period ending 30 September: the monthly spans 9 Sep–21 Oct and 2 Oct–13
// Nov overlap into one.
const Ejecucion kTercerTrimestre{QStringLiteral("A"), D(23, 10), D(30, 9)};
const Ejecucion kSegundoTrimestre{QStringLiteral("A"), D(5, 7), D(30, 6)};
// A period ending 31 January billed on 22 February: the monthly spans 10 Jan–21 Feb and 1 Feb–15
// Mar merge into 10 Jan–15 Mar.
const Ejecucion kEneroTarde{QStringLiteral("A"), D(22, 2), D(31, 1)};
// A period ending 31 January billed on 5 July: the spans 10 Jan–21 Feb and 14 Jun–26 Jul stay
// apart, so 1 April falls in neither.
const Ejecucion kEneroEnJulio{QStringLiteral("A"), D(5, 7), D(31, 1)};
// A period ending after the run date: the quarterly span around 30 September, 1 Aug–29 Nov, joins
// the one around 5 July, 6 May–3 Sep.
const Ejecucion kTercerTrimestreAntes{QStringLiteral("A"), D(5, 7), D(30, 9)};

}  // namespace

// One earlier line against what a run bills, row by row: the window of each class around the
// invoice date and, with a period, around its last day too, both ends; the series; the line's
// origin, whatever its date; credit notes; incidents by their own line in any series and whenever
// invoiced.
TEST(Facturadas, AnEarlierLineCountsByTheClassWindowOrTheIncidentsOwnLine)
{
    // Class letters: M is ±21 days, t (any case) ±60 days, A the whole year, and a blank behaves
    // as monthly. With kSinPeriodo, 5 July − 21 = 14 June and + 21 = 26 July, while 5 July − 60 =
    // 6 May and + 60 = 3 September.
    const std::vector<Concepto> mensual{{QStringLiteral("CONT"), QStringLiteral("M")}};
    const std::vector<Concepto> trimestral{{QStringLiteral("IVAT"), QStringLiteral("t")}};
    const std::vector<Concepto> anual{{QStringLiteral("RENT"), QStringLiteral("A")}};
    const std::vector<Concepto> sinClase{{QStringLiteral("CONT"), QStringLiteral(" ")}};
    // The incident is dated 15 May with its code in lower case; the rows that use it pass no
    // concepts, so only the incident can make their line count.
    const std::vector<Incidencia> modelo{{D(15, 5), QStringLiteral("mode")}};
    struct Fila {
        const char* caso;
        const Ejecucion& ejecucion;
        const std::vector<Concepto>& conceptos;
        const std::vector<Incidencia>& incidencias;
        LineaAnterior linea;
        bool cuenta;
    };
    const std::vector<Concepto> ninguno;
    const std::vector<Incidencia> ninguna;
    // Concepts and series compare without regard to case or trailing blanks ("cont", "a "). An
    // incident line counts in any series and on any invoice date when its line date and concept
    // equal the incident's, or when its concept is empty.
    const Fila filas[] = {
        {"monthly, 21 days before", kSinPeriodo, mensual, ninguna, DeConcepto("CONT", D(14, 6)), true},
        {"monthly, 22 days before", kSinPeriodo, mensual, ninguna, DeConcepto("CONT", D(13, 6)), false},
        {"monthly, 21 days after", kSinPeriodo, mensual, ninguna, DeConcepto("cont", D(26, 7)), true},
        {"monthly, 22 days after", kSinPeriodo, mensual, ninguna, DeConcepto("CONT", D(27, 7)), false},
        {"no class, 21 days", kSinPeriodo, sinClase, ninguna, DeConcepto("CONT", D(14, 6)), true},
        {"no class, 22 days", kSinPeriodo, sinClase, ninguna, DeConcepto("CONT", D(13, 6)), false},
        {"quarterly, 60 days before", kSinPeriodo, trimestral, ninguna, DeConcepto("IVAT", D(6, 5)), true},
        {"quarterly, 61 days before", kSinPeriodo, trimestral, ninguna, DeConcepto("IVAT", D(5, 5)), false},
        {"quarterly, 60 days after", kSinPeriodo, trimestral, ninguna, DeConcepto("IVAT", D(3, 9)), true},
        {"quarterly, the next quarter", kSinPeriodo, trimestral, ninguna, DeConcepto("IVAT", D(5, 10)), false},
        {"yearly, January", kSinPeriodo, anual, ninguna, DeConcepto("RENT", D(2, 1)), true},
        {"yearly, December", kSinPeriodo, anual, ninguna, DeConcepto("RENT", D(31, 12)), true},
        {"period: the day before its end", kTercerTrimestre, mensual, ninguna, DeConcepto("CONT", D(29, 9)), true},
        {"period: 21 days before its end", kTercerTrimestre, mensual, ninguna, DeConcepto("CONT", D(9, 9)), true},
        {"period: 22 days before its end", kTercerTrimestre, mensual, ninguna, DeConcepto("CONT", D(8, 9)), false},
        {"period: 21 days after its end", kTercerTrimestre, mensual, ninguna, DeConcepto("CONT", D(21, 10)), true},
        {"period: 21 days before the run's date", kTercerTrimestre, mensual, ninguna, DeConcepto("CONT", D(2, 10)),
         true},
        {"period: 21 days after the run's date", kTercerTrimestre, mensual, ninguna, DeConcepto("CONT", D(13, 11)),
         true},
        {"period: 22 days after the run's date", kTercerTrimestre, mensual, ninguna, DeConcepto("CONT", D(14, 11)),
         false},
        {"January billed late, again", kEneroTarde, mensual, ninguna, DeConcepto("CONT", D(22, 2)), true},
        {"January billed in July, between the spans", kEneroEnJulio, mensual, ninguna, DeConcepto("CONT", D(1, 4)),
         false},
        {"January billed in July, near its end", kEneroEnJulio, mensual, ninguna, DeConcepto("CONT", D(2, 2)),
         true},
        {"the quarter ahead, again", kTercerTrimestreAntes, trimestral, ninguna, DeConcepto("IVAT", D(5, 7)), true},
        {"the same series with a trailing blank", kSinPeriodo, mensual, ninguna, DeConcepto("CONT", D(5, 7), "a "),
         true},
        {"a concept in another series", kSinPeriodo, mensual, ninguna, DeConcepto("CONT", D(5, 7), "B"), false},
        {"another concept", kSinPeriodo, mensual, ninguna, DeConcepto("CONS", D(5, 7)), false},
        {"an incident's line of the concept", kSinPeriodo, mensual, ninguna,
         DeIncidencia("CONT", D(20, 6), D(5, 7)), false},
        {"an incident's line of the concept dated as its invoice", kSinPeriodo, trimestral, ninguna,
         DeIncidencia("IVAT", D(30, 6), D(30, 6)), false},
        {"the concept's line dated before its invoice", kSinPeriodo, mensual, ninguna,
         DeOtroDia("CONT", D(4, 7), D(5, 7)), true},
        {"the concept's line dated after its invoice", kSinPeriodo, mensual, ninguna,
         DeOtroDia("CONT", D(20, 7), D(5, 7)), true},
        {"a credit note's line", kSinPeriodo, mensual, ninguna, Negativa(DeConcepto("CONT", D(5, 7))), false},
        {"an incident in another series", kSegundoTrimestre, ninguno, modelo,
         DeIncidencia("MODE", D(15, 5), D(5, 7), "B"), true},
        {"an incident invoiced before its date", kSegundoTrimestre, ninguno, modelo,
         DeIncidencia("MODE", D(15, 5), D(2, 5)), true},
        {"an incident invoiced months later", kSegundoTrimestre, ninguno, modelo,
         DeIncidencia("MODE", D(15, 5), D(30, 11)), true},
        {"an incident billed while its concept was missing", kSegundoTrimestre, ninguno, modelo,
         DeIncidencia("", D(15, 5), D(5, 7)), true},
        {"an incident on a line dated as its invoice", kSegundoTrimestre, ninguno, modelo,
         DeConcepto("MODE", D(15, 5)), true},
        {"another concept on the incident's day", kSegundoTrimestre, ninguno, modelo,
         DeIncidencia("CONT", D(15, 5), D(5, 7)), false},
        {"the incident's concept on another day", kSegundoTrimestre, ninguno, modelo,
         DeIncidencia("MODE", D(16, 5), D(5, 7)), false},
        {"an incident's credit note", kSegundoTrimestre, ninguno, modelo,
         Negativa(DeIncidencia("MODE", D(15, 5), D(5, 7))), false},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.caso);
        // Each row is run on its own line alone, so the result holds that line's invoice or
        // nothing.
        const std::vector<FacturaRepetida> r = Repetidas(f.ejecucion, f.conceptos, f.incidencias, {f.linea});
        ASSERT_EQ(r.size(), f.cuenta ? 1u : 0u);
        if (f.cuenta) {
            EXPECT_EQ(r[0].Canal, f.linea.Canal);
            EXPECT_EQ(r[0].Numero, 7);
            // The repeat carries the invoice's date, not the line's; the two differ in the
            // DeOtroDia and DeIncidencia rows.
            EXPECT_EQ(r[0].Fecha, f.linea.FechaFactura);
        }
    }
}

// Three lines of A 7 repeat (two by class window, one by incident), yet A 7 is listed once. B 7
// adds nothing because its series is not the run's, and A 8 is the second entry.
TEST(Facturadas, AnInvoiceCountsOnceHoweverManyOfItsLinesRepeat)
{
    const std::vector<Concepto> conceptos{{QStringLiteral("CONT"), QStringLiteral("M")},
                                          {QStringLiteral("IVAT"), QStringLiteral("T")}};
    const std::vector<Incidencia> incidencias{{D(15, 5), QStringLiteral("MODE")}};
    LineaAnterior otra = DeConcepto("CONT", D(5, 7));
    otra.Numero = 8;
    const std::vector<FacturaRepetida> r =
        Repetidas(kSegundoTrimestre, conceptos, incidencias,
                  {DeConcepto("CONT", D(5, 7)), DeConcepto("IVAT", D(5, 7)), DeIncidencia("MODE", D(15, 5), D(5, 7)),
                   DeConcepto("CONT", D(5, 7), "B"), otra});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Numero, 7);
    EXPECT_EQ(r[1].Numero, 8);
}

// What the reading of the series' invoices must take: the widest window of the run's letters but
// the yearly one (one span, or two when the period ends far from the run's date), and the year's
// invoices when yearly concepts may be billed.
TEST(Facturadas, TheReadingCoversTheWidestWindowOfTheRunsLetters)
{
    // tramos holds the expected spans in order; anual tells whether the year's invoices must be
    // read as well.
    struct Fila {
        QStringList letras;
        const Ejecucion& ejecucion;
        std::vector<Tramo> tramos;
        bool anual;
    };
    // Null and blank letters are dropped, and a list with none left stands for every class, so
    // both the widest (quarterly) span and the yearly read apply; a lower-case a still counts as
    // yearly.
    const Fila filas[] = {
        {{QStringLiteral("M")}, kSinPeriodo, {{D(14, 6), D(26, 7)}}, false},
        {{QStringLiteral("M"), QStringLiteral("t"), QString()}, kSinPeriodo, {{D(6, 5), D(3, 9)}}, false},
        {{QStringLiteral("M"), QStringLiteral("a")}, kSinPeriodo, {{D(14, 6), D(26, 7)}}, true},
        {{QString(), QStringLiteral(" ")}, kSinPeriodo, {{D(6, 5), D(3, 9)}}, true},  // no letters: every class
        {{QStringLiteral("M")}, kTercerTrimestre, {{D(9, 9), D(13, 11)}}, false},     // the two spans overlap
        {{QStringLiteral("M")}, kEneroTarde, {{D(10, 1), D(15, 3)}}, false},
        {{QStringLiteral("M")}, kEneroEnJulio, {{D(10, 1), D(21, 2)}, {D(14, 6), D(26, 7)}}, false},
        {{QStringLiteral("T")}, kTercerTrimestreAntes, {{D(6, 5), D(29, 11)}}, false},
    };
    for (const Fila& f : filas) {
        SCOPED_TRACE(f.letras.join(QLatin1Char(',')).toStdString() + " "
                     + f.ejecucion.Fecha.toString(Qt::ISODate).toStdString());
        const Lectura l = LecturaDe(f.ejecucion, f.letras);
        ASSERT_EQ(l.cerca.tramos.size(), f.tramos.size());
        for (std::size_t i = 0; i < f.tramos.size(); ++i) {
            EXPECT_EQ(l.cerca.tramos[i].desde, f.tramos[i].desde);
            EXPECT_EQ(l.cerca.tramos[i].hasta, f.tramos[i].hasta);
        }
        EXPECT_EQ(l.anual, f.anual);
        // Whatever the letters, the year's reading is the single span 1 January to 31 December
        // 2023 in every row.
        ASSERT_EQ(l.anio.tramos.size(), 1u);
        EXPECT_EQ(l.anio.tramos[0].desde, D(1, 1));
        EXPECT_EQ(l.anio.tramos[0].hasta, D(31, 12));
    }
}

// The question: how many invoices, of which series and dates; the clients only when the run bills
// others too (five codes, then how many more).
TEST(Facturadas, TheQuestionNamesSeriesDatesAndTheClientsConcerned)
{
    // Wraps a body in the fixed heading and closing question, so each case compares only the part
    // that varies.
    const auto pregunta = [](const QString& cuerpo) {
        return QStringLiteral("    !!!  ATENCION  !!!\n\n") + cuerpo
               + QStringLiteral("\n\n¿Desea facturarles de nuevo?  \n\n"
                                "Pulse <No> para no generar ninguna factura de esta generación.");
    };
    // blanca is the blank series, which the text names "en blanco" and lists before the lettered
    // series.
    const FacturaRepetida a1{QStringLiteral("A"), 1, D(5, 7)}, a2{QStringLiteral("A"), 2, D(5, 7)},
        a3{QStringLiteral("A"), 3, D(30, 6)}, b4{QStringLiteral("B"), 4, D(1, 7)},
        blanca{QStringLiteral("  "), 5, D(2, 7)};
    // C2 carries a trailing blank, which the text drops.
    const QStringList siete{QStringLiteral("C1"), QStringLiteral("C2 "), QStringLiteral("C3"), QStringLiteral("C4"),
                            QStringLiteral("C5"), QStringLiteral("C6"), QStringLiteral("C7")};

    // The arguments are the run's series, the repeated invoices, the clients to name, and how many
    // clients the run bills; with 1 client of 1 the client line is left out.
    EXPECT_EQ(TextoPregunta(QStringLiteral("A"), {a1}, {QStringLiteral("C1")}, 1),
              pregunta(QStringLiteral("Ya existe 1 factura de esta serie para estos clientes con los mismos "
                                      "conceptos (factura del 05-07).")));
    EXPECT_EQ(TextoPregunta(QStringLiteral("A"), {a1, a2, a3}, {QStringLiteral("C1")}, 3),
              pregunta(QStringLiteral("Ya existen 3 facturas de esta serie para estos clientes con los mismos "
                                      "conceptos (facturas del 30-06 y del 05-07).\n\nCliente: C1.")));
    // The run's series B is not the invoice's, so the text names series A instead of saying "esta
    // serie".
    EXPECT_EQ(TextoPregunta(QStringLiteral("B"), {a1}, {QStringLiteral("C1")}, 3),
              pregunta(QStringLiteral("Ya existe 1 factura de la serie A para estos clientes con los mismos "
                                      "conceptos (factura del 05-07).\n\nCliente: C1.")));
    // Dates are listed once each and in date order (01-07, 02-07, 05-07); with two clients of two
    // there is no client line.
    EXPECT_EQ(TextoPregunta(QStringLiteral("A"), {b4, a1, blanca}, siete.mid(0, 2), 2),
              pregunta(QStringLiteral("Ya existen 3 facturas de las series en blanco, A y B para estos clientes con "
                                      "los mismos conceptos (facturas del 01-07, del 02-07 y del 05-07).")));
    // a1 and a2 share 05-07, so five invoices give four dates; five clients of nine are all named,
    // without "más".
    EXPECT_EQ(TextoPregunta(QStringLiteral("A"), {a1, a2, a3, b4, blanca}, siete.mid(0, 5), 9),
              pregunta(QStringLiteral("Ya existen 5 facturas de las series en blanco, A y B para estos clientes con "
                                      "los mismos conceptos (facturas del 30-06, del 01-07, del 02-07 y del 05-07).\n\n"
                                      "Clientes: C1, C2, C3, C4 y C5.")));
    // Only the first five clients are named, and the rest counts the clients passed beyond five (7
    // − 5 = 2), not the run's 10.
    EXPECT_EQ(TextoPregunta(QStringLiteral("A"), {a1}, siete, 10),
              pregunta(QStringLiteral("Ya existe 1 factura de esta serie para estos clientes con los mismos "
                                      "conceptos (factura del 05-07).\n\nClientes: C1, C2, C3, C4, C5 y 2 más.")));
}
