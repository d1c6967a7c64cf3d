/*
 * Tests the value rules behind the flat remittance files and the checks that run before one is
 * written. These cover fixed-width formatting of amounts, counts and texts, creditor identifiers
 * and IBAN/CCC check digits, account texts, which debits are admitted, and folding text to the
 * files' character sets. They also cover the refusals of EscribirSepa1914 and EscribirNorma19.
 * Small helpers build accounts and debits from literals, and RemesaValida gives a remittance whose
 * creditor side passes, so each case changes one field and checks the refusal or bytes that
 * follow. Written files are split on line feeds and read at zero-based fixed columns, with the
 * clock stubbed so their timestamps are known.
 */
#include "collections/remesa_norma19.h"
#include "collections/remesa_sepa1914.h"
#include "collections/remesa_texto.h"
#include "collections/remesa_valores.h"
#include "foundation/digitos_control.h"
#include "platform/core/clock.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

// Failures show texts, not code units.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using RutinasImp::CalcularDigitosIBAN;
using RutinasImp::FormatearAnchoFijo;
using namespace Remesa;

namespace {

// Wraps a Currency parsed from the literal. The literal must parse, since value() is taken without
// a check.
DbValue Importe(const char* texto) { return DbValue(Currency::parse(QString::fromLatin1(texto)).value()); }

// Arguments in the order of CuentaBancaria's fields: IBAN prefix, entity, office, DC and account
// number, each given as Latin-1 text.
CuentaBancaria Cuenta(const char* iban, const char* e, const char* o, const char* dc, const char* c)
{
    return {QString::fromLatin1(iban), QString::fromLatin1(e), QString::fromLatin1(o),
            QString::fromLatin1(dc), QString::fromLatin1(c)};
}

// A debit on channel A whose code is C and the number padded to three digits (12 gives C012) and
// whose name is "Cliente" and the number. The exclusion message reads "Factura A 2 - Cliente C002"
// from these fields.
Adeudo Factura(int numero, const char* total, CuentaBancaria cuenta)
{
    Adeudo a;
    a.CanalFactura = QStringLiteral("A");
    a.NumeroFactura = numero;
    a.Codigo = QStringLiteral("C%1").arg(numero, 3, 10, QLatin1Char('0'));
    a.NombreEnvio = QStringLiteral("Cliente %1").arg(numero);
    a.TotalFactura = Currency::parse(QString::fromLatin1(total)).value();
    a.Cuenta = cuenta;
    return a;
}

// Takes the debit by value, so a table row can start from Factura and change only the name.
Adeudo Nombre(Adeudo a, const char* nombre)
{
    a.NombreEnvio = QString::fromUtf8(nombre);
    return a;
}

// An account whose prefix, DC and number all check (see the IBANCorrecto and CCCCorrecta cases
// below); it is the debit account that passes everywhere.
const CuentaBancaria kCuentaBuena = Cuenta("ES91", "2100", "0418", "45", "0200051332");
// The account with the prefix of another country whose check digits pass for it.
CuentaBancaria Extranjera(const CuentaBancaria& cuenta, const char* pais)
{
    CuentaBancaria c = cuenta;
    // PrefijoIBAN computes check digits of that country over the same 20-digit CCC, so the prefix
    // checks arithmetically while the country is not ES.
    c.BancoIBAN = DigitosControl::PrefijoIBAN(QString::fromLatin1(pais), CuentaCCC(cuenta));
    return c;
}

// A remittance whose creditor side can be written: the firm's NIF and its bank's account.
DatosRemesa RemesaValida()
{
    DatosRemesa r;
    r.Asesoria.Nif = QStringLiteral("B12345674");
    r.Asesoria.Nombre = QStringLiteral("Asesoría Martín");
    // Bank 3 of the firm; the creditor refusals below name it as "el banco 3".
    r.Banco = {3, Cuenta("ES80", "0049", "0001", "52", "0000000123")};
    r.FechaPresentacion = QDate(2023, 3, 10);
    // A charge date after the mandates' date (31-10-2009), so no date check refuses the default
    // remittance.
    r.FechaCargo = QDate(2023, 3, 15);
    // VersionCuaderno reads the code before the dash from this text, giving 19143.
    r.TipoAdeudo = QStringLiteral("19143-Estándar 19143");
    return r;
}

}  // namespace

