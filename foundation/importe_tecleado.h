#pragma once
// The one rule for an amount typed or pasted into a field, a grid's cell or a one-record box alike:
// the number a text stands for (Leer), and what each key does to the field's text. A key puts its
// character into the text as a paste would, so that a text typed key by key is read exactly as the
// same text pasted; the keys only keep out what could never become a number. The reading is the
// Spanish one: "," is the decimal comma and "." the thousands point ("1.000" is a thousand), but a
// point that cannot be a thousands point is the decimal one ("12.5", "12.50"). A point before
// exactly three digits in a field that takes three decimals or more could be either ("45.335"):
// such a text is refused naming both readings. The keypad's decimal key gives the decimal comma.
// A text that is not one number is refused whole, never cut down to the digits it holds; a minus
// sign is kept where the field takes negatives and refused where it does not.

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
    NoCabe,       // a number longer than the field holds, or past the amounts' range
    Ambiguo,      // "45.335" where three decimals are taken: a thousand times more, or not
};

struct Reglas {
    bool negativos = true;  // the field takes a minus sign
    int decimales = 0;      // the field's decimals: zeros after "0," when a separator is typed
                            // into an empty field; three or more make "45.335" ambiguous
    int limite = 0;         // characters the field holds; 0 none
};

// A number as typed or pasted: blanks and a "€" at either end aside, leading "-" signs (each one
// turns the sign over, as the key does: "--5" is 5; blanks may follow a sign), then digits with
// separators:
// - one ",": the decimal comma ("12,5", ",5", "12,", "1,000" is 1);
// - one ".": a thousands point when it follows one to three digits that do not start with 0 and
//   is followed by exactly three ("1.000", "12.500"; ambiguous where the field takes three
//   decimals or more); otherwise the decimal one ("12.5", "12.50", "0.500", "1234.567");
// - several: the last one is the decimal one when it differs from the others, and every earlier
//   one is a thousands mark after a group of one to three digits that do not start with 0 and
//   before a group of exactly three ("1.000,50", "1,234.56"; "0,001.000" is no number); points
//   all alike are all thousands points ("1.000.000"); commas all alike are refused (a comma is
//   never a thousands mark by itself).
// An empty text, or a lone sign or separator, is 0; more than four decimals are rounded halves to
// even; a number past the amounts' range does not fit.
struct Lectura {
    std::optional<Currency> importe;  // nullopt when refused
    Rechazo rechazo = Rechazo::Ninguno;
};
Lectura Leer(const QString& texto, bool negativos, int decimales = 2);

// The text of a field, its caret and its selection (start -1 or length 0: none).
struct Campo {
    QString texto;
    int cursor = 0;
    int inicioSeleccion = -1;
    int largoSeleccion = 0;
    bool delUsuario = false;  // typed or pasted since the box took the focus: a zero in it is the
                              // user's own, not the box's
};

// What a key or a paste does to the field.
struct Resultado {
    enum class Accion { Insertar, Cambiar, Rechazar };
    Accion accion = Accion::Rechazar;
    QChar caracter;  // Insertar: the character the field inserts at the caret, over the selection
    Campo campo;     // Cambiar: the field's new text, caret and selection
    Rechazo rechazo = Rechazo::Ninguno;  // Rechazar: why
    bool delUsuario = false;  // Insertar, Cambiar: the field's text is then the user's own
};

// A key typed into the field (Backspace 8, Esc 27 and Enter 13 are inserted: the field's own
// routines deal with them). The keypad's decimal key comes as ",".
// - a digit, "," or "." goes in as it is when the text stays the start of a number that Leer
//   reads ("1.000", "12.5", "1.000,50", "1,234.56"); a digit that takes the number past the
//   amounts' range is refused as not fitting; any other such key is refused;
// - "," or "." into an empty text (or after a lone "-") gives "0," and the field's decimal zeros,
//   selected; "," with a comma already there and the caret before it jumps just after it;
// - a digit or separator typed at the end of a text that is only the box's zero ("0", or "0," and
//   the box's decimals, a sign kept, given to the box and not typed by the user) acts as typed
//   over that zero: "0,00" then "1.000" is a thousand, as the same text pasted there; a zero the
//   user typed stays ("0,00" typed, then "5", is 0,005);
// - "-" toggles the sign; over a selected whole text (an empty one too) it makes the number
//   negative and selects its digits, so that "-" then "5" over a selected "0,00" or "-3,00" gives
//   "-5" and "-" then Enter over a selected "12,50" gives "-12,50";
// - any other key is refused.
// The selection counts as typed over: a key acts on the text without it. Every key that goes in
// but the sign makes the text the user's.
Resultado Teclear(const Campo& campo, QChar tecla, const Reglas& reglas);

// A text pasted over the selection (or at the caret): the field's text that results is read by
// Leer and, when it is a number that fits, becomes that number's plain text ("1.234,5 €" →
// "1234,5"), caret at its end, the user's. Otherwise it is refused and the field left as it was. A
// box that holds only its own zero (as Teclear says) takes the paste over that zero wherever the
// caret is: a paste is never joined to it.
Resultado Pegar(const Campo& campo, const QString& pegado, const Reglas& reglas);

// What a field's text gives its record or cell once the user is done with it: the number's plain
// text ("1.000" → "1000", "12.5" → "12,5"; a blank text stays ""), or the refusal.
struct Final {
    std::optional<QString> texto;  // nullopt when refused
    Rechazo rechazo = Rechazo::Ninguno;
};
Final Terminar(const QString& texto, const Reglas& reglas);

// The message of a refusal, naming the field by its caption (`nombre`; "" for "este campo") and
// quoting what was typed or pasted. "" for Ninguno.
QString Mensaje(Rechazo rechazo, const QString& nombre, const QString& texto);

}  // namespace ImporteTecleado
