#pragma once
// The window routines of the launcher's shared module.

class QLineEdit;
class QWidget;

namespace RutinasVroInicio {

// The launcher's icon, and the window centred on a screen taller than 8000 twips.
void CentrarForm(QWidget* ventana);
// Selects the whole text of the box (once the click that gave it the focus is over).
void SeleccionarTexto(QLineEdit* caja);

}  // namespace RutinasVroInicio
