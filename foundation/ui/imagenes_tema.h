#pragma once
// The pictures of each colour theme, drawn at run time in the theme's colours: the program
// picture, the name banner, the small icons beside fields and on buttons, the background of the
// maintenance windows' icon buttons, and the previews of the theme window. A theme number outside
// 0..3 draws the default theme.

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace MenuConIconos {

// Default sizes in pixels; every picture can be drawn at another size.
inline constexpr QSize TamApli{76, 76};
inline constexpr QSize TamNom{300, 60};
inline constexpr QSize TamIcono{16, 16};
inline constexpr QSize TamBotonDebajo{81, 25};
inline constexpr QSize TamVistaPrevia{346, 235};  // 5190 x 3525 twips

QPixmap ImApli(int tema, QSize tam = TamApli);          // program picture (main window, exit)
QPixmap ImNom(int tema, QSize tam = TamNom);            // name banner of the main window
QPixmap ImBuscar(int tema, QSize tam = TamIcono);       // search icon beside fields
QPixmap ImBuscar2(int tema, QSize tam = TamIcono);      // second search icon
QPixmap ImInfo(int tema, QSize tam = TamIcono);         // information icon
QPixmap ImMasDatos(int tema, QSize tam = TamIcono);     // About window's system button
QPixmap BotonDebajo(int tema, QSize tam = TamBotonDebajo);  // under the option labels
QPixmap VistaPrevia(int tema, QSize tam = TamVistaPrevia);  // ImCol of the theme window

// The program's icon, the same in every theme (every window carries it).
QIcon IconoAplicacion();

}  // namespace MenuConIconos
