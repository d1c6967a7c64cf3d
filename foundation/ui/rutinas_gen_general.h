#pragma once
// The general routines that work on windows.

#include "foundation/rutinas_gen_general.h"

class QListWidget;
class QWidget;

namespace RutinasGen {

// Position of the first item of the list box equal to the text, both trimmed, ignoring case; -1
// when absent.
int BuscarEnLista(const QListWidget& lista, const QString& texto);

// Window fades: windows call them on load, activation and unload; they have no effect.
inline void AparecerVentana(QWidget*) {}
inline void DesvanecerVentana(QWidget*) {}
inline void TransparenciaVentana(QWidget*, int) {}

}  // namespace RutinasGen
