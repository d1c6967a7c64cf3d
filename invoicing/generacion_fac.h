#pragma once
// The set-up and the checks of the invoice generation window (invoicing/ui/generacion_fac.h): plain
// functions of the field texts, so they are tested without a screen; the window only shows them.

#include "invoicing/generacion_run.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class Database;

namespace RutinasGeneracion {

// The fields of the window, by index.
enum IndiceCampo : int {
    kCodigoI = 0,
    kCodigoF = 1,
    kFechaInicial = 2,
    kFechaFinal = 3,
    kCodigoSeleccion1 = 4,  // to 8
    kFechaFactura = 9,
    kCanal = 10,
    kNumeroFactura = 11,
    kSeleccion1 = 12,       // to 16, the criteria's names (display only)
    kPeriodicidad1 = 17,    // to 21
    kNumeroCampos = 22,
};

using TextosCampos = std::array<QString, kNumeroCampos>;

// What the window takes from the firm's record.
struct DatosAsesoria {
    bool Existe = false;
    QString CanalFactura1;
    std::int64_t NumeroFactura1 = 0;
    QString CanalFactura2;
    std::int64_t NumeroFactura2 = 0;
    std::array<QString, 5> Seleccion;  // the names of the five client criteria
};

// The firm's record (Asesor 0) through a table cursor on Asesoria; Existe false when it is missing.
// Throws LegacyError.
DatosAsesoria LeerAsesoria(Recordset& asesoria);
// Each series' counter as the window proposes it: ContadorSerie::ContadorValido on the invoices of
// `facturas`, so that a counter left behind the series' invoices never proposes an issued number.
// Throws LegacyError.
void ValidarContadores(Database& facturas, DatosAsesoria& asesoria);

// The fields as the window starts, and which of the five criteria can be set.
struct ValoresIniciales {
    TextosCampos Campos;
    std::array<bool, 5> CriterioActivo{};
};
inline const QString kCriterioSinAsignar = QStringLiteral("Criterio sin asignar");
// The invoice date proposed is today's day and month, or 31-12 once the fiscal year is over.
ValoresIniciales CalcularValoresIniciales(const DatosAsesoria& asesoria, const QString& ultimoCodigo,
                                          const QDate& hoy);

// The firm's counter of a series, as the run writes it (series compared as the invoices' key
// compares them); nullopt when the firm has no such series.
std::optional<std::int64_t> ContadorDeCanal(const DatosAsesoria& asesoria, const QString& canal);
// The first number proposed from a series' counter: the counter, 1 for a series never billed (0).
QString NumeroPropuesto(std::int64_t contador);

// A day and month of the fiscal year ("31-03", "31/03", "3103", "1-3"); nullopt for anything else.
std::optional<QDate> FechaEjercicio(const QString& texto);
// Enter in a date field: the text as "dd-mm" ("" for an empty field); nullopt when it is not a day
// and month of the fiscal year.
std::optional<QString> CompletarFecha(const QString& texto);

// The series field changed (typed, or Enter in it): the next number of that series as the window
// proposes it; nullopt when the firm has no such series.
std::optional<QString> NumeroDeCanal(const DatosAsesoria& asesoria, const QString& canal);

// The first check of "&Generar" that fails: its message (title "Validar"), whether a beep comes
// first, and the field that takes the focus. An empty message: every check passed.
struct Comprobacion {
    QString Mensaje;
    int Foco = -1;
    bool Pitido = false;
    bool Correcta() const { return Mensaje.isEmpty(); }
};
inline const QString kTituloValidar = QStringLiteral("Validar");
Comprobacion ComprobarCampos(const TextosCampos& campos);

// The first number typed: a whole number above 0 that an invoice number can hold; nullopt otherwise
// (blank, 0, negative, decimal or not a number).
std::optional<std::int64_t> PrimerNumero(const QString& texto);

// The run's parameters from fields that passed the checks.
ParametrosGeneracion ParametrosDeCampos(const TextosCampos& campos);

}  // namespace RutinasGeneracion
