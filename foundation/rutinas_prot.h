#pragma once
// IBAN check digits and the parts of a Spanish account.

#include <QString>
#include <optional>

class AppState;
class Recordset;

namespace RutinasProt {

// The IBAN prefix of an account: the country code in upper case and the two ISO 13616 check
// digits ("ES91"); "" when the country is not two letters or the account, without its blanks,
// is shorter than 20 characters or not all digits.
QString ValidarIBAN(AppState& app, const QString& pais, const QString& cuenta);

// The country code's letters as numbers (A = 10 … Z = 35) followed by "00" ("ES" → "142800");
// "" when the text is not exactly two letters.
QString CodigoPaisIBAN(const QString& texto);

// The IBAN prefix an account of 20 digits keeps, given the prefix it holds now (`actual`): the one
// computed from its digits. Over control digits that are wrong (kept so by the user) none is
// computed, for it would pass every later check and hide the error: a whole prefix the account holds
// (the bank's own, typed by the user) stays, unless it is the one computed over those digits; else
// none, and SinIBAN says that the user is to be told (AvisoSinIBAN).
struct PrefijoCuenta {
    QString Iban;
    bool SinIBAN = false;
};
PrefijoCuenta PrefijoDeCuenta(AppState& app, const QString& veinte, const QString& actual);
// "El dígito de control de la cuenta bancaria 99 no es correcto: de una cuenta con los dígitos
// erróneos no se puede calcular el IBAN. …"
QString AvisoSinIBAN(const QString& digitos);

// The BancoIBAN of an account given in its four parts (each trimmed) and the prefix it holds now:
// PrefijoDeCuenta, or " " when there is none.
QString IBANDeCuenta(AppState& app, const QString& entidad, const QString& oficina, const QString& dc,
                     const QString& cuenta, const QString& actual);

// The parts of a Spanish account that the control digits are computed from.
enum class ParteCuenta { Entidad, Oficina, Numero };
// The first of entity, office and account number that is not whole (4, 4 and 10 digits, each
// trimmed); nullopt when all three are. Nothing is padded: a short part is not a part of a real
// account, and its control digits would be made up.
std::optional<ParteCuenta> ParteIncompleta(const QString& entidad, const QString& oficina, const QString& cuenta);
// "La entidad de la cuenta ha de tener 4 dígitos." and the like.
QString TextoParteIncompleta(ParteCuenta parte);
// The same after "=> ": the line a save check lists.
QString LineaParteIncompleta(ParteCuenta parte);

// Fills BancoIBAN of every record of the recordset from its account fields (BancoEntidad,
// BancoOficina, BancoDC, BancoCuenta) and the prefix it holds, as IBANDeCuenta does, and leaves the
// recordset on its first record. Failures go to the central handler; its Retry repeats the step.
void CalcularIBAN(AppState& app, Recordset& registros);

}  // namespace RutinasProt
