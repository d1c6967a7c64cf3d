/*
 * Turns row values into the texts the remittance files are built from and decides which debits go
 * into them. LeerDecimal reads a value's text into sign, integer and fraction, and
 * FormatearAnchoFijo lays that out per field type through Digitos, ComoImporte and LetraA.
 * AnadirCeros is the one padding rule behind the account texts, CerosIzquierda and the creditor
 * identifier. MotivoExclusionDe rounds the amount and then checks name and account through
 * ComprobarCuenta, which fills in the IBAN prefix; AdmitirAdeudos applies it to a copy of each
 * debit.
 */
#include "collections/remesa_valores.h"

#include "collections/remesa_texto.h"
#include "foundation/digitos_control.h"
#include "invoicing/ver_factura.h"
#include "platform/core/spanish_format.h"

#include <stdexcept>

namespace {

// A number written as text: an optional sign, digits, and optionally "." or "," and more digits.
struct Decimal {
    bool negativo = false;
    // Leading zeros are dropped so that overflow is judged on significant digits: "-007,50" gives
    // negativo true, entero "7" and fraccion "50".
    QString entero;    // without leading zeros ("" for 0)
    QString fraccion;  // as written
};

bool Digito(QChar c) { return c >= u'0' && c <= u'9'; }

std::optional<Decimal> LeerDecimal(QStringView t)
{
    Decimal d;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        d.negativo = t[i] == u'-';
        ++i;
    }
    const qsizetype inicioEntero = i;
    while (i < t.size() && Digito(t[i]))
        ++i;
    d.entero = t.mid(inicioEntero, i - inicioEntero).toString();
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        ++i;
        const qsizetype inicioFraccion = i;
        while (i < t.size() && Digito(t[i]))
            ++i;
        d.fraccion = t.mid(inicioFraccion, i - inicioFraccion).toString();
    }
    // Refused when anything follows the number ("12a") or neither part has a digit ("-", ".");
    // "5." and ",5" are accepted.
    if (i != t.size() || (d.entero.isEmpty() && d.fraccion.isEmpty()))
        return std::nullopt;
    qsizetype ceros = 0;
    while (ceros < d.entero.size() && d.entero[ceros] == u'0')
        ++ceros;
    d.entero.remove(0, ceros);
    bool todoCeros = d.entero.isEmpty();
    for (QChar c : d.fraccion)
        todoCeros = todoCeros && c == u'0';
    // A zero written with a minus sign ("-0,00") is not negative, so Digitos never writes "N" for
    // it.
    if (todoCeros)
        d.negativo = false;
    return d;
}

// The value as the layouts read it: lower-cased, without outer blanks; an amount in its exact
// decimal form, never through binary floating point.
QString TextoDeValor(const DbValue& valor)
{
    QString t;
    // A Double goes through Currency so that 0.1 is read as "0.1" and not as its binary expansion;
    // if that conversion throws, the value's own text is used instead.
    if (valor.kind() == DbValue::Kind::Double) {
        try {
            t = Currency::fromDouble(valor.toDouble()).toString();
        } catch (const std::exception&) {
            t = valor.toString();
        }
    } else {
        t = valor.toString();
    }
    return t.trimmed().toLower();
}

std::optional<Currency> ComoImporte(const Decimal& d)
{
    // The number is rebuilt with "." as separator and "0" for an empty integer part, so ",5"
    // parses as "0.5".
    const QString c = (d.negativo ? QStringLiteral("-") : QString())
                      + (d.entero.isEmpty() ? QStringLiteral("0") : d.entero)
                      + (d.fraccion.isEmpty() ? QString() : u'.' + d.fraccion);
    return Currency::parse(c);
}

QString Digitos(const Decimal& d, int i, const QString& decimales)
{
    // A negative value gives up its first position to "N": with i = 3, "-45" gives "045" and then
    // "N45", while "-123" throws.
    if (d.entero.size() > i || (d.negativo && d.entero.size() >= i))
        throw std::overflow_error("El valor no cabe en su campo");
    QString r = d.entero.rightJustified(i, u'0') + decimales;
    if (d.negativo && !r.isEmpty())
        r[0] = u'N';
    return r;
}

