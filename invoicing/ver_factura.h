#pragma once
// The data of the generation result browser (invoicing/ui/ver_factura.h): its columns and rows,
// and the exchange texts of the invoice windows: ResultadoGeneracion (what the run hands
// to this window through ValorRetorno), ClaveFactura (an invoice's key in CadenaFactura) and
// ListaImpresion (the invoices of a batch print).

#include "platform/db/db_value.h"
#include "platform/db/row_set.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class Database;

namespace IntercambioFactura {

// The series as the invoices keep it: a blank at its start is part of it (" A" is not "A"); blanks
// at its end are not (series compare without them).
QString SinBlancosFinales(QString canal);
// Whether two series are one, as the invoices' key compares them: blanks at the end aside, a blank
// at the start counted, in the databases' text order (case aside). The firm's counter of a series
// is read and written by this rule.
bool MismaSerie(const QString& a, const QString& b);
// A series typed for new invoices, as they store it: written as the firm's record (Asesoria, of
// `asesor`) writes it when it is one of the firm's two series ("b" is the firm's "B"), else as
// typed. Throws LegacyError.
QString SerieDeLaEmpresa(Database& bd, std::int64_t asesor, const QString& canal);

// "series|first number|next number": the series as the run wrote it into its invoices, a leading
// blank included (" A" is another series than "A") and trailing blanks dropped; numbers as plain
// whole numbers. When invoices the run kept hold numbers between the two, ";" and those numbers as
// runs follow ("A|1|12;2-4,7"): they are not the run's.
struct ResultadoGeneracion {
    QString Canal;
    std::int64_t Primero = 0;
    std::int64_t Siguiente = 0;
    std::vector<std::int64_t> Ajenas = {};  // ascending

    QString Texto() const;
    // nullopt when the text is not of that form. The series is everything before the last two "|".
    static std::optional<ResultadoGeneracion> Leer(const QString& texto);
};

// "series|number": the series as the invoices keep it (a blank at its start stays, blanks at its
// end go), the number without blanks.
struct ClaveFactura {
    QString Canal;
    std::int64_t Numero = 0;

    QString Texto() const;
    // nullopt when the text is not of that form. The number is what follows the last "|".
    static std::optional<ClaveFactura> Leer(const QString& texto);
};

// One item of a ListaImpresion: the series as stored padded with blanks to two characters, "-",
// the number ("A -12").
QString ElementoListaImpresion(const QString& canal, std::int64_t numero);
// The items joined by "|".
QString ListaImpresion(const QList<QPair<QString, std::int64_t>>& facturas);

}  // namespace IntercambioFactura

// The grid's columns.
struct ColumnaVerFactura {
    QString titulo;  // trailing blanks included
    QString campo;
    QString formato;  // "" plain
    QString orden;    // the ORDER BY expression
};
const std::array<ColumnaVerFactura, 10>& ColumnasVerFactura();

// The text a column shows for a value.
QString TextoColumnaVerFactura(int columna, const DbValue& valor);

// The invoices of a run's series numbered from `primero` to `ultimo` but the numbers `ajenas`
// (ascending), ordered by a column: the fields CanalFactura and those of the columns; every value
// bound. Throws LegacyError.
RowSet LeerFacturasGeneradas(Database& bd, const QString& canal, std::int64_t primero,
                             std::int64_t ultimo, int columna, bool descendente,
                             const std::vector<std::int64_t>& ajenas = {});
