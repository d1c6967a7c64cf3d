#pragma once
// The work of the client export and import window, callable without it: the folder checks, the
// free-space test, the codes of an export range, a client's file content, the files of a folder
// that can be imported, and the export and import runs. Messages and questions go through the
// program's Prompter; progress goes to a callback (the window's progress label).
//
// The data always come from, and go into, the open databases (BDGeneral for Contribuyentes,
// BDFacturas for ConceptosCliente and Incidencias); the folders only say where the files are.

#include "utilities/fichero_qox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AppState;

namespace TraspasoCodigos {

inline const QString kModulo = QStringLiteral("TraspasarCodigos");
inline const QString kFinCorrecto = QStringLiteral("El proceso ha finalizado correctamente.");
inline const QString kCabeceraIncidencias =
    QStringLiteral("Se han producido incidencias en los siguientes códigos:");

// The path itself when it exists, else its nearest existing parent; "" for a relative path.
QString PadreExistente(const QString& ruta);

// ---- Folders --------------------------------------------------------------------------------
enum class Modo { Importar, Exportar };
constexpr qint64 kEspacioImportar = 600000;
constexpr qint64 kEspacioExportar = 150000;

struct Carpetas {
    QString origen;
    QString destino;
};

// The defaults of the first activation: the data folder on the side of the databases, the folder
// QOX of the user's documents on the side of the files.
Carpetas CarpetasIniciales(const AppState& app, Modo modo);

// The folder checks of a run, in order, each failure told to the user; the texts are completed
// with their final "/" (and trimmed for an export). A missing export destination is created by
// the kind of its volume (the program's storage service): removable or unknown, at once; fixed or
// network, after a question; optical or RAM refused. True when the run may go on.
bool PrepararCarpetas(AppState& app, Modo modo, Carpetas& carpetas);

// The free bytes of the volume of `ruta` (at most 2,147,483,647, as the program reports them);
// -1 when the volume cannot be told.
qint64 BytesLibres(const AppState& app, const QString& ruta);
QString MensajeEspacio(const QString& ruta, qint64 libres);
// True when the volume of `ruta` has more free bytes than the run needs; otherwise the message.
bool UnidadPreparada(AppState& app, const QString& ruta, Modo modo);
// On a removable volume asks for another disk until one with room is in (true) or the user
// cancels; on any other volume gives the free-space message and false.
bool PedirNuevoDisco(AppState& app, const QString& raiz, qint64 libres);

// ---- Export ---------------------------------------------------------------------------------
// RangoCodigos: Left(Desde & 9 blanks, 9) & "," & Left(Hasta & 9 blanks, 9).
QString RangoCodigos(const QString& desde, const QString& hasta);
// The codes of this program's clients between the two limits of a RangoCodigos, in code order,
// descending when Desde sorts after Hasta. Throws LegacyError.
QStringList CodigosEntreLimites(AppState& app, const QString& rango);
// The client's rows as a file's content. Throws LegacyError.
FicheroQox::ContenidoFichero ContenidoCliente(AppState& app, const QString& codigo);
// The file letter of a field type.
char LetraTipo(int jetType);

using Progreso = std::function<void(const QString& texto)>;

// The export run over the codes: one file per code in the destination, written under a temporary
// name and renamed into place. False when it ended early (Cancel, no disk, an error).
bool ExportarCodigos(AppState& app, const Carpetas& carpetas, const QStringList& codigos, bool avisar,
                     const Progreso& progreso = {});

// ---- Import ---------------------------------------------------------------------------------
// A client code as the clients window takes it: 1 to 9 digits, letters, Ñ, ñ, Ç, ç or "-". Only such
// a code names a file, on export and on import.
bool CodigoValido(const QString& codigo);
// The client code a file name stands for: the name without its last four characters, cut before
// its first "."; "" when that is not a client code (1 to 9 digits, letters, Ñ, Ç or "-").
QString CodigoDeNombreFichero(const QString& nombreFichero);
// A line of the import list: Left(name without its extension & 13 blanks, 13) & "  " & name.
QString LineaLista(const QString& nombreFichero, const QString& nombreCliente);
// The code of a list line: its first 13 characters trimmed, cut before the first ".".
QString CodigoDeLinea(const QString& linea);

// The lines of the files of `origen` that this program's year can import, sorted; calls
// `avance` with the count each time it becomes one more than a multiple of 20. Throws LegacyError
// (76) when the folder cannot be listed.
QStringList FicherosImportables(const QString& origen, const std::function<void(int)>& avance = {});

// The file of a code in the folder: code & ".QOX", else code & ".DAT" (names ignoring case); ""
// when there is neither.
QString FicheroDeCodigo(const QString& origen, const QString& codigo);

// The import run over the listed codes: asks its questions and checks every file first, then
// writes in one transaction over both databases, client by client. False when it ended early.
bool ImportarCodigos(AppState& app, const Carpetas& carpetas, const QStringList& codigos, bool avisar,
                     const Progreso& progreso = {});

}  // namespace TraspasoCodigos
