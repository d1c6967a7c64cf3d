#pragma once
// The routines of the launcher's shared module that reach a window or the desktop, and the maker's
// lines its windows show.

#include <QString>

class AppState;
class QLineEdit;
class QWidget;

namespace RutinasVroInicio {

// The launcher's icon, and the window centred on a screen taller than 8000 twips.
void CentrarForm(QWidget* ventana);
// Selects the whole text of the box (once the click that gave it the focus is over).
void SeleccionarTexto(QLineEdit* caja);
// Opens a web address with the desktop's default program; "" does nothing. A failure says
// "No se ha podido acceder a la página " + the address.
bool AbrirPagina(AppState& app, const QString& direccion);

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
