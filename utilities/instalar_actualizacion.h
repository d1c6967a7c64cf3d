#pragma once
// The work of the updater VroActualizador: once the program it updates has ended, it checks the
// package again and puts the listed files into the program folder, all of them or none, even when
// it is stopped half-way: a journal in the program folder lets the next run (of the updater, or of
// the program at its start) undo what a stopped installation left, and removes its leftovers.

#include "foundation/app_state.h"
#include "utilities/paquete_actualizacion.h"

#include <QString>
#include <functional>

namespace InstalarActualizacion {

inline const QString kMensajeInstalada =
    QStringLiteral("La actualización se ha instalado correctamente. Inicie de nuevo la aplicación.");
inline const QString kMensajeNoInstalada =
    QStringLiteral("No se ha podido instalar la actualización. La aplicación no se ha modificado.");

// The journal of an installation in progress, in the program folder. Every temporary the updater
// makes is named "<file>.vroact-<pid>.nuevo" (the new file) or "<file>.vroact-<pid>.anterior"
// (the file it replaces), beside the file.
inline const QString kDiario = QStringLiteral(".vroact-diario.json");

inline const QString kMensajeAbierta = QStringLiteral(
    "No se ha podido instalar la actualización porque la aplicación sigue abierta: ciérrela e instale de nuevo.");
// %1: the package's path.
inline const QString kMensajeCarpetaDatos = QStringLiteral(
    "No se ha podido instalar la actualización: trae el fichero \"%1\", que está en la carpeta de datos. La "
    "aplicación no se ha modificado.");

struct Resultado {
    bool instalada = false;
    QString detalle;  // why it was not installed (for the log)
    QString aviso;    // what the user is told of it, when it is something to tell
    QString mensaje() const
    {
        return instalada ? kMensajeInstalada : aviso.isEmpty() ? kMensajeNoInstalada : aviso;
    }
};

// The phases of an installation, for the test seam below.
enum class Fase {
    Escribir,    // the new files written beside their targets
    Reemplazar,  // the targets renamed aside and the new files renamed into place
    Terminar,    // the replaced files removed
};

struct Opciones {
    QString producto = QStringLiteral("QOX");
    int ejercicio = AppState::Ejercicio;
    // The running version: only a package of a newer one installs.
    QString version = AppState::Version;
    // Called before the file of index i is put in place; false makes that step fail (tests use it
    // to break an installation halfway).
    std::function<bool(int indice)> antesDeReemplazar;
    // Called before each file of each phase. Tests throw from it to stop the installation right
    // there, leaving the folder as a killed updater leaves it.
    std::function<void(Fase fase, int indice)> antesDePaso;
    // The configured data folder ([General] PathDatos); "" when none is set.
    QString pathDatos;
    // How long Actualizar waits for the program to end, in milliseconds.
    int esperaMaxima = 120000;
};

// Whether a package's path (relative to the program folder) falls in the data folder: the program
// folder's "Datos" whatever the case of its name, or the configured `pathDatos` wherever it is
// (through links, ignoring case).
bool EnCarpetaDatos(const QString& carpetaPrograma, const QString& ruta, const QString& pathDatos);

// Installs the package file into `carpetaPrograma`. First it finishes with whatever an earlier,
// stopped installation left there (Recuperar). Only the files the manifest lists are touched: each
// is written under a temporary name beside its target and then renamed into place, the replaced
// files are kept aside until every file is in place, and any failure puts every replaced file back
// and removes what was added. A manifest path that leads through a link in the program folder, or
// into the data folder, is refused before anything is written. One installation at a time works on a folder.
Resultado Instalar(const QString& paquete, const QString& carpetaPrograma, const QByteArray& clavePublica,
                   const Opciones& opciones = {});

// The whole updater: waits for the process `pid` (the program being updated) to end, then
// installs the package.
Resultado Actualizar(const QString& paquete, const QString& carpetaPrograma, const QByteArray& clavePublica,
                     qint64 pid, const Opciones& opciones = {});

// What an earlier, stopped installation left in a program folder, and what was done with it.
struct Recuperacion {
    enum class Estado {
        Nada,       // no journal: the folder was consistent
        Deshecha,   // stopped before its last file was in place: every file is back as it was
        Terminada,  // stopped while removing the replaced files: the update stands, finished
        Ocupada,    // another installation is working on the folder now: nothing touched
        Fallida,    // the journal could not be read or a file could not be put back
    };
    Estado estado = Estado::Nada;
    int sobrantes = 0;  // temporaries of earlier runs removed or put back
    QString detalle;
};

// Undoes (or, when only the clean-up was left, finishes) an installation that was stopped in
// `carpetaPrograma`, by its journal, then removes the temporaries ("*.vroact-*") that any earlier
// run left behind; a replaced file whose target is missing is put back instead.
Recuperacion Recuperar(const QString& carpetaPrograma);

// True when the folder holds the journal of a stopped installation.
bool HayInstalacionInterrumpida(const QString& carpetaPrograma);

// Waits until the process `pid` has ended, at most `milisegundos`; true when it has.
bool EsperarFinProceso(qint64 pid, int milisegundos);

}  // namespace InstalarActualizacion
