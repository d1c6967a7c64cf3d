#pragma once
// The database analysis: the two data databases are compared with the model databases installed
// with the program (folder 2023, "_GEN23.MDB" and "_QOX23.MDB"); what the data lack (tables,
// fields) is added, field types and sizes that differ are reported and never changed, and the
// indexes of a table whose indexes differ are rebuilt from the model. Then both data databases are
// repaired and compacted when their volume has room. The result lines go to ANALISIS.TXT in the
// private temp folder when there were findings.
//
// The run needs no window: the window (ui/analizar_bd.h) shows its progress texts and starts it.
// Every message goes through the message layer; errors through the central error handler.

#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class AppState;

namespace AnalisisBD {

inline const QString kVentana = QStringLiteral("AnalizarBD");

// The free bytes of the volume that holds a path (from the storage service), and where that
// volume is mounted.
struct Volumen {
    std::int64_t libres = -1;  // -1 when it cannot be told
    QString puntoMontaje;
};
Volumen VolumenDe(const AppState& app, const QString& ruta);

struct Rutas {
    QString general;          // PathDatos + "GEN23.MDB"
    QString modeloGeneral;    // PathAplicacion + "2023/_GEN23.MDB"
    QString facturas;         // PathDatos + "QOX23.MDB"
    QString modeloFacturas;   // PathAplicacion + "2023/_QOX23.MDB"
};
Rutas RutasAnalisis(const AppState& app);

// The four databases of a run and its result lines.
struct Sesion {
    std::unique_ptr<Database> general, modeloGeneral, facturas, modeloFacturas;
    QStringList resultado;
    // The databases the repair rebuilt; what the closing message says of the rebuilds of the
    // databases repaired that were not yet shown (RutinasGen::AvisosPendientes), and those
    // databases, whose notes go once the message has been shown.
    QStringList reconstruidas, avisos, conAvisos;
    // The progress text of the window ("" empties it).
    std::function<void(const QString&)> mensaje;
    void Mensaje(const QString& texto) const
    {
        if (mensaje)
            mensaje(texto);
    }
};

// Opens the data databases exclusively and the models read-only, in the order data general,
// model general, data billing, model billing; an error goes to the handler ("AbrirBD%()" and the
// path; 99 repeats). False when one could not be opened.
bool AbrirBD(AppState& app, Sesion& sesion);
// Closes the four databases; never fails.
void CerrarBDs(Sesion& sesion);

// Compares one data database with its model, adding its lines to the result; the number of
// findings.
int CompararMDBs(AppState& app, Sesion& sesion, Database& modelo, Database& datos);

// Creates the model's table with its indexes in the data database; 2 done, 0 failed (after the
// handler, with `modulo` as the module text).
int AñadirFichero(AppState& app, Database& datos, const TableDef& modelo, const QString& modulo = kVentana);
// Adds the model's field to the data table; 2 done, 0 failed.
int AñadirCampo(AppState& app, Database& datos, const QString& tabla, const FieldDef& campo);
// Rebuilds the data table's indexes from the model's definitions (Esquema::RestaurarIndices); 2
// done, 0 failed.
int AñadirIndices(AppState& app, Database& datos, const TableDef& modelo, const QString& modulo = kVentana);

// The space rule: file size x 2 + 1,000,000 bytes must be less than the free bytes of its volume.
bool HayEspacio(std::int64_t tamanoFichero, std::int64_t libres);
// Repairs and compacts one data database when its volume has room (or its free space cannot be
// told), else tells the user and leaves it as it is. A rebuilt database adds its lines to the
// result (the tables that lost rows and where the damaged file was kept) and goes into the
// session's reconstruidas and avisos. Throws LegacyError when the repair fails.
bool RepararCompactar(AppState& app, Sesion& sesion, const QString& ruta);

// ANALISIS.TXT in the private temp folder: the header and the result lines. Its path.
QString RutaAnalisis(const AppState& app);
QString OpGuardarAnalisis(AppState& app, const QStringList& resultado);

// The warning shown when the window opens.
QString Aviso();

// True when one of the first `cuantos` elements of `primera` that is not empty equals, ignoring
// case, an element of `segunda` met before its first empty element (its last element is never
// looked at).
bool ExisteEnLista(const QStringList& primera, const QStringList& segunda, int cuantos);

struct Opciones {
    bool interactivo = true;
    std::function<void(const QString&)> mensaje;
};

struct Resultado {
    bool terminado = false;  // the run went to its end (the window then closes)
    int anomalias = 0;
    QStringList lineas;
    QString fichero;         // ANALISIS.TXT when it was written
};

// The whole run.
Resultado OpAnalizar(AppState& app, const Opciones& opciones);

}  // namespace AnalisisBD

// The table and index builders of the system utilities: the analysis's own under a second name,
// and the table of representatives. No window calls them.
namespace RutinasProt {

int AñadirFichero(AppState& app, Database& datos, const TableDef& modelo);
int AñadirIndices(AppState& app, Database& datos, const TableDef& modelo);
// Every text field of this engine already takes an empty text: nothing to do.
inline void PermitirLongitudCero(Database&, const QString&) {}
// Creates the table Representantes in the general database when it is missing; true when it
// exists or was made.
bool CrearRepresentantes2011(AppState& app);

}  // namespace RutinasProt
