#pragma once
// The invoice file handed to the program's mail window.

#include <QString>
#include <cstdint>

class AppState;
class QWidget;

namespace RutinasImp {

// EnviarFacturaEMail (invoicing/imprimir_factura.h) with the mail window of the program.
void EnviarFacturaEMail(AppState& app, const QString& canal, std::int64_t numero, QWidget* parent = nullptr);

}  // namespace RutinasImp
