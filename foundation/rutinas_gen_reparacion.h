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
// with the rebuilt file, even when the repair is killed before its end. Throws LegacyError (its
// description names the file).
RepairResult RepararBD(AppState& app, const QString& ruta, const std::function<void(RepairStage)>& progreso);

// "" when the file was sound; otherwise that it was rebuilt, the tables that lost rows (or that
// none did), where the damaged file was kept, and the weekly copy made before the damage: where it
// is kept for good and what it holds (or, when it could not be kept apart, that the user keep it).
QString AvisoReconstruccion(const RepairResult& resultado);

// A message followed by the notices of the rebuilt databases, each after an empty line.
QString ConAvisos(const QString& mensaje, const QStringList& avisos);

// What the repair windows say when the database at `ruta` could not be repaired: the failure; for
// a file that does not open as a database, that it may not be one or the key may not open it; and
// the weekly copy to go back to (its date, where it is, how), when there is one. A file in use or
// locked says only the failure: it can be repaired once it is free.
QString AvisoReparacionFallida(const LegacyError& error, const QString& ruta);

}  // namespace RutinasGen
