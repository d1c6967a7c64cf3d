#pragma once
// The check-digit arithmetic behind the account and IBAN routines, free of any window or state,
// so that the account checks and the remittance files compute with the same code.

#include <QString>
#include <QStringView>

namespace DigitosControl {

// ISO 7064 mod 97-10: the remainder of a text of ASCII digits divided by 97, taken seven digits
// at a time so that no step exceeds nine digits. An empty text gives 0.
int RestoModulo97(QStringView digitos);

// Letters (either case) as two digits, A = 10 to Z = 35; digits stay; anything else is left out.
QString LetrasADigitos(QStringView texto);

// The IBAN check digits of a country and a basic account number: the two letters upper-cased
// followed by 98 minus the remainder of the account, the country's digits and "00" ("ES91"); ""
// when the country is not two ASCII letters or the account, without its blanks, is shorter than
// 20 characters or not all digits.
QString PrefijoIBAN(const QString& pais, const QString& cuenta);

// True when the whole IBAN (country, check digits, then the account, no blanks) passes the
// mod-97 check: letters and digits only, at least five characters.
bool IBANCorrecto(QStringView iban);

// The two control digits of a Spanish account from the eight digits of entity and office and the
// ten of the account number (both exactly that long and all digits).
QString DigitosCCC(QStringView entidadOficina, QStringView cuenta);

// True when the twenty digits carry the right control digits at positions 9-10.
bool CCCCorrecta(QStringView veinteDigitos);

}  // namespace DigitosControl