QChar LetraA(QChar c)
{
    const char16_t u = c.unicode();
    // Input arrives lower-cased from TextoDeValor, so only lower-case accents are listed; ç and ñ
    // become capitals, the other accents and ª º fold to plain vowels, and anything unlisted
    // becomes a blank.
    if (u >= 32 && u <= 127)
        return c;
    switch (u) {
    case u'ç': return u'Ç';
    case u'ñ': return u'Ñ';
    case u'á': case u'à': case u'ä': case u'â': case u'ª': return u'a';
    case u'é': case u'è': case u'ë': case u'ê': return u'e';
    case u'í': case u'ì': case u'ï': case u'î': return u'i';
    case u'ó': case u'ò': case u'ö': case u'ô': case u'º': return u'o';
    case u'ú': case u'ù': case u'ü': case u'û': return u'u';
    case u'ý': case u'ÿ': return u'y';
    default: return u' ';
    }
}

}  // namespace

namespace RutinasImp {

QString FormatearAnchoFijo(const DbValue& valor, const QString& tipo, int i, int d,
                           const QString& mascara)
{
    QString t = tipo;
    if (t == QLatin1String("N") && mascara == QLatin1String("0.00")) {
        t = QStringLiteral("D");
        i = 10;
        d = 2;
    }
    // Negative widths are clamped so the blank and zero fills below never get a negative length.
    i = qMax(0, i);
    d = qMax(0, d);
    const QString texto = TextoDeValor(valor);
    if (texto.isEmpty())
        return QString(i + d, u' ');
    const std::optional<Decimal> numero = LeerDecimal(texto);

    if (t == QLatin1String("D")) {
        if (!numero)
            return QString(i + d, u' ');
        // The fraction is zero-filled and then cut, not rounded: with i = 4 and d = 2, "12,5"
        // gives "001250" and "1,239" gives "000123".
        return Digitos(*numero, i, (numero->fraccion + QString(d, u'0')).left(d));
    }
    if (t == QLatin1String("N")) {
        if (!numero)
            return QString(i, u' ');
        return Digitos(*numero, i, QString());
    }
    if (t == QLatin1String("A")) {
        QString r;
        r.reserve(texto.size());
        for (QChar c : texto)
            r += LetraA(c);
        // Truncation is on, so the result is always exactly i characters.
        return r.toUpper().leftJustified(i, u' ', true);
    }
    if (t == QLatin1String("%") || t == QLatin1String("P") || t == QLatin1String("P1")) {
        const std::optional<Currency> importe = numero ? ComoImporte(*numero) : std::nullopt;
        if (t == QLatin1String("%")) {
            if (!importe)
                return QString(5, u' ');
            return SpanishFormat::formatNumber(*importe, QStringLiteral("00.00")).right(5);
        }
        if (t == QLatin1String("P")) {
            if (!importe)
                return QStringLiteral("00000");
            const QString s = SpanishFormat::formatNumber(*importe, QStringLiteral("00.00"));
            return i == 3 ? s.mid(1, 1) + s.right(2) : s.left(2) + s.right(2);
        }
        if (!importe)
            return QString(i + d, u'0');
        // A mask of i zeros, then the separator and d zeros when d > 0; the result keeps the first
        // i and the last d characters of the formatted value.
        const QString formato = QString(i, u'0') + (d > 0 ? u'.' + QString(d, u'0') : QString());
        const QString s = SpanishFormat::formatNumber(*importe, formato);
        return s.left(i) + s.right(d);
    }
    if (t == QLatin1String("T")) {
        QString r = texto;
        // Only these signs are removed; "12,5" stays as it is, and "abc" gives "0".
        for (QChar c : QStringLiteral("- .*()/"))
            r.remove(c);
        return LeerDecimal(r) ? r : QStringLiteral("0");
    }
    return texto;
}

QString CalcularDigitosIBAN(const QString& texto)
{
    // "ES00" goes after the text, and the whole is turned into digits before the remainder mod 97
    // is taken; the check digits are 98 minus that remainder, zero-padded to two.
    const QString numero =
        DigitosControl::LetrasADigitos(QString(texto.trimmed() + QStringLiteral("ES00")));
    const int resto = DigitosControl::RestoModulo97(numero);
    return QStringLiteral("ES") + QString::number(98 - resto).rightJustified(2, u'0');
}

}  // namespace RutinasImp

