#pragma once
// The receipts and the remittance summary as listings: the invoices of a selection (a range of
// Cabeceras, or invoices picked one by one and copied into the scratch table CabecerasTMP) shown
// in the preview as receipts (RptRecibo) or as the summary of a remittance (RptResumenRecibo),
// and the payment stamps that a shown listing puts on the invoices it charges.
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
    int Opcion = RutinasRemesa::kListarRecibos;   // receipts; any other: the summary
    Remesa::Cobro Cobro = Remesa::Cobro::Remesa;  // what it charges: a remittance's debits, or receipts
    ConsultaRemesa Consulta;                       // the selection
    SeleccionFacturas Seleccion;                   // with Consulta.Temporal: the picked invoices
    bool Rotulos = false;                          // captions of the receipts window
    QDate FechaPresentacion;                       // receipts: the issue date
    QDate FechaCargo;                              // the due date, stamped as the payment date
    QString Texto;                                 // receipts: the text on every receipt
    int Banco = 0;                                 // summary: the firm's bank of the remittance
    QString Titulo;                                // the window's caption: the report's title
    QString Ventana;                               // the window's name for the error report
    QString Rutina;                                // the routine's name for the error report
};

// Reads the selection (copying the pick into CabecerasTMP first), splits it by what the listing
// charges (RutinasRemesa::Repartir: the remittance's summary and receipts, what its file would
// charge; the receipts window, every receipt of at least 0,01 once rounded, for a receipt needs no
// account), asks about a charge date before an invoice's date (RutinasRemesa::AceptarFechasFactura),
// fills the report's labels and shows it in the preview. The receipts are those charged, each with
// the amount charged and its invoice named with its series ("A 1"): no receipt asks for a credit.
// The summary lists the remittance, whose total and count are those of its file, and apart, under
// their heading, the invoices left out with their reason. True when it was shown; `listadas` then
// holds the selection as charged, with the payment dates. A listing with nothing to show (no
// invoice selected, or receipts of credits only, which are then named) says so
// (RutinasImp::HayDatosQueListar) and gives false; an error is reported (window, routine, the
// selection's table) and gives false.
bool Listar(AppState& app, const Listado& listado, RutinasRemesa::Reparto& listadas);

// The headings of the closing message that names what a shown listing left out.
inline const QString kNoSeMarcan = QStringLiteral("Las siguientes facturas no se marcan como cobradas:");
inline const QString kSinRecibo =
    QStringLiteral("Las siguientes facturas no tienen recibo y no se marcan como cobradas:");

// The stamps of a shown listing: the invoices it left out are named in one message (kSinRecibo
// after receipts, kNoSeMarcan after the summary, which lists them); those charged that already
// have another payment date are named in the question of RutinasRemesa::PreguntaCobradas, whose
// Enter key keeps their date; the rest get FechaPago = the charge date, all in one transaction
// (Estampar). Throws LegacyError.
void EstamparCobradas(AppState& app, const Listado& listado, const RutinasRemesa::Reparto& listadas,
                      const RutinasRemesa::PasoRemesaFn& paso = {});

// FechaPago = the charge date on each of the firm's invoices of the list, all in one transaction:
// all of them or, after an error, none. `paso` ("estampado", after the first invoice) lets a test
// make it fail. Throws LegacyError.
void Estampar(AppState& app, const SeleccionFacturas& facturas, const QDate& fechaCargo,
              const RutinasRemesa::PasoRemesaFn& paso = {});

}  // namespace RutinasRecibos
