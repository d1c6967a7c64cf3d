#pragma once
// Invoice numbers a generation would leave unused in its series. A series goes on from its next
// free number: the number after its highest invoice or, for a series without invoices, its counter
// in the firm's record (1 for a series without a counter). A run whose first number is above it
// would leave the numbers in between without an invoice, and Spanish invoices are numbered without
// gaps: the generation window asks before the run, "No" by default, and the entry window before it
// creates such an invoice. A first number at or below the series' invoices is the run's own
// question about the invoices above the first number.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class AppState;
class Database;

namespace RutinasGeneracion {

// The numbers left unused: from Desde to Hasta, Numeros of them (fewer than Hasta - Desde + 1 when
// invoices already hold some in between). Numeros 0: none.
struct HuecoSerie {
    std::int64_t Desde = 0;
    std::int64_t Hasta = 0;
    std::int64_t Numeros = 0;
    bool Hay() const { return Numeros > 0; }
};

// The gap a run from `primero` leaves, given the series' counter (0 or less: none) and the numbers
// of its invoices from the counter on, in ascending order.
HuecoSerie BuscarHueco(std::int64_t contador, const std::vector<std::int64_t>& usados, std::int64_t primero);

// The gap told: "La serie A sigue en el número 4: " + `causa` + ", quedarían sin factura los números
// del 4 al 22." (the series as typed).
QString TextoHueco(const QString& canal, const HuecoSerie& hueco, const QString& causa);
// The question about that gap, naming the series (as typed), its next free number and the numbers
// left unused.
QString PreguntaHueco(const QString& canal, const HuecoSerie& hueco, std::int64_t primero);

// "serie A", or "serie en blanco" for a series blank after trimming.
QString NombreSerie(const QString& canal);
// Invoice numbers as a message names them: "el número 4", "los números 5 y 6", "los números del 2 al
// 4", "los números del 1 al 3 y del 5 al 7"; beyond five runs "40 números entre el 1 y el 90". The
// numbers in ascending order, none twice.
QString ListaNumeros(const std::vector<std::int64_t>& numeros);

// The gap that numbering the series from `primero` would leave, read from the firm's record and the
// invoices of `bd`. The series goes on from the number after its highest invoice: a counter set ahead
// by hand is named as a gap too, and a counter left behind the invoices (ContadorSerie::ContadorValido)
// counts as that number. A series without invoices goes on from its counter. Throws LegacyError.
HuecoSerie HuecoDeSerie(Database& bd, std::int64_t asesor, const QString& canal, std::int64_t primero);

// Asks when a run from `primero` leaves a gap (HuecoDeSerie on app.BDFacturas). True: go on (no gap,
// or "Sí"). Throws LegacyError.
bool AceptarHueco(AppState& app, const QString& canal, std::int64_t primero);

}  // namespace RutinasGeneracion
