/*
 * Converts the invoice windows' exchange texts to and from their structs, and reads the rows of
 * the generation result browser. ResultadoGeneracion::Texto packs the series, the first and next
 * numbers and the ascending Ajenas list compressed into runs. Leer splits from the right, so a
 * series that holds "|" survives, and rebuilds Ajenas while refusing runs that are reversed or not
 * ascending. SerieDeLaEmpresa swaps a typed series for the firm's own spelling of it.
 * LeerFacturasGeneradas builds its query from the fixed column table, sorts by the chosen column
 * and then by number, and drops the Ajenas numbers by binary search.
 */
#include "invoicing/ver_factura.h"

#include "clients/contador_serie.h"

#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/text_collation.h"

#include <algorithm>

// ---- Exchange texts -----------------------------------------------------------------------------

namespace IntercambioFactura {

namespace {

// Takes only text that, once trimmed, passes isAsciiDigits and that toLongLong accepts, so a value
// too big for qlonglong also gives nullopt.
std::optional<std::int64_t> Entero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!SpanishFormat::isAsciiDigits(t))
        return std::nullopt;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

}  // namespace

QString SinBlancosFinales(QString canal)
{
    // Only spaces are chopped, and only at the end: a leading blank is part of the series.
    while (!canal.isEmpty() && canal.back() == QLatin1Char(' '))
        canal.chop(1);
    return canal;
}

bool MismaSerie(const QString& a, const QString& b) { return ContadorSerie::MismaSerie(a, b); }

QString SerieDeLaEmpresa(Database& bd, std::int64_t asesor, const QString& canal)
{
    // A blank series stays as the invoices keep it, whatever blanks the firm's record holds.
    if (canal.trimmed().isEmpty())
        return canal;
    QString propia = canal;
    bd.forEachRow(QStringLiteral("SELECT CanalFactura1, CanalFactura2 FROM [Asesoria] WHERE Asesor=?"), {asesor},
                  [&](const Recordset& fila) {
                      // Tries CanalFactura1 and then CanalFactura2, with a null field taken as
                      // empty text; the first one that MismaSerie matches wins.
                      for (int i = 0; i < 2; ++i) {
                          const QString serie = fila.field(i).isNull() ? QString() : fila.field(i).toString();
                          if (MismaSerie(serie, canal)) {
                              // Keeps the firm's spelling, so a typed "b" is stored as the firm's
                              // "B"; with no match the typed text is returned unchanged.
                              propia = serie;
                              break;
                          }
                      }
                      return false;
                  });
    return propia;
}

QString ResultadoGeneracion::Texto() const
{
    QString texto = SinBlancosFinales(Canal) + QLatin1Char('|') + QString::number(Primero) + QLatin1Char('|')
                    + QString::number(Siguiente);
    QStringList tramos;
    // Folds consecutive numbers into runs: for {2,3,4,7}, j moves from 2 to 4 and gives "2-4",
    // then 7 stands alone, so the text ends ";2-4,7". This relies on Ajenas being ascending;
    // unsorted numbers only give more single items.
    for (std::size_t i = 0; i < Ajenas.size();) {
        std::size_t j = i;
        while (j + 1 < Ajenas.size() && Ajenas[j + 1] == Ajenas[j] + 1)
            ++j;
        tramos << (i == j ? QString::number(Ajenas[i])
                          : QString::number(Ajenas[i]) + QLatin1Char('-') + QString::number(Ajenas[j]));
        i = j + 1;
    }
    if (!tramos.isEmpty())
        texto += QLatin1Char(';') + tramos.join(QLatin1Char(','));
    return texto;
}

std::optional<ResultadoGeneracion> ResultadoGeneracion::Leer(const QString& texto)
{
    const qsizetype ultima = texto.lastIndexOf(QLatin1Char('|'));
    // A missing bar, or a bar at position 0, leaves no room for the second bar, so the text is
    // refused.
    if (ultima <= 0)
        return std::nullopt;
    const qsizetype penultima = texto.lastIndexOf(QLatin1Char('|'), ultima - 1);
    if (penultima < 0)
        return std::nullopt;
    const QString cola = texto.mid(ultima + 1);
    const qsizetype puntoYComa = cola.indexOf(QLatin1Char(';'));
    const auto primero = Entero(texto.mid(penultima + 1, ultima - penultima - 1));
    // With no ';', puntoYComa is -1 and left(-1) keeps the whole tail, so "A|1|12" reads 12.
    const auto siguiente = Entero(cola.left(puntoYComa));
    if (!primero || !siguiente)
        return std::nullopt;
    ResultadoGeneracion r{SinBlancosFinales(texto.left(penultima)), *primero, *siguiente, {}};
    if (puntoYComa < 0)
        return r;
    // Each item is "n" or "a-b". A reversed run, or a start not above the last number already
    // read, is refused, which keeps Ajenas strictly ascending. An empty item, as after a trailing
    // ';', fails in Entero.
    for (const QString& tramo : cola.mid(puntoYComa + 1).split(QLatin1Char(','))) {
        const qsizetype guion = tramo.indexOf(QLatin1Char('-'));
        const auto desde = Entero(tramo.left(guion));
        const auto hasta = guion < 0 ? desde : Entero(tramo.mid(guion + 1));
        if (!desde || !hasta || *hasta < *desde || (!r.Ajenas.empty() && *desde <= r.Ajenas.back()))
            return std::nullopt;
        // Every number of a run is stored, so "2-4" adds 2, 3 and 4.
        for (std::int64_t n = *desde; n <= *hasta; ++n)
            r.Ajenas.push_back(n);
    }
    return r;
}

QString ClaveFactura::Texto() const
{
    return SinBlancosFinales(Canal) + QLatin1Char('|') + QString::number(Numero);
}

