#pragma once
// The work of the updater VroActualizador: once the program it updates has ended, it checks the
// package again and puts the listed files into the program folder, all of them or none.

#include "foundation/app_state.h"
#include "utilities/paquete_actualizacion.h"

#include <QString>
#include <functional>

namespace InstalarActualizacion {

inline const QString kMensajeInstalada =
    QStringLiteral("La actualización se ha instalado correctamente. Inicie de nuevo la aplicación.");
inline const QString kMensajeNoInstalada =
    QStringLiteral("No se ha podido instalar la actualización. La aplicación no se ha modificado.");

struct Resultado {
    bool instalada = false;
    QString detalle;  // why it was not installed (for the log)
    QString mensaje() const { return instalada ? kMensajeInstalada : kMensajeNoInstalada; }
};

struct Opciones {
    QString producto = QStringLiteral("QOX");
    int ejercicio = AppState::Ejercicio;
    // The running version: only a package of a newer one installs.
    QString version = AppState::Version;
    // Called before the file of index i is put in place; false makes that step fail (tests use it
    // to break an installation halfway).
    std::function<bool(int indice)> antesDeReemplazar;
};

// Installs the package file into `carpetaPrograma`. Only the files the manifest lists are
// touched: each is written under a temporary name beside its target and then renamed into place,
// the replaced files are kept aside until every file is in place, and any failure puts every
// replaced file back and removes what was added. A manifest path that leads through a link in the
// program folder is refused before anything is written.
Resultado Instalar(const QString& paquete, const QString& carpetaPrograma, const QByteArray& clavePublica,
                   const Opciones& opciones = {});

// Waits until the process `pid` has ended, at most `milisegundos`; true when it has.
bool EsperarFinProceso(qint64 pid, int milisegundos);

}  // namespace InstalarActualizacion
