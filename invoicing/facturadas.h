#pragma once
// Whether a generation run bills a client again what an earlier invoice already billed it: the
// rule, as a function of the earlier invoices' lines and of what the run is about to bill, and the
// question the run asks when it finds some. The run (invoicing/generacion_run.h) reads the lines
// and asks.
//
// A line of an earlier invoice bills the client again when it repeats one of the run's lines:
// - a client concept repeats a line of the same code of the run's series, but for an incident's
//   line (one whose date and code an incident of the client holds, whatever its period), whose
//   invoice is dated within the window of the concept's class around the run's invoice date
//   or, when the run has an incident period, around the period's last day too, before or after:
//   60 days for the quarterly "T", the whole year for the yearly "A", 21 days for any other letter
//   or none. The last quarter's invoices, often dated in this one, and the monthly letters billed
//   a few days before the quarterly ones do not count; the same letters again soon do;
// - an incident repeats the line of any series, whatever its invoice's date, that holds its date
//   and its concept code, or no code (as a concept the catalogue lacked was billed);
// - a credit never counts as billing: a line whose fee is below zero, or a line of an invoice whose
//   lines with a fee all have it below zero (the run tells them as it reads the lines); a
//   provision of funds larger than the fees, which leaves an invoice's total below zero, makes none.

#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Facturadas {

// The run, as the rule needs it.
struct Ejecucion {
    QString Canal;     // its series, as stored
    QDate Fecha;       // its invoice date
    QDate FinPeriodo;  // the last day of its incident period; invalid without one
};

// A client concept the run is about to bill: its code and class letter as the client holds them.
struct Concepto {
    QString Codigo;
    QString Periodicidad;
};

// An incident the run is about to bill: its date and concept code as the incident holds them.
struct Incidencia {
    QDate Fecha;
    QString Concepto;
};

// One line of an earlier invoice of the client.
struct LineaAnterior {
    QString Canal;  // its invoice's series, number and date
    std::int64_t Numero = 0;
    QDate FechaFactura;
    QDate Fecha;       // the line's own date
    QString Concepto;  // its code as stored; empty where the concept was missing
    bool negativa = false;  // a credit's line
    bool deIncidencia = false;  // an incident of the client holds the line's date and code
};

// An earlier invoice that bills the client again.
struct FacturaRepetida {
    QString Canal;
    std::int64_t Numero = 0;
    QDate Fecha;
};

// A span of invoice dates, both ends included.
struct Tramo {
    QDate desde, hasta;
    bool Contiene(const QDate& d) const { return d.isValid() && d >= desde && d <= hasta; }
};

// Invoice dates: one span, or two apart from each other in date order (around the run's date and
// around a period's last day far from it).
struct Ventana {
    std::vector<Tramo> tramos;
    bool Contiene(const QDate& d) const
    {
        return std::any_of(tramos.cbegin(), tramos.cend(), [&](const Tramo& t) { return t.Contiene(d); });
    }
};

// Where an invoice of the series must be dated to count against a client concept of this class:
// around the run's invoice date and, with a period, around its last day too.
Ventana VentanaDe(const Ejecucion& e, const QString& periodicidad);

// What the reading of the series' invoices must take for the classes of the run's letters (of
// any class when it has none): the lines of the invoices dated within the widest window of those
// classes but the yearly one and, when the yearly one is among them, the lines of yearly concepts
// dated within the year.
struct Lectura {
    Ventana cerca;
    bool anual = false;
    Ventana anio;
};
Lectura LecturaDe(const Ejecucion& e, const QStringList& letras);

// The client's earlier invoices, in the order of their lines, that bill it again any of the
// concepts or incidents; each once.
std::vector<FacturaRepetida> Repetidas(const Ejecucion& e, const std::vector<Concepto>& conceptos,
                                       const std::vector<Incidencia>& incidencias,
                                       const std::vector<LineaAnterior>& lineas);

// The question, "No" meant by default: how many invoices and of which series and dates, and the
// clients concerned when they are not all of the run's (`clientes`, in order; `clientesEjecucion`:
// how many clients the run bills), and that No bills none of them.
QString TextoPregunta(const QString& canal, const std::vector<FacturaRepetida>& facturas, const QStringList& clientes,
                      std::size_t clientesEjecucion);

}  // namespace Facturadas
