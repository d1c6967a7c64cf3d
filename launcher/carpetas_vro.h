#pragma once
// The suite's program and data folders as the launcher keeps them: VRO.INI [General]
// PathAplicacion and PathDatos, the same keys the billing program reads at start-up. First use
// stores defaults under the launcher's own folder; the folder dialog stores both keys only after
// every check has passed. Paths keep their case.

#include "foundation/comprobar_directorios.h"

#include <QString>

class AppState;

namespace VroInicio {

// The launcher program itself: the folder it runs from (with its "/") and its file name.
struct Lanzador {
    QString carpeta;
    QString nombre;
    static Lanzador Actual();
};

// The folder label's text.
QString EtiquetaPathDatos(const QString& carpeta);

// The data folder under a program folder: an existing "Datos" folder whatever the case of its
// name, else "Datos/".
QString DatosBajo(const QString& programas);

// What the launcher window takes from the two stored keys.
struct CarpetasVro {
    QString pathAplicacion;  // the stored program folder, or the default on first use
    QString pathDatos;       // the stored data folder, or the default on first use
    QString mostrada;        // the data folder the label shows ("" shows nothing)
    bool primerUso = false;  // neither key stored: both defaults are to be written
};

// Data folder stored: it is shown. Neither stored: the launcher's folder and its data folder
// (DatosBajo). Only the program folder: the folder the billing program will use,
// PathAplicacion + "Datos/", is shown and nothing is written.
CarpetasVro CarpetasIniciales(const QString& iniAplicacion, const QString& iniDatos,
                              const QString& carpetaLanzador);

// Reads the keys, writes the first-use defaults and creates that data folder when missing, and
// leaves the folders in app.PathAplicacion and app.PathDatos. Returns the label's text.
QString PresentarPathDatos(AppState& app, const QString& carpetaLanzador);

// The launcher's rule for a program folder: it holds the launcher's own executable, found by its
// file name whatever its case.
ReglaCarpetaProgramas ReglaCarpetaVro(const QString& nombreLanzador);

// "Aceptar" of the folder dialog without the window: the checks in order with their messages, the
// question for a missing data folder (created on Yes), then both keys written. Nothing is
// written when a check fails or the user declines.
struct AceptacionCarpetas {
    bool aceptada = false;
    int campo = -1;     // the box (Cmp index) to focus when refused
    QString programas;  // the folder texts with their final "/" ("" when blank)
    QString datos;
};
AceptacionCarpetas AceptarCarpetas(AppState& app, const QString& programas, const QString& datos,
                                   const QString& nombreLanzador);

}  // namespace VroInicio
