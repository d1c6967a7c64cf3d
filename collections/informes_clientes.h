#pragma once
// The layouts of the client list, the client card and the master-data lists, portrait, with the
// section and control names the preview sequence (foundation/rutinas_imp_informes.h) colours and
// fills: "Pagina" (LbTitulo, LbCodigo, Forma2, headings Label1..), "Detalle", "PiePagina" (Forma1,
// Etiqueta9, LbEmpresa). The rows come from collections/listados_ficha.h.
//
// Columns each layout reads:
//   RptContribuyentes  Codigo, Nif, vNom, Domicilio, Numero, CodigoPostal, Poblacion, Telefono; the
//                      page number and count in LbPagina of PiePagina
//   FContribuyentes    a whole Contribuyentes row
//   FConceptosCli      a ConceptosCliente row
//   FIncidencias       an Incidencias row
//   FPortada           none: its labels are set before it is printed (LbCodigo, LbNombre, LbEmpresa,
//                      LbApli); its footer LbFecha reads "Fecha de impresión: " and the print date
//   RptBancos          a Bancos row
//   RptConceptosGen    a ConceptosGenerales row

#include "platform/report/report.h"

#include <memory>

namespace InformesClientes {

std::unique_ptr<Report> RptContribuyentes();
std::unique_ptr<Report> FContribuyentes();
std::unique_ptr<Report> FConceptosCli();
std::unique_ptr<Report> FIncidencias();
std::unique_ptr<Report> FPortada();
std::unique_ptr<Report> RptBancos();
std::unique_ptr<Report> RptConceptosGen();

}  // namespace InformesClientes