TEST(FormatearAnchoFijo, AmountsAndCounts)
{
    // One row: value, type letter, integer width i, decimal width d, mask and the exact text
    // expected.
    struct Caso {
        DbValue valor;
        const char* tipo;
        int i, d;
        const char* mascara;
        const char* esperado;
    };
    // "D" writes i+d digits with no point: 1234.5 at 9,2 is 00000123450. A negative puts N in the
    // first place, and an empty, blank or unreadable value gives i+d blanks. "N" writes a whole
    // count in i digits, so 3 at 8 is 00000003. A comma is read as the decimal point, so "12,5" at
    // 4,1 is 00125.
    const Caso casos[] = {
        {Importe("1234.5"), "D", 9, 2, "0.00", "00000123450"},
        {Importe("0"), "D", 9, 2, "0.00", "00000000000"},
        {Importe("-12.3"), "D", 9, 2, "0.00", "N0000001230"},
        {DbValue(), "D", 9, 2, "0.00", "           "},
        {DbValue(QStringLiteral("   ")), "D", 9, 2, "0.00", "           "},
        {Importe("1234567.89"), "D", 15, 2, "0.00", "00000000123456789"},
        {Importe("1.239"), "D", 8, 2, "0.00", "0000000123"},           // cut, not rounded
        {DbValue(QStringLiteral("1.2399999")), "D", 8, 2, "0.00", "0000000123"},
        {DbValue(1.239), "D", 8, 2, "0.00", "0000000123"},             // a double by its decimals
        {Importe("999999999.99"), "D", 9, 2, "0.00", "99999999999"},
        {DbValue(QStringLiteral("12,5")), "D", 4, 1, "0.00", "00125"},
        {DbValue(QStringLiteral("abc")), "D", 4, 2, "0.00", "      "},
        {DbValue(3), "N", 8, 0, "#", "00000003"},
        {DbValue(5), "N", 10, 0, "#", "0000000005"},
        {DbValue(-5), "N", 4, 0, "#", "N005"},
        {DbValue(QStringLiteral("7.9")), "N", 3, 0, "#", "007"},      // a fraction is cut
        {DbValue(QStringLiteral("x")), "N", 3, 0, "#", "   "},
        {Importe("12.5"), "N", 3, 0, "0.00", "000000001250"},          // "N" + "0.00" is D(10,2)
    };
    // The trailing message names the type and value so a failing row can be told apart.
    for (const Caso& c : casos)
        EXPECT_EQ(FormatearAnchoFijo(c.valor, QString::fromLatin1(c.tipo), c.i, c.d,
                                     QString::fromLatin1(c.mascara)),
                  QString::fromLatin1(c.esperado))
            << c.tipo << " " << c.valor.toString().toStdString();
}

// A value too wide throws instead of being written cut. A negative has one digit less, since N
// takes the first place: -12345678,00 needs ten digits plus N, which is eleven and fits 9,2.
// -123456789,00 needs twelve and throws.
TEST(FormatearAnchoFijo, AmountsThatDoNotFitAreNeverWritten)
{
    EXPECT_THROW(FormatearAnchoFijo(Importe("1000000000"), "D", 9, 2, "0.00"), std::overflow_error);
    EXPECT_THROW(FormatearAnchoFijo(Importe("-123456789"), "D", 9, 2, "0.00"), std::overflow_error);
    EXPECT_THROW(FormatearAnchoFijo(DbValue(123), "N", 2, 0, "#"), std::overflow_error);
    EXPECT_EQ(FormatearAnchoFijo(Importe("-12345678"), "D", 9, 2, "0.00"), "N1234567800");
}

TEST(FormatearAnchoFijo, TextPercentPointsAndFreeTypes)
{
    // The mask is left empty here; these types read only the value, the type and the widths.
    struct Caso {
        DbValue valor;
        const char* tipo;
        int i, d;
        QString esperado;
    };
    // "A" trims, uppercases, keeps Ñ and Ç and drops other accents, then pads or cuts to i. "%"
    // writes two integer and two decimal digits with a comma, so 100 gives 00,00. "P" keeps the
    // last i digits of the value times 100: 21 at 3 gives 100. A non-number under "P" or "P1"
    // gives five zeros. "T" gave the digits of a phone-like text and 0 for B-1234/5. "X" trims and
    // lowercases.
    const Caso casos[] = {
        {DbValue(QStringLiteral("  Peña Ibáñez  ")), "A", 14, 0, QStringLiteral("PEÑA IBAÑEZ   ")},
        {DbValue(QStringLiteral("Çà ºª €")), "A", 5, 0, QStringLiteral("ÇA OA")},
        {DbValue(QStringLiteral("Müller ý")), "A", 10, 0, QStringLiteral("MULLER Y  ")},
        {DbValue(QStringLiteral("abc")), "A", 2, 0, QStringLiteral("AB")},
        {DbValue(QString()), "A", 3, 0, QStringLiteral("   ")},
        {Importe("21"), "%", 0, 0, QStringLiteral("21,00")},
        {Importe("5.5"), "%", 0, 0, QStringLiteral("05,50")},
        {Importe("100"), "%", 0, 0, QStringLiteral("00,00")},
        {DbValue(QStringLiteral("x")), "%", 0, 0, QStringLiteral("     ")},
        {Importe("21"), "P", 4, 0, QStringLiteral("2100")},
        {Importe("21"), "P", 3, 0, QStringLiteral("100")},
        {Importe("5.75"), "P", 4, 0, QStringLiteral("0575")},
        {Importe("5.75"), "P", 3, 0, QStringLiteral("575")},
        {DbValue(QStringLiteral("x")), "P", 3, 0, QStringLiteral("00000")},
        {Importe("12.5"), "P1", 3, 2, QStringLiteral("01250")},
        {Importe("7"), "P1", 2, 0, QStringLiteral("07")},
        {DbValue(QStringLiteral("x")), "P1", 3, 2, QStringLiteral("00000")},
        {DbValue(QStringLiteral("(91) 555-12.34")), "T", 0, 0, QStringLiteral("915551234")},
        {DbValue(QStringLiteral("B-1234/5")), "T", 0, 0, QStringLiteral("0")},
        {DbValue(QStringLiteral(" Texto LIBRE ")), "X", 0, 0, QStringLiteral("texto libre")},
        {DbValue(), "X", 2, 1, QStringLiteral("   ")},
    };
    // As above, the message names the type and value of a failing row.
    for (const Caso& c : casos)
        EXPECT_EQ(FormatearAnchoFijo(c.valor, QString::fromLatin1(c.tipo), c.i, c.d, QString()),
                  c.esperado)
            << c.tipo << " " << c.valor.toString().toStdString();
}

