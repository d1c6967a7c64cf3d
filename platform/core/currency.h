#pragma once
// Exact money: a fixed-point amount in ten-thousandths of a unit (four decimals) held in 64 bits.
// Sums never drift; rounding happens only where a routine asks for it.
// Every operation whose result does not fit in 64 bits throws std::overflow_error: an amount never
// wraps around.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(mul(units, 10000)); }
    static constexpr Currency fromCents(std::int64_t cents) { return Currency(mul(cents, 100)); }
    // Nearest ten-thousandth, halves to even (the usual rule when a number becomes an amount).
    // The double is read as its decimal value of 15 significant digits, so 2.345 is 2.345 and
    // not the binary neighbour just below it. NaN and out-of-range values throw.
    static Currency fromDouble(double value);
    // Text in the C form "-1234.5678" (at most four decimals; more are rounded halves to even).
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t raw() const { return v_; }
    double toDouble() const { return static_cast<double>(v_) / 10000.0; }
    // "-1234.5678" without trailing zeros beyond two decimals ("12.50", "12.3456").
    QString toString() const;

    constexpr Currency operator+(Currency o) const { return Currency(add(v_, o.v_)); }
    constexpr Currency operator-(Currency o) const { return Currency(sub(v_, o.v_)); }
    constexpr Currency operator-() const { return Currency(sub(0, v_)); }
    Currency& operator+=(Currency o) { v_ = add(v_, o.v_); return *this; }
    Currency& operator-=(Currency o) { v_ = sub(v_, o.v_); return *this; }
    constexpr auto operator<=>(const Currency&) const = default;

    // amount × factor, where factor is itself a four-decimal value (a quantity, or a percentage
    // already divided by 100): the exact product taken to four decimals with halves to even.
    Currency times(Currency factor) const;
    // amount × percent / 100 taken to four decimals with halves to even.
    Currency percent(Currency percentValue) const;
    // amount / divisor taken to four decimals with halves to even (divisor not zero; a zero
    // divisor throws std::domain_error).
    Currency dividedBy(Currency divisor) const;

    // Two decimals, halves away from zero.
    Currency roundedToCents() const;
    // Whole units: floor(amount + 0.5).
    Currency roundedHalfUpToUnits() const;

    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool isNegative() const { return v_ < 0; }
    constexpr Currency abs() const { return v_ < 0 ? -*this : *this; }

private:
    constexpr explicit Currency(std::int64_t v) : v_(v) {}
    [[noreturn]] static void overflow() { throw std::overflow_error("Currency overflow"); }
    static constexpr std::int64_t add(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr std::int64_t sub(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr std::int64_t mul(std::int64_t a, std::int64_t b)
    {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            overflow();
        return r;
    }
    std::int64_t v_ = 0;
};
