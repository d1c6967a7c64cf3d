#pragma once
// What the remittance window and the receipts window do alike with their fields: the Enter key in
// a date field, the pick of an invoice of a series into a series and number pair, and the fields
// of the range that the two selection modes enable.

#include <QString>
#include <array>

class AppState;
class QLabel;
class QLineEdit;
class QPushButton;

namespace LimitesComun {

// Enter in a date field: "ddmmyyyy" becomes "dd-mm-yyyy"; a text that is not a date is refused
// with "La fecha es incorrecta. " (title "Información") and emptied, and the field keeps the focus.
// True when the focus may move on.
bool IntroFecha(AppState& app, QLineEdit* campo);

// The invoices of the series `serie` in the picker; the chosen one's series and number go into
// the two fields, which then takes the focus (the number field also when nothing was chosen).
void ElegirFactura(AppState& app, const QString& serie, QLineEdit* canal, QLineEdit* numero);

// The range fields as a mode leaves them: the range mode enables its captions, the first series
// and both numbers and disables the picker button; the code-by-code mode the reverse, with the
// four fields emptied. The second series is never typed in.
struct CamposRango {
    std::array<QLabel*, 2> Rotulos{};
    QLineEdit* Canal1 = nullptr;
    QLineEdit* Numero1 = nullptr;
    QLineEdit* Canal2 = nullptr;
    QLineEdit* Numero2 = nullptr;
    QPushButton* Seleccionar = nullptr;
};
void ModoSeleccion(const CamposRango& campos, bool rango);

}  // namespace LimitesComun
