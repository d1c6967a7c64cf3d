/*
 * Implements fixed-point money as a signed 64-bit count of ten-thousandths, so raw 12345 is
 * 1.2345. Products, quotients and conversions from text or double are worked out in 128-bit
 * integers, rounded half to even, and then narrowed back to 64 bits. fromDouble and the arithmetic
 * throw on NaN, on division by zero and on overflow; parse reports bad or overflowing text with
 * nullopt instead. roundedToCents and roundedHalfUpToUnits round halves by other rules.
 */
#include "platform/core/currency.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

using i128 = __int128;

std::int64_t checked(i128 v)
{
    // Any result outside the 64-bit range throws instead of wrapping.
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("Currency overflow");
    return static_cast<std::int64_t>(v);
}

// num / den to the nearest integer, halves to the even neighbour.
i128 divideHalfEven(i128 num, i128 den)
{
    // The divisor is made positive, so only num's sign matters below.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;
    i128 r = num % den;  // same sign as num
    if (r == 0)
        return q;
    i128 twice = (r < 0 ? -r : r) * 2;
    // The division rounds away from zero past the half, and at the half only when q is odd. For
    // example, 25/10 gives 2, 35/10 gives 4, and -25/10 gives -2.
    bool away = twice > den || (twice == den && (q % 2 != 0));
    if (away)
        q += (num < 0 ? -1 : 1);
    return q;
}

// Digits before and after the point to ten-thousandths, halves to even; nullopt on overflow.
std::optional<std::int64_t> rawFromDigits(bool negative, const QString& intDigits,
                                          const QString& fracDigits)
{
    // The integer digits are bounded by one more than the 64-bit maximum, so an over-long digit
    // string cannot overflow the 128-bit value. The exact range is checked at the end.
    const i128 limit = static_cast<i128>(std::numeric_limits<std::int64_t>::max()) + 1;
    i128 v = 0;
    for (QChar c : intDigits) {
        v = v * 10 + (c.unicode() - '0');
        if (v > limit)
            return std::nullopt;
    }
    // Missing fraction digits count as zero; for example, "1.5" becomes 15000.
    for (int i = 0; i < 4; ++i)
        v = v * 10 + (i < fracDigits.size() ? fracDigits[i].unicode() - '0' : 0);
    if (fracDigits.size() > 4) {
        const int first = fracDigits[4].unicode() - '0';
        bool restNonZero = false;
        for (int i = 5; i < fracDigits.size(); ++i)
            restNonZero = restNonZero || fracDigits[i] != u'0';
        // The fifth fraction digit decides the rounding. Above 5 rounds up; exactly 5 rounds up
        // only if later digits are nonzero or the kept value is odd. For example, "0.00005" stays
        // 0 and "0.00015" becomes 2.
        if (first > 5 || (first == 5 && (restNonZero || v % 2 != 0)))
            ++v;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return static_cast<std::int64_t>(v);
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

Currency Currency::fromDouble(double value)
{
    if (std::isnan(value))
        throw std::domain_error("Currency from NaN");
    // Infinity and magnitudes of 1e15 or more throw here. Smaller values that still exceed the
    // 64-bit range once scaled are caught by rawFromDigits.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        throw std::overflow_error("Currency overflow");
    // "d.dddddddddddddde±x": fifteen significant digits and a decimal exponent.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QString text = QString::fromLatin1(buf);
    const int e = text.indexOf(u'e');
    const QString mantissa = text.left(e).remove(u'.');
    const int exponent = text.mid(e + 1).toInt();
    // value = mantissa × 10^(exponent - 14); place the point accordingly.
    const int pointAt = exponent + 1;
    QString intDigits, fracDigits;
    if (pointAt <= 0) {
        intDigits = QStringLiteral("0");
        fracDigits = QString(-pointAt, u'0') + mantissa;
    } else {
        intDigits = mantissa.left(pointAt);
        fracDigits = mantissa.mid(pointAt);
    }
    auto raw = rawFromDigits(value < 0, intDigits, fracDigits);
    if (!raw)
        throw std::overflow_error("Currency overflow");
    return Currency(*raw);
}

std::optional<Currency> Currency::parse(const QString& text)
{
    QString t = text.trimmed();
    bool negative = false;
    // At most one leading '-' is taken; a '+', a second '-', or a comma fails the digit check.
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    const int point = t.indexOf(u'.');
    const QString intDigits = point < 0 ? t : t.left(point);
    const QString fracDigits = point < 0 ? QString() : t.mid(point + 1);
    // Either side of the point may be empty, so ".5" and "5." both parse, but "-" or "." alone
    // gives nullopt.
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return std::nullopt;
    if (!allDigits(intDigits) || !allDigits(fracDigits))
        return std::nullopt;
    auto raw = rawFromDigits(negative, intDigits, fracDigits);
    if (!raw)
        return std::nullopt;
    return Currency(*raw);
}

QString Currency::toString() const
{
    // Through unsigned so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        v_ < 0 ? 0 - static_cast<std::uint64_t>(v_) : static_cast<std::uint64_t>(v_);
    QString frac = QString::number(magnitude % 10000).rightJustified(4, u'0');
    // Trailing zeros are removed down to a minimum of two decimals; for example, raw 12345000
    // gives "1234.50" and raw 1 gives "0.0001".
    while (frac.size() > 2 && frac.endsWith(u'0'))
        frac.chop(1);
    return (v_ < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000)
           + u'.' + frac;
}

Currency Currency::times(Currency factor) const
{
    return Currency(checked(divideHalfEven(static_cast<i128>(v_) * factor.v_, 10000)));
}

Currency Currency::percent(Currency percentValue) const
{
    // Divides by 10000 for the scale and by 100 for the percent. For example, 200 at 10 percent is
    // 2000000 × 100000 / 1000000 = 200000, which is 20.
    return Currency(checked(divideHalfEven(static_cast<i128>(v_) * percentValue.v_, 1000000)));
}

Currency Currency::dividedBy(Currency divisor) const
{
    if (divisor.v_ == 0)
        throw std::domain_error("Currency division by zero");
    // The dividend is scaled up first so the quotient keeps four decimals.
    return Currency(checked(divideHalfEven(static_cast<i128>(v_) * 10000, divisor.v_)));
}

Currency Currency::roundedToCents() const
{
    // Truncation goes toward zero, so halves are pushed away from zero in both directions. For
    // example, 1.2350 becomes 1.24 and -1.2350 becomes -1.24.
    i128 q = v_ / 100;
    const std::int64_t r = v_ % 100;
    if (r >= 50)
        ++q;
    else if (r <= -50)
        --q;
    return Currency(checked(q * 100));
}

Currency Currency::roundedHalfUpToUnits() const
{
    // Adding half and then taking the floor rounds halves toward positive infinity. For example,
    // 2.5 becomes 3 and -2.5 becomes -2.
    const i128 shifted = static_cast<i128>(v_) + 5000;
    i128 q = shifted / 10000;
    if (shifted % 10000 < 0)
        --q;  // floor, not truncation
    return Currency(checked(q * 10000));
}