TEST(CreditorIdentifier, CheckDigitsAndParts)
{
    // Each NIF with the ES prefix and check digits CalcularDigitosIBAN gives it; the last row
    // shows blanks around the NIF are ignored.
    const char* casos[][2] = {{"B12345674", "ES11"}, {"A58818501", "ES30"}, {"000123456", "ES78"},
                              {"Q2826000H", "ES37"}, {"12345678Z", "ES58"}, {" B12345674 ", "ES11"}};
    for (const auto& c : casos)
        EXPECT_EQ(CalcularDigitosIBAN(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];

    // The identifier is the prefix, the three-character suffix and the NIF: ES11 + 005 +
    // B12345674.
    EXPECT_EQ(IdentificadorAcreedor(QStringLiteral("B12345674"), QStringLiteral("005")),
              "ES11005B12345674");
    EXPECT_EQ(IdentificadorAcreedor(QStringLiteral("B12345674"), QStringLiteral("0AB")),
              "ES110ABB12345674");  // the suffix never changes the check digits

    // Nif9 pads on the left with zeros to nine characters, keeps the last nine of a longer text,
    // and gives nine zeros for an empty one.
    EXPECT_EQ(Nif9(QStringLiteral("1234567")), "001234567");
    EXPECT_EQ(Nif9(QString()), "000000000");
    EXPECT_EQ(Nif9(QStringLiteral("X1234567890")), "234567890");
    EXPECT_EQ(Nif9(QStringLiteral("B12345674")), "B12345674");

    // Sufijo pads to three with zeros and makes a blank suffix 000. Any text it refuses yields no
    // value, which value_or turns into "?" so the mismatch shows.
    const char* sufijos[][2] = {{"", "000"}, {"  ", "000"}, {"5", "005"}, {"12", "012"},
                                {"0", "000"}, {"AB", "0AB"}, {"123", "123"}, {"Z9", "0Z9"}};
    for (const auto& s : sufijos)
        EXPECT_EQ(Sufijo(QString::fromLatin1(s[0])).value_or(QStringLiteral("?")),
                  QString::fromLatin1(s[1]))
            << s[0];
    // Signs, inner blanks, lowercase, Ñ and more than three characters are all refused.
    for (const char* malo : {"-5", "A/B", "ABCD", "ab", "1 2", "Ñ"})
        EXPECT_FALSE(SufijoCorrecto(QString::fromUtf8(malo))) << malo;

    EXPECT_EQ(VersionCuaderno(QStringLiteral("19143-Estándar 19143")), "19143");
    EXPECT_EQ(VersionCuaderno(QStringLiteral("19154-COR1 19154")), "19154");
}

TEST(CreditorIdentifier, AccountTexts)
{
    // CuentaIBAN writes the prefix in four places, then entity 4, office 4, DC 2 and number 10,
    // each zero-padded on the left. A blank or empty prefix leaves four blanks.
    EXPECT_EQ(CuentaIBAN(Cuenta("ES12", "49", "1", "5", "123")), "ES1200490001050000000123");
    EXPECT_EQ(CuentaIBAN(Cuenta("", "49", "1", "5", "123")), "    00490001050000000123");
    EXPECT_EQ(CuentaIBAN(Cuenta(" ", "2100", "0418", "45", "0200051332")),
              "    21000418450200051332");
    // Overlong fields keep their rightmost characters: prefix "ES9112" gives ES91 and entity
    // "12345" gives 2345.
    EXPECT_EQ(CuentaIBAN(Cuenta("ES9112", "12345", "", "", "")), "ES9123450000000000000000");
    // CuentaCCC is the same 20 digits without the prefix; an all-empty account gives 20 zeros.
    EXPECT_EQ(CuentaCCC(Cuenta("ES12", "49", "1", "5", "123")), "00490001050000000123");
    EXPECT_EQ(CuentaCCC(Cuenta("", "", "", "", "")), "00000000000000000000");
    QString escrita = QStringLiteral("x");
    // AnadirCuentaIBAN appends after what the text holds and trims the entity, so " 49 " becomes
    // 0049. The eleven-digit number keeps its last ten, 2345678901.
    AnadirCuentaIBAN(escrita, Cuenta("ES9112", " 49 ", "1", "5", "12345678901"));
    EXPECT_EQ(escrita, "xES9100490001052345678901");
}

TEST(CheckDigitHelpers, SharedArithmetic)
{
    // The remainder of a 19-digit string equals the 64-bit arithmetic one.
    EXPECT_EQ(DigitosControl::RestoModulo97(u"1234567890123456789"), 1234567890123456789LL % 97);
    // Letters map as in IBAN digits, case-folded: e is 14, s is 28, z is 35, 9 stays and the dash
    // falls out.
    EXPECT_EQ(DigitosControl::LetrasADigitos(u"es-9z"), "14289" "35");
    // The country is uppercased and blanks in the CCC ignored. A CCC of 18 digits gives an empty
    // prefix.
    EXPECT_EQ(DigitosControl::PrefijoIBAN(QStringLiteral("es"), QStringLiteral("2100 0418 45 0200051332")),
              "ES91");
    EXPECT_EQ(DigitosControl::PrefijoIBAN(QStringLiteral("ES"), QStringLiteral("210004184502000513")), "");
    EXPECT_TRUE(DigitosControl::IBANCorrecto(u"ES9121000418450200051332"));
    // One changed check digit, or a blank prefix, fails the IBAN; a DC changed from 45 to 46 or a
    // 19-digit CCC fails the CCC.
    EXPECT_FALSE(DigitosControl::IBANCorrecto(u"ES9221000418450200051332"));
    EXPECT_FALSE(DigitosControl::IBANCorrecto(u"    21000418450200051332"));
    EXPECT_TRUE(DigitosControl::CCCCorrecta(u"21000418450200051332"));
    EXPECT_FALSE(DigitosControl::CCCCorrecta(u"21000418460200051332"));
    EXPECT_FALSE(DigitosControl::CCCCorrecta(u"2100041845020005133"));
}

TEST(Admision, LeavesOutWhatABankWouldRefuse)
{
    struct Caso {
        Adeudo adeudo;
        std::optional<MotivoExclusion> motivo;
        const char* prefijo;  // of an admitted debit
    };
    // Row order is input order. Case 17 has no account and a blank name and is refused for the
    // name, so the name is checked before the account. Case 6 shows short office and number fields
    // zero-padded and admitted. Cases 5 and 7 show a missing prefix computed and a lowercase one
    // uppercased.
    const Caso casos[] = {
        {Factura(1, "12.00", kCuentaBuena), std::nullopt, "ES91"},
        {Factura(2, "0.00", kCuentaBuena), MotivoExclusion::ImporteInferior, ""},
        {Factura(3, "-5.00", kCuentaBuena), MotivoExclusion::ImporteInferior, ""},
        {Factura(4, "0.0049", kCuentaBuena), MotivoExclusion::ImporteInferior, ""},  // rounds to 0,00
        {Factura(5, "0.01", Cuenta("", "2100", "0418", "45", "0200051332")), std::nullopt, "ES91"},
        {Factura(6, "7.00", Cuenta(" ", "2100", "418", "45", "200051332")), std::nullopt, "ES91"},
        {Factura(7, "7.00", Cuenta("es91", "2100", "0418", "45", "0200051332")), std::nullopt, "ES91"},
        {Factura(8, "7.00", Cuenta("", "", "", "", "")), MotivoExclusion::SinCuenta, ""},
        {Factura(9, "7.00", Cuenta("ES91", "0", "0", "00", "0")), MotivoExclusion::SinCuenta, ""},
        {Factura(10, "7.00", Cuenta("ES91", "2100", "0418", "46", "0200051332")),
         MotivoExclusion::CuentaIncorrecta, ""},
        {Factura(11, "7.00", Cuenta("ES91", "2100", "", "45", "0200051332")),
         MotivoExclusion::CuentaIncorrecta, ""},
        {Factura(12, "7.00", Cuenta("ES91", "21O0", "0418", "45", "0200051332")),
         MotivoExclusion::CuentaIncorrecta, ""},
        {Factura(13, "7.00", Cuenta("ES92", "2100", "0418", "45", "0200051332")),
         MotivoExclusion::IBANIncorrecto, ""},
        {Factura(14, "7.00", Cuenta("ES9", "2100", "0418", "45", "0200051332")),
         MotivoExclusion::IBANIncorrecto, ""},
        {Factura(15, "7.00", Cuenta("ES80", "0049", "0001", "52", "0000000123")), std::nullopt, "ES80"},
        {Nombre(Factura(16, "7.00", kCuentaBuena), ""), MotivoExclusion::SinNombre, ""},
        {Nombre(Factura(17, "7.00", Cuenta("", "", "", "", "")), " \t "), MotivoExclusion::SinNombre, ""},
        {Nombre(Factura(18, "7.00", kCuentaBuena), "ºª ."), MotivoExclusion::SinNombre, ""},
        {Nombre(Factura(19, "7.00", kCuentaBuena), " Ñ "), std::nullopt, "ES91"},
        {Factura(20, "0.005", kCuentaBuena), std::nullopt, "ES91"},  // rounds to 0,01
        // A name the files write blank: no letter of the Latin alphabet nor digit.
        {Nombre(Factura(21, "7.00", kCuentaBuena), "Иван Петров"), MotivoExclusion::SinNombre, ""},
        {Nombre(Factura(22, "7.00", kCuentaBuena), "王小明"), MotivoExclusion::SinNombre, ""},
        {Nombre(Factura(23, "7.00", kCuentaBuena), "Иван Petrov"), std::nullopt, "ES91"},
        {Nombre(Factura(24, "7.00", kCuentaBuena), "Łódź 王"), std::nullopt, "ES91"},
        // The accounts are Spanish: another country's prefix is wrong even when its digits check.
        {Factura(25, "7.00", Extranjera(kCuentaBuena, "FR")), MotivoExclusion::IBANIncorrecto, ""},
    };
    std::vector<Adeudo> adeudos;
    for (const Caso& c : casos)
        adeudos.push_back(c.adeudo);
    // Each debit ends in exactly one of the two lists, excluded ones with their reason.
    const Admision r = AdmitirAdeudos(adeudos);

    // Expected rows and results are matched in step, so a wrong order within either list fails
    // too.
    std::vector<qint64> admitidos, excluidos;
    size_t ia = 0, ie = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.adeudo.NumeroFactura);
        if (c.motivo) {
            ASSERT_LT(ie, r.Excluidos.size());
            EXPECT_EQ(r.Excluidos[ie].Factura.NumeroFactura, c.adeudo.NumeroFactura);
            EXPECT_EQ(r.Excluidos[ie].Motivo, *c.motivo);
            ++ie;
        } else {
            ASSERT_LT(ia, r.Admitidos.size());
            EXPECT_EQ(r.Admitidos[ia].NumeroFactura, c.adeudo.NumeroFactura);  // order kept
            EXPECT_EQ(r.Admitidos[ia].Cuenta.BancoIBAN, QString::fromLatin1(c.prefijo));
            ++ia;
        }
    }
    // Neither list holds entries beyond those expected.
    EXPECT_EQ(ia, r.Admitidos.size());
    EXPECT_EQ(ie, r.Excluidos.size());
    // Debit 20 was 0,005 and comes back holding 0,01, the rounded amount.
    const auto veinte = std::find_if(r.Admitidos.begin(), r.Admitidos.end(),
                                     [](const Adeudo& a) { return a.NumeroFactura == 20; });
    ASSERT_NE(veinte, r.Admitidos.end());
    EXPECT_EQ(veinte->TotalFactura, Currency::fromCents(1));  // admitted as charged

    // The message is a header, a blank line and one line per excluded debit. It has 1 + n line
    // feeds because the header holds two and no feed follows the last line.
    const QString m = MensajeExcluidos(r.Excluidos);
    EXPECT_TRUE(m.startsWith("Las siguientes facturas no se incluyen en la remesa:\n\n"));
    EXPECT_TRUE(m.contains("Factura A 2 - Cliente C002 : importe inferior a 0,01"));
    EXPECT_TRUE(m.contains("Factura A 8 - Cliente C008 : sin cuenta bancaria"));
    EXPECT_TRUE(m.contains("Factura A 10 - Cliente C010 : cuenta bancaria incorrecta"));
    EXPECT_TRUE(m.contains("Factura A 13 - Cliente C013 : IBAN incorrecto"));
    EXPECT_TRUE(m.contains("Factura A 16 - Cliente C016 : sin nombre"));
    EXPECT_EQ(m.count(u'\n'), 1 + static_cast<int>(r.Excluidos.size()));
    // No excluded debits give no message at all.
    EXPECT_EQ(MensajeExcluidos({}), QString());
}

