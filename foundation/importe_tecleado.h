#pragma once
// The one rule for an amount typed or pasted into a field, a grid's cell or a one-record box alike:
// the number a text stands for, and what each key does to the field's text. "," and "." are both
// the decimal comma (the keypad's decimal key gives "."); a thousands mark is told from a decimal
// comma only by the separator that follows its group of three digits, and is then dropped. A text
// that is not one number is refused whole, never cut down to the digits it holds, and a minus sign
// is kept where the field takes negatives and refused where it does not.

#include "platform/core/currency.h"

#include <QChar>
#include <QString>
#include <optional>

namespace ImporteTecleado {

// Why a key or a pasted text is refused.
enum class Rechazo {
    Ninguno,      // a key an amount never takes: swallowed without a word, as typing filters do
    NoEsImporte,  // a pasted text that is not a number
    Negativo,     // a minus sign in a field without negatives
    NoCabe,       // a pasted number longer than the field holds
};

struct Reglas {
    bool negativos = true;  // the field takes a minus sign
    int decimales = 0;      // zeros after "0," when a separator is typed into an empty field
    int limite = 0;         // characters the field holds; 0 none
};

// A number as typed or pasted: blanks and a "€" at either end aside, an optional leading "-", then
// digits with at most one decimal separator ("12,5", "12.5", ",5", "12,"). With several
// separators the last one is the decimal one when it differs from the others, and every earlier
// one is a thousands mark after a group of one to three digits and before a group of exactly three
// ("1.000,50", "1,000.50"); separators all alike are all thousands marks ("1.000.000"). An empty
// text, or a lone sign or comma, is 0; more than four decimals are rounded halves to even.
struct Lectura {
    std::optional<Currency> importe;  // nullopt when refused
    Rechazo rechazo = Rechazo::Ninguno;
};
Lectura Leer(const QString& texto, bool negativos);

// The text of a field, its caret and its selection (start -1 or length 0: none).
struct Campo {
    QString texto;
    int cursor = 0;
    int inicioSeleccion = -1;
    int largoSeleccion = 0;
};

// What a key or a paste does to the field.
struct Resultado {
    enum class Accion { Insertar, Cambiar, Rechazar };
    Accion accion = Accion::Rechazar;
    QChar caracter;  // Insertar: the character the field inserts at the caret, over the selection
    Campo campo;     // Cambiar: the field's new text, caret and selection
    Rechazo rechazo = Rechazo::Ninguno;  // Rechazar: why
};

// A key typed into the field (Backspace 8, Esc 27 and Enter 13 are inserted: the field's own
// routines deal with them):
// - a digit goes in;
// - "," or "." over a text without a comma puts a comma at the caret, or "0," and the field's
//   decimal zeros, selected, into an empty text (after a lone "-" too); with a comma already there,
//   a caret before it jumps just after it; a caret at the end after exactly three decimals makes
//   the comma a thousands mark, dropped, and the key the decimal comma ("1,000" → "1000,"); else
//   the key is refused, so that digits never land among the decimals typed before;
// - "-" toggles the sign; over a selected whole text (an empty one too) it makes the number
//   negative and selects its digits, so that "-" then "5" over a selected "0,00" or "-3,00" gives
//   "-5" and "-" then Enter over a selected "12,50" gives "-12,50";
// - any other key is refused.
// The selection counts as typed over: a key acts on the text without it.
Resultado Teclear(const Campo& campo, QChar tecla, const Reglas& reglas);

// A text pasted over the selection (or at the caret): the field's text that results is read by
// Leer and, when it is a number that fits, becomes that number's plain text ("1.234,5 €" →
// "1234,5"), caret at its end. Otherwise it is refused and the field left as it was.
Resultado Pegar(const Campo& campo, const QString& pegado, const Reglas& reglas);

// The message of a refusal, naming the field by its caption (`nombre`; "" for "este campo") and
// quoting what was pasted. "" for Ninguno.
QString Mensaje(Rechazo rechazo, const QString& nombre, const QString& texto);

}  // namespace ImporteTecleado
