/*
 * Converts DbValue between its stored kinds and Qt types, and holds the ValueText helpers it
 * shares with the connection. Currency amounts are integers of ten-thousandths that are written
 * out as decimal text and parsed back, doubles are rounded to integers, and ISO dates are written
 * and read by hand. Each DbValue keeps its kind in kind_ and its payload in at most one of i_, d_,
 * s_ or b_, and every conversion switches on the kind and reads only that member. Converting to a
 * currency throws through throwOverflow when the amount cannot fit. The other conversions fall
 * back to zero, an empty value or an invalid date.
 */
#include "platform/db/db_value.h"

#include "platform/db/detail/value_text.h"
#include "platform/core/spanish_format.h"

#include "platform/core/legacy_error.h"

#include <cmath>
#include <limits>

namespace ValueText {

// Writes raw ten-thousandths as units, a point and two to four decimals, dropping trailing zeros
// past the second decimal. Example: 123450 gives units 12 and frac 3450; "3450" is chopped to
// "345", so the result is "12.345". 120000 gives "12.00", and -5 gives "-0.0005".
QString currencyText(std::int64_t raw)
{
    const bool negative = raw < 0;
    // Work in unsigned so that the most negative amount does not overflow.
    const std::uint64_t a = negative ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t units = a / 10000;
    std::uint64_t frac = a % 10000;
    QString f = QString::number(frac).rightJustified(4, u'0');
    while (f.size() > 2 && f.endsWith(u'0'))
        f.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(units) + u'.' + f;
}

// Rounds with the current rounding mode and clamps to the int64 range: results at or beyond
// ±9.2e18 saturate to the limits instead of overflowing the cast. Callers check that the value is
// finite first. Example: 2.5 gives 2 and 3.5 gives 4.
std::int64_t roundHalfEven(double x)
{
    const double r = std::nearbyint(x);  // the default rounding mode is to nearest, ties to even
    if (r >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

// Trims the text and allows one leading plus, then parses with Currency::parse; "+-5" is refused
// so the sign cannot be doubled. On success *outOfRange is never written, so callers start it at
// false.
std::optional<std::int64_t> parseCurrencyRaw(const QString& text, bool* outOfRange)
{
    QString t = text.trimmed();
    if (t.startsWith(u'+')) {
        t.remove(0, 1);
        if (t.startsWith(u'-'))
            return std::nullopt;
    }
    if (const std::optional<Currency> c = Currency::parse(t))
        return c->raw();
    if (outOfRange) {
        // Digits with at most one point that still gave no amount: too large for one.
        const QString body = t.startsWith(u'-') ? t.mid(1) : t;
        // An empty body, a lone "-" or a lone "." is malformed rather than too large.
        bool digits = !body.isEmpty() && body.count(u'.') <= 1 && body != QStringLiteral(".");
        for (QChar c : body)
            digits = digits && (c == u'.' || (c >= u'0' && c <= u'9'));
        *outOfRange = digits;
    }
    return std::nullopt;
}

// Always throws; an empty field name gives the message without a field.
void throwOverflow(const QString& field)
{
    throw LegacyError(ErrorNumbers::Overflow, field.isEmpty()
                                                  ? QStringLiteral("Desbordamiento.")
                                                  : QStringLiteral("Desbordamiento en el campo '%1'.").arg(field));
}

// Reads only the first ten characters, so a date-time text yields its date. A non-digit in any
// number, or an impossible day such as 2023-02-30, gives an invalid QDate.
QDate parseIsoDate(const QString& s)
{
    // "yyyy-MM-dd" read by hand: dates are read by the thousand, and the format parser is slow.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    // Returns -1 on any non-digit so the caller rejects with a single sign check; four digits
    // always fit in an int.
    const auto digits = [&](int from, int count) {
        int n = 0;
        for (int k = from; k < from + count; ++k) {
            const char16_t c = s[k].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return {};
    return QDate(y, m, d);
}

// A text of ten characters or fewer is the date at midnight. Otherwise the character at position
// 10 is skipped and the time is tried with seconds, then without. Example: "2023-06-15 10:30"
// fails HH:mm:ss on "10:30" but succeeds as HH:mm.
QDateTime parseIsoDateTime(const QString& s)
{
    const QDate d = parseIsoDate(s);
    if (!d.isValid())
        return {};
    if (s.size() <= 10)
        return QDateTime(d, QTime(0, 0));
    QTime t = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(s.mid(11, 5), QStringLiteral("HH:mm"));
    if (!t.isValid())
        return {};
    return QDateTime(d, t);
}

// Years up to 9999 are written digit by digit into a fixed buffer; other years go through
// QDate::toString. Example: 2023-06-05 gives the ten characters "2023-06-05", with month and day
// zero-padded.
QString isoDate(QDate d)
{
    const int y = d.year();
    if (y < 0 || y > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    const char16_t t[10] = {char16_t(u'0' + y / 1000),         char16_t(u'0' + y / 100 % 10),
                            char16_t(u'0' + y / 10 % 10),      char16_t(u'0' + y % 10),
                            u'-',                              char16_t(u'0' + d.month() / 10),
                            char16_t(u'0' + d.month() % 10),   u'-',
                            char16_t(u'0' + d.day() / 10),     char16_t(u'0' + d.day() % 10)};
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

QString isoDateTime(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace ValueText

// Dates are kept as their ISO text, so operator== compares the strings and toDate parses them
// again.
DbValue::DbValue(QDate v)
{
    if (v.isValid()) {
        kind_ = Kind::Date;
        s_ = ValueText::isoDate(v);
    }
}

DbValue::DbValue(const QDateTime& v)
{
    if (v.isValid()) {
        kind_ = Kind::DateTime;
        s_ = ValueText::isoDateTime(v);
    }
}

DbValue DbValue::fromVariant(const QVariant& v)
{
    // An invalid or null variant becomes Null. A Bool becomes the yes/no text rather than an
    // integer, matching how yes/no fields are stored.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return yesNo(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return DbValue(static_cast<std::int64_t>(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return DbValue(static_cast<std::int64_t>(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return DbValue(v.toDouble());
    case QMetaType::QDate:
        return DbValue(v.toDate());
    case QMetaType::QDateTime:
        return DbValue(v.toDateTime());
    case QMetaType::QByteArray:
        return DbValue(v.toByteArray());
    default:
        return DbValue(v.toString());
    }
}

QString DbValue::toString() const
{
    switch (kind_) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QString::number(i_);
    case Kind::Double:
        // Fifteen significant digits hide binary noise in the text, so 0.1 prints as "0.1".
        return QString::number(d_, 'g', 15);
    case Kind::Currency:
        return ValueText::currencyText(i_);
    case Kind::Text:
    case Kind::Date:
    case Kind::DateTime:
        return s_;
    case Kind::Blob:
        return QString::fromUtf8(b_);
    }
    return {};
}

std::int64_t DbValue::toInt64() const
{
    switch (kind_) {
    case Kind::Null:
    case Kind::Blob:
        return 0;
    case Kind::Integer:
        return i_;
    case Kind::Double:
        if (!std::isfinite(d_))
            return 0;
        // std::round takes halves away from zero first (2.5 to 3, -2.5 to -3); roundHalfEven then
        // only clamps to the int64 range.
        return ValueText::roundHalfEven(std::round(d_));
    case Kind::Currency: {
        // Whole units, halves to even.
        std::int64_t q = i_ / 10000;
        std::int64_t r = i_ % 10000;
        // Truncating division leaves r with the sign of i_, so positive and negative halves are
        // handled apart. Example: 25000 gives q 2, r 5000, and q is even, so 2; 35000 gives 4;
        // -25000 gives q -2, r -5000, and stays -2.
        if (r > 5000 || (r == 5000 && (q % 2 != 0)))
            ++q;
        else if (r < -5000 || (r == -5000 && (q % 2 != 0)))
            --q;
        return q;
    }
    case Kind::Text: {
        bool ok = false;
        const QString t = s_.trimmed();
        // Integers are tried first so that large values keep full precision. A decimal text such
        // as "12.5" then goes through the double path, which rounds half away from zero, to 13.
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        return ok ? DbValue(d).toInt64() : 0;
    }
    case Kind::Date:
    case Kind::DateTime:
        return 0;
    }
    return 0;
}

double DbValue::toDouble() const
{
    switch (kind_) {
    case Kind::Integer:
        return static_cast<double>(i_);
    case Kind::Double:
        return d_;
    case Kind::Currency:
        // Example: raw 125000 gives 12.5.
        return static_cast<double>(i_) / 10000.0;
    case Kind::Text: {
        bool ok = false;
        const double d = s_.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

Currency DbValue::toCurrency() const
{
    switch (kind_) {
    case Kind::Currency:
        return Currency::fromRaw(i_);
    case Kind::Integer:
        // The bound keeps the amount in ten-thousandths within int64.
        if (i_ > std::numeric_limits<std::int64_t>::max() / 10000 || i_ < std::numeric_limits<std::int64_t>::min() / 10000)
            ValueText::throwOverflow(s_);
        return Currency::fromUnits(i_);
    case Kind::Double: {
        // Scaled to ten-thousandths before rounding, so 12.34567 becomes 123456.7 and then raw
        // 123457. An infinite, NaN or too large double throws here rather than being clamped by
        // roundHalfEven.
        const double raw = d_ * 10000.0;
        if (!std::isfinite(raw) || std::fabs(raw) >= 9.2e18)
            ValueText::throwOverflow(s_);
        return Currency::fromRaw(ValueText::roundHalfEven(raw));
    }
    case Kind::Text: {
        bool outOfRange = false;
        // A failed parse that looks numeric throws as an overflow; any other unparsable text gives
        // a default Currency.
        const auto raw = ValueText::parseCurrencyRaw(s_, &outOfRange);
        if (outOfRange)
            ValueText::throwOverflow(QString());
        return raw ? Currency::fromRaw(*raw) : Currency();
    }
    default:
        return {};
    }
}

QDate DbValue::toDate() const
{
    // Text is accepted too, so an ISO date held in a text column still converts.
    if (kind_ == Kind::Date || kind_ == Kind::DateTime || kind_ == Kind::Text)
        return ValueText::parseIsoDate(s_);
    return {};
}

QDateTime DbValue::toDateTime() const
{
    if (kind_ == Kind::Date || kind_ == Kind::DateTime || kind_ == Kind::Text)
        return ValueText::parseIsoDateTime(s_);
    return {};
}

bool DbValue::toBool() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Currency:
        return i_ != 0;
    case Kind::Double:
        return d_ != 0.0;
    case Kind::Text: {
        const QString t = s_.trimmed().toLower();
        return t == u"sí" || t == u"si" || t == u"s" || t == u"yes" || t == u"true" || t == u"-1"
            || t == u"1" || t == u"verdadero";
    }
    default:
        return false;
    }
}

QByteArray DbValue::toByteArray() const
{
    if (kind_ == Kind::Blob)
        return b_;
    if (kind_ == Kind::Null)
        return {};
    // Numbers, currency and dates go through their text form, so raw Currency 125000 becomes the
    // bytes "12.50".
    return toString().toUtf8();
}

QVariant DbValue::toVariant() const
{
    switch (kind_) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QVariant(static_cast<qlonglong>(i_));
    case Kind::Double:
        return QVariant(d_);
    case Kind::Currency:
        return QVariant(static_cast<double>(i_) / 10000.0);
    case Kind::Text:
        return QVariant(s_);
    case Kind::Date:
        // Parsed again from the stored ISO text.
        return QVariant(toDate());
    case Kind::DateTime:
        return QVariant(toDateTime());
    case Kind::Blob:
        return QVariant(b_);
    }
    return {};
}

bool DbValue::operator==(const DbValue& o) const
{
    // Kinds must match first: Integer 10000 and Currency 10000 hold the same i_ but are not equal.
    if (kind_ != o.kind_)
        return false;
    switch (kind_) {
    case Kind::Null:
        return true;
    case Kind::Integer:
    case Kind::Currency:
        return i_ == o.i_;
    case Kind::Double:
        // Plain double comparison, so a NaN is not equal to itself.
        return d_ == o.d_;
    case Kind::Text:
    case Kind::Date:
    case Kind::DateTime:
        return s_ == o.s_;
    case Kind::Blob:
        return b_ == o.b_;
    }
    return false;
}

// For text, the C form is tried before the Spanish one, so the C form wins wherever both could
// read the text.
std::optional<Currency> amountOf(const DbValue& v)
{
    switch (v.kind()) {
    case DbValue::Kind::Currency:
    case DbValue::Kind::Integer: return v.toCurrency();
    case DbValue::Kind::Double: return Currency::fromDouble(v.toDouble());
    case DbValue::Kind::Text: {
        const QString t = v.toString().trimmed();
        if (auto c = Currency::parse(t))
            return c;
        return SpanishFormat::parseAmount(t);
    }
    default: return std::nullopt;
    }
}
