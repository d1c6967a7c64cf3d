#pragma once
// Text forms of values and direct access to a DbValue's parts. Internal to the db layer.

#include "platform/db/db_value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace ValueText {
QString currencyText(std::int64_t raw);
std::int64_t roundHalfEven(double x);
// A number in C form ("-12.5", "+3") as ten-thousandths, halves to even past four decimals; nullopt
// for any other text. A number beyond the range of an amount sets *outOfRange when given.
std::optional<std::int64_t> parseCurrencyRaw(const QString& text, bool* outOfRange = nullptr);
// Error 6, naming the field when known.
[[noreturn]] void throwOverflow(const QString& field);
QDate parseIsoDate(const QString& s);
QDateTime parseIsoDateTime(const QString& s);
QString isoDate(QDate d);
QString isoDateTime(const QDateTime& dt);
}  // namespace ValueText

class DbValueAccess {
public:
    static std::int64_t integer(const DbValue& v) { return v.i_; }
    static double real(const DbValue& v) { return v.d_; }
    static const QString& text(const DbValue& v) { return v.s_; }
    static const QByteArray& blob(const DbValue& v) { return v.b_; }
    static DbValue makeCurrencyRaw(std::int64_t raw) { return DbValue(Currency::fromRaw(raw)); }
    // A number read from a field that cannot be an amount keeps the field's name, for the message
    // of toCurrency; any other value is returned as it is.
    static DbValue fromField(DbValue v, const QString& field)
    {
        constexpr std::int64_t maxUnits = std::numeric_limits<std::int64_t>::max() / 10000;
        if ((v.kind_ == DbValue::Kind::Integer && (v.i_ > maxUnits || v.i_ < -maxUnits))
            || (v.kind_ == DbValue::Kind::Double && !(v.d_ > -9.2e14 && v.d_ < 9.2e14)))
            v.s_ = field;
        return v;
    }
    static DbValue makeDate(const QString& iso, bool withTime)
    {
        DbValue v;
        v.kind_ = withTime ? DbValue::Kind::DateTime : DbValue::Kind::Date;
        v.s_ = iso;
        return v;
    }
};
