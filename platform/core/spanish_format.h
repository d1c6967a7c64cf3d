#pragma once
// Numbers and dates as the program shows and reads them: decimal comma, thousands point, dates
// "dd-mm-yyyy". Independent of the system locale, so a machine set to another language shows
// and reads the same texts.

#include "platform/core/currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace SpanishFormat {

// ---- Numbers -------------------------------------------------------------------------------
// Formats with the classic number-format notation the program's screens and lists use:
//   "0" a digit or a zero, "#" a digit or nothing, "." the decimal separator (shown as ","),
//   "," between integer placeholders: group thousands with "." ("#,##0.00" → "1.234,56"),
//   "%" multiplies by 100 and shows "%", other characters, "quoted text" and \x are literals
//   before or after the number; up to four sections "positive;negative;zero;null" (an empty
//   section takes the first one). With one section a negative shows a leading "-".
// Halves are rounded away from zero. A value that shows as zero is never given a "-".
// An empty format gives the plain number ("1234,5").
QString formatNumber(Currency value, const QString& format);
QString formatNumber(double value, const QString& format);
QString formatNumber(qint64 value, const QString& format);
inline QString formatNumber(int value, const QString& format)
{
    return formatNumber(static_cast<qint64>(value), format);
}
// The fourth section of the format, or "" when it has none.
QString formatNull(const QString& format);

// A typed amount: an optional leading "-", the integer part either plain ("1234") or grouped
// by "." in threes ("1.234.567"), then optionally "," and decimals ("1.234,56", "12,5",
// "12,", ",5"). Blanks around are ignored. Anything else ("12.50", "1,2,3", "12-", "1e5",
// "") gives nullopt. More than four decimals are rounded halves to even.
std::optional<Currency> parseAmount(const QString& text);
// The same without decimals; nullopt when it does not fit in 64 bits.
std::optional<qint64> parseInteger(const QString& text);

// True when the text is not empty and every character is an ASCII digit 0-9.
bool isAsciiDigits(QStringView text);

// ---- Dates ---------------------------------------------------------------------------------
// Classic date-format notation, tokens case-insensitive: d dd (day), ddd dddd (day name),
// dddddd (long date), m mm (month; minutes right after an hour), mmm mmmm (month name), yy yyyy,
// h hh, n nn (minutes), s ss; "quoted text" and \x literal; any other character is itself.
// An invalid date gives "".
QString formatDate(const QDate& date, const QString& format);
QString formatDateTime(const QDateTime& moment, const QString& format);
inline QString ddmmyyyy(const QDate& d) { return formatDate(d, QStringLiteral("dd-mm-yyyy")); }
inline QString ddmm(const QDate& d) { return formatDate(d, QStringLiteral("dd-mm")); }
inline QString yyyymmdd(const QDate& d) { return formatDate(d, QStringLiteral("yyyymmdd")); }
// "jueves, 15 de junio de 2023".
QString longDate(const QDate& date);

// A typed date: day and month of one or two digits and an optional year of two or four digits,
// separated by "-" or "/" ("15-06-2023", "5/6/23", "15-06"). A missing year is `defaultYear`;
// a two-digit year 00-29 is 2000-2029 and 30-99 is 1930-1999. Only real calendar dates are
// accepted ("29-02-2023" gives nullopt).
std::optional<QDate> parseDate(const QString& text, int defaultYear);

// Completes the digits typed in a date field into a date text: the trimmed text is returned
// as it is when empty, when it holds "/", "-" or ".", or when it is not 3 to 8 ASCII digits;
// otherwise a text of odd length gets a leading "0" and is cut into "dd-mm", "dd-mm-yy" or
// "dd-mm-yyyy" ("503" → "05-03", "150323" → "15-03-23"). The result is not checked for being
// a real date.
QString expandDateDigits(const QString& text);

// Stored form "YYYY-MM-DD". fromIsoDate accepts exactly that form of a real date.
QString toIsoDate(const QDate& date);
std::optional<QDate> fromIsoDate(const QString& text);

}  // namespace SpanishFormat