TEST(TextoRemesa, FoldsWhatTheCharacterSetCannotHold)
{
    // Characters Windows-1252 holds stay (ñ, ß, Œ, €); others fold to their base letter (Ł to L).
    EXPECT_EQ(TextoWindows1252(u"Łukasz Wałęsa"), "Lukasz Walesa");
    EXPECT_EQ(TextoWindows1252(u"Núñez ß Œuvre €"), u"Núñez ß Œuvre €");
    // The second argument uppercases after folding.
    EXPECT_EQ(TextoWindows1252(u"ñandú łódź", true), u"ÑANDÚ LÓDZ");
    // CR, LF and tab each become a blank, and characters with no base letter become one blank: an
    // emoji or Ω.
    EXPECT_EQ(TextoWindows1252(u"a\r\nb\tc"), "a  b c");
    EXPECT_EQ(TextoWindows1252(QString::fromUtf8("x\xF0\x9F\x98\x80y Ω Ș")), "x y   S");
    // TextoEpc keeps only unaccented letters, digits, blank and / - ? : ( ) . , ' +; anything else
    // becomes a blank, as & # < > º ª do here.
    EXPECT_EQ(TextoEpc(u"NÚÑEZ PEÑA, JOSÉ & Çà Ü ºª #1 <a> Ł"), "NUNEZ PENA, JOSE   Ca U     1  a  L");
    EXPECT_EQ(TextoEpc(u"a/b-c?d:e(f)g.h,i'j+k"), "a/b-c?d:e(f)g.h,i'j+k");
    // All five XML-special characters are escaped.
    EXPECT_EQ(EscaparXml(u"A & B <C> \"d\" 'e'"), "A &amp; B &lt;C&gt; &quot;d&quot; &apos;e&apos;");
    // Both at once, written after what the text already holds.
    for (const QString& t : {QStringLiteral("O'Brien & Hijos <x> \"Łódź\" ºª #1"),
                             QString::fromUtf8("a\xF0\x9F\x98\x80" "b\xED"), QString()}) {
        // Each case, including invalid UTF-8 and an empty text, must equal escaping the EPC text
        // and appending it after "<p>".
        QString escrito = QStringLiteral("<p>");
        AnadirTextoEpcXml(escrito, t);
        EXPECT_EQ(escrito, QStringLiteral("<p>") + EscaparXml(TextoEpc(t))) << t.toStdString();
    }
}

