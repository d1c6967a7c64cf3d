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

// The refusal of a remittance whose suffix is not one that Sufijo accepts, with a debit below 0.01
// or reaching `limiteAdeudo`, or with a total reaching `limiteTotal` (the first amounts the format
// cannot hold); nullopt when the file can be written. The debits' sum goes to `total`.
std::optional<FicheroRemesa> ComprobarRemesa(const DatosRemesa& remesa,
                                             const std::vector<Adeudo>& adeudos,
                                             Currency limiteAdeudo, Currency limiteTotal,
                                             Currency& total);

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

// Helpers of the flat layouts.
QString Importe(Currency importe, int enteros);  // D(enteros, 2)
QString Contador(qint64 numero, int digitos);    // N(digitos)
QString HoraMinutoSegundo(const QDateTime& momento);

}  // namespace Remesa
