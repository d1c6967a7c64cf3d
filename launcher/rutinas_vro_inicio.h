#pragma once
// The launcher's shared routines under their own names: thin names over the routines the billing
// program uses, so that both programs read the same settings alike. The routines that reach the
// desktop or a window (CentrarForm, SeleccionarTexto, AbrirPagina) are in launcher/ui.

#include <QString>

class AppState;

namespace RutinasVroInicio {

// A value of an INI file (a bare name is the settings folder), right-trimmed, at most 249
// characters; "" when missing.
QString LeerIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave);
// Writes the trimmed value; true on success.
bool GrabarIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave,
               const QString& valor);
// Creates every missing level of the folder; a failure is told to the user and gives false.
bool CrearDirectorio(AppState& app, const QString& ruta);

}  // namespace RutinasVroInicio
