/*
 * Formats and parses numbers and dates the Spanish way, with "," as the decimal point and "."
 * between thousands. Each number type is first turned into a Decimal (a digit string, a
 * power-of-ten exponent and a sign), so rounding and layout work on exact digits. format then
 * picks one of up to four ";"-separated sections, parseSection reads that section's pattern, and
 * render lays out the rounded digits. Dates are built from runs of letters such as dd, mmm, yyyy
 * and hh:nn, with Spanish day and month names. The parsers accept plain ASCII digits with optional
 * "." groups and return nullopt for anything else.
 */
#include "platform/core/spanish_format.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <string>

namespace SpanishFormat {

namespace {

// A non-negative decimal digits × 10^exp with a sign.
struct Decimal {
    bool negative = false;
    // The default, "0" × 10^0 unsigned, is zero; formatNull and the zero-section path use it as
    // the zero value.
    std::string digits = "0";
    int exp = 0;

    // Also true for an all-zero digit string such as "000" left behind by rounding.
    bool isZero() const { return digits.find_first_not_of('0') == std::string::npos; }
};

// The raw value counts ten-thousandths, so 12,5 (raw 125000) becomes digits "125000" with exponent
// -4.
Decimal decimalOf(Currency value)
{
    const std::int64_t raw = value.raw();
    // Negated in unsigned arithmetic, so the most negative 64-bit value, which has no positive
    // int64 counterpart, still gets its magnitude.
    const std::uint64_t magnitude =
        raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    return {raw < 0, std::to_string(magnitude), -4};
}

Decimal decimalOf(qint64 value)
{
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return {value < 0, std::to_string(magnitude), 0};
}

// Fifteen significant digits, as the classic formatting read a double.
Decimal decimalOf(double value)
{
    char buf[40];
    // %.14e prints one digit, a point and 14 more: 1234.5 gives 1.23450000000000e+03. Removing the
    // point leaves 15 digits, and the exponent becomes 3 - 14 = -11.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string s(buf);
    const auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    mantissa.erase(1, 1);  // the point after the first digit
    // signbit marks -0.0 as negative; the isZero checks later keep a "-" from showing for it.
    return {std::signbit(value), mantissa, std::stoi(s.substr(e + 1)) - 14};
}

// Rounds to `decimals` places, halves away from zero.
void roundTo(Decimal& d, int decimals)
{
    // Nothing to drop when the value already has no more places than wanted, e.g. exponent -4 with
    // 4 decimals.
    if (d.exp >= -decimals)
        return;
    const std::size_t drop = static_cast<std::size_t>(-decimals - d.exp);
    // Pads with zeros so one digit stays in front of the dropped ones: 0,004 (digits "4", exp -3)
    // rounded to 2 places becomes "04", keeps "0", drops "4", and gives zero.
    if (d.digits.size() <= drop)
        d.digits.insert(0, drop + 1 - d.digits.size(), '0');
    // Only the first dropped digit decides: 2,345 to 2 places looks at "5" and gives 2,35. The
    // magnitude is what gets rounded, so negative halves also move away from zero.
    const bool up = d.digits[d.digits.size() - drop] >= '5';
    d.digits.resize(d.digits.size() - drop);
    d.exp = -decimals;
    // The carry runs through trailing nines: "999" becomes "000" and then "1000", one digit
    // longer.
    if (up) {
        int i = static_cast<int>(d.digits.size()) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
            d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            d.digits.insert(0, 1, '1');
        else
            ++d.digits[static_cast<std::size_t>(i)];
    }
}

// Integer digits (no leading zeros, "" for zero) and exactly `decimals` fraction digits.
void split(Decimal d, int decimals, QString& intDigits, QString& fracDigits)
{
    // Pads with zeros when the value has fewer places than wanted: 5 (exp 0) with 2 decimals
    // becomes "500" with exp -2.
    if (d.exp > -decimals) {
        d.digits.append(static_cast<std::size_t>(d.exp + decimals), '0');
        d.exp = -decimals;
    }
    const std::size_t k = static_cast<std::size_t>(-d.exp);
    // Leaves at least one integer digit, so 0,05 (digits "5", exp -2) becomes "005"; its integer
    // part "0" is then stripped to "".
    if (d.digits.size() < k + 1)
        d.digits.insert(0, k + 1 - d.digits.size(), '0');
    std::string in = d.digits.substr(0, d.digits.size() - k);
    const auto first = in.find_first_not_of('0');
    in = first == std::string::npos ? std::string() : in.substr(first);
    intDigits = QString::fromStdString(in);
    // After the padding, both callers arrive with exactly `decimals` fraction digits, so this
    // takes them all.
    fracDigits = QString::fromStdString(d.digits.substr(d.digits.size() - k, decimals));
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A dot goes before each position that leaves a multiple of three digits to its right:
        // "1234567" gives "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

// One format section as parsed: the literal text before and after the digit pattern, plus what the
// pattern asks for. minInt is the number of integer digits that must show; a fraction 0 forces a
// digit and a # allows one, which gives minFrac and maxFrac.
struct Section {
    QString prefix, suffix;
    bool hasBody = false;
    bool group = false;
    bool hasPoint = false;
    bool percent = false;
    int minInt = 0, minFrac = 0, maxFrac = 0;
};

// Reads a literal at i (quoted text, \x or a plain character) into out; returns the next index.
int readLiteral(const QString& f, int i, QString& out, bool& percent)
{
    const QChar c = f[i];
    // Quoted text is copied without its quotes; an unclosed quote runs to the end of the format.
    if (c == u'"') {
        const int end = f.indexOf(u'"', i + 1);
        const int stop = end < 0 ? static_cast<int>(f.size()) : end;
        out += f.mid(i + 1, stop - i - 1);
        return stop + 1;
    }
    // A backslash copies the next character as it is, even a digit or a quote; a lone trailing
    // backslash falls through and is copied itself.
    if (c == u'\\' && i + 1 < f.size()) {
        out += f[i + 1];
        return i + 2;
    }
    // A plain % is shown and also makes the number appear multiplied by a hundred.
    if (c == u'%')
        percent = true;
    out += c;
    return i + 1;
}

Section parseSection(const QString& f)
{
    Section s;
    int i = 0;
    const int n = static_cast<int>(f.size());
    auto isBody = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    // A body may contain "," but cannot start with one, so a leading comma stays literal prefix
    // text.
    auto startsBody = [](QChar c) { return c == u'0' || c == u'#' || c == u'.'; };
    while (i < n && !startsBody(f[i]))
        i = readLiteral(f, i, s.prefix, s.percent);
    const int bodyStart = i;
    // The body is one unbroken run of 0 # . ,; anything after it, even more placeholders, becomes
    // literal suffix.
    while (i < n && isBody(f[i]))
        ++i;
    const QString body = f.mid(bodyStart, i - bodyStart);
    while (i < n)
        i = readLiteral(f, i, s.suffix, s.percent);
    if (body.isEmpty())
        return s;

    s.hasBody = true;
    const int point = body.indexOf(u'.');
    s.hasPoint = point >= 0;
    QString intPart = s.hasPoint ? body.left(point) : body;
    const QString fracPart = s.hasPoint ? body.mid(point + 1) : QString();
    s.group = intPart.contains(u',');  // the body starts with a placeholder
    intPart.remove(u',');
    // minInt counts from the first 0 to the end of the integer part: "#,##0" gives 1 and "00#"
    // gives 3, since a # after a 0 also forces a digit.
    const int firstZero = intPart.indexOf(u'0');
    s.minInt = firstZero < 0 ? 0 : static_cast<int>(intPart.size()) - firstZero;
    // Each 0 raises minFrac up to its own position: "0#0" gives minFrac 3 and maxFrac 3, "00##"
    // gives 2 and 4.
    for (QChar c : fracPart) {
        if (c == u'0')
            s.minFrac = ++s.maxFrac;
        else if (c == u'#')
            ++s.maxFrac;
    }
    return s;
}

// Splits on ";" outside quotes. Quotes and backslash escapes are kept in the pieces so that
// readLiteral can treat them as literals later.
QStringList splitSections(const QString& format)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted && i + 1 < format.size()) {
            current += c;
            current += format[++i];
            continue;
        } else if (c == u';' && !quoted) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    return parts;
}

// The layout for an empty format: all the value's digits, trailing fraction zeros dropped, no
// grouping. A double 0.1 (digits "100000000000000", exp -15) gives "0,1".
QString plainNumber(Decimal d)
{
    if (d.exp > 0) {
        d.digits.append(static_cast<std::size_t>(d.exp), '0');
        d.exp = 0;
    }
    QString in, frac;
    split(d, -d.exp, in, frac);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (in.isEmpty())
        in = QStringLiteral("0");
    // No sign for a value whose digits are all zero, such as -0.0.
    QString out = (d.negative && !d.isZero() ? QStringLiteral("-") : QString()) + in;
    if (!frac.isEmpty())
        out += u',' + frac;
    return out;
}

QString render(const Section& s, const Decimal& rounded)
{
    if (!s.hasBody)
        return s.prefix + s.suffix;
    QString in, frac;
    split(rounded, s.maxFrac, in, frac);
    // Zeros pad the left up to minInt, so zero (integer digits "") shows "0" only when the pattern
    // has a 0 before the point.
    if (in.size() < s.minInt)
        in = QString(s.minInt - in.size(), u'0') + in;
    if (s.group)
        in = groupThousands(in);
    QString out = s.prefix + in;
    // Optional fraction zeros are trimmed down to minFrac, but the comma stays even with no digit
    // after it: 5 with "0.##" gives "5,".
    if (s.hasPoint) {
        while (frac.size() > s.minFrac && frac.endsWith(u'0'))
            frac.chop(1);
        out += u',' + frac;
    }
    return out + s.suffix;
}

QString format(const Decimal& value, const QString& fmt)
{
    // An empty format prints the value's own digits, without rounding.
    if (fmt.isEmpty())
        return plainNumber(value);
    // Sections are positive;negative;zero;null. A negative or zero section that is empty or
    // missing falls back to the first.
    const QStringList texts = splitSections(fmt);
    auto usable = [&](int i) { return i < texts.size() && !texts[i].isEmpty(); };
    const bool zero = value.isZero();

    int index = 0;
    if (zero && usable(2))
        index = 2;
    else if (!zero && value.negative && usable(1))
        index = 1;
    Section s = parseSection(texts[index]);
    Decimal rounded = value;
    // Raising the exponent by two shows the value times 100, and it is done before rounding.
    if (s.percent)
        rounded.exp += 2;
    roundTo(rounded, s.maxFrac);
    // Checked after rounding: 0,004 with 0.00;;"cero" rounds to zero in the first section and so
    // takes the zero section.
    if (!zero && rounded.isZero() && index != 2 && usable(2)) {
        // Shows as zero: the zero section applies.
        index = 2;
        s = parseSection(texts[index]);
        // Reset to zero, so a negative value that rounded away prints without its sign.
        rounded = Decimal{};
        roundTo(rounded, s.maxFrac);
    }
    // Only the first section adds an automatic "-"; a negative section writes its own sign or
    // none. E.g. -2.5 with "0" rounds to 3 and shows "-3".
    const bool autoSign = index == 0 && value.negative && !rounded.isZero();
    return (autoSign ? QStringLiteral("-") : QString()) + render(s, rounded);
}

// Indexed by dayOfWeek() - 1, since Qt numbers Monday 1 through Sunday 7.
const char16_t* const kDays[] = {u"lunes", u"martes", u"miércoles", u"jueves",
                                 u"viernes", u"sábado", u"domingo"};
const char16_t* const kMonths[] = {u"enero", u"febrero", u"marzo", u"abril",
                                   u"mayo", u"junio", u"julio", u"agosto",
                                   u"septiembre", u"octubre", u"noviembre", u"diciembre"};

QString two(int v) { return QString::number(v).rightJustified(2, u'0'); }

}  // namespace

