#pragma once
// Reading and writing the suite's INI files with the system's profile semantics. A bare file
// name ("VRO.INI") means the settings folder.

#include <QString>

class AppState;

namespace RutinasGen {
QString LeerIni(const AppState& app, const QString& fichero, const QString& seccion,
                const QString& clave);        // at most 249 characters, right-trimmed
QString LeerIniLargo(const AppState& app, const QString& fichero, const QString& seccion,
                     const QString& clave);   // at most 9999 characters, right-trimmed
bool EscribirIni(const AppState& app, const QString& fichero, const QString& seccion,
                 const QString& clave, const QString& valor);  // value trimmed
}  // namespace RutinasGen
