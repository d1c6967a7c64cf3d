#pragma once
// What the repair windows of both programs tell the user about a database that was damaged and
// had to be rebuilt (platform/db/repair.h).

#include "platform/db/repair.h"

#include <QString>
#include <QStringList>
#include <functional>

class AppState;
class LegacyError;

namespace RutinasGen {

// What the repairs of both programs say when they end (followed by the notices of what was rebuilt).
inline const QString kFinReparacion = QStringLiteral("Final del proceso de reparación");

// The repair of one database by any of the programs' repairs: DbRepair::repairAndCompact with the
// configured key, the private temp folder and the clock's time. When the file has to be rebuilt,
// its weekly copy, made before the damage, is kept under a dated name before the rebuilt file takes
// the database's name (CopiaSeguridad::ConservarCopiaSemanal), so that no later backup replaces it
// with the rebuilt file, even when the repair is killed before its end; and the rebuild's notice is
// left in a note beside the file (NotaReparacion), so that a repair killed before it could tell
// the user is told by whatever opens the file next. Throws LegacyError (its description names the
// file); a note that cannot be written stops the repair with the file as it was. `antesDeSustituir`
// is RepairOptions::beforeSwap.
RepairResult RepararBD(AppState& app, const QString& ruta, const std::function<void(RepairStage)>& progreso,
                       const std::function<void(RepairSwap)>& antesDeSustituir = {});

// "" when the file was sound; otherwise that it was rebuilt, the tables that lost rows (or that
// none did), where the damaged file was kept, and the weekly copy made before the damage: where it
// is kept for good and what it holds (or, when it could not be kept apart, that the user keep it).
QString AvisoReconstruccion(const RepairResult& resultado);

// The note beside a database that holds the notices of its rebuilds not yet shown: "<file>.aviso".
// It is written before the rebuilt file takes the database's name and removed only once its
// notices have been shown, so that no kill leaves a rebuild that lost rows untold.
QString NotaReparacion(const QString& ruta);
// The notices the database's note holds, in the order of the rebuilds (AvisoReconstruccion's text,
// with the names and the weekly copy as they were at the rebuild); none without a note. A note that
// cannot be read gives one plain notice that says where the copies are kept. `reconstruida`, when
// given, is set to whether one of them tells of a rebuilt file that has taken the database's name
// (or may have: a note that cannot be read).
QStringList AvisosPendientes(const QString& ruta, bool* reconstruida = nullptr);
// Removes the note once its notices have been shown. A note that cannot be read stays (its notice
// asks the user to remove it).
void QuitarNotaReparacion(const QString& ruta);

// A message followed by the notices of the rebuilt databases, each after an empty line.
QString ConAvisos(const QString& mensaje, const QStringList& avisos);

// What the repair windows say when the database at `ruta` could not be repaired: the failure; for
// a file that does not open as a database, that it may not be one or the key may not open it; and
// the weekly copy to go back to (its date, where it is, how), when there is one. A file in use or
// locked says only the failure: it can be repaired once it is free.
QString AvisoReparacionFallida(const LegacyError& error, const QString& ruta);

}  // namespace RutinasGen
