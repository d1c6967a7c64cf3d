#pragma once
// The main window's two "Actualizar versión" options.

#include <QByteArray>

class Descargador;
class Principal;

namespace Actualizaciones {

// Shows BuscarUpdate; a package it accepts closes the program, and the exit starts the updater
// with it. A missing updater is told to the user and nothing closes.
void ActualizarManual(Principal& principal, const QByteArray& clavePublica);

// The automatic update under the busy box, downloading with `descargador`.
void ActualizarAutomatica(Principal& principal, Descargador& descargador, const QByteArray& clavePublica);

// At the program's start: an update installation stopped in the program folder is undone (see
// RecuperarAlArrancar); true when the program must close.
bool RecuperarActualizacion(Principal& principal);

// The options as the program installs them: the build's key and the HTTPS downloader.
void OpcionActualizacionManual(Principal& principal);
void OpcionActualizacionAutomatica(Principal& principal);

}  // namespace Actualizaciones
