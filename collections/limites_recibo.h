#pragma once
// The checks and the run of the receipts window "Listado de recibos" (collections/ui/limites_recibo.h):
// plain functions of the field texts, tested without a screen. The receipts list a range of
// invoices of one series, of every bank and also those without one, or invoices picked one by
// one: a receipt for each of at least 0,01 (no receipt asks a client to pay a credit), which a
// shown listing stamps with the charge date.

#include "collections/limites_remesa.h"
#include "collections/remesa_run.h"

#include <QDate>
#include <QString>
#include <array>

class AppState;

namespace RutinasLimitesRecibo {

// The window's fields by their number, the same as the remittance window's (0, 1 and 8 are not
// used).
enum IndiceCampo : int {
    kFechaPresentacion = RutinasLimitesRemesa::kFechaPresentacion,
    kFechaCargo = RutinasLimitesRemesa::kFechaCargo,
    kCanal1 = RutinasLimitesRemesa::kCanal1,
    kNumero1 = RutinasLimitesRemesa::kNumero1,
    kCanal2 = RutinasLimitesRemesa::kCanal2,
    kNumero2 = RutinasLimitesRemesa::kNumero2,
    kTexto = 9,
    kNumeroCampos = 10,
};
using TextosCampos = std::array<QString, kNumeroCampos>;

inline const QString kTitulo = QStringLiteral("Listado de recibos");
inline constexpr int kLongitudTexto = 40;

// The first check of "&Listar Recibos" that fails: its message (title "Información") and the
// field that takes the focus (RutinasLimitesRemesa::ComprobarFechasYRango, on the same field
// numbers).
using RutinasLimitesRemesa::Comprobacion;
Comprobacion ComprobarListar(const TextosCampos& campos, bool codigoACodigo);

// What the run takes from fields that passed the checks.
struct ParametrosRecibo {
    QDate FechaPresentacion;
    QDate FechaCargo;
    bool CodigoACodigo = false;
    QString Canal1;  // range mode: the series as typed and both numbers, ends included
    qint64 Numero1 = 0;
    qint64 Numero2 = 0;
    QString Texto;
};
ParametrosRecibo ParametrosDeCampos(const TextosCampos& campos, bool codigoACodigo);

// The selection: a range of Cabeceras (every bank), or the pick in CabecerasTMP.
RutinasRemesa::ConsultaRemesa ConsultaRecibos(const ParametrosRecibo& p);

// The receipts of the range or of the pick in the preview, with the captions of the amounts and
// the window's text, once the charge date passes RutinasRemesa::AceptarFechaCargo (and
// RutinasRemesa::AceptarFechasFactura); once shown, every receipt listed gets FechaPago = the
// charge date and the invoices without one are named (RutinasRecibos::EstamparCobradas: all in one
// transaction, or none after an error).
// The pick is not consumed: a second listing lists the same invoices. Errors go to the error
// handler. `paso` lets a test make the stamping fail. True when the receipts were shown.
bool GeneraRecibo(AppState& app, const ParametrosRecibo& p, const RutinasRemesa::SeleccionFacturas& seleccion,
                  const RutinasRemesa::PasoRemesaFn& paso = {});

}  // namespace RutinasLimitesRecibo
