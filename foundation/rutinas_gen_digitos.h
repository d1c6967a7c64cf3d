#pragma once
// Control characters of Spanish tax numbers and bank accounts.

#include <QString>
#include <QValidator>

class AppState;

namespace RutinasGen {

// A tax number in the one form it is stored in: upper-cased, without blanks, dashes or dots
// ("b-12.345.678" → "B12345678").
QString NormalizarNif(const QString& nif);

// Keeps a tax-number box in that form on every change (typing, pasting), so that a dash or a blank
// typed takes none of the nine characters the box holds.
class ValidadorNif : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicion) const override;
};

// Completes or checks the letter of a DNI. `t` is upper-cased and trimmed in place and, when
// its first eight characters are digits, becomes those eight digits and the letter (a wrong
// ninth character is asked about). Returns `t`.
QString LetraDni(AppState& app, QString& t);

// The two control digits of a 20-digit account. Entity, office and account are trimmed in
// place; with any of them empty or not all digits `dc` comes back unchanged. A blank `dc` takes
// the computed digits; a different one is asked about (`preguntar`) or gives "**".
QString ValidarDCBanco(AppState& app, QString& entidad, QString& oficina, const QString& dc,
                       QString& cuenta, bool preguntar);

}  // namespace RutinasGen
