#pragma once
// What the repair windows of both programs tell the user about a database that was damaged and
// had to be rebuilt (platform/db/repair.h).

#include <QString>
#include <QStringList>

class LegacyError;
struct RepairResult;

namespace RutinasGen {

// "" when the file was sound; otherwise that it was rebuilt, the tables that lost rows (or that
// none did) and where the damaged file was kept.
QString AvisoReconstruccion(const RepairResult& resultado);

// A message followed by the notices of the rebuilt databases, each after an empty line.
QString ConAvisos(const QString& mensaje, const QStringList& avisos);

// What the repair windows say when the database at `ruta` could not be repaired: the failure; for
// a file that does not open as a database, that it may not be one or the key may not open it; and
// the weekly copy to go back to (its date, where it is, how), when there is one. A file in use or
// locked says only the failure: it can be repaired once it is free.
QString AvisoReparacionFallida(const LegacyError& error, const QString& ruta);

}  // namespace RutinasGen
