#pragma once
// Opening, closing and conversion of the year's databases: the general database (clients of the
// suite), the billing database and the scratch database, the two table cursors kept open for the
// whole run, the firm's quantity mode and name, the quiet accessibility test, and the drop of the
// obsolete client columns. The database password is read in clave_bd.h.

#include "foundation/clave_bd.h"
#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <thread>

class AppState;
struct Locations;

namespace RutinasGen {

// AbrirBDs's answer when the database password opens neither year database: the user was told
// (AvisoClaveNoAbre), and no repair is offered.
constexpr int RespuestaClave = 3;

// The scratch database: temp folder + "VROTemp3.Mdb".
QString RutaBDTemporal(const AppState& app);

// The data-folder label of the main window: "Directorio de Datos en  " + PathDatos.
QString TextoPathDatos(const AppState& app);

// The general and billing databases of a data folder being opened on threads of their own, so
// that their keys are derived while the program does something else (builds its main window).
// Destroying it waits for an opening still running and closes what nobody took.
struct AperturaAnticipada {
    struct Apertura {
        std::future<Database> resultado;  // not valid when no thread could be started
        std::thread hilo;
    };
    QString clave, rutaGeneral, rutaFacturas;
    Apertura general, facturas;

    AperturaAnticipada() = default;
    AperturaAnticipada(const AperturaAnticipada&) = delete;
    AperturaAnticipada& operator=(const AperturaAnticipada&) = delete;
    ~AperturaAnticipada();
};

// Starts opening the general and billing databases of the data folder that the settings name now;
// null when the settings name no program folder. A database whose thread cannot be started is
// left to AbrirBDs. Both wait for a program closing their file within app.EsperaCierre.
std::unique_ptr<AperturaAnticipada> AnticiparAperturaBDs(AppState& app);

// The line that says which files the openings wait for another program to finish closing.
QString TextoEsperaCierre(const QStringList& ficheros);

// Opens BDGeneral and BDFacturas with the database password, the cursors TablaContribuyentes
// (index "Principal") and TablaConceptosGen (read-only, index "Principal"), and loads
// MostrarCantidad and NombreEmpresa. -1 when everything opened; otherwise the error handler's
// answer (2 damaged or unreadable, 1 locked and cancelled, 0 other error) or RespuestaClave.
// `mostrarPathDatos` receives TextoPathDatos() at the end of a successful opening; `fallida`, when
// given, the database file of the step that failed. An early opening is taken for the files it is
// of, and closed otherwise; a failed one is opened again in its turn, so that its message tells
// what the file is like then. Each database is opened on a thread of its own (on this one when no
// thread can be started) while this one waits for them. The openings wait for another program
// closing a file within app.EsperaCierre (the start's), or within a bound of their own, shared;
// while they wait, `mostrarEspera` gets TextoEsperaCierre() and the busy pointer is shown, and once
// they no longer wait, "".
int AbrirBDs(AppState& app, const std::function<void(const QString&)>& mostrarPathDatos = {},
             QString* fallida = nullptr, std::unique_ptr<AperturaAnticipada> anticipada = nullptr,
             const std::function<void(const QString&)>& mostrarEspera = {});

// The firm's settings kept while the year is open, from the billing database's firm record:
// MostrarCantidad (LeerModoCantidad; "No" without a record) and NombreEmpresa (trimmed; empty
// without a record). AbrirBDs reads them; whatever rewrites that record reads them again. Throw
// LegacyError.
void LeerMostrarCantidad(AppState& app);
void LeerNombreEmpresa(AppState& app);
// A stored quantity mode read as a user's yes/no (RutinasMnt::LeerSiNo): "Sí", or "No" for
// anything else (Null as "", blank, "x").
QString LeerModoCantidad(const QString& guardado);

// Said once the year databases are open when the data folder or one of them cannot be written
// (every change would fail), naming each; "" otherwise.
QString AvisoSoloLectura(const AppState& app);

// Opens the scratch database at `ruta` (no password) into `bd`, creating it when missing; a
// damaged one is deleted and created again (once). False when it cannot be opened.
bool AbrirBDTemp(AppState& app, const QString& ruta, std::shared_ptr<Database>& bd);

// Releases the client card's reports (AppState::DescargarInformesFicha), then closes the cursors
// and the two year databases that AbrirBDs opened; never fails. The scratch database stays open.
void CerrarBDs(AppState& app);

// True when the file exists and opens with the database password; never shows a message.
bool BDAccesible(const AppState& app, const QString& ruta);

// The columns that older versions kept in Contribuyentes, in the order they are dropped
// (LongitudCuenta last: while it is present the conversion is still to be done).
QStringList CamposObsoletosContribuyentes();

// Drops the obsolete client columns when LongitudCuenta is still present, keeping every row, and
// reopens TablaContribuyentes. True on success (also when there was nothing to do); `convertida`,
// when given, tells whether the columns were dropped.
bool ReformatearBD(AppState& app, bool* convertida = nullptr);

// Copies a model database (keyed with ClaveBDPredeterminada()) or last year's database (keyed with
// `claveOrigen`) to `destino` through a temporary file in the destination folder, changing its
// key to the configured password when that differs, and renames it into place. Throws
// LegacyError; on failure no file is left under `destino`.
void CopiarBaseDatos(const AppState& app, const QString& origen, const QString& destino,
                     const QString& claveOrigen);

}  // namespace RutinasGen