namespace Remesa {

QString Nif9(const QString& nif)
{
    const QString t = nif.trimmed();
    // "B1234567" becomes "0B1234567"; a ten-character text loses its first character.
    return t.size() >= 9 ? t.right(9) : t.rightJustified(9, u'0');
}

std::optional<QString> Sufijo(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.size() > 3)
        return std::nullopt;
    // Lower-case letters are refused here, not upper-cased.
    for (QChar c : t)
        if (!Digito(c) && (c < u'A' || c > u'Z'))
            return std::nullopt;
    return t.rightJustified(3, u'0');
}

bool SufijoCorrecto(const QString& texto) { return Sufijo(texto).has_value(); }

QString IdentificadorAcreedor(const QString& nif9, const QString& sufijo)
{
    return RutinasImp::CalcularDigitosIBAN(nif9) + sufijo + nif9;
}

namespace {

void AnadirCeros(QString& destino, const QString& parte, int ancho)
{
    // Outer blanks go first, then zeros fill on the left: "  21 " at width 4 gives "0021", and
    // "123456" gives "3456".
    const QStringView t = QStringView(parte).trimmed();
    const qsizetype n = qMin<qsizetype>(ancho, t.size());
    destino.resize(destino.size() + ancho - n, u'0');
    destino.append(t.last(n));
}

void AnadirCuentaCCC(QString& destino, const CuentaBancaria& cuenta)
{
    AnadirCeros(destino, cuenta.BancoEntidad, 4);
    AnadirCeros(destino, cuenta.BancoOficina, 4);
    AnadirCeros(destino, cuenta.BancoDC, 2);
    AnadirCeros(destino, cuenta.BancoCuenta, 10);
}

}  // namespace

QString CuentaIBAN(const CuentaBancaria& cuenta)
{
    QString r;
    r.reserve(24);
    AnadirCuentaIBAN(r, cuenta);
    return r;
}

void AnadirCuentaIBAN(QString& destino, const CuentaBancaria& cuenta)
{
    // A stored prefix shorter than four characters is padded with blanks, so an empty one gives
    // four blanks and the result stays 24 characters.
    const QStringView prefijo = QStringView(cuenta.BancoIBAN).left(4);
    destino.append(prefijo);
    destino.resize(destino.size() + 4 - prefijo.size(), u' ');
    AnadirCuentaCCC(destino, cuenta);
}

QString CuentaCCC(const CuentaBancaria& cuenta)
{
    QString r;
    r.reserve(20);
    AnadirCuentaCCC(r, cuenta);
    return r;
}

QString CerosIzquierda(const QString& parte, int ancho)
{
    QString r;
    r.reserve(ancho);
    AnadirCeros(r, parte, ancho);
    return r;
}

QString VersionCuaderno(const QString& tipoAdeudo) { return tipoAdeudo.left(5); }

// ---------------------------------------------------------------------------------------------

bool TieneNombre(const QString& nombre)
{
    // The name is converted first, so letters the SEPA set cannot hold count as blanks.
    for (QChar c : TextoEpc(nombre))
        if (c.isLetterOrNumber())
            return true;
    return false;
}

std::optional<MotivoExclusion> MotivoExclusionDe(Adeudo& a, Cobro cobro)
{
    // The amount is rounded in place: the caller sees, and the files charge, the rounded value.
    a.TotalFactura = a.TotalFactura.roundedToCents();
    if (a.TotalFactura < Currency::fromCents(1))
        return MotivoExclusion::ImporteInferior;
    // A receipt needs neither a name nor an account.
    if (cobro == Cobro::Recibo)
        return std::nullopt;
    if (!TieneNombre(a.NombreEnvio))
        return MotivoExclusion::SinNombre;
    return ComprobarCuenta(a.Cuenta);
}

