#pragma once
// The layouts of the receipts (RptRecibo) and of the remittance summary (RptResumenRecibo), on the
// invoice headers of Cabeceras or of the scratch table CabecerasTMP (the data member is set with
// RutinasImp::AsignarDataMember).
//
// RptRecibo: one receipt per row in its detail section "Section1", a third of an A4 page kept
// whole, three to a page, for paper cut into thirds. Columns it reads: NumeroFactura,
// NombreEnvio, DireccionEnvio, CodigoPostalEnvio, PoblacionEnvio, ProvinciaEnvio, TotalFactura,
// Poblacion, the six amounts BaseImponible, ImporteDescuento, CuotaIVA (with PorcentajeIva),
// Retencion (with PorcentajeRetencion), Suplidos, ProvisionFondos and beside each its caption
// HonorariosTxt, DescuentoTxt, IvaTxt, RetencionTxt, SuplidosTxt, ProvisionesTxt. Labels the
// listing fills: LbEmpresa (the firm), LbFExpedicion, LbFVencimiento, LbTexto.
//
// RptResumenRecibo: portrait, one line per invoice under the page header "Pagina" (LbTitulo,
// LbEmpresa, the strips Etiqueta3 "Entidad" and Etiqueta6 "Nº Cuenta" with LbBanco and LbCuenta,
// the headings Label1 to Label6), the page number in "PiePagina", and in "PieInforme" the sum of
// TotalFactura (Función1) and the number of receipts (LbNumero, filled by the listing). Columns
// it reads: FechaFactura, CanalFactura, NumeroFactura, Codigo, NombreEnvio, BancoEntidad,
// BancoOficina, BancoDC, BancoCuenta, TotalFactura.

#include "platform/report/report.h"

#include <memory>

namespace InformesRecibos {

// The height of one receipt: a third of an A4 page.
constexpr int kAltoRecibo = 5612;

std::unique_ptr<Report> RptRecibo();
std::unique_ptr<Report> RptResumenRecibo();

}  // namespace InformesRecibos
