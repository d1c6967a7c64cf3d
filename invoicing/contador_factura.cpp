/*
 * Keeps the firm's two invoice counters on its Asesoria row in line with a series after its
 * invoices are added or deleted, and writes the message a deletion reports. AjustarContador works
 * out which deleted numbers stay unused below the series' highest number, then updates only those
 * counters ContadorTrasBorrado changes. TextoEliminadas turns the resulting Borrado into the
 * user's text.
 */
#include "invoicing/contador_factura.h"

#include "clients/contador_serie.h"
#include "invoicing/hueco_serie.h"
#include "invoicing/ver_factura.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <array>

namespace ContadorFactura {

SerieBorrada AjustarContador(Database& bd, std::int64_t asesor, const QString& canal,
                             const std::vector<std::int64_t>& borrados)
{
    // When the series has no invoices left, mayor is empty and value_or(0) reports no deleted
    // number as unused.
    SerieBorrada s{canal, std::nullopt, {}};
    const std::optional<std::int64_t> mayor = ContadorSerie::MayorNumero(bd, asesor, canal);
    for (std::int64_t n : borrados)
        if (n < mayor.value_or(0))
            s.SinFactura.push_back(n);

    std::array<std::optional<std::int64_t>, 2> contadores;
    // Each of the firm's two series pairs is checked against canal with MismaSerie. A pair that
    // matches has its counter recorded, a Null counter counting as 0, and a pair that does not
    // match stays empty and is skipped below.
    bd.forEachRow(QStringLiteral("SELECT CanalFactura1, NumeroFactura1, CanalFactura2, NumeroFactura2 FROM [Asesoria] "
                                 "WHERE Asesor=?"),
                  {asesor}, [&](const Recordset& fila) {
                      for (int i = 0; i < 2; ++i) {
                          const QString serie = fila.field(2 * i).isNull() ? QString() : fila.field(2 * i).toString();
                          if (IntercambioFactura::MismaSerie(serie, canal))
                              contadores[i] = fila.field(2 * i + 1).isNull() ? 0 : fila.field(2 * i + 1).toInt64();
                      }
                      return false;
                  });
    for (int i = 0; i < 2; ++i) {
        if (!contadores[i])
            continue;
        const std::int64_t antes = *contadores[i];
        const std::int64_t despues = ContadorSerie::ContadorTrasBorrado(antes, mayor, borrados);
        // An unchanged counter is not written back. Only a counter that went down is reported in
        // Contador; one that went up is written silently.
        if (despues == antes)
            continue;
        bd.execute(QStringLiteral("UPDATE [Asesoria] SET NumeroFactura%1=? WHERE Asesor=?").arg(i + 1),
                   {despues, asesor});
        if (despues < antes)
            s.Contador = despues;
    }
    return s;
}

// Example: 1234 gives "Se han eliminado 1.234 facturas.", while 0 takes the plural as well.
QString TextoEliminadas(int cuantas)
{
    if (cuantas == 1)
        return QStringLiteral("Se ha eliminado 1 factura.");
    return QStringLiteral("Se han eliminado ") + SpanishFormat::formatNumber(cuantas, QStringLiteral("#,###"))
           + QStringLiteral(" facturas.");
}

QString TextoEliminadas(const Borrado& borrado)
{
    QString texto = TextoEliminadas(borrado.Eliminadas);
    // One blank line separates the count from the series lines, and only when there is at least
    // one series to report.
    if (!borrado.Series.empty())
        texto += QLatin1Char('\n');
    for (const SerieBorrada& s : borrado.Series) {
        const QString serie = RutinasGeneracion::NombreSerie(s.Canal);
        if (s.Contador)
            texto += QStringLiteral("\nEl contador de la %1 vuelve al número %2.").arg(serie).arg(*s.Contador);
        if (!s.SinFactura.empty())
            texto += QStringLiteral("\nEn la %1 %2 sin factura %3.")
                         .arg(serie, s.SinFactura.size() == 1 ? QStringLiteral("queda") : QStringLiteral("quedan"),
                              RutinasGeneracion::ListaNumeros(s.SinFactura));
    }
    return texto;
}

}  // namespace ContadorFactura
