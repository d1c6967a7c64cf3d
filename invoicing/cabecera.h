#pragma once
// The header data of one invoice that are not amounts, as the header dialog
// (invoicing/ui/cabecera.h) shows and edits them: the CadenaCabecera of 34 text slots, slot i being
// the text of box i of the dialog. Its set-up, the copy of a client, the date checks and what
// "&Guardar" corrects are plain functions of the slot texts, so they are tested without a screen.

#include "platform/db/db_value.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppState;
class Recordset;

namespace CabeceraFactura {

// Number of slots of a CadenaCabecera.
inline constexpr int kSlots = 34;

// The slots, by index; each is the header field (and client field) of the same name.
enum Slot : int {
    kCodigo = 0,
    kNif,
    kApellido1,
    kApellido2,
    kNombre,
    kFax,
    kTelefono,
    kEmail,
    kSiglas,
    kDomicilio,
    kNumero,
    kEscalera,
    kPiso,
    kPuerta,
    kCodigoPostal,
    kPoblacion,
    kCodigoPoblacion,  // not kept in the header: a blank when the slots come from one
    kProvincia,
    kPorcentajeRetencion,
    kPorcentajeIVA,
    kPorcentajeDescuento,
    kBancoEntidad,
    kBancoOficina,
    kBancoDC,
    kBancoCuenta,
    kBancoAsesorRemesa,
    kNombreEnvio,
    kDireccionEnvio,
    kCodigoPostalEnvio,
    kPoblacionEnvio,
    kProvinciaEnvio,
    kFechaFactura,  // "dd-mm-yyyy"
    kFechaPago,     // "dd-mm-yyyy" or empty
    kBancoIBAN,     // country code and IBAN check digits
};
// The slots a client copy fills: 0 to this one.
inline constexpr int kUltimoSlotCliente = kProvinciaEnvio;

// The field a slot shows (in Cabeceras and in Contribuyentes) and its field descriptor.
QString CampoSlot(int slot);
QString DescriptorSlot(int slot);

// The date a new invoice takes: today, or the last day of the fiscal year once that year is over.
QDate FechaPorDefecto(const QDate& hoy);

// The texts the boxes show for a CadenaCabecera (fewer slots are completed with empty ones):
// the three rates and the remittance bank "0" when blank, the invoice date today (as
// FechaPorDefecto gives it) when empty, both dates as "dd-mm-yyyy".
QStringList TextosDeCadena(const QStringList& cadena, const QDate& hoy);

// A client's field by name (Null when the record lacks it).
using LectorCampo = std::function<DbValue(const QString& campo)>;
// Slots 0 to kUltimoSlotCliente from a client's record, as the boxes show them: the texts as they
// are, the rates as "21,00", the remittance bank as a whole number, and the shipping data the
// client lacks made from its name and address as an invoice generation makes them. The dates and
// the IBAN prefix are not a client's. A shipping name made from a name too long for it is cut after
// its last whole word, and *nombreEntero gets the whole name (else it is emptied).
QStringList SlotsDeCliente(const LectorCampo& cliente, QString* nombreEntero = nullptr);
// The same for the client of that code, sought on a cursor of Contribuyentes; nullopt when there
// is none. Throws LegacyError.
std::optional<QStringList> BuscarCliente(Recordset& clientes, const QString& codigo, QString* nombreEntero = nullptr);
// Whether copying a client's slots over the boxes' texts would change any of slots 1 to
// kUltimoSlotCliente: texts without their surrounding blanks, the rates and the remittance bank as
// numbers; the hidden CodigoPoblacion does not count.
bool CopiaCambiaDatos(const QStringList& textos, const QStringList& cliente);

inline const QString kSustituirDatos = QStringLiteral("Los datos de la factura no son los del cliente.\n\n"
                                                      "¿Desea sustituirlos por los del cliente?");

// A date box's text as a date: digits are completed first ("150623"), a missing year is the
// fiscal year; nullopt for anything else.
std::optional<QDate> FechaDeTexto(const QString& texto);

inline const QString kFechaFacturaIncorrecta = QStringLiteral("La fecha de la factura es incorrecta.");
inline const QString kFechaPagoIncorrecta = QStringLiteral("La fecha de pago es incorrecta.");

// The first date that is wrong: the invoice date must be a date, the payment date empty or a
// date. The message (title "Información") and the slot that takes the focus; an empty message
// when both are right.
struct Comprobacion {
    QString Mensaje;
    int Foco = -1;
    bool Correcta() const { return Mensaje.isEmpty(); }
};
Comprobacion ComprobarFechas(const QStringList& textos);
// The account is wholly empty or whole (4/4/10 digits): a remittance charges it, so no control
// digits are made up for a short part. The first part that is not whole and its message.
Comprobacion ComprobarCuenta(const QStringList& textos);

// The CadenaCabecera that "&Guardar" hands back from the boxes' texts (dates already checked):
// exactly kSlots values; the NIF in its one form (RutinasGen::NormalizarNif); the account's control digits checked (asking before a wrong one is
// replaced) and its blanks removed, the IBAN prefix computed from the 20 digits ("" when there are
// fewer or one is not a digit), the dates as "dd-mm-yyyy", a blank rate or remittance bank "0".
QStringList CadenaAlGuardar(AppState& app, QStringList textos);

}  // namespace CabeceraFactura
