#pragma once
// The values every remittance file is built from: the firm's tax number and SEPA creditor
// identifier, the account texts of a bank row or an invoice, the scheme version, the fixed-width
// layouts of amounts and counts, and the admission of the debits before any file is written.
//
// Everything here is a plain function of values read from the rows and the window; nothing reads
// a database or shows a window.

#include "platform/core/currency.h"
#include "platform/db/db_value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace RutinasImp {

// A value in one of the fixed-width layouts:
//   "D"  an amount as i integer digits and d decimals, no separator; extra decimals are cut;
//        a negative value carries "N" in its first position;
//   "N"  a whole number as i digits (a fraction is cut), "N" first when negative; with the mask
//        "0.00" it is "D" with i = 10 and d = 2;
//   "A"  text of codes 32-127 with Spanish accents folded, upper-cased, padded or cut to i;
//   "%"  the last five characters of the value as "00.00" (decimal comma);
//   "P"  the value as "00.00": for i = 3 its second and last two characters, else its first two
//        and last two;
//   "P1" the value with i integer and d decimal zeros, without its separator;
//   "T"  the text without - blank . * ( ) /, or "0" when the rest is not a number;
//   any other type: the text lower-cased.
// A value that is Null or blank gives i + d blanks for every type. A value that is not a number
// gives blanks for "D", "N" and "%", zeros for "P" and "P1".
// Throws std::overflow_error when the integer part of a "D" or "N" value does not fit in its
// digits (i, or i - 1 for a negative value): an overflowed field is never written.
QString FormatearAnchoFijo(const DbValue& valor, const QString& tipo, int i, int d,
                           const QString& mascara);

// "ES" and the two ISO 7064 mod 97-10 check digits of a SEPA creditor identifier for the text
// (the tax number): letters count A = 10 to Z = 35; characters that are neither letters nor
// digits are left out.
QString CalcularDigitosIBAN(const QString& texto);

}  // namespace RutinasImp

