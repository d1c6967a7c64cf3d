#pragma once
// Facts about this computer and the texts of the About window.

#include <QString>

class AppState;

namespace RutinasProt {

// The computer's name: the host name, trimmed; when empty, the user's login name; when that is
// empty too, "SinIdentificacion".
QString NombreOrdenador();
// The same in upper case.
QString NombreOrdenadorMayusculas();
// The rule itself, over the two names given.
QString NombreOrdenador(const QString& maquina, const QString& usuario);

// The running system as the user knows it and its kernel:
// "Debian GNU/Linux 12 (bookworm), núcleo linux 6.1.0-18-amd64".
QString VersionSistema();

// The About window's texts.
struct TextosAcercaDe {
    QString version;   // "Ejercicio 2023, versión 1.00"
    QString contacto;  // the maker's telephone, web site and e-mail, one a line (only those set)
    QString aviso;     // the maker's notice line
};
TextosAcercaDe TextosInf2(const AppState& app);

// The caption by the first three letters of the program code ("QOX" "Acerca de Cobrix", ...);
// any other code keeps the caption it has.
QString CaptionAcercaDe(const QString& idAplicacion, const QString& captionActual);

}  // namespace RutinasProt
