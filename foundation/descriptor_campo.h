#pragma once
// Field descriptors: the one-line text that says what an entry box holds (text, memo, integer,
// amount, date or a choice from a value list), how much may be typed into it, how its value is
// shown, re-formatted and written back, and which value list drops down under it.
//
// A descriptor is a type part of exactly five characters followed by a list part:
//   type part  letter, two digits of length, two digits of decimals ("D1102", "A15  ", "F05  ");
//              for a list "L": stored type (A or N), comparison length, two blanks ("LA2  ");
//   list part  "@" (no list), or four digits of list width in twips ("****" = the box's width
//              plus 15 twips), two digits of visible rows, then the value list: display text and
//              stored value alternating, joined by "|" ("****02No|No|Sí|Sí").
// On an entry box the whole descriptor is the box's "Tag" property, "DataField" names the record
// field and "HelpContextID" the field's help number (foundation/ui/descriptor_campo.h).

#include "platform/db/db_value.h"

#include <QChar>
#include <QString>
#include <optional>

class AppState;

struct DescriptorCampo {
    QChar Tipo;                    // A M N n D S F L; any other letter: the routines leave the box
    int Longitud = 0;              // characters 2-3
    int Decimales = 0;             // characters 4-5 of D and S
    QChar TipoValor;               // L: type of the stored value, A text or N number
    int LongitudComparacion = 0;   // L: leading characters that identify a stored value
    QString ParteLista;            // from the 6th character
    int AnchoLista = 0;            // twips; -1 for "****" (the box's width plus 15 twips)
    int FilasLista = 0;

    static DescriptorCampo Leer(const QString& tag);

    bool TieneLista() const { return !ParteLista.isEmpty() && ParteLista != QLatin1String("@"); }
    // The value list itself: the list part from its 7th character.
    QString Lista() const { return ParteLista.mid(6); }
    // How many characters may be typed: 0 no limit (M, L), -1 as the window drew it (unknown
    // letters), else the length (plus decimals and the comma for D and S).
    int LongitudMaxima() const;
};

// What the record receives from a box (the value `TextoACampo` writes): a value to write, nothing
// to write (an unknown type letter, or a list of an unknown stored type), or a number or date box
// whose text does not read as one (the saving routine reports it instead of writing).
struct ValorRegistro {
    enum class Estado { Escribir, NadaQueEscribir, Invalido };
    Estado estado = Estado::NadaQueEscribir;
    DbValue valor;
};

namespace RutinasMnt {

// The named value lists "SINO" and "TIPOADEUDO" (the name in any case). Any other name tells the
// user "Lista <name> no encontrada." and gives "".
QString RetornaLista(AppState& app, const QString& nombre);

// A yes/no cell or box as a user types it: "N" or "No" in any case is "No", "S", "Sí" or "Si" in
// any case is "Sí" (the stored values of the list "SINO"); anything else is nothing, to be refused
// with MensajeSiNo.
std::optional<QString> LeerSiNo(const QString& texto);
// The message that refuses a yes/no text, naming the column or field by its caption.
QString MensajeSiNo(const QString& rotulo);
// Whether a list field's list part ("****02" and the values) is the list "SINO": such a field
// takes and shows its yes/no as LeerSiNo reads it.
bool EsListaSiNo(const QString& parteLista);

// The stored value of a display text, "" when the list part is empty or nothing matches.
QString ValorLista(const QString& parteLista, const QString& texto);
// The display text of a stored value, matching the first n characters; "" when none matches.
QString TextoLista(const QString& parteLista, const QString& valor, int n);

// A record value as the box of that descriptor shows it; nullopt when the type letter leaves the
// box as it is.
std::optional<QString> TextoDeValor(const QString& tag, const DbValue& valor);

// The value the record field receives from a box's text; a number is read as a user typed it
// (ImporteTecleado::Leer: "1.000" is a thousand, "12.5" twelve and a half).
ValorRegistro ValorDeTexto(const QString& tag, const QString& texto);

// Re-formats a box's text: for display when the user leaves it (miles = true), for editing when
// the user enters it (false).
QString TextoFormateado(const QString& tag, const QString& texto, bool miles);

// Completes a date typed as bare digits ("1503" → "15-03", "150323" → "15-03-23").
QString FormatearFecha(const QString& texto);

// A select-list fragment that shows a field's stored values as their display texts:
// ",CASE WHEN F='s' THEN 'd' ... ELSE '' END as vF". "" for an unknown or empty list, or a field
// name that is not a plain identifier.
QString ListaSQL(AppState& app, const QString& lista, const QString& campo);

}  // namespace RutinasMnt