QString formatNumber(Currency value, const QString& fmt) { return format(decimalOf(value), fmt); }
QString formatNumber(qint64 value, const QString& fmt) { return format(decimalOf(value), fmt); }

QString formatNumber(double value, const QString& fmt)
{
    // Infinities and NaN have no digits, so Qt's own text for them is returned and the format is
    // ignored.
    if (!std::isfinite(value))
        return QString::number(value);
    return format(decimalOf(value), fmt);
}

QString formatNull(const QString& fmt)
{
    const QStringList texts = splitSections(fmt);
    // Only a format with a fourth section has a text for a null value, and that section is
    // rendered as zero; otherwise the result is "".
    if (texts.size() < 4)
        return QString();
    return render(parseSection(texts[3]), Decimal{});
}

// Only 0 to 9 count, so digits from other scripts are refused; empty text is not digits.
bool isAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

namespace {

// Integer part of a typed number: plain digits or groups of three after "."; "" allowed.
std::optional<QString> integerDigits(const QString& text)
{
    // Without dots, any run of digits is accepted, "1234" and "" included. With dots, the first
    // group needs one to three digits and each later group exactly three: "1.234" passes, "12.34"
    // and ".123" do not.
    if (!text.contains(u'.'))
        return text.isEmpty() || isAsciiDigits(text) ? std::optional<QString>(text) : std::nullopt;
    const QStringList groups = text.split(u'.');
    if (groups[0].isEmpty() || groups[0].size() > 3 || !isAsciiDigits(groups[0]))
        return std::nullopt;
    for (int i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3 || !isAsciiDigits(groups[i]))
            return std::nullopt;
    return QString(text).remove(u'.');
}

}  // namespace