std::optional<ClaveFactura> ClaveFactura::Leer(const QString& texto)
{
    // Splitting at the last bar lets the series itself contain '|'; a bar at position 0 gives an
    // empty series.
    const qsizetype barra = texto.lastIndexOf(QLatin1Char('|'));
    if (barra < 0)
        return std::nullopt;
    const auto numero = Entero(texto.mid(barra + 1));
    if (!numero)
        return std::nullopt;
    return ClaveFactura{SinBlancosFinales(texto.left(barra)), *numero};
}

QString ElementoListaImpresion(const QString& canal, std::int64_t numero)
{
    // leftJustified pads but does not cut, so "A" with 12 gives "A -12" and a longer series stays
    // whole.
    return canal.leftJustified(2, QLatin1Char(' ')) + QLatin1Char('-') + QString::number(numero);
}

QString ListaImpresion(const QList<QPair<QString, std::int64_t>>& facturas)
{
    QStringList elementos;
    for (const auto& [canal, numero] : facturas)
        elementos << ElementoListaImpresion(canal, numero);
    return elementos.join(QLatin1Char('|'));
}

}  // namespace IntercambioFactura

// ---- Columns and rows ---------------------------------------------------------------------------

namespace {

const QString kImporte = QStringLiteral("#,##0.00;-###0.00;#");
// Text columns sort by their first ten characters, in the databases' text order.
const QString kPrimeros10 = QStringLiteral("substr(%1, 1, 10) COLLATE ES");

// Columns 6 to 9 of the table are the four amount columns.
bool EsImporte(int columna) { return columna >= 6; }

}  // namespace

const std::array<ColumnaVerFactura, 10>& ColumnasVerFactura()
{
    // The entries' order is relied on by index: column 0 is the number, 1 the date, 6 to 9 the
    // amounts.
    static const std::array<ColumnaVerFactura, 10> columnas = {{
        {QStringLiteral("Factura  "), QStringLiteral("NumeroFactura"), QStringLiteral("#"),
         QStringLiteral("NumeroFactura")},
        {QStringLiteral("Fecha"), QStringLiteral("FechaFactura"), QStringLiteral("dd-mm"),
         QStringLiteral("FechaFactura")},
        {QStringLiteral("Codigo"), QStringLiteral("Codigo"), QString(), QStringLiteral("Codigo")},
        {QStringLiteral("1r Apellido     "), QStringLiteral("Apellido1"), QString(),
         kPrimeros10.arg(QStringLiteral("Apellido1"))},
        {QStringLiteral("2º Apellido     "), QStringLiteral("Apellido2"), QString(),
         kPrimeros10.arg(QStringLiteral("Apellido2"))},
        {QStringLiteral("Nombre   "), QStringLiteral("Nombre"), QString(),
         kPrimeros10.arg(QStringLiteral("Nombre"))},
        {QStringLiteral("B.Imponible "), QStringLiteral("BaseImponible"), kImporte,
         QStringLiteral("BaseImponible")},
        {QStringLiteral("Provisiones "), QStringLiteral("ProvisionFondos"), kImporte,
         QStringLiteral("ProvisionFondos")},
        {QStringLiteral("Suplidos   "), QStringLiteral("Suplidos"), kImporte, QStringLiteral("Suplidos")},
        {QStringLiteral("Total Fac.   "), QStringLiteral("TotalFactura"), kImporte,
         QStringLiteral("TotalFactura")},
    }};
    return columnas;
}

QString TextoColumnaVerFactura(int columna, const DbValue& valor)
{
    // Indexes outside the table show nothing; a null invoice number also shows as empty text.
    if (columna < 0 || columna >= 10)
        return {};
    if (columna == 0)
        return valor.isNull() ? QString()
                              : SpanishFormat::formatNumber(static_cast<qint64>(valor.toInt64()), QStringLiteral("#"));
    if (columna == 1)
        return SpanishFormat::formatDate(valor.toDate(), QStringLiteral("dd-mm"));
    if (EsImporte(columna))
        return SpanishFormat::formatNumber(valor.toCurrency(), ColumnasVerFactura()[columna].formato);
    return valor.toString();
}

RowSet LeerFacturasGeneradas(Database& bd, const QString& canal, std::int64_t primero,
                             std::int64_t ultimo, int columna, bool descendente,
                             const std::vector<std::int64_t>& ajenas)
{
    const auto& columnas = ColumnasVerFactura();
    // An index outside the table falls back to sorting by invoice number.
    if (columna < 0 || columna >= static_cast<int>(columnas.size()))
        columna = 0;
    // CanalFactura comes first, so the column fields start at index 1.
    QStringList campos{QStringLiteral("CanalFactura")};
    for (const ColumnaVerFactura& c : columnas)
        campos << c.campo;
    const QString sentido = descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Only the fixed table's field and sort texts are put into the SQL text; the series and the
    // two numbers are bound. Sorting by NumeroFactura in the same direction gives tied rows a
    // fixed order.
    const QString sql = QStringLiteral("SELECT %1 FROM [Cabeceras] WHERE Asesor = 0 AND CanalFactura = ? AND "
                                       "NumeroFactura BETWEEN ? AND ? ORDER BY %2%3, NumeroFactura%3")
                            .arg(campos.join(QStringLiteral(", ")), columnas[columna].orden, sentido);
    Recordset rs = bd.query(sql, {DbValue(canal), DbValue(static_cast<std::int64_t>(primero)),
                                  DbValue(static_cast<std::int64_t>(ultimo))});
    // Field 1 is NumeroFactura.
    return RowSet::read(rs, [&](const DbValues& fila) {
        // binary_search is only correct when ajenas is sorted ascending.
        return !std::binary_search(ajenas.begin(), ajenas.end(), fila[1].toInt64());
    });
}
