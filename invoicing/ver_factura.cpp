#include "invoicing/ver_factura.h"

#include "clients/contador_serie.h"

#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/text_collation.h"

// ---- Exchange texts -----------------------------------------------------------------------------

namespace IntercambioFactura {

namespace {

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
                      for (int i = 0; i < 2; ++i) {
                          const QString serie = fila.field(i).isNull() ? QString() : fila.field(i).toString();
                          if (MismaSerie(serie, canal)) {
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
    return SinBlancosFinales(Canal) + QLatin1Char('|') + QString::number(Primero) + QLatin1Char('|')
           + QString::number(Siguiente);
}

std::optional<ResultadoGeneracion> ResultadoGeneracion::Leer(const QString& texto)
{
    const qsizetype ultima = texto.lastIndexOf(QLatin1Char('|'));
    if (ultima <= 0)
        return std::nullopt;
    const qsizetype penultima = texto.lastIndexOf(QLatin1Char('|'), ultima - 1);
    if (penultima < 0)
        return std::nullopt;
    const auto primero = Entero(texto.mid(penultima + 1, ultima - penultima - 1));
    const auto siguiente = Entero(texto.mid(ultima + 1));
    if (!primero || !siguiente)
        return std::nullopt;
    return ResultadoGeneracion{SinBlancosFinales(texto.left(penultima)), *primero, *siguiente};
}

QString ClaveFactura::Texto() const
{
    return SinBlancosFinales(Canal) + QLatin1Char('|') + QString::number(Numero);
}

std::optional<ClaveFactura> ClaveFactura::Leer(const QString& texto)
{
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

bool EsImporte(int columna) { return columna >= 6; }

}  // namespace

const std::array<ColumnaVerFactura, 10>& ColumnasVerFactura()
{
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
                             std::int64_t ultimo, int columna, bool descendente)
{
    const auto& columnas = ColumnasVerFactura();
    if (columna < 0 || columna >= static_cast<int>(columnas.size()))
        columna = 0;
    QStringList campos{QStringLiteral("CanalFactura")};
    for (const ColumnaVerFactura& c : columnas)
        campos << c.campo;
    const QString sentido = descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString sql = QStringLiteral("SELECT %1 FROM [Cabeceras] WHERE Asesor = 0 AND CanalFactura = ? AND "
                                       "NumeroFactura BETWEEN ? AND ? ORDER BY %2%3, NumeroFactura%3")
                            .arg(campos.join(QStringLiteral(", ")), columnas[columna].orden, sentido);
    Recordset rs = bd.query(sql, {DbValue(canal), DbValue(static_cast<std::int64_t>(primero)),
                                  DbValue(static_cast<std::int64_t>(ultimo))});
    return RowSet::read(rs);
}