namespace Remesa {

// The account fields of a Bancos or Cabeceras row as stored (a Null field read as "").
struct CuentaBancaria {
    QString BancoIBAN;
    QString BancoEntidad;
    QString BancoOficina;
    QString BancoDC;
    QString BancoCuenta;
};

// What the files take from the firm's Asesoria row.
struct DatosAsesoria {
    QString Nif;
    QString Nombre;
};

// The firm's bank that collects the remittance (the Bancos row of the window's code).
struct DatosBanco {
    int CodigoBanco = 0;
    CuentaBancaria Cuenta;
};

// One debit: a selected invoice (Cabeceras or CabecerasTMP row).
struct Adeudo {
    QString CanalFactura;
    qint64 NumeroFactura = 0;
    QString Codigo;
    QString NombreEnvio;
    Currency TotalFactura;
    CuentaBancaria Cuenta;
};

// The remittance as the window gives it.
struct DatosRemesa {
    DatosAsesoria Asesoria;
    DatosBanco Banco;
    QDate FechaPresentacion;
    QDate FechaCargo;
    QString Texto1;
    QString TipoAdeudo;  // the stored value of the list: "19143-Estándar 19143" or "19154-COR1 19154"
    QString Sufijo;      // the window's text, as typed
};

// The firm's tax number as nine characters: zero-padded on the left, or its last nine.
QString Nif9(const QString& nif);

// The suffix of the creditor identifier: blank gives "000"; one to three characters of 0-9 and
// A-Z are padded with "0" on the left ("5" → "005", "AB" → "0AB"); anything else (a sign, a
// lower-case letter, a fourth character) gives nullopt.
std::optional<QString> Sufijo(const QString& texto);
bool SufijoCorrecto(const QString& texto);

// The SEPA creditor identifier: CalcularDigitosIBAN(Nif9) + suffix + Nif9 (16 characters). The
// suffix is one that Sufijo accepted.
QString IdentificadorAcreedor(const QString& nif9, const QString& sufijo);

// The 24 characters of an account: the IBAN prefix cut or blank-padded to four, then entity,
// office, control digits and account number, each zero-padded on the left to 4, 4, 2 and 10
// (their last digits kept when longer).
QString CuentaIBAN(const CuentaBancaria& cuenta);
// The same written at the end of `destino`.
void AnadirCuentaIBAN(QString& destino, const CuentaBancaria& cuenta);
// The same without the prefix: the 20 digits of the Spanish account.
QString CuentaCCC(const CuentaBancaria& cuenta);

// A stored code part (entity, office...) without its outer blanks, zero-padded on the left to
// `ancho`, or its last `ancho` characters when longer.
QString CerosIzquierda(const QString& parte, int ancho);

// The first five characters of the stored TipoAdeudo value ("19143" or "19154").
QString VersionCuaderno(const QString& tipoAdeudo);

// ---- Admission of the debits ---------------------------------------------------------------

enum class MotivoExclusion {
    ImporteInferior,   // TotalFactura below 0.01 once rounded to cents
    SinCuenta,         // no account fields at all
    CuentaIncorrecta,  // account fields that are not digits, or wrong control digits
    IBANIncorrecto,    // the IBAN (stored prefix, or the one computed) is not Spanish or fails the mod-97 check
    SinNombre,         // the debtor's name (NombreEnvio) written without a letter or digit
};

// A name the files can write: one with a letter or a digit left once it is written in the SEPA
// character set (the narrowest of the three files), so that no file names a debtor or the firm
// with blanks (a name in Cyrillic or Chinese letters only, or only signs, has none).
bool TieneNombre(const QString& nombre);

// Why an account cannot be charged or credited, or nullopt when it can: every part present and all
// digits, the control digits right, and the IBAN prefix (the stored one upper-cased, or the one
// computed when none is stored, which is then put into the account) Spanish, as the account fields
// are, and passing the mod-97 check.
std::optional<MotivoExclusion> ComprobarCuenta(CuentaBancaria& cuenta);

struct AdeudoExcluido {
    Adeudo Factura;
    MotivoExclusion Motivo;
};

struct Admision {
    std::vector<Adeudo> Admitidos;  // in the order given, with their IBAN prefix filled in
    std::vector<AdeudoExcluido> Excluidos;
};

// What a run collects: the debits of a remittance (its file, and the summary and receipts of its
// window), or the receipts of the receipts window.
enum class Cobro { Remesa, Recibo };

// The one rule of what is charged: why an invoice is left out, or nullopt when it is charged. A
// debit is charged when it is of at least 0.01 to a debtor with a name the files can write
// (TieneNombre) and a valid Spanish account whose IBAN passes the mod-97 check; a receipt when it
// is of at least 0.01 (a receipt is not a debit: it needs neither an account nor a name). The
// amount is first rounded to cents (halves away from zero): a charged invoice keeps that amount,
// the one the files charge, and a debit its IBAN prefix: a missing one is computed from the
// account; a stored one is kept (upper-cased) and checked.
std::optional<MotivoExclusion> MotivoExclusionDe(Adeudo& adeudo, Cobro cobro = Cobro::Remesa);

// Which debits may go into a file (MotivoExclusionDe), in the order given.
Admision AdmitirAdeudos(const std::vector<Adeudo>& adeudos);

// "importe inferior a 0,01", ...
QString TextoMotivo(MotivoExclusion motivo);
// The one message that names the debits left out, under its heading, one line each; "" when none
// was.
inline const QString kNoSeIncluyen = QStringLiteral("Las siguientes facturas no se incluyen en la remesa:");
QString MensajeExcluidos(const std::vector<AdeudoExcluido>& excluidos, const QString& cabecera = kNoSeIncluyen);

// "A 12", the invoice as the messages name it.
QString NombreFactura(const Adeudo& adeudo);

}  // namespace Remesa
