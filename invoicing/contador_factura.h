#pragma once
// The firm's counters of its invoice series as the billing writers leave them: a run, an invoice
// typed in the entry window, the entry window's deletion and the range deletion all set them
// through here, inside their own transaction, so that the rule of clients/contador_serie.h holds
// whoever writes the series' invoices, and a deletion is told the same way wherever it happens.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Database;

namespace ContadorFactura {

// What a deletion left in one series it touched.
struct SerieBorrada {
    QString Canal;                         // as stored
    std::optional<std::int64_t> Contador;  // the firm's counter brought back to this number
    std::vector<std::int64_t> SinFactura;  // numbers deleted below the highest left: unused now
    bool QueContar() const { return Contador || !SinFactura.empty(); }
};
struct Borrado {
    int Eliminadas = 0;
    std::vector<SerieBorrada> Series;  // only the series with something to tell
};

// Sets each of the firm's counters of the series (the fields of the firm's record whose series the
// invoices' key takes for `canal`) as ContadorSerie::ContadorTrasBorrado makes it, once the series'
// numbers `borrados` (ascending; none for a writer that only added invoices) are gone from `bd` and
// its new invoices are in. Returns what the series has to tell. Throws LegacyError.
SerieBorrada AjustarContador(Database& bd, std::int64_t asesor, const QString& canal,
                             const std::vector<std::int64_t>& borrados = {});

// "Se han eliminado 1.234 facturas." ("Se ha eliminado 1 factura."), then a line for each series
// whose counter went back ("El contador de la serie A vuelve al número 8.") or that keeps numbers
// unused ("En la serie A queda sin factura el número 2.").
QString TextoEliminadas(int cuantas);
QString TextoEliminadas(const Borrado& borrado);

}  // namespace ContadorFactura
