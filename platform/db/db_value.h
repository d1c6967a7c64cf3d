#pragma once
// One field value or statement parameter of the db layer: null, integer, double, text, currency,
// date, date-time or blob.
//
// How values are stored:
// - Currency is stored as an INTEGER of ten-thousandths. A field whose catalogue type is CURRENCY
//   reads back as kind Currency (forward queries and table cursors alike); an expression over such
//   a column (SUM(Importe)) reads back as a plain Integer of ten-thousandths: take it with
//   Currency::fromRaw(v.toInt64()).
// - Dates are stored as ISO text ("2023-06-15", or "2023-06-15 10:30:00" with a time); a DATETIME
//   field reads back as kind Date or DateTime.
// - Yes/no fields hold the texts "Sí" and "No" (DbValue::yesNo); toBool() reads them.
// - Raw SQL has no field to convert into: bind a Currency (not a double) to write an amount.
//   Table cursors convert a value set into a field to the field's type.

#include "platform/core/currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

class DbValue {
public:
    enum class Kind { Null, Integer, Double, Text, Currency, Date, DateTime, Blob };

    DbValue() = default;
    DbValue(std::nullptr_t) {}
    DbValue(int v) : kind_(Kind::Integer), i_(v) {}
    DbValue(std::int64_t v) : kind_(Kind::Integer), i_(v) {}
    DbValue(long long v) : kind_(Kind::Integer), i_(static_cast<std::int64_t>(v)) {}
    DbValue(double v) : kind_(Kind::Double), d_(v) {}
    DbValue(const QString& v) : kind_(Kind::Text), s_(v) {}
    DbValue(const char* utf8) : kind_(Kind::Text), s_(QString::fromUtf8(utf8)) {}
    DbValue(Currency v) : kind_(Kind::Currency), i_(v.raw()) {}
    // An invalid QDate / QDateTime is Null.
    DbValue(QDate v);
    DbValue(const QDateTime& v);
    DbValue(const QByteArray& v) : kind_(Kind::Blob), b_(v) {}
    DbValue(bool) = delete;  // say DbValue::yesNo(b) or DbValue(b ? 1 : 0)

    static DbValue yesNo(bool v) { return DbValue(v ? QStringLiteral("Sí") : QStringLiteral("No")); }
    // A QVariant of the kinds above (QString, integers, double, QDate, QDateTime, QByteArray, bool as
    // yes/no); anything else is taken as its text.
    static DbValue fromVariant(const QVariant& v);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // Conversions never throw: a value that does not convert gives 0, an empty text or an invalid
    // date. The one exception is toCurrency of a number beyond the range of an amount: it throws
    // LegacyError 6 (naming the field a value was read from) rather than give a wrong amount.
    // Text: as stored; numbers in C form ("12.5"); Currency as Currency::toString(); dates ISO;
    // Null "".
    QString toString() const;
    // Currency: whole units, halves to even. Double: rounded half away from zero. Text: parsed.
    std::int64_t toInt64() const;
    int toInt() const { return static_cast<int>(toInt64()); }
    // Currency: in units (12.5 for 12.5000).
    double toDouble() const;
    // Currency as is; Integer and Double are taken as units; Text parsed ("12.50").
    Currency toCurrency() const;
    // Date or DateTime (its date); Text in ISO form.
    QDate toDate() const;
    QDateTime toDateTime() const;
    // "Sí", "Si", "S", "Yes", "True", "-1", "1" (any case), a non-zero number → true.
    bool toBool() const;
    QByteArray toByteArray() const;
    QVariant toVariant() const;  // Currency becomes a double in units, dates QDate/QDateTime

    // Same kind and same value (Integer 1 and Double 1.0 are different values).
    bool operator==(const DbValue& o) const;

private:
    friend class DbValueAccess;
    Kind kind_ = Kind::Null;
    std::int64_t i_ = 0;  // Integer; Currency in ten-thousandths
    double d_ = 0.0;
    QString s_;  // Text; Date and DateTime in their stored ISO form
    QByteArray b_;
};

using DbValues = std::vector<DbValue>;

// An amount read from a record: Currency as it is, Integer and Double as units, a text in the C
// form ("1234.5") or the Spanish one ("1.234,50"); nullopt for anything else.
std::optional<Currency> amountOf(const DbValue& v);
