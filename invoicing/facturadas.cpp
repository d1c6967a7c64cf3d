#include "invoicing/facturadas.h"

#include "platform/core/spanish_format.h"
#include "platform/db/text_collation.h"

#include <algorithm>
#include <utility>

namespace Facturadas {
namespace {

// Days either side of the window's centre for the classes that are not yearly.
constexpr int kDiasTrimestral = 60;
constexpr int kDiasOtras = 21;

const QString kTrimestral = QStringLiteral("T");
const QString kAnual = QStringLiteral("A");

Tramo Alrededor(const QDate& centro, int dias) { return {centro.addDays(-dias), centro.addDays(dias)}; }

Tramo Anio(const QDate& centro) { return {QDate(centro.year(), 1, 1), QDate(centro.year(), 12, 31)}; }

// The span of the class around each day the windows are around: the invoice date, and a period's
// last day, which may be far from it (a month billed weeks late, or a quarter in advance); spans
// that meet are one.
Ventana Alrededores(const Ejecucion& e, Tramo (*tramo)(const QDate&))
{
    std::vector<Tramo> t{tramo(e.Fecha)};
    if (e.FinPeriodo.isValid())
        t.push_back(tramo(e.FinPeriodo));
    std::sort(t.begin(), t.end(), [](const Tramo& a, const Tramo& b) { return a.desde < b.desde; });
    Ventana v;
    for (const Tramo& x : t) {
        if (!v.tramos.empty() && x.desde <= v.tramos.back().hasta.addDays(1))
            v.tramos.back().hasta = std::max(v.tramos.back().hasta, x.hasta);
        else
            v.tramos.push_back(x);
    }
    return v;
}

// The series' name in the question: blank ones as such.
QString NombreSerie(const QString& canal)
{
    const QString s = canal.trimmed();
    return s.isEmpty() ? QStringLiteral("en blanco") : s;
}

// "a", "a y b", "a, b y c".
QString Enumerar(QStringList partes)
{
    const QString ultima = partes.takeLast();
    return partes.isEmpty() ? ultima : partes.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultima;
}

// The dates of the invoices found, as the question names them: each one when they are few, else
// how many and the first and last.
QString TextoFechas(std::vector<QDate> fechas)
{
    constexpr std::size_t kNombradas = 4;
    std::sort(fechas.begin(), fechas.end());
    fechas.erase(std::unique(fechas.begin(), fechas.end()), fechas.end());
    if (fechas.empty())
        return {};
    if (fechas.size() > kNombradas)
        return QStringLiteral("de %1 fechas, del %2 al %3")
            .arg(fechas.size())
            .arg(SpanishFormat::ddmm(fechas.front()), SpanishFormat::ddmm(fechas.back()));
    QStringList del;
    for (const QDate& d : fechas)
        del << QStringLiteral("del ") + SpanishFormat::ddmm(d);
    return Enumerar(del);
}

// "de esta serie" when every invoice found is of the run's series; else the series they are of.
QString TextoSeries(const QString& canal, const std::vector<FacturaRepetida>& facturas)
{
    QStringList series;  // as stored, in their order (a blank one first)
    bool otra = false;
    for (const FacturaRepetida& f : facturas) {
        if (!SpanishText::equal(f.Canal, canal))
            otra = true;
        if (std::none_of(series.cbegin(), series.cend(),
                         [&](const QString& s) { return SpanishText::equal(s, f.Canal); }))
            series << f.Canal;
    }
    if (!otra)
        return QStringLiteral("de esta serie");
    std::sort(series.begin(), series.end(),
              [](const QString& a, const QString& b) { return SpanishText::compare(a, b) < 0; });
    for (QString& s : series)
        s = NombreSerie(s);
    return (series.size() == 1 ? QStringLiteral("de la serie ") : QStringLiteral("de las series ")) + Enumerar(series);
}

// The clients concerned: up to five codes, then how many more.
QString TextoClientes(const QStringList& clientes)
{
    constexpr int kNombrados = 5;
    QStringList codigos;
    for (int i = 0; i < clientes.size() && i < kNombrados; ++i)
        codigos << clientes[i].trimmed();
    if (clientes.size() > kNombrados)
        codigos << QStringLiteral("%1 más").arg(
            SpanishFormat::formatNumber(qint64(clientes.size() - kNombrados), QStringLiteral("#,##0")));
    return (clientes.size() == 1 ? QStringLiteral("Cliente: ") : QStringLiteral("Clientes: ")) + Enumerar(codigos)
           + QLatin1Char('.');
}

}  // namespace

Ventana VentanaDe(const Ejecucion& e, const QString& periodicidad)
{
    const QString clase = periodicidad.trimmed().toUpper();
    if (clase == kAnual)
        return Alrededores(e, Anio);
    if (clase == kTrimestral)
        return Alrededores(e, [](const QDate& d) { return Alrededor(d, kDiasTrimestral); });
    return Alrededores(e, [](const QDate& d) { return Alrededor(d, kDiasOtras); });
}

Lectura LecturaDe(const Ejecucion& e, const QStringList& letras)
{
    bool alguna = false, trimestral = false, anual = false;
    for (const QString& l : letras) {
        const QString clase = l.trimmed().toUpper();
        if (clase.isEmpty())
            continue;
        alguna = true;
        trimestral = trimestral || clase == kTrimestral;
        anual = anual || clase == kAnual;
    }
    Lectura r;
    r.cerca = VentanaDe(e, !alguna || trimestral ? kTrimestral : QString());
    r.anual = !alguna || anual;
    r.anio = VentanaDe(e, kAnual);
    return r;
}

std::vector<FacturaRepetida> Repetidas(const Ejecucion& e, const std::vector<Concepto>& conceptos,
                                       const std::vector<Incidencia>& incidencias,
                                       const std::vector<LineaAnterior>& lineas)
{
    std::vector<FacturaRepetida> repetidas;
    std::vector<Ventana> ventanas;
    for (const Concepto& c : conceptos)
        ventanas.push_back(VentanaDe(e, c.Periodicidad));
    const auto repite = [&](const LineaAnterior& l) {
        if (l.negativa)
            return false;
        // A line of a client concept: of the run's series, not an incident's, within the window of
        // the concept's class. Its own date does not tell: a header's date may have been corrected
        // since, or the line typed by hand another day.
        if (!l.deIncidencia && SpanishText::equal(l.Canal, e.Canal)) {
            for (std::size_t i = 0; i < conceptos.size(); ++i) {
                if (SpanishText::equal(conceptos[i].Codigo, l.Concepto) && ventanas[i].Contiene(l.FechaFactura))
                    return true;
            }
        }
        // An incident's line: its date and code, or no code.
        for (const Incidencia& i : incidencias) {
            if (i.Fecha.isValid() && i.Fecha == l.Fecha
                && (l.Concepto.trimmed().isEmpty() || SpanishText::equal(i.Concepto, l.Concepto)))
                return true;
        }
        return false;
    };
    for (const LineaAnterior& l : lineas) {
        const bool yaEsta = std::any_of(repetidas.cbegin(), repetidas.cend(), [&](const FacturaRepetida& f) {
            return f.Numero == l.Numero && SpanishText::equal(f.Canal, l.Canal);
        });
        if (!yaEsta && repite(l))
            repetidas.push_back({l.Canal, l.Numero, l.FechaFactura});
    }
    return repetidas;
}

QString TextoPregunta(const QString& canal, const std::vector<FacturaRepetida>& facturas, const QStringList& clientes,
                      std::size_t clientesEjecucion)
{
    const auto n = qint64(facturas.size());
    std::vector<QDate> fechas;
    for (const FacturaRepetida& f : facturas)
        fechas.push_back(f.Fecha);
    QString texto = QStringLiteral("    !!!  ATENCION  !!!\n\n")
                    + (n == 1 ? QStringLiteral("Ya existe 1 factura ")
                              : QStringLiteral("Ya existen %1 facturas ")
                                    .arg(SpanishFormat::formatNumber(n, QStringLiteral("#,##0"))))
                    + TextoSeries(canal, facturas)
                    + QStringLiteral(" para estos clientes con los mismos conceptos (")
                    + (n == 1 ? QStringLiteral("factura ") : QStringLiteral("facturas "))
                    + TextoFechas(std::move(fechas)) + QStringLiteral(").");
    if (std::size_t(clientes.size()) < clientesEjecucion)
        texto += QStringLiteral("\n\n") + TextoClientes(clientes);
    // In a run of many clients, one of them named here, No must not be taken for "leave that one out".
    return texto
           + QStringLiteral("\n\n¿Desea facturarles de nuevo?  \n\n"
                            "Pulse <No> para no generar ninguna factura de esta generación.");
}

}  // namespace Facturadas
