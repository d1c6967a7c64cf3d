#pragma once
// The layouts of the receipts (RptRecibo) and of the remittance summary (RptResumenRecibo), on the
// invoice headers of Cabeceras or of the scratch table CabecerasTMP (the data member is set with
// RutinasImp::AsignarDataMember).
//
// RptRecibo: one receipt per row in its detail section "Section1", a third of an A4 page kept
// whole, three to a page, for paper cut into thirds. Columns it reads: Factura (the invoice with its
// series, "A 1"), NombreEnvio, DireccionEnvio, CodigoPostalEnvio, PoblacionEnvio, ProvinciaEnvio,
// TotalFactura, Poblacion, the six amounts BaseImponible, ImporteDescuento, CuotaIVA (with
// PorcentajeIva), Retencion (with PorcentajeRetencion), Suplidos, ProvisionFondos and beside each
// its caption HonorariosTxt, DescuentoTxt, IvaTxt, RetencionTxt, SuplidosTxt, ProvisionesTxt.
// Labels the listing fills: LbEmpresa (the firm), LbFExpedicion, LbFVencimiento, LbTexto.
//
// RptResumenRecibo: portrait, one line per invoice under the page header "Pagina" (LbTitulo,
// LbEmpresa, the strips Etiqueta3 "Entidad" and Etiqueta6 "Nº Cuenta" with LbBanco and LbCuenta,
// the headings Label1 to Label6) and the page number in "PiePagina". The rows come in parts, one
// after the other (the column Apartado): the remittance's (Apartado Null) and the invoices it
// leaves out (Apartado their heading, shown above them; each row's Motivo on a line of its own).
// Each part closes with "PieApartado": its captions (the columns RotuloTotal and RotuloNumero, in
// FuncionRemesa and FuncionRecibo), the sum of its TotalFactura (Función1) and the number of its
// rows (LbNumero). Columns it reads besides: FechaFactura, CanalFactura, NumeroFactura, Codigo,
// NombreEnvio, BancoEntidad, BancoOficina, BancoDC, BancoCuenta.

#include "platform/report/report.h"

#include <memory>

namespace InformesRecibos {

// The height of one receipt: a third of an A4 page.
constexpr int kAltoRecibo = 5612;

// The columns the listing adds to the rows it reads, and the texts of the summary's parts.
inline const QString kColumnaFactura = QStringLiteral("Factura");
inline const QString kColumnaMotivo = QStringLiteral("Motivo");
inline const QString kColumnaApartado = QStringLiteral("Apartado");
inline const QString kColumnaRotuloTotal = QStringLiteral("RotuloTotal");
inline const QString kColumnaRotuloNumero = QStringLiteral("RotuloNumero");
inline const QString kPieApartado = QStringLiteral("PieApartado");
inline const QString kTotalRemesa = QStringLiteral("Total de la remesa. . . . . . . . . . . . . . .");
inline const QString kNumeroRecibos = QStringLiteral("Número de recibos . . . . . . . . . . . . . . .");
inline const QString kApartadoExcluidas = QStringLiteral("Facturas que no se incluyen en la remesa");
inline const QString kTotalExcluidas = QStringLiteral("Total no incluido. . . . . . . . . . . . . . .");
inline const QString kNumeroExcluidas = QStringLiteral("Número de facturas no incluidas . . . . . . .");

std::unique_ptr<Report> RptRecibo();
std::unique_ptr<Report> RptResumenRecibo();

}  // namespace InformesRecibos
