#pragma once
// The general routines that work on windows.

#include "foundation/rutinas_gen_general.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QString;
class QWidget;

namespace RutinasGen {

// Position of the first item of the list box equal to the text, both trimmed, ignoring case; -1
// when absent.
int BuscarEnLista(const QListWidget& lista, const QString& texto);

// Shows a number in a one-line box whole: in the box's own type when it fits, else in a type made
// smaller half a point at a time, down to 6 points; a text that not even that holds ends in "…" and
// is given whole in the box's tooltip. The box's own type comes back with a text that fits it.
void MostrarEntero(QLabel& caja, const QString& texto);

// Shows a text in an entry box as far as the box shows it without scrolling: whole when it fits,
// else cut at the end with "…" and given whole in the box's tooltip (the box's own tooltip comes
// back with a text that fits). The box's type stays the one the user types in. The box must not
// limit its length below the text's (its typing limit is its descriptor's).
void MostrarEntero(QLineEdit& caja, const QString& texto);

// Window fades: windows call them on load, activation and unload; they have no effect.
inline void AparecerVentana(QWidget*) {}
inline void DesvanecerVentana(QWidget*) {}
inline void TransparenciaVentana(QWidget*, int) {}

}  // namespace RutinasGen
