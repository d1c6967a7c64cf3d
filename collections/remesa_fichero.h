#pragma once
// What the three remittance writers share: their result, the checks that make them refuse a whole
// remittance, and the fixed-width record of the two flat files.

#include "collections/remesa_valores.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class QDateTime;

namespace Remesa {

// A written remittance file, or the reason why none was written.
struct FicheroRemesa {
    QByteArray Bytes;               // the whole file; empty when refused
    int n = 0;                      // debits written
    Currency T;                     // their sum
    QString Rechazo;                // the message of a refusal; "" when the file was written
    std::vector<Adeudo> Rechazados; // the invoices the refusal names
    bool Generado() const { return Rechazo.isEmpty(); }
};

// The creditor side as the files write it: the firm's tax number as nine characters, the suffix,
// the creditor identifier and the account of the firm's bank with its IBAN prefix (computed when
// none is stored). `Rechazo` names the first field that keeps the file from being written, as the
// user must mend it: the bank's account (missing, malformed, wrong control digits, wrong or foreign
// IBAN), the firm's NIF (missing, or not only capital letters and digits, or all zeros), the firm's
// name (missing, or one the files would write blank: TieneNombre) or the suffix.
struct Acreedor {
    QString Nif9;
    QString Sufijo;
    QString Identificador;
    CuentaBancaria Cuenta;
    QString Rechazo;
    bool Correcto() const { return Rechazo.isEmpty(); }
};
Acreedor ComprobarAcreedor(const DatosRemesa& remesa);

// The refusal of a remittance whose creditor side is wrong (ComprobarAcreedor), whose charge date
// cannot be charged (RechazoFechaCargo), with a debit
// (ImporteAdeudo) below 0.01 or reaching `limiteAdeudo`, or with a total reaching `limiteTotal` (the first amounts the
// format cannot hold); nullopt when the file can be written. The creditor side goes to `acreedor`,
// the debits' sum to `total`.
std::optional<FicheroRemesa> ComprobarRemesa(const DatosRemesa& remesa,
                                             const std::vector<Adeudo>& adeudos,
                                             Currency limiteAdeudo, Currency limiteTotal,
                                             Acreedor& acreedor, Currency& total);

// The date of signature of the mandates, which the SEPA files carry for every debit.
inline const QDate kFechaMandatos{2009, 10, 31};
// The refusal of a charge date before that date (a debit cannot fall before its mandate) or of
// no date at all, for a file or (`fichero` false) a listing that stamps it as the payment date;
// "" when the date can be charged.
QString RechazoFechaCargo(const QDate& fechaCargo, bool fichero = true);

// One record of a flat file: a line of blanks of a fixed length into which fields are written.
class RegistroAnchoFijo {
public:
    explicit RegistroAnchoFijo(int longitud) : texto_(longitud, u' ') {}
    // The text from position `desde` (1-based), cut to `ancho`; the rest of the field stays blank.
    // The text is one that the Windows-1252 code page holds (TextoWindows1252).
    void Poner(int desde, int ancho, const QString& texto);
    // The record in Windows-1252 followed by CR LF.
    QByteArray Bytes() const;

private:
    QString texto_;
};

// The amount a debit charges: its TotalFactura rounded to cents once, halves away from zero, as
// the program rounds money. Every file writes it and sums it, so the control totals are the sum
// of the debits written.
Currency ImporteAdeudo(const Adeudo& adeudo);

// Helpers of the flat layouts.
QString Importe(Currency importe, int enteros);  // D(enteros, 2)
QString Contador(qint64 numero, int digitos);    // N(digitos)
QString HoraMinutoSegundo(const QDateTime& momento);

}  // namespace Remesa
