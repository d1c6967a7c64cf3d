#pragma once
// The four colour themes of the billing program: their colours and the routines that read, write
// and load the chosen theme into the program state. The window `Colores`, where the user picks one
// per fiscal year, is in foundation/ui/colores.h.

#include <QColor>
#include <QtGlobal>

class AppState;

// Every colour of one theme: the six the theme sets and the four derived from them.
struct ColoresTema {
    QColor Titulo, Boton, Texto, Campo, Fondo, TextoCampo;
    QColor Blanco, Borde, Resalte, Acento;
};

namespace Tema {

constexpr int Cantidad = 4;    // 0 blue, 1 green, 2 orange, 3 pink
constexpr int PorDefecto = 1;  // what an empty or unusable setting means

// A Windows colour value &H00BBGGRR as a colour.
QColor DesdeBGR(quint32 bgr);

// The colours of a theme; a number outside 0..3 gives the default theme.
ColoresTema DeNumero(int tema);

// The theme of the fiscal year: [General] Color2023 of the settings file. An empty value, and any
// value that is not a whole number from 0 to 3, reads as the default theme.
int RetornaColorAPL(const AppState& app);

// Puts the colours of a theme into the program state (a number outside 0..3: the default theme).
void AsignaColorAPL(AppState& app, int tema);

// Reads the setting into ColorAPL and loads its colours: the start of the program.
void CargarColores(AppState& app);

// Writes the theme as the fiscal year's setting.
void GuardarColorAPL(const AppState& app, int tema);

}  // namespace Tema