std::optional<MotivoExclusion> ComprobarCuenta(CuentaBancaria& c)
{
    const QString partes[4] = {c.BancoEntidad.trimmed(), c.BancoOficina.trimmed(),
                               c.BancoDC.trimmed(), c.BancoCuenta.trimmed()};
    const int anchos[4] = {4, 4, 2, 10};
    // No parts at all is SinCuenta; only parts that are present are then checked for width and
    // digits.
    if (partes[0].isEmpty() && partes[1].isEmpty() && partes[2].isEmpty() && partes[3].isEmpty())
        return MotivoExclusion::SinCuenta;
    for (int k = 0; k < 4; ++k)
        if (partes[k].isEmpty() || partes[k].size() > anchos[k]
            || !SpanishFormat::isAsciiDigits(partes[k]))
            return MotivoExclusion::CuentaIncorrecta;
    const QString ccc = CuentaCCC(c);
    // Parts that are all zeros pass the digit check but are treated as no account at all.
    if (ccc == QString(20, u'0'))
        return MotivoExclusion::SinCuenta;
    if (!DigitosControl::CCCCorrecta(ccc))
        return MotivoExclusion::CuentaIncorrecta;

    const QString espana = QStringLiteral("ES");
    QString prefijo = c.BancoIBAN.trimmed().toUpper();
    if (prefijo.isEmpty())
        prefijo = DigitosControl::PrefijoIBAN(espana, ccc);
    // The stored prefix is upper-cased before the check, so "es21" is accepted; it must be four
    // characters and start with "ES".
    if (prefijo.size() != 4 || !prefijo.startsWith(espana)
        || !DigitosControl::IBANCorrecto(QString(prefijo + ccc)))
        return MotivoExclusion::IBANIncorrecto;
    // The prefix is written back only when every check passed.
    c.BancoIBAN = prefijo;
    return std::nullopt;
}

Admision AdmitirAdeudos(const std::vector<Adeudo>& adeudos)
{
    Admision r;
    for (const Adeudo& dado : adeudos) {
        // The check runs on a copy, so an excluded debit is reported as it was given, unrounded
        // and with its stored prefix.
        Adeudo a = dado;
        if (const auto motivo = MotivoExclusionDe(a))
            r.Excluidos.push_back({dado, *motivo});
        else
            r.Admitidos.push_back(std::move(a));
    }
    return r;
}

QString TextoMotivo(MotivoExclusion motivo)
{
    switch (motivo) {
    case MotivoExclusion::ImporteInferior: return QStringLiteral("importe inferior a 0,01");
    case MotivoExclusion::SinCuenta: return QStringLiteral("sin cuenta bancaria");
    case MotivoExclusion::CuentaIncorrecta: return QStringLiteral("cuenta bancaria incorrecta");
    case MotivoExclusion::IBANIncorrecto: return QStringLiteral("IBAN incorrecto");
    case MotivoExclusion::SinNombre: return QStringLiteral("sin nombre");
    }
    return QString();
}

QString NombreFactura(const Adeudo& adeudo)
{
    // The channel without its trailing blanks, a blank, then the number.
    return IntercambioFactura::SinBlancosFinales(adeudo.CanalFactura) + u' ' + QString::number(adeudo.NumeroFactura);
}

QString MensajeExcluidos(const std::vector<AdeudoExcluido>& excluidos, const QString& cabecera)
{
    if (excluidos.empty())
        return QString();
    QString m = cabecera + u'\n';
    for (const AdeudoExcluido& e : excluidos)
        m += u'\n' + QStringLiteral("Factura ") + NombreFactura(e.Factura)
             + QStringLiteral(" - Cliente ") + e.Factura.Codigo.trimmed() + QStringLiteral(" : ")
             + TextoMotivo(e.Motivo);
    return m;
}

}  // namespace Remesa
