#pragma once
// IBAN check digits.

#include <QString>

class AppState;

namespace RutinasProt {

// The IBAN prefix of an account: the country code in upper case and the two ISO 13616 check
// digits ("ES91"); "" when the country is not two letters or the account, without its blanks,
// is shorter than 20 characters or not all digits.
QString ValidarIBAN(AppState& app, const QString& pais, const QString& cuenta);

// The country code's letters as numbers (A = 10 … Z = 35) followed by "00" ("ES" → "142800");
// "" when the text is not exactly two letters.
QString CodigoPaisIBAN(const QString& texto);

}  // namespace RutinasProt
