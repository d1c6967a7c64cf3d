#pragma once
// Bringing the program's own window to the front when another start asks for it.

#include "foundation/ejecutar_exe.h"

class QWidget;

namespace Activacion {
class Servidor;
}

namespace RutinasGen {

// Makes `ventana` answer activation requests under `titulo`: the window (or the modal window over
// it) comes to the front. The listener belongs to the window; null when another running copy
// already answers under that title.
Activacion::Servidor* AtenderActivaciones(const AppState& app, QWidget* ventana, const QString& titulo);

// Brings the window, or the modal window that covers it, to the front.
void TraerAlFrente(QWidget* ventana);

}  // namespace RutinasGen
