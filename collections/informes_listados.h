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

#include <QStringList>
#include <memory>

namespace InformesListados {

// The seven amount columns of an invoice header, in the order the journals print them.
const QStringList& ColumnasImportes();

std::unique_ptr<Report> RptLisResDni();
std::unique_ptr<Report> RptLisResFecha();
std::unique_ptr<Report> RptLisResumen();
std::unique_ptr<Report> RptIncidencias();

}  // namespace InformesListados
