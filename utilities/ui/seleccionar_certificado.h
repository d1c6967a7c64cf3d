#pragma once
// The choice of one of the user's personal certificates: a small window with their names,
// "&Aceptar" (or a double click) and "&Cancelar".

#include "utilities/certificados.h"

#include <QDialog>
#include <QString>

class AppState;
class QListWidget;

class SeleccionCertificado : public QDialog {
    Q_OBJECT
public:
    SeleccionCertificado(const QStringList& nombres, QWidget* padre);
    QListWidget* Lista = nullptr;
    // The chosen name; "" when none is chosen.
    QString Elegido() const;
};

namespace RutinasProt {
// The chosen certificate's name; "" when cancelled. When the database cannot be opened:
// "No se ha podido acceder a la lista de certificados." and "".
QString SeleccionarCertificado(AppState& app, QWidget* padre, const QString& carpeta = CarpetaCertificados());
}  // namespace RutinasProt
