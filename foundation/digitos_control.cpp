/*
 * Computes bank check digits: the weighted modulo-11 pair of a Spanish account and the ISO 7064
 * mod 97-10 check of an IBAN. LetrasADigitos turns letters into digit pairs and RestoModulo97
 * reduces the long digit text without big integers. PrefijoIBAN and IBANCorrecto both use these
 * two helpers: the first builds the check text with the country behind the account, and the second
 * moves the first four characters behind the rest. No state is kept between calls.
 */
#include "foundation/digitos_control.h"

#include "platform/core/spanish_format.h"

namespace DigitosControl {

namespace {

// Only A-Z and a-z count, because LetrasADigitos maps a letter by its distance from 'A', and any
// other letter would give a wrong number.
bool LetraAscii(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Reads one weight per character, so pesos must be at least as long as digitos. A remainder of 0
// or 1 is kept, and any other r becomes 11 - r, so the result is always one digit: r = 2 gives 9
// and r = 10 gives 1.
int DigitoDeControl(QStringView digitos, const int* pesos)
{
    int suma = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i)
        suma += (digitos[i].unicode() - '0') * pesos[i];
    const int r = suma % 11;
    return r <= 1 ? r : 11 - r;
}

}  // namespace

int RestoModulo97(QStringView digitos)
{
    int resto = 0;
    // The previous remainder (below 97) followed by seven digits has at most nine digits. Worked
    // example: "1234567890" gives 1234567 % 97 = 48, then 48890 % 97 = 2.
    for (qsizetype i = 0; i < digitos.size(); i += 7) {
        long long n = resto;
        for (QChar c : digitos.mid(i, 7))
            n = n * 10 + (c.unicode() - '0');
        resto = static_cast<int>(n % 97);
    }
    return resto;
}

QString LetrasADigitos(QStringView texto)
{
    QString r;
    r.reserve(texto.size() * 2);
    for (QChar c : texto) {
        // "ES" becomes "1428" (E = 14, S = 28). Blanks and punctuation are dropped instead of
        // refused.
        if (c >= u'0' && c <= u'9')
            r += c;
        else if (LetraAscii(c))
            r += QString::number(c.toUpper().unicode() - 'A' + 10);
    }
    return r;
}

QString PrefijoIBAN(const QString& pais, const QString& cuenta)
{
    if (pais.size() != 2 || !LetraAscii(pais[0]) || !LetraAscii(pais[1]))
        return QString();
    const QString a = QString(cuenta).remove(u' ');
    if (a.size() < 20 || !SpanishFormat::isAsciiDigits(a))
        return QString();
    const QString cc = pais.toUpper();
    // The account comes first, then the country as digits and "00" in place of the check digits.
    // 98 minus a remainder of 0-96 is 2-98, and rightJustified pads 7 to "07".
    const int resto = RestoModulo97(QString(a + LetrasADigitos(cc) + QStringLiteral("00")));
    return cc + QString::number(98 - resto).rightJustified(2, u'0');
}

bool IBANCorrecto(QStringView iban)
{
    if (iban.size() < 5)
        return false;
    for (QChar c : iban)
        if (!LetraAscii(c) && (c < u'0' || c > u'9'))
            return false;
    // Moving the country and check digits behind the rest leaves a remainder of 1 for a valid
    // IBAN. Lower-case letters also pass.
    const QString reordenado = iban.mid(4).toString() + iban.left(4).toString();
    return RestoModulo97(LetrasADigitos(reordenado)) == 1;
}

QString DigitosCCC(QStringView entidadOficina, QStringView cuenta)
{
    // Entity plus office take eight weights and the account ten. The two halves must have exactly
    // those lengths.
    static const int pesosOficina[8] = {4, 8, 5, 10, 9, 7, 3, 6};
    static const int pesosCuenta[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    return QString::number(DigitoDeControl(entidadOficina, pesosOficina))
           + QString::number(DigitoDeControl(cuenta, pesosCuenta));
}

bool CCCCorrecta(QStringView veinteDigitos)
{
    if (veinteDigitos.size() != 20 || !SpanishFormat::isAsciiDigits(veinteDigitos))
        return false;
    // Characters 0-7 are the entity and office, 8-9 the control digits and 10-19 the account.
    return DigitosCCC(veinteDigitos.left(8), veinteDigitos.mid(10)) == veinteDigitos.mid(8, 2);
}

}  // namespace DigitosControl
