#pragma once
// The invoice header dialog "Otros Datos de la Factura": it shows and edits the header data of one
// invoice that are not amounts (the copy of the client's data, the dates, the bank account) and
// writes no table. The header travels as CadenaCabecera: 34 text slots, slot i being the text of
// box i of the dialog (see the slot constants below), never joined into one text.

#include <QStringList>

class AppState;
class QWidget;

namespace CabeceraFactura {

// Number of slots of a CadenaCabecera.
inline constexpr int kSlots = 34;

// Opens the header dialog modally on `cadena` (an invoice's CadenaCabecera, or an empty list for a
// new invoice) and returns the edited CadenaCabecera (exactly kSlots values) when the user saved
// with "&Guardar", or an empty list when the dialog was left without saving. A test replaces the
// dialog with the entry Selectores::Cabecera.
QStringList PedirCabecera(AppState& app, const QStringList& cadena, QWidget* padre);

}  // namespace CabeceraFactura
