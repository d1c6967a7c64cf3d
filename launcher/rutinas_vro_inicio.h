#pragma once
// The launcher's shared routines under their own names: thin names over the routines the billing
// program uses, so that both programs read the same settings and open pages alike. The window
// routines of the module (CentrarForm, SeleccionarTexto) are in launcher/ui.

#include <QString>

class AppState;

namespace RutinasVroInicio {

// A value of an INI file (a bare name is the settings folder), right-trimmed, at most 249
// characters; "" when missing.
QString LeerIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave);
// Writes the trimmed value; true on success.
bool GrabarIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave,
               const QString& valor);
// Opens a web address with the desktop's default program; "" does nothing. A failure says
// "No se ha podido acceder a la página " + the address.
bool AbrirPagina(AppState& app, const QString& direccion);
// Creates every missing level of the folder; a failure is told to the user and gives false.
bool CrearDirectorio(AppState& app, const QString& ruta);

// The maker's lines of the launcher window, in the settings file's [Fabricante] section, empty by
// default: the web and mail addresses (Web, Email), the page of the commemorative picture
// (PaginaImagen), the maker's notice (Aviso) and the customer-area page (AreaClientes; by default
// "clientes.html" on the maker's web site).
QString WebFabricante(const AppState& app);
QString EmailFabricante(const AppState& app);
QString PaginaImagen(const AppState& app);
QString AvisoFabricante(const AppState& app);
QString AreaClientes(const AppState& app);

}  // namespace RutinasVroInicio
