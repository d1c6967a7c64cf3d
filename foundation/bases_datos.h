#pragma once
// Opening, closing and conversion of the year's databases: the general database (clients of the
// suite), the billing database and the scratch database, the two table cursors kept open for the
// whole run, the firm's quantity mode and name, the quiet accessibility test, and the drop of the
// obsolete client columns. Also the database password setting, read here for every caller.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AppState;
class Database;
struct Locations;

namespace RutinasGen {

// The value the database password has when nothing else is configured; the model databases are
// built with it.
QString ClaveBDPredeterminada();

// The database password: FENDRAL_DB_KEY when set, else the first line of <Windows folder>/clave.bd,
// else ClaveBDPredeterminada(). Never shown or logged.
QString ClaveBD(const Locations& locations);
QString ClaveBD(const AppState& app);

// The scratch database: temp folder + "VROTemp3.Mdb".
QString RutaBDTemporal(const AppState& app);

// The data-folder label of the main window: "Directorio de Datos en  " + PathDatos.
QString TextoPathDatos(const AppState& app);

// Opens BDGeneral and BDFacturas with the database password, the cursors TablaContribuyentes
// (index "Principal") and TablaConceptosGen (read-only, index "Principal"), and loads
// MostrarCantidad and NombreEmpresa. -1 when everything opened; otherwise the error handler's
// answer: 2 damaged or unreadable (also a wrong key), 1 locked and cancelled, 0 other error.
// `mostrarPathDatos` receives TextoPathDatos() at the end of a successful opening; `fallida`, when
// given, the database file of the step that failed.
int AbrirBDs(AppState& app, const std::function<void(const QString&)>& mostrarPathDatos = {},
             QString* fallida = nullptr);

// The firm's settings kept while the year is open, from the billing database's firm record:
// MostrarCantidad ("No" without a record or when Null) and NombreEmpresa (trimmed; empty without a
// record). AbrirBDs reads them; whatever rewrites that record reads them again. Throw LegacyError.
void LeerMostrarCantidad(AppState& app);
void LeerNombreEmpresa(AppState& app);

// Starts opening, in the background, the general and billing databases of the data folder that the
// settings name now, so that their keys are derived while the main window is being built. Nothing
// when the settings name no program folder. The first AbrirBDs takes the connections when they are
// of the files it opens, and closes them otherwise; a failed one is opened again in its turn, so
// that its message tells what the file is like then.
void AnticiparAperturaBDs(AppState& app);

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
// reopens TablaContribuyentes. True on success (also when there was nothing to do).
bool ReformatearBD(AppState& app);

// Copies a model database (keyed with ClaveBDPredeterminada()) or last year's database (keyed with
// `claveOrigen`) to `destino` through a temporary file in the destination folder, changing its
// key to the configured password when that differs, and renames it into place. Throws
// LegacyError; on failure no file is left under `destino`.
void CopiarBaseDatos(const AppState& app, const QString& origen, const QString& destino,
                     const QString& claveOrigen);

}  // namespace RutinasGen
