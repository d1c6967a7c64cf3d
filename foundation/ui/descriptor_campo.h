#pragma once
// Field descriptors on entry boxes: the descriptor is the box's "Tag" property, "DataField" names
// the record field and "HelpContextID" the field's help number. The descriptor itself is read and
// applied to texts by foundation/descriptor_campo.h.

#include "foundation/descriptor_campo.h"

class QWidget;

// The descriptor properties of an entry box.
QString TagCampo(const QWidget* campo);
QString DataFieldCampo(const QWidget* campo);
int HelpContextIdCampo(const QWidget* campo);
// The typing limit set by DefineCampo (0: none). It is enforced on typing and pasting by the
// keyboard routines, never on text the program puts into the box: a formatted amount such as
// "1.000.000,00" may be longer than what can be typed.
int LongitudMaximaCampo(const QWidget* campo);
// Another typing limit than the descriptor's (after DefineCampo).
void PonerLongitudMaximaCampo(QWidget* campo, int longitud);
// Text of a one-line box (QLineEdit) or of a memo box (QPlainTextEdit).
QString TextoCampo(const QWidget* campo);
void PonerTextoCampo(QWidget* campo, const QString& texto);

namespace RutinasMnt {

// Applies a descriptor to an entry box: help number, bound field, Tag (type part padded to five
// characters, then the list part), the field colours, and the typing limit of the type letter.
void DefineCampo(const AppState& app, QWidget* campo, int ayuda, const QString& campoBD,
                 const QString& tipo, const QString& lista);

void CampoATexto(QWidget* campo, const DbValue& valor);

// The value the record field receives from a box.
inline ValorRegistro TextoACampo(const QWidget* campo)
{
    return ValorDeTexto(TagCampo(campo), TextoCampo(campo));
}

void FormatearCampo(QWidget* campo, bool miles);

}  // namespace RutinasMnt
