#pragma once
// The start-up of the billing program, in one place and in its order (Secuencia::Ejecutar): the
// program folder and what a stopped update left in it, the folders, the opening of the year
// databases with the repair of a damaged one and the conversion of an old one, the weekly backup
// and the command line; each step also usable on its own. The main window runs the sequence on its
// first activation and lends it the few things only it can do (show the data folder, open
// windows, run the backup beside the window).

#include "foundation/copia_seguridad.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class AppState;
namespace RutinasGen {
struct AperturaAnticipada;
}

namespace RutinasGen {

// Prepares a data folder: the year's folder must exist in the program folder; the folder is
// created when missing; GEN23.MDB comes from last year's GEN22.MDB in it (unless the marker
// VRO2023.DLL is in the system folder) or from the model, QOX23.MDB from the model; [General]
// PathDatos is written. Before anything is copied or created, the database password must open one
// of the year files already in the folder (and GEN22.MDB when it is copied): otherwise the user
// gets the key message and nothing is created. `carpeta` gets its final "/". False when the folder
// cannot be used (the user was told).
bool CrearPathDatos(AppState& app, QString& carpeta);

}  // namespace RutinasGen

namespace Arranque {

// What the start-up needs from the main window. An empty `reparar` means the repair window is not
// available: a Yes to the repair question then goes on as a No.
struct Acciones {
    // Undoes an update installation stopped in the program folder (filled in by the program, which
    // has it in another library); true when the program must close.
    std::function<bool()> recuperarActualizacion;
    std::function<void(const QString&)> mostrarPathDatos;  // the data-folder label
    // The line that says what the opening waits for ("" once it no longer waits).
    std::function<void(const QString&)> mostrarEspera;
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

// The start, from the program folder to the command line. The program makes it before its main
// window and has it start opening the year databases that the settings name (AnticiparApertura),
// so that their keys are derived while the window is being built; the window runs the rest on its
// first activation.
class Secuencia {
public:
    explicit Secuencia(AppState& app);
    ~Secuencia();
    Secuencia(const Secuencia&) = delete;
    Secuencia& operator=(const Secuencia&) = delete;

    void AnticiparApertura();
    // Everything the first activation does after its title check; false when the program must end.
    // What the early opening did not hand over is closed by the end.
    bool Ejecutar(const Acciones& acciones);

private:
    AppState& app_;
    std::unique_ptr<RutinasGen::AperturaAnticipada> anticipada_;
};

// The start without an early opening: Secuencia(app).Ejecutar(acciones).
bool Arrancar(AppState& app, const Acciones& acciones);

// PathAplicacion from [General] PathAplicacion; when that is empty the user picks the folder. A
// folder without the year's folder gets the missing-files message and nothing is stored. False
// (the program ends) when the picker was cancelled or the folder was wrong.
bool ObtenerPathAplicacion(AppState& app);

// The temp folder and the scratch database in it. False when either cannot be used (told).
bool AbrirTemporal(AppState& app);

// Opens the databases until they open (true) or the user gives up (false): a damaged one is offered
// to the repair window, a failed folder gives way to another, and the old client columns of the
// general one are dropped. `cambiadas`, when given, gets the databases this changed for good: the
// ones the repair window rebuilt, the general one when its old client columns were dropped. The
// first opening takes `anticipada`.
bool BucleApertura(AppState& app, const Acciones& acciones, QStringList* cambiadas = nullptr,
                   std::unique_ptr<RutinasGen::AperturaAnticipada> anticipada = nullptr);

// Starts the weekly backup when it is due: through acciones.copiaSeguridad when the window runs it
// beside itself, else here, under the busy cursor. Last week's copy of `conservar` stays.
void CopiaSemanal(AppState& app, const Acciones& acciones, const QStringList& conservar);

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

// FENDRAL_MEDIR_ARRANQUE=1 (the start-up benchmark): once the window is ready and has drawn itself,
// the program prints "listo" and the monotonic clock in nanoseconds (ImprimirListo), then ends as a
// confirmed exit does.
bool MedirArranque();
void ImprimirListo();

inline const QString AvisoResolucion = QStringLiteral(
    "Para trabajar con este programa la resolución de la pantalla de su monitor ha de ser de "
    "1024x768 píxeles. Utilice la opción de 'Configuración' del apartado 'Propiedades de la "
    "Pantalla'.");

}  // namespace Arranque
