#pragma once
// The one rule for a series' counter (the firm's NumeroFactura1 and NumeroFactura2), whoever writes
// it: a counter never points at an issued number, so it is never below the number after the
// series' highest invoice. A run, an invoice typed by hand, a deletion, a carry-over and a renamed
// series all set it through here.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Database;

namespace ContadorSerie {

// The series as the invoice headers store it: a blank series as two blanks, any other as given.
QString CanalAlmacenado(const QString& canal);

// Whether two series are one, as the invoices' key compares them: blanks at the end aside, a blank at
// the start counted (" A" is not "A"), in the databases' text order (case aside).
bool MismaSerie(const QString& a, const QString& b);

// The highest number the series' invoices hold in `facturas` (the billing database); nullopt when it
// has none. Throws LegacyError.
std::optional<std::int64_t> MayorNumero(Database& facturas, std::int64_t asesor, const QString& canal);

// The number after the series' highest invoice; 1 when it has none. Throws LegacyError.
std::int64_t SiguienteLibre(Database& facturas, std::int64_t asesor, const QString& canal);

// `contador` as the rule lets it stand: raised to SiguienteLibre when it is below. Throws LegacyError.
std::int64_t ContadorValido(Database& facturas, std::int64_t asesor, const QString& canal, std::int64_t contador);

// What a deletion brings `contador` back to, once the series' numbers `borrados` (ascending) are gone
// from `facturas`: when they were its last numbers, the number after the highest left or, with none
// left, the lowest deleted (the numbers below it may have been issued before this program);
// otherwise ContadorValido. Throws LegacyError.
std::int64_t ContadorTrasBorrado(Database& facturas, std::int64_t asesor, const QString& canal, std::int64_t contador,
                                 const std::vector<std::int64_t>& borrados);
// The same, given the series' highest number left (nullopt: none).
std::int64_t ContadorTrasBorrado(std::int64_t contador, std::optional<std::int64_t> mayor,
                                 const std::vector<std::int64_t>& borrados);

}  // namespace ContadorSerie
