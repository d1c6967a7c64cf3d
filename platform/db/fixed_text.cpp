/*
 * fixedText dispatches on the value's kind to the SpanishFormat formatters, always with explicit
 * patterns and an empty format string. parseFixedDate reads back the two date forms fixedText
 * writes and checks that the day and time exist.
 */
#include "platform/db/fixed_text.h"

#include "platform/core/spanish_format.h"

#include <QRegularExpression>

namespace SpanishFormat {

QString fixedText(const DbValue& value)
{
    switch (value.kind()) {
    case DbValue::Kind::Null: return QString();
    case DbValue::Kind::Integer: return formatNumber(static_cast<qint64>(value.toInt64()), QString());
    case DbValue::Kind::Double: return formatNumber(value.toDouble(), QString());
    case DbValue::Kind::Currency: return formatNumber(value.toCurrency(), QString());
    case DbValue::Kind::Date: return formatDate(value.toDate(), QStringLiteral("dd/mm/yyyy"));
    case DbValue::Kind::DateTime: {
        const QDateTime m = value.toDateTime();
        // A DateTime at exactly midnight is written as a plain date, so it parses back at midnight
        // and cannot be told from a Date.
        if (m.time() == QTime(0, 0))
            return formatDate(m.date(), QStringLiteral("dd/mm/yyyy"));
        return formatDateTime(m, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    case DbValue::Kind::Text: return value.toString();
    // Each byte becomes one Latin-1 character, so any blob yields some text.
    case DbValue::Kind::Blob: return QString::fromLatin1(value.toByteArray());
    }
    return QString();
}

std::optional<QDateTime> parseFixedDate(const QString& text)
{
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?: (\\d{1,2}):(\\d{2}):(\\d{2}))?$"));
    // Surrounding spaces are trimmed. The day and month take one or two digits, the year exactly
    // four, and the time is optional after one space.
    const QRegularExpressionMatch m = forma.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // QDate takes year, month, day. A day beyond the month's length makes it invalid, and the
    // result is then nullopt.
    const QDate fecha(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!fecha.isValid())
        return std::nullopt;
    QTime hora(0, 0);
    if (!m.captured(4).isEmpty()) {
        // An hour above 23 or a minute or second above 59 makes the time invalid, giving nullopt.
        hora = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!hora.isValid())
            return std::nullopt;
    }
    return QDateTime(fecha, hora);
}

}  // namespace SpanishFormat