std::optional<Currency> parseAmount(const QString& text)
{
    // Trims, takes an optional leading "-", then "," as the decimal point: "-1.234,5" is handed to
    // Currency::parse as "-1234.5". ",5" and "5," pass these checks; "," alone and "" do not.
    QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const QStringList parts = t.split(u',');
    if (parts.size() > 2)
        return std::nullopt;
    const auto in = integerDigits(parts[0]);
    const QString frac = parts.size() == 2 ? parts[1] : QString();
    if (!in || (!frac.isEmpty() && !isAsciiDigits(frac)) || (in->isEmpty() && frac.isEmpty()))
        return std::nullopt;
    return Currency::parse((negative ? QStringLiteral("-") : QString()) + *in + u'.' + frac);
}

std::optional<qint64> parseInteger(const QString& text)
{
    QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    const auto in = integerDigits(t);
    if (!in || in->isEmpty())
        return std::nullopt;
    bool ok = false;
    // toLongLong reports overflow through ok, so 9.223.372.036.854.775.808 gives nullopt while its
    // negative fits.
    const qint64 v = ((negative ? QStringLiteral("-") : QString()) + *in).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QString formatDateTime(const QDateTime& moment, const QString& fmt)
{
    const QDate d = moment.date();
    if (!d.isValid())
        return QString();
    const QTime t = moment.time();
    QString out;
    // afterHour makes an m or mm right after an hour run mean minutes, as in "hh:mm"; only h sets
    // it, other letters clear it, and separators leave it as it was.
    bool afterHour = false;
    const int n = static_cast<int>(fmt.size());
    int i = 0;
    while (i < n) {
        // Letters match without case, and a run of the same letter is one token: "dddd" and "DDDD"
        // both give the weekday name.
        const QChar c = fmt[i].toLower();
        int run = 1;
        while (i + run < n && fmt[i + run].toLower() == c)
            ++run;
        // A literal is copied through readLiteral; the run length does not apply to it.
        if (c == u'"' || c == u'\\') {
            bool unused = false;
            i = readLiteral(fmt, i, out, unused);
            continue;
        }
        // d and dd give the day, ddd the weekday's first three letters, dddd its full name, ddddd
        // the short date dd/mm/yyyy, and six or more the long date.
        if (c == u'd') {
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) out += two(d.day());
            else if (run == 3) out += QString::fromUtf16(kDays[d.dayOfWeek() - 1]).left(3);
            else if (run == 4) out += QString::fromUtf16(kDays[d.dayOfWeek() - 1]);
            else if (run == 5) out += two(d.day()) + u'/' + two(d.month()) + u'/' + QString::number(d.year());
            else out += longDate(d);
            afterHour = false;
        } else if (c == u'm') {
            // m or mm right after an hour gives minutes; mmm gives the month's first three letters
            // ("ene") and longer runs the full name.
            if (afterHour && run <= 2)
                out += run == 1 ? QString::number(t.minute()) : two(t.minute());
            else if (run == 1) out += QString::number(d.month());
            else if (run == 2) out += two(d.month());
            else if (run == 3) out += QString::fromUtf16(kMonths[d.month() - 1]).left(3);
            else out += QString::fromUtf16(kMonths[d.month() - 1]);
            afterHour = false;
        } else if (c == u'y') {
            // y alone is the day of the year, yy the two-digit year, and yyy or longer the year
            // padded to four digits.
            if (run == 1) out += QString::number(d.dayOfYear());
            else if (run == 2) out += two(d.year() % 100);
            else out += QString::number(d.year()).rightJustified(4, u'0');
            afterHour = false;
        } else if (c == u'h') {
            out += run == 1 ? QString::number(t.hour()) : two(t.hour());
            afterHour = true;
        } else if (c == u'n') {
            out += run == 1 ? QString::number(t.minute()) : two(t.minute());
            afterHour = false;
        } else if (c == u's') {
            out += run == 1 ? QString::number(t.second()) : two(t.second());
            afterHour = false;
        } else {
            out += fmt.mid(i, run);  // separators keep the hour context (hh:mm)
        }
        i += run;
    }
    return out;
}

