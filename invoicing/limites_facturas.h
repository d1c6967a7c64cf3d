#pragma once
// The deletion of the invoices of a range (window EliminaFac, "Eliminador de Facturas") and the
// batch print of the invoices of a range (window LimitesLisFactura, "Listado de Facturas"). Both
// windows choose the range by invoice date, by series and number, or by client code on the same
// eight fields; the options, the checks and the runs are plain functions of the field texts here,
// so they are tested without a screen.

#include "foundation/fechas_limite.h"
#include "invoicing/contador_factura.h"
#include "invoicing/ver_factura.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class AppState;
class Database;

namespace LimitesFacturas {

using RutinasLimites::Comprobacion;

enum IndiceCampo : int {
    kFechaInicial = 0,
    kFechaFinal,
    kCanal1,    // series of the first invoice
    kNumero1,   // number of the first invoice
    kCanal2,    // series of the last invoice: the series of the whole range
    kNumero2,   // number of the last invoice
    kCodigoI,   // first client code
    kCodigoF,   // last client code
    kNumeroCampos,
};
using TextosCampos = std::array<QString, kNumeroCampos>;

// How the range is chosen: Op(0) "Fecha", Op(1) "Canal / Nº factura", Op(2) "Código Cliente".
enum class Opcion : int { Fecha = 0, Canal = 1, Codigo = 2 };

// The fields an option uses; the others are disabled.
std::array<bool, kNumeroCampos> CamposEnUso(Opcion opcion);
// Choosing an option empties the fields of the other options, and sets the numbers to "0" unless
// the option is by number (then they keep their text).
void AplicarOpcion(Opcion opcion, TextosCampos& campos);
// The first field of an option, where the focus goes when it is chosen and after a run.
int PrimerCampo(Opcion opcion);

// The firm's two invoice series (Asesor 0); empty when the firm has no record. Throws LegacyError.
struct CanalesAsesoria {
    QString CanalFactura1;
    QString CanalFactura2;
};
CanalesAsesoria LeerCanales(Database& bd);

// Series and number from the invoice picker's ClaveFactura: {series, number}; the deletion stores a
// series that is blank after trimming as "", the list keeps it as it comes. nullopt for an empty or
// malformed answer (nothing changes).
std::optional<std::pair<QString, QString>> CanalNumeroDeClave(const QString& clave, bool recortarCanal);

// The checks of "&Eliminar" for the option, in order; the first that fails.
inline const QString kCanalNoExiste = QStringLiteral("El canal del número de factura No existe.");
inline const QString kCanalesDistintos = QStringLiteral("Las series inicial y final deben ser iguales.");
inline const QString kNumerosInvertidos = QStringLiteral("El número de factura inicial es mayor que el final.");
inline const QString kCodigosInvertidos = QStringLiteral("El código cliente inicial es mayor que el final.");
Comprobacion ComprobarEliminar(Opcion opcion, const TextosCampos& campos, const CanalesAsesoria& canales);
// The checks of "&Listar": the dates, the number order, the code order; the series are not checked.
Comprobacion ComprobarListar(Opcion opcion, const TextosCampos& campos);

// The invoices of the range, by series and then number. By date: invoices of the firm (Asesor 0)
// between the two days of the fiscal year; by number: the series of field 4 between the two
// numbers; by code: client codes between the two trimmed codes, compared as text. Every value is a
// bound parameter. Throws LegacyError.
QList<IntercambioFactura::ClaveFactura> FacturasDelRango(Database& bd, Opcion opcion, const TextosCampos& campos);

// What a deletion left in each series it touched, and how it is told.
using ContadorFactura::Borrado;
using ContadorFactura::SerieBorrada;
using ContadorFactura::TextoEliminadas;

// Deletes the invoices of the range and their lines in one transaction: all of them, or after an
// error none (the error is thrown as LegacyError). A series whose last numbers went gets its
// counter in the firm's record back (ContadorFactura::AjustarContador, in the same transaction),
// so that the next run fills the numbers instead of leaving them unused.
Borrado BorrarFacturasDelRango(Database& bd, Opcion opcion, const TextosCampos& campos);

// The warning of "&Eliminar" (OK/Cancel, title "Información").
inline const QString kAviso = QStringLiteral("                                    !!! ATENCION !!!\r"
                                             "Una vez iniciado el proceso se perderan definitivamente las "
                                             "facturas seleccionadas.");
inline const QString kNadaQueEliminar = QStringLiteral("No existen facturas a eliminar con estos límites");
inline const QString kNadaQueListar = QStringLiteral("No existen facturas a listar con estos límites");
// "&Eliminar": clears ValorRetorno, asks the warning, runs the checks (showing the first that
// fails), deletes the range and says how many invoices went (or that there were none); an error is
// reported through the error handler and nothing is deleted. Returns the field that takes the focus
// (-1 after Cancel on the warning: the focus stays where it was).
int Eliminar(AppState& app, Opcion opcion, const TextosCampos& campos, const CanalesAsesoria& canales);

// "&Listar": clears ValorRetorno, runs the checks, reads the invoices of the range and prints them
// as one batch (ImprimirFacturas: one printer dialog, then the firm's copies of each). Returns the
// field that takes the focus.
int Listar(AppState& app, Opcion opcion, const TextosCampos& campos);

}  // namespace LimitesFacturas
