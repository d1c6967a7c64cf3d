#pragma once
// The receipts and the remittance summary as listings: the invoices of a selection (a range of
// Cabeceras, or invoices picked one by one and copied into the scratch table CabecerasTMP) shown
// in the preview as receipts (RptRecibo) or as the summary of a remittance (RptResumenRecibo),
// and the payment stamps that a shown listing puts on the invoices it listed that are collected.
// The remittance window (collections/remesa_run.h) and the receipts window
// (collections/limites_recibo.h) both list through here. Runs without a window.

#include "collections/remesa_run.h"

#include <QDate>
#include <QString>

class AppState;
class Database;

namespace RutinasRecibos {

using RutinasRemesa::ConsultaRemesa;
using RutinasRemesa::SeleccionFacturas;

// The fields of an invoice header that the receipts and the summary show.
inline const QString kCamposInformes = QStringLiteral(
    "FechaFactura, CanalFactura, NumeroFactura, Poblacion, TotalFactura, CuotaIVA, PorcentajeIva, "
    "PorcentajeRetencion, Retencion, ImporteDescuento, BaseImponible, Suplidos, ProvisionFondos, HonorariosTxt, "
    "ProvisionesTxt, SuplidosTxt, IvaTxt, RetencionTxt, DescuentoTxt, NombreEnvio, DireccionEnvio, "
    "CodigoPostalEnvio, PoblacionEnvio, ProvinciaEnvio, Codigo, Nif, BancoEntidad, BancoOficina, BancoDC, "
    "BancoCuenta");

// The captions the receipts window gives a picked invoice for each non-zero amount, unless the
// invoice has a caption of its own.
inline const char* const kRotuloHonorarios = "HONORARIOS";
inline const char* const kRotuloProvisiones = "PROVISIONES";
inline const char* const kRotuloSuplidos = "SUPLIDOS";
inline const char* const kRotuloIva = "IVA %";
inline const char* const kRotuloRetencion = "RETENCION %";
inline const char* const kRotuloDescuento = "DESCUENTO";

// Empties CabecerasTMP (creating it when missing) and copies into it, in one transaction, each
// picked invoice of the firm that still exists, field by field from the Cabeceras field of the
// same name; a picked invoice deleted meanwhile is passed over. Null amounts are copied as 0 and
// Null texts as one blank, except the captions when `rotulos` is set: then each non-zero amount
// gets its caption above, and a caption of the invoice's own (not Null) replaces it. Gives the
// payment date of each copied invoice. Throws LegacyError.
std::vector<RutinasRemesa::FacturaCobrada> LlenarCabecerasTMP(AppState& app, const SeleccionFacturas& seleccion,
                                                              bool rotulos);

// The query of the picked invoices in CabecerasTMP, in the order of the listings.
ConsultaRemesa ConsultaCabecerasTMP();

// What a listing shows.
struct Listado {
    int Opcion = RutinasRemesa::kListarRecibos;  // receipts; any other: the summary
    ConsultaRemesa Consulta;                      // the selection
    SeleccionFacturas Seleccion;                  // with Consulta.Temporal: the picked invoices
    bool Rotulos = false;                         // captions of the receipts window
    QDate FechaPresentacion;                      // receipts: the issue date
    QDate FechaCargo;                             // receipts: the due date
    QString Texto;                                // receipts: the text on every receipt
    int Banco = 0;                                // summary: the firm's bank of the remittance
    QString Titulo;                               // the window's caption: the report's title
    QString Ventana;                              // the window's name for the error report
    QString Rutina;                               // the routine's name for the error report
};

// Reads the selection (copying the pick into CabecerasTMP first), fills the report's labels and
// shows it in the preview. True when it was shown; `listadas` then holds the invoices it listed
// with their payment dates. A selection without invoices is told so (RutinasImp::HayDatosQueListar)
// and gives false; an error is reported (window, routine, the selection's SQL) and gives false.
bool Listar(AppState& app, const Listado& listado, std::vector<RutinasRemesa::FacturaSeleccionada>& listadas);

// What a shown listing marks as collected: the remittance's summary and receipts, what its file
// would charge (Remesa::AdmitirAdeudos); the receipts window, every receipt of at least 0,01 once
// rounded (a receipt is not a debit: it needs no account).
enum class Cobro { Remesa, Recibo };
inline const QString kNoSeMarcan = QStringLiteral("Las siguientes facturas no se marcan como cobradas:");

// The stamps of a shown listing: the listed invoices that are not collected are named in one
// message (kNoSeMarcan); those that already have another payment date are named in the question
// of RutinasRemesa::PreguntaCobradas, whose Enter key keeps their date; the rest get FechaPago =
// the charge date, all in one transaction (Estampar). Throws LegacyError.
void EstamparCobradas(AppState& app, const std::vector<RutinasRemesa::FacturaSeleccionada>& listadas,
                      const QDate& fechaCargo, Cobro cobro, const RutinasRemesa::PasoRemesaFn& paso = {});

// FechaPago = the charge date on each of the firm's invoices of the list, all in one transaction:
// all of them or, after an error, none. `paso` ("estampado", after the first invoice) lets a test
// make it fail. Throws LegacyError.
void Estampar(AppState& app, const SeleccionFacturas& facturas, const QDate& fechaCargo,
              const RutinasRemesa::PasoRemesaFn& paso = {});

}  // namespace RutinasRecibos
