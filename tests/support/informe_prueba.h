#pragma once
// A test-only report with every kind of section, a group of two columns, CanGrow text and sums,
// over 120 rows made up in code; and the small example of the report layer's API.

#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <memory>

namespace InformePrueba {

// Rows: Serie, Codigo (the group), Fecha, Concepto (every seventh one long), Importe (currency).
// `filas` rows, in group order.
ReportData Datos(int filas = 120);

// The report over those rows, with the print date fixed at 15-06-2023 10:00.
std::unique_ptr<Report> Informe();

// A small report with the section and control names the colouring routines look for: "Pagina"
// (LbTitulo, LbCodigo, Forma2, Label1 white, Label2 italic, Etiqueta10, LbRemesa red), "Detalle"
// (Texto1, txtNif, Linea1) and "PiePagina" (Forma1, Etiqueta9, LbEmpresa, FuncionTotal).
std::unique_ptr<Report> ConNombres();

// Sum of Importe over the rows [desde, hasta] of Datos(), in cents.
qint64 SumaCentimos(const ReportData& datos, int desde, int hasta);

}  // namespace InformePrueba
