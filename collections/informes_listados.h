#pragma once
// The layouts of the billing listings: the journal grouped by client (RptLisResDni, portrait), the
// journal by date (RptLisResFecha, landscape), the summary by client (RptLisResumen, landscape) and
// the incident listing (RptIncidencias, landscape). Each is a Report with the section and control
// names the preview sequence (foundation/rutinas_imp_informes.h) colours and fills; the rows come
// from the listings' own queries (collections/listados_facturacion.h).
//
// Columns each layout reads:
//   RptLisResDni   Codigo, Nif, NombreEnvio (the group), FechaFactura, CanalFactura, NumeroFactura
//                  and the seven amounts
//   RptLisResFecha FechaFactura, CanalFactura, NumeroFactura, Codigo, Nif, vNombre and the seven
//                  amounts
//   RptLisResumen  Codigo, Nif, vNombre, vBaseImponible ... vTotalFactura
//   RptIncidencias FechaIncidencia, Codigo, NombreCliente, DescripcionConcepto, ImporteConcepto,
//                  ImporteProvision, ImporteSuplidos
// The seven amounts, in the order of their columns: BaseImponible, ImporteDescuento, CuotaIVA,
// Retencion, Suplidos, ProvisionFondos, TotalFactura.

#include "platform/report/report.h"
#include "platform/report/report_data.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace InformesListados {

constexpr int kFilaListado = 240;  // one line of 8-point text, in twips

// One column: its heading (none when the column before it carries it) and its field.
struct Columna {
    Columna(QString c, QString f, int x_, int a, QString fmt = {}, bool d = false)
        : cabecera(std::move(c)), campo(std::move(f)), x(x_), ancho(a), formato(std::move(fmt)), derecha(d) {}
    QString cabecera;
    QString campo;
    int x = 0;
    int ancho = 0;
    QString formato;
    bool derecha = false;
};
// Headings Label1..LabelN at `y` of `cab` and one text box per column (Texto1..) in `det`.
void Columnas(ReportSection& cab, int y, ReportSection& det, const std::vector<Columna>& columnas);

// The pieces every listing shares: the frame "Forma2" and the title "LbTitulo" across the band
// (`alto` high), and the page footer "PiePagina" with the frame "Forma1", the print date
// "Etiqueta9" and the firm's name "LbEmpresa".
void Encabezado(ReportSection& s, int ancho, int alto, const QString& titulo);
void PiePagina(Report& r);

// The seven amount columns of an invoice header, in the order the journals print them.
const QStringList& ColumnasImportes();

// Every amount column of a listing ("#,##0.00" text boxes and their totals, by field) that cannot
// show its widest value over these rows on one line is printed a size smaller, the same for the
// whole column, down to 5 points: every digit shows, however large the amount.
void AjustarImportes(Report& r, const ReportData& filas);

std::unique_ptr<Report> RptLisResDni();
std::unique_ptr<Report> RptLisResFecha();
std::unique_ptr<Report> RptLisResumen();
std::unique_ptr<Report> RptIncidencias();

}  // namespace InformesListados
