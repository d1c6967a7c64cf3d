#pragma once
// The older Spanish direct-debit file (Norma 19): records of 162 characters and CR LF in
// Windows-1252 with 20-digit domestic accounts: 5180 presenter, 5380 ordering party, one 5680 for
// each debit, 5880 ordering party total, 5980 file total.

#include "collections/remesa_fichero.h"

namespace Remesa {

// The file for the remittance and its admitted debits, in the order given. Refused, with nothing
// written, when the suffix is wrong, a debit is below 0.01, or a debit or the total reaches
// 100,000,000.
FicheroRemesa EscribirNorma19(const DatosRemesa& remesa, const std::vector<Adeudo>& adeudos);

}  // namespace Remesa
