/*
 * Reads the day-month fields of the range windows as dates of the fiscal year in
 * AppState::Ejercicio. FechaLimite parses one field. CompletarFechaLimite reformats a field on
 * Enter through that same parse, and ComprobarFechas runs it on both fields in order, so all three
 * accept exactly the same texts.
 */
#include "foundation/fechas_limite.h"

#include "foundation/app_state.h"
#include "platform/core/spanish_format.h"

#include <QStringList>

namespace RutinasLimites {

std::optional<QDate> FechaLimite(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!t.contains(QLatin1Char('/')) && !t.contains(QLatin1Char('-')))
        return std::nullopt;
    // With "/" made "-", "1/3/23" splits into three parts; a trailing separator ("31-03-") leaves
    // an empty third part that the year check refuses.
    const QStringList partes = QString(t).replace(QLatin1Char('/'), QLatin1Char('-')).split(QLatin1Char('-'));
    if (partes.size() != 2 && partes.size() != 3)
        return std::nullopt;
    for (int i = 0; i < 2; ++i)
        if (partes[i].isEmpty() || partes[i].size() > 2 || !SpanishFormat::isAsciiDigits(partes[i]))
            return std::nullopt;
    if (partes.size() == 3) {
        // A year typed with the date must be the fiscal year's (four digits or its last two): the
        // listings cover no other year, and another would stand for a period nobody asked for.
        const QString& anio = partes[2];
        if ((anio.size() != 4 && anio.size() != 2) || !SpanishFormat::isAsciiDigits(anio))
            return std::nullopt;
        if (anio.toInt() != (anio.size() == 4 ? AppState::Ejercicio : AppState::Ejercicio % 100))
            return std::nullopt;
    }
    // QDate takes year, month, day: "30-02" or a month "13" gives an invalid date, refused here.
    const QDate fecha(AppState::Ejercicio, partes[1].toInt(), partes[0].toInt());
    if (!fecha.isValid())
        return std::nullopt;
    return fecha;
}

std::optional<QString> CompletarFechaLimite(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return QString();
    // Only exactly four characters are split, as "0103" → "01-03"; "013" stays as it is and fails
    // for lacking a separator.
    if (t.size() == 4)
        t = t.left(2) + QLatin1Char('-') + t.mid(2);
    const std::optional<QDate> fecha = FechaLimite(t);
    if (!fecha)
        return std::nullopt;
    return SpanishFormat::ddmm(*fecha);
}

Comprobacion ComprobarFechas(const QString& inicial, const QString& final)
{
    const std::optional<QDate> desde = FechaLimite(inicial);
    if (!desde)
        return {kFechaInicialIncorrecta, kTituloValidar, 0};
    const std::optional<QDate> hasta = FechaLimite(final);
    if (!hasta)
        return {kFechaFinalIncorrecta, kTituloValidar, 1};
    // Equal dates pass: a one-day range is allowed.
    if (*hasta < *desde)
        return {kFechasInvertidas, kTituloValidar, 0};
    return {};
}

}  // namespace RutinasLimites