TEST(FicherosPlanos, TheClockIsReadForEachRecord)
{
    // A clock that moves on one second each time it is read.
    class Reloj : public Clock {
    public:
        // now() is const, so the read count is mutable: reads at 12:00:00, 12:00:01 and so on.
        QDateTime now() const override { return t_.addSecs(n_++); }
        QDateTime t_{QDate(2023, 3, 10), QTime(12, 0, 0)};
        mutable int n_ = 0;
    } reloj;
    const DatosRemesa r = RemesaValida();
    const FicheroRemesa f =
        EscribirSepa1914(r, {Factura(1, "1.00", kCuentaBuena), Factura(2, "2.00", kCuentaBuena)}, reloj);
    // Generado() must hold before the bytes are split and read at fixed columns.
    ASSERT_TRUE(f.Generado());
    const QList<QByteArray> lineas = f.Bytes.split('\n');
    // The header took the first read, 12:00:00. Each debit line then takes the next read and its
    // sequence number, so debit 1 shows 120001 with 00001 and debit 2 shows 120002 with 00002.
    EXPECT_EQ(lineas[0].mid(126, 19), "2023031012000000000");
    EXPECT_EQ(lineas[2].mid(10, 19), "2023031012000100001");
    EXPECT_EQ(lineas[3].mid(10, 19), "2023031012000200002");
    // n counts the debits written and T sums their amounts: 1,00 + 2,00.
    EXPECT_EQ(f.n, 2);
    EXPECT_EQ(f.T, Currency::fromUnits(3));
}

