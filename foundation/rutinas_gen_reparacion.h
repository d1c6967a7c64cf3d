#pragma once
// What the repair windows of both programs tell the user about a database that was damaged and
// had to be rebuilt (platform/db/repair.h).

#include <QString>

struct RepairResult;

namespace RutinasGen {

// "" when the file was sound; otherwise that it was rebuilt, the tables that lost rows (or that
// none did) and where the damaged file was kept.
QString AvisoReconstruccion(const RepairResult& resultado);

}  // namespace RutinasGen
