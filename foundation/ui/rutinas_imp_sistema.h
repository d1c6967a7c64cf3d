#pragma once
// Printing an image of a window, and the version number of a library file.

#include <QString>

class AppState;
class QWidget;

namespace RutinasImp {

// A file's version as major.minor.build.revision.
struct VersionFichero {
    int mayor = 0;
    int menor = 0;
    int compilacion = 0;
    int revision = 0;
    QString texto() const;  // "6.4.2.0"
};

// The version a shared library carries in its real file name after ".so." (symbolic links are
// followed: "libQt6Core.so.6" -> "libQt6Core.so.6.4.2" gives 6.4.2.0). False, and `version`
// untouched, for a missing file or a name without a version.
bool LeerVersionFichero(const QString& fichero, VersionFichero& version);

// The file of the Qt library the program runs on; "" when it cannot be told.
QString FicheroBibliotecaQt();

// Prints an image of the window, at its size on screen (smaller when it does not fit the page),
// after the user has chosen the printer in the print dialog ("DialogoImprimir"). True when printed.
bool ImprimirVentana(AppState& app, QWidget* ventana);

}  // namespace RutinasImp
