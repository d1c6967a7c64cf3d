/*
 * Works out which invoice numbers a run starting at a given first number would leave unused in a
 * series, and words the warning about them. HuecoDeSerie fixes where the series goes on from the
 * firm's record and the series' highest invoice. It then reads the numbers already held between
 * there and the first number and hands them to BuscarHueco, which returns the gap as a HuecoSerie.
 * TextoHueco and PreguntaHueco turn that gap into text, and AceptarHueco asks only when the gap
 * holds at least one number.
 */
#include "invoicing/hueco_serie.h"

#include "clients/contador_serie.h"
#include "foundation/app_state.h"
#include "invoicing/entrada_facturas.h"
#include "invoicing/generacion_fac.h"
#include "invoicing/ver_factura.h"
#include "platform/core/prompter.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <algorithm>

namespace RutinasGeneracion {

HuecoSerie BuscarHueco(std::int64_t contador, const std::vector<std::int64_t>& usados, std::int64_t primero)
{
    // The next free number: the first from the counter on that no invoice holds.
    std::int64_t libre = std::max<std::int64_t>(contador, 1);
    // The scan starts at the first held number not below libre. Because usados is ascending, each
    // held number equal to libre moves it on by one, so a run of held numbers is passed in one
    // sweep and a repeated number has no effect. With contador 4 and usados {4, 5, 8}, libre ends
    // at 6.
    auto u = std::lower_bound(usados.begin(), usados.end(), libre);
    for (; u != usados.end() && *u <= libre; ++u)
        if (*u == libre)
            ++libre;
    // A first number at or below the next free one leaves nothing out, so the empty HuecoSerie is
    // returned with Numeros 0.
    if (primero <= libre)
        return {};

    // From there up to the first number, less the numbers invoices already hold in between.
    HuecoSerie h{libre, primero - 1, primero - libre};
    // u resumes past libre, so each distinct held number below primero takes one off the count;
    // anterior keeps a repeated number from being subtracted twice.
    for (std::int64_t anterior = libre; u != usados.end() && *u < primero; ++u)
        if (*u != anterior) {
            --h.Numeros;
            anterior = *u;
        }
    // Walks back from primero over held numbers so Hasta becomes the highest unused one. With
    // contador 4, usados {4, 5, 8, 21, 22} and primero 23: libre is 6, Numeros is 17 - 3 = 14 and
    // Hasta drops from 22 to 20, giving 6 to 20 less 8.
    for (auto r = std::lower_bound(usados.begin(), usados.end(), primero); r != usados.begin() && *(r - 1) >= h.Hasta;
         --r)
        if (*(r - 1) == h.Hasta)
            --h.Hasta;
    return h;
}

QString NombreSerie(const QString& canal)
{
    // Only trailing blanks are dropped, so a leading blank stays in the name shown.
    const QString serie = IntercambioFactura::SinBlancosFinales(canal);
    return serie.trimmed().isEmpty() ? QStringLiteral("serie en blanco") : QStringLiteral("serie ") + serie;
}

QString ListaNumeros(const std::vector<std::int64_t>& numeros)
{
    if (numeros.empty())
        return QString();
    if (numeros.size() == 1)
        return QStringLiteral("el número %1").arg(numeros.front());
    // Consecutive numbers fold into runs, and a run of two is written as two numbers: {1, 2, 3, 5,
    // 6, 9} gives "los números del 1 al 3, 5, 6 y 9".
    std::vector<std::pair<std::int64_t, std::int64_t>> tramos;
    for (std::int64_t n : numeros) {
        if (!tramos.empty() && tramos.back().second + 1 == n)
            tramos.back().second = n;
        else
            tramos.push_back({n, n});
    }
    // More than five runs is told as a count, with Spanish thousands grouping, and the outer
    // numbers.
    if (tramos.size() > 5)
        return QStringLiteral("%1 números entre el %2 y el %3")
            .arg(SpanishFormat::formatNumber(qint64(numeros.size()), QStringLiteral("#,##0")))
            .arg(numeros.front())
            .arg(numeros.back());
    QStringList partes;
    for (const auto& [desde, hasta] : tramos) {
        if (desde == hasta)
            partes << QString::number(desde);
        else if (hasta == desde + 1)
            partes << QString::number(desde) << QString::number(hasta);
        else
            partes << QStringLiteral("del %1 al %2").arg(desde).arg(hasta);
    }
    const QString ultima = partes.takeLast();
    return QStringLiteral("los números ") + (partes.isEmpty() ? ultima : partes.join(QStringLiteral(", "))
                                                                             + QStringLiteral(" y ") + ultima);
}

QString TextoHueco(const QString& canal, const HuecoSerie& h, const QString& causa)
{
    QString numeros;
    // The full-span wording applies only when no held number sits inside; Desde 6, Hasta 20 and
    // Numeros 14 take the count wording.
    if (h.Numeros == 1)
        numeros = QStringLiteral("quedaría sin factura el número %1.").arg(h.Desde);
    else if (h.Numeros == h.Hasta - h.Desde + 1)
        numeros = QStringLiteral("quedarían sin factura los números del %1 al %2.").arg(h.Desde).arg(h.Hasta);
    else
        numeros = QStringLiteral("quedarían sin factura %1 números entre el %2 y el %3.")
                      .arg(SpanishFormat::formatNumber(qint64(h.Numeros), QStringLiteral("#,##0")))
                      .arg(h.Desde)
                      .arg(h.Hasta);
    // The multi-argument arg fills every placeholder in one pass, so a '%' and digit inside the
    // series or the cause is not substituted again.
    return QStringLiteral("La %1 sigue en el número %2: %3, %4").arg(NombreSerie(canal), QString::number(h.Desde),
                                                                    causa, numeros);
}

QString PreguntaHueco(const QString& canal, const HuecoSerie& h, std::int64_t primero)
{
    return QStringLiteral("    !!!  ATENCION  !!!\n\n%1\n\n¿Desea generar las facturas a partir del %2?")
        .arg(TextoHueco(canal, h, QStringLiteral("empezando en el %1").arg(primero)), QString::number(primero));
}

HuecoSerie HuecoDeSerie(Database& bd, std::int64_t asesor, const QString& canal, std::int64_t primero)
{
    DatosAsesoria firma;
    // Only the first firm row is read, because the callback returns false. Null fields become an
    // empty series or 0.
    bd.forEachRow(QStringLiteral("SELECT CanalFactura1, NumeroFactura1, CanalFactura2, NumeroFactura2 FROM [Asesoria] "
                                 "WHERE Asesor=?"),
                  {asesor}, [&](const Recordset& row) {
                      firma.Existe = true;
                      firma.CanalFactura1 = row.field(0).isNull() ? QString() : row.field(0).toString();
                      firma.NumeroFactura1 = row.field(1).isNull() ? 0 : row.field(1).toInt64();
                      firma.CanalFactura2 = row.field(2).isNull() ? QString() : row.field(2).toString();
                      firma.NumeroFactura2 = row.field(3).isNull() ? 0 : row.field(3).toInt64();
                      return false;
                  });
    // A series goes on after its highest invoice: its counter is never behind it, and one set ahead by
    // hand leaves the numbers in between as a gap. A series without invoices this year goes on from
    // its counter as it was set.
    const std::optional<std::int64_t> mayor = ContadorSerie::MayorNumero(bd, asesor, canal);
    // A highest invoice of 10 makes the series go on at 11. Without invoices it goes on at the
    // firm's counter for the series, and a missing counter or one below 1 counts as 1.
    const std::int64_t contador =
        mayor ? *mayor + 1 : std::max<std::int64_t>(ContadorDeCanal(firma, canal).value_or(1), 1);
    if (primero <= contador)
        return {};

    std::vector<std::int64_t> usados;
    // Only numbers in [contador, primero) are read, in the ascending order BuscarHueco needs, with
    // the series in its stored form.
    bd.forEachRow(QStringLiteral("SELECT NumeroFactura FROM [Cabeceras] WHERE Asesor=? AND CanalFactura=? AND "
                                 "NumeroFactura>=? AND NumeroFactura<? ORDER BY NumeroFactura"),
                  {asesor, EntradaFac::CanalAlmacenado(canal), contador, primero}, [&](const Recordset& row) {
                      usados.push_back(row.field(0).toInt64());
                      return true;
                  });
    return BuscarHueco(contador, usados, primero);
}

bool AceptarHueco(AppState& app, const QString& canal, std::int64_t primero)
{
    const HuecoSerie h = HuecoDeSerie(*app.BDFacturas, app.AsesorActual, canal, primero);
    if (!h.Hay())
        return true;
    return app.prompter().yesNo(PreguntaHueco(canal, h, primero), MsgIcon::Question,
                                QStringLiteral("Generar facturas"), 1);
}

}  // namespace RutinasGeneracion
