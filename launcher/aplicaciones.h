#pragma once
// The launcher's items and how it starts them. Each item names a program file of the program
// folder and the title of that program's window; a click brings the running copy forward by that
// title or starts the file. Item 5 (the repair window) starts no program.

#include <QString>
#include <array>

class AppState;

namespace VroInicio {

// The launcher window's caption; also the title of its messages.
inline const QString Caption = QStringLiteral("FENDRAL - Ejercicio 2023");

struct Aplicacion {
    QString programa;  // file name as the suite names it, found by RutinasGen::ResolverPrograma
    QString titulo;    // title of the program's main window
};

constexpr int NumeroItems = 6;
constexpr int ItemCopiaSeguridad = 4;
constexpr int ItemReparacion = 5;

// The item framed after Up (`abajo` false) or Down from `actual` (-1 none): the next one within
// 0..5, item 0 when none is framed.
int ElementoSiguiente(int actual, bool abajo);

// The item table, index 0..5.
const std::array<Aplicacion, NumeroItems>& Aplicaciones();

enum class Arranque {
    Activada,      // a running copy was asked to come forward
    Iniciada,      // the program was started
    NoEncontrada,  // no program file: the user was told
    NoIniciada,    // the file could not be started: the user was told
};

// The program folder the items are looked for in: app.PathAplicacion, or the launcher's own
// folder when none is stored.
QString CarpetaProgramas(const AppState& app, const QString& carpetaLanzador);

// Brings forward the running copy of item 0..4 by its window title, or starts its program file
// from the program folder with no arguments, without waiting. A missing file gives `aviso` + two
// line breaks + the item's title, titled with the launcher's caption.
Arranque Ejecutar(AppState& app, const QString& carpetaProgramas, int item, const QString& aviso);

// Items 0..3.
Arranque EjecutarAplicacion(AppState& app, const QString& carpetaProgramas, int item);
// Item 4, the backup program.
Arranque EjecutarCopiaSeguridad(AppState& app, const QString& carpetaProgramas);

}  // namespace VroInicio