QString formatDate(const QDate& date, const QString& fmt)
{
    // A date alone is formatted at midnight, so time letters give zeros.
    return formatDateTime(QDateTime(date, QTime(0, 0)), fmt);
}

QString longDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QString::fromUtf16(kDays[date.dayOfWeek() - 1]) + QStringLiteral(", ") + QString::number(date.day())
           + QStringLiteral(" de ") + QString::fromUtf16(kMonths[date.month() - 1]) + QStringLiteral(" de ")
           + QString::number(date.year());
}

std::optional<QDate> parseDate(const QString& text, int defaultYear)
{
    // Day and month of one or two digits, separated by - or /, then an optional two- or four-digit
    // year; without one the year is defaultYear. Two-digit years below 30 become 20xx and the rest
    // 19xx: "3/4/29" is 3 April 2029, "3/4/30" is 1930.
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{1,2})[-/]([0-9]{1,2})(?:[-/]([0-9]{4}|[0-9]{2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int year = defaultYear;
    const QString y = m.captured(3);
    if (y.size() == 4)
        year = y.toInt();
    else if (y.size() == 2)
        year = y.toInt() < 30 ? 2000 + y.toInt() : 1900 + y.toInt();
    // Day first, then month; an impossible date such as 31/2 gives nullopt rather than a clamped
    // day.
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Adds dashes to a run of 3 to 8 digits typed without separators, padding an odd length with a
// leading 0: "1503" gives "15-03", "150324" gives "15-03-24", "315" gives "03-15". Any other text
// comes back only trimmed.
QString expandDateDigits(const QString& text)
{
    QString r = text.trimmed();
    if (r.isEmpty() || r.contains(u'/') || r.contains(u'-') || r.contains(u'.'))
        return r;
    if (r.size() < 3 || r.size() > 8 || !isAsciiDigits(r))
        return r;
    if (r.size() % 2 == 1)
        r.prepend(u'0');
    if (r.size() == 4)
        return r.left(2) + u'-' + r.mid(2, 2);
    return r.left(2) + u'-' + r.mid(2, 2) + u'-' + r.mid(4);
}

QString toIsoDate(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

std::optional<QDate> fromIsoDate(const QString& text)
{
    // Only yyyy-mm-dd with exactly these digit counts; QDate then rejects an impossible day such
    // as 2023-02-30.
    static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

}  // namespace SpanishFormat
