#pragma once
// The start-up of the billing program, step by step and without the main window: the program and
// data folders, the preparation of a data folder with its databases, the scratch database, the
// weekly backup, the opening loop and the command line. The main window runs them on its first
// activation and lends them the few things only it can do (show the data folder, open windows).

#include "foundation/copia_seguridad.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppState;

namespace RutinasGen {

// Prepares a data folder: the year's folder must exist in the program folder; the folder is
// created when missing; GEN23.MDB comes from last year's GEN22.MDB in it (unless the marker
// VRO2023.DLL is in the system folder) or from the model, QOX23.MDB from the model; [General]
// PathDatos is written. `carpeta` gets its final "/". False when the folder cannot be used (the
// user was told).
bool CrearPathDatos(AppState& app, QString& carpeta);

}  // namespace RutinasGen

namespace Arranque {

// What the start-up needs from the main window. An empty `reparar` means the repair window is not
// available: a Yes to the repair question then goes on as a No.
struct Acciones {
    std::function<void(const QString&)> mostrarPathDatos;  // the data-folder label
    std::function<void()> habilitarTraspaso;               // the option "Traspaso de datos"
    // The repair window, modal, on that file; the databases it rebuilt from a damaged file.
    std::function<QStringList(const QString&)> reparar;
    std::function<bool()> pedirNuevoDirectorio;            // the new-data-folder question
    std::function<void()> reformatearDbApl;
    std::function<void()> procesarLineaComandos;
    // Runs a due weekly backup in the background (the window keeps it and shows that it runs);
    // empty: the start-up copies before it goes on.
    std::function<void(CopiaSeguridad::Plan)> copiaSeguridad;
};

inline const QString CaptionSelecDir = QStringLiteral("Seleccionar la Partición del Programa: Qox2023.Exe");

// Everything the first activation does after its title check: the folders, the scratch database,
// the opening loop and, once the databases are open, the weekly backup and the command line.
// False when the program must end.
bool Arrancar(AppState& app, const Acciones& acciones);

// PathAplicacion from [General] PathAplicacion; when that is empty the user picks the folder. A
// folder without the year's folder gets the missing-files message and nothing is stored. False
// (the program ends) when the picker was cancelled or the folder was wrong.
bool ObtenerPathAplicacion(AppState& app);

// The temp folder and the scratch database in it. False when either cannot be used (told).
bool AbrirTemporal(AppState& app);

// Opens the databases until they open (true) or the user gives up (false); the command line is
// not processed here. `cambiadas`, when given, gets the databases this start changed for good: the
// ones the repair window rebuilt, the general one when its old client columns were dropped.
bool BucleApertura(AppState& app, const Acciones& acciones, QStringList* cambiadas = nullptr);

inline const QString PreguntaReparar = QStringLiteral(
    "Se ha detectado que alguna tabla o base de datos está defectuosa, ¿desea repararla ahora?");
inline const QString PreguntaNuevoDirectorio =
    QStringLiteral("¿Desea seleccionar un nuevo directorio de datos para poder trabajar?");

// The new-data-folder question: No gives false; Yes closes the databases and runs `cambiarDir`
// (the data-folder dialog, which leaves the new folder in ValorRetorno). True when a folder was
// chosen.
bool PedirNuevoDirectorio(AppState& app, const std::function<void()>& cambiarDir);

// The command line as one text, from the program's arguments (without the program itself).
QString LineaComandos(const QStringList& argumentos);

// The clients window's sub-window request in a command line "ED" + number; nullopt when the line
// asks for nothing (another start, lower case, no number or not a number).
std::optional<int> PeticionLineaComandos(const QString& linea);

// From 17 December of the fiscal year to 5 January of the next one.
bool EsTemporadaFiestas(const QDate& hoy);

// True when a screen of that height in pixels is lower than 8000 twips.
bool PantallaInsuficiente(int altoPixeles);

inline const QString AvisoResolucion = QStringLiteral(
    "Para trabajar con este programa la resolución de la pantalla de su monitor ha de ser de "
    "1024x768 píxeles. Utilice la opción de 'Configuración' del apartado 'Propiedades de la "
    "Pantalla'.");

}  // namespace Arranque
