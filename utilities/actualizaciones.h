#pragma once
// The manual update: an update file received from the maker (a name beginning with "VRO" and the
// extension ".Vro") is restored into the package beside it (its path + ".exe"); only a package
// whose signature checks out is handed to the updater.

#include "utilities/paquete_actualizacion.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class AppState;
class Descargador;

namespace RutinasProt {

// The restoration: the last two bytes dropped, the rest reversed, its leading CR and LF skipped,
// and CR LF appended.
QByteArray RestaurarBytes(const QByteArray& contenido);

// Restores the file `ruta` into `ruta` + ".exe", written under a temporary name and renamed into
// place. Throws LegacyError.
void RestaurarFicheroActualizacion(const QString& ruta);

}  // namespace RutinasProt

namespace Actualizaciones {

// The product code of the update files: the first three letters of the program's identifier in
// upper case ("QOX23" → "QOX"); the files of Xuv carry the code "ZEB".
QString CodigoProducto(const QString& idAplicacion);

// The settings key of the last restored package ("PathActualizacionQOX").
QString ClaveRuta(const AppState& app);

// The path the window starts with: the last restored package without its final ".exe", else the
// user's home folder and "Vro" + code + ".Vro".
QString RutaInicial(const AppState& app);

// Reads the package file and checks its signature, then its manifest (this product and year, a
// version above the running one, safe paths, every file's SHA-256). Throws LegacyError when the
// file cannot be read.
PaqueteActualizacion::Paquete ComprobarPaquete(const AppState& app, const QString& paquete,
                                               const QByteArray& clavePublica);

// The checks of "Aceptar" on the path typed, in order; the path comes back trimmed.
struct Comprobacion {
    bool correcta = false;
    QString ruta;
    QString mensaje;  // what the user is told when the path is refused
};
Comprobacion Comprobar(const QString& texto);

// The whole of "Aceptar" after the checks: with no key configured nothing is written; otherwise
// an earlier package beside the file is removed, the file is restored, and a package whose
// signature does not check out is deleted again. On success the package's path is stored in the
// settings and returned; on refusal the returned text is empty and `mensaje` says why.
struct Preparacion {
    QString paquete;
    QString mensaje;
};
Preparacion Preparar(AppState& app, const QString& ruta, const QByteArray& clavePublica);

// ---- Both updates

// The updater of the program folder and its arguments: the package and this process's id, whose
// end it waits for.
QString RutaActualizador(const AppState& app);
QStringList ArgumentosActualizador(const QString& paquete);

// At the program's start: an installation that was stopped in the program folder is undone by
// its journal (or finished, when only its clean-up was left), and leftovers of earlier runs are
// removed. When files of the program were put back the user is told and the answer is true: the
// program must close, as the running program may be the one that was taken back. A failure is
// told and the program goes on.
bool RecuperarAlArrancar(AppState& app);

inline const QString kMensajeDeshecha = QStringLiteral(
    "La instalación de la última actualización se interrumpió y se ha deshecho: la aplicación ha quedado "
    "como estaba antes.\n\nLa aplicación se cerrará ahora. Iníciela de nuevo y, si lo desea, vuelva a instalar "
    "la actualización.");

// ---- The automatic update

// The update server: VRO.INI [Fabricante] Actualizaciones, without a final "/"; a neutral
// address when it is not set.
QString DireccionActualizaciones(const AppState& app);
inline const QString kDireccionPredeterminada = QStringLiteral("https://www.example.com");
// The package's name on the server and in the temp folder.
inline const QString kNombrePaquete = QStringLiteral("vroqox.upd");
// The package of the year on the server ("/version/2023/vroqox.upd") and the fallback web page.
QUrl UrlPaquete(const AppState& app);
QString PaginaClientes(const AppState& app);

// What the automatic update needs from the main window.
struct AccionesAutomatica {
    // Shows the busy box; it closes when the returned object is released.
    std::function<std::shared_ptr<void>()> mostrarEnProceso;
    // Opens a web page with the desktop's browser (a failure is told to the user).
    std::function<void(const QString& direccion)> abrirPaginaWeb;
    // Closes the program without starting anything more.
    std::function<void()> cerrarPrograma;
};

// Earlier downloads "vroqox*" removed from the private temp folder, the package downloaded under
// the busy box and its signature and manifest checked; a good package starts the updater and
// closes the program. A failed download, or a package that is refused (deleted, and the user told
// so), asks whether to open the web page: Yes opens it and closes the program, No goes on; a
// package that is not newer than the running program is only told (nothing newer to fetch). With
// no key in the build nothing is downloaded.
void ActualizarAutomatica(AppState& app, Descargador& descargador, const QByteArray& clavePublica,
                          const AccionesAutomatica& acciones);

// The question after a failed download, with the result code in its title.
QString TituloFallo(int codigo);
QString TextoFallo();

inline const QString kMensajeVacio = QStringLiteral("Se ha de informar el fichero de actualización.");
inline const QString kMensajeNoExiste = QStringLiteral("No existe el fichero de actualización.");
inline const QString kMensajeNombre =
    QStringLiteral("No existe el fichero de actualización o el nombre es incorrecto.");

}  // namespace Actualizaciones