// Each debit is written rounded to cents once (halves away from zero) and the totals are the sum
// of what was written: 10,005 + 2,0095 + 0,0050 + 1,0005 are 10,01 + 2,01 + 0,01 + 1,00 = 13,03,
// not 13,02 cut from their sum.
TEST(FicherosPlanos, TheTotalsAreTheSumOfTheDebitsWritten)
{
    // A fixed clock makes the SEPA file's timestamps repeatable; the Norma 19 writer takes none.
    FixedClock reloj(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
    const std::vector<Adeudo> adeudos{Factura(1, "10.005", kCuentaBuena), Factura(2, "2.0095", kCuentaBuena),
                                      Factura(3, "0.0050", kCuentaBuena), Factura(4, "1.0005", kCuentaBuena)};
    const FicheroRemesa sepa = EscribirSepa1914(RemesaValida(), adeudos, reloj);
    const FicheroRemesa n19 = EscribirNorma19(RemesaValida(), adeudos);
    for (const FicheroRemesa* f : {&sepa, &n19})
        EXPECT_EQ(f->T, Currency::fromCents(1303));
    const QList<QByteArray> s = sepa.Bytes.split('\n');
    // Each debit line carries its rounded amount in cents at column 88, eleven digits in SEPA and
    // ten in Norma 19.
    EXPECT_EQ(s[2].mid(88, 11), "00000001001");
    EXPECT_EQ(s[3].mid(88, 11), "00000000201");
    EXPECT_EQ(s[4].mid(88, 11), "00000000001");
    EXPECT_EQ(s[5].mid(88, 11), "00000000100");
    EXPECT_EQ(s[8].mid(2, 17), "00000000000001303");
    const QList<QByteArray> n = n19.Bytes.split('\n');
    EXPECT_EQ(n[2].mid(88, 10), "0000001001");
    EXPECT_EQ(n[5].mid(88, 10), "0000000100");
    EXPECT_EQ(n[7].mid(88, 10), "0000001303");
}

TEST(FicherosPlanos, ASuffixOrAnAmountThatCannotBeWrittenRefusesTheFile)
{
    FixedClock reloj(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
    DatosRemesa r = RemesaValida();
    // "-5" fails SufijoCorrecto above, so both writers refuse before writing a byte.
    r.Sufijo = QStringLiteral("-5");
    for (const FicheroRemesa& f : {EscribirSepa1914(r, {Factura(1, "1.00", kCuentaBuena)}, reloj),
                                   EscribirNorma19(r, {Factura(1, "1.00", kCuentaBuena)})}) {
        EXPECT_FALSE(f.Generado());
        EXPECT_TRUE(f.Bytes.isEmpty());
        EXPECT_TRUE(f.Rechazo.contains("sufijo")) << f.Rechazo.toStdString();
    }
    r.Sufijo.clear();
    // The writers do not drop debits the way AdmitirAdeudos does: amounts out of range refuse the
    // whole file, listing those debits in input order.
    const FicheroRemesa f = EscribirNorma19(
        r, {Factura(1, "0.00", kCuentaBuena), Factura(2, "5.00", kCuentaBuena),
            Factura(3, "-1.00", kCuentaBuena)});
    EXPECT_FALSE(f.Generado());
    ASSERT_EQ(f.Rechazados.size(), 2u);
    EXPECT_EQ(f.Rechazados[0].NumeroFactura, 1);
    EXPECT_EQ(f.Rechazados[1].NumeroFactura, 3);
    EXPECT_TRUE(f.Rechazo.contains("(de 0,01 a 99.999.999,99)")) << f.Rechazo.toStdString();
}

// A charge date before the date of the mandates the files carry cannot be charged: the files
// are refused, whatever the format (a two-digit year "99" is read as 1999).
TEST(FicherosPlanos, AChargeDateBeforeTheMandatesRefusesTheFile)
{
    FixedClock reloj(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
    const struct {
        // The charge date of each row, and whether a file is expected.
        QDate cargo;
        bool escrito;
    } casos[] = {{QDate(1999, 3, 20), false}, {QDate(2009, 10, 30), false}, {QDate(), false},
                 {QDate(2009, 10, 31), true}, {QDate(2023, 3, 15), true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cargo.toString(Qt::ISODate).toStdString());
        DatosRemesa r = RemesaValida();
        r.FechaCargo = c.cargo;
        for (const FicheroRemesa& f : {EscribirSepa1914(r, {Factura(1, "1.00", kCuentaBuena)}, reloj),
                                       EscribirNorma19(r, {Factura(1, "1.00", kCuentaBuena)})}) {
            EXPECT_EQ(f.Generado(), c.escrito) << f.Rechazo.toStdString();
            EXPECT_EQ(f.Bytes.isEmpty(), !c.escrito);
            if (!c.escrito) {
                EXPECT_TRUE(f.Rechazo.startsWith(QStringLiteral("No se ha generado el fichero. La fecha de cargo")))
                    << f.Rechazo.toStdString();
            }
        }
    }
    // The message writes both dates as dd-MM-yyyy.
    EXPECT_EQ(RechazoFechaCargo(QDate(1999, 3, 20)),
              QStringLiteral("No se ha generado el fichero. La fecha de cargo 20-03-1999 es anterior a la fecha "
                             "de firma de los mandatos (31-10-2009): revísela."));
}

// The creditor side of every file: the firm's bank account checked as a debtor's (its IBAN prefix
// computed when missing; a Spanish account), then the firm's NIF, its name (one the files can
// write), then the suffix; the first wrong field is named.
TEST(Acreedor, TheFirstWrongFieldIsNamed)
{
    // A captureless lambda converts to the function pointer that applies one change to the valid
    // remittance.
    struct Caso {
        void (*cambio)(DatosRemesa&);
        const char* rechazo;  // "" = correct
    } casos[] = {
        {[](DatosRemesa&) {}, ""},
        {[](DatosRemesa& r) { r.Banco.Cuenta = Cuenta("", "", " ", "", ""); },
         "El banco 3 de la asesoría no tiene número de cuenta corriente: infórmelo en la ventana Bancos."},
        {[](DatosRemesa& r) { r.Banco.Cuenta = Cuenta("ES80", "0", "0", "00", "0"); },
         "El banco 3 de la asesoría no tiene número de cuenta corriente"},
        {[](DatosRemesa& r) { r.Banco.Cuenta.BancoOficina.clear(); },
         "El número de cuenta corriente del banco 3 de la asesoría no es correcto: revise la entidad, la oficina, "
         "el DC y el número de cuenta en la ventana Bancos."},
        {[](DatosRemesa& r) { r.Banco.Cuenta.BancoDC = QStringLiteral("53"); },
         "Los dígitos de control (DC) de la cuenta del banco 3 de la asesoría no son correctos"},
        {[](DatosRemesa& r) { r.Banco.Cuenta.BancoIBAN = QStringLiteral("es81"); },
         "El IBAN ES81 de la cuenta del banco 3 de la asesoría no es correcto: revíselo en la ventana Bancos."},
        {[](DatosRemesa& r) { r.Asesoria.Nif = QStringLiteral("  "); },
         "El NIF de la asesoría no está informado: infórmelo en los Datos de la Asesoría."},
        {[](DatosRemesa& r) { r.Asesoria.Nif = QStringLiteral("b12345674"); },
         "El NIF de la asesoría b12345674 no es correcto"},
        {[](DatosRemesa& r) { r.Asesoria.Nif = QStringLiteral("0"); }, "El NIF de la asesoría 0 no es correcto"},
        {[](DatosRemesa& r) { r.Banco.Cuenta = Extranjera(r.Banco.Cuenta, "FR"); }, "El IBAN FR"},
        {[](DatosRemesa& r) { r.Asesoria.Nombre = QStringLiteral(" "); },
         "El nombre de la asesoría no está informado: infórmelo en los Datos de la Asesoría."},
        {[](DatosRemesa& r) { r.Asesoria.Nombre = QStringLiteral("Иванов и партнёры"); },
         "El nombre de la asesoría no tiene letras del alfabeto latino ni cifras"},
        {[](DatosRemesa& r) { r.Sufijo = QStringLiteral("5-"); }, "El sufijo del NIF debe estar en blanco"},
        // The account is named before the NIF.
        {[](DatosRemesa& r) {
             r.Asesoria.Nif.clear();
             r.Banco.Cuenta.BancoCuenta.clear();
         },
         "El número de cuenta corriente del banco 3"},
    };
    // Each row starts from a fresh valid remittance so only its own change is tested.
    for (const Caso& c : casos) {
        DatosRemesa r = RemesaValida();
        c.cambio(r);
        SCOPED_TRACE(c.rechazo);
        const Acreedor a = ComprobarAcreedor(r);
        // An empty expected text marks the row that must pass.
        if (*c.rechazo == 0) {
            EXPECT_TRUE(a.Correcto()) << a.Rechazo.toStdString();
            continue;
        }
        // Every refusal starts with the same sentence, followed by the row's text.
        EXPECT_TRUE(a.Rechazo.startsWith(QStringLiteral("No se ha generado el fichero. ")
                                         + QString::fromUtf8(c.rechazo)))
            << a.Rechazo.toStdString();
        // Neither flat file is written.
        FixedClock reloj(QDateTime(QDate(2023, 3, 10), QTime(12, 0)));
        // Both writers must return the very text ComprobarAcreedor gives, with no bytes.
        for (const FicheroRemesa& f : {EscribirSepa1914(r, {Factura(1, "1.00", kCuentaBuena)}, reloj),
                                       EscribirNorma19(r, {Factura(1, "1.00", kCuentaBuena)})}) {
            EXPECT_TRUE(f.Bytes.isEmpty());
            EXPECT_EQ(f.Rechazo, a.Rechazo);
        }
    }

    // What the check corrects rather than refuses: a blank prefix computed, the NIF trimmed and
    // padded, the suffix padded.
    DatosRemesa r = RemesaValida();
    r.Banco.Cuenta.BancoIBAN = QStringLiteral(" ");
    r.Asesoria.Nif = QStringLiteral(" 1234567 ");
    r.Sufijo = QStringLiteral("AB");
    const Acreedor a = ComprobarAcreedor(r);
    ASSERT_TRUE(a.Correcto());
    EXPECT_EQ(a.Cuenta.BancoIBAN, "ES80");
    EXPECT_EQ(a.Nif9, "001234567");
    EXPECT_EQ(a.Sufijo, "0AB");
    // The identifier is built from the corrected NIF and suffix, not from the texts as typed.
    EXPECT_EQ(a.Identificador, IdentificadorAcreedor(QStringLiteral("001234567"), QStringLiteral("0AB")));
}
