#pragma once
// The SEPA direct-debit file in the fixed-width layout of the Spanish banks (19.14): records of
// 600 characters and CR LF in Windows-1252: 01 presenter, 02 creditor for the charge date, one 03
// for each debit, 04 creditor total for the date, 05 creditor total, 99 file total.

#include "collections/remesa_fichero.h"

class Clock;

namespace Remesa {

// The file for the remittance and its admitted debits, in the order given. The clock gives the
// time of each record that carries one. Refused, with nothing written, when the suffix is wrong, a
// debit is below 0.01 or reaches 1,000,000,000, or the total reaches 10^15.
FicheroRemesa EscribirSepa1914(const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos,
                               const Clock& reloj);

}  // namespace Remesa
