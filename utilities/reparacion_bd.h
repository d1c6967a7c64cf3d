#pragma once
// The repair of one database file that the user names (the billing program's repair window, also
// offered at start-up when a database is damaged). The file is repaired and compacted by the db
// layer's routine (platform/db/repair.h), which keeps it as it was beside it (a damaged one under a
// dated name of its own); there is no free-space test and no structure check.

#include <QString>
#include <QStringList>
#include <functional>

class AppState;
struct RepairResult;

namespace Reparacion {

inline const QString kTitulo = QStringLiteral("VRO Informática - Reparar Bases de Datos");
inline const QString kNoExiste = QStringLiteral("No existe la base de datos en la partición informada.");

// The field's text names an existing file (not a folder).
bool ExisteBaseDatos(const QString& ruta);

// Repairs and compacts the file with the database password; `mensaje` gets the progress texts
// "Analizando ..." and "Compactando ...". Throws LegacyError (its description names the file).
RepairResult OpReparar(AppState& app, const QString& ruta, const std::function<void(const QString&)>& mensaje);

// The final message: RutinasGen::kFinReparacion, and the notices of the file's rebuilds not yet
// shown (RutinasGen::AvisosPendientes: this one's, and one a killed repair could not show). Once it
// has been shown, the window removes their note (RutinasGen::QuitarNotaReparacion).
QString MensajeFinal(const RepairResult& resultado);

}  // namespace Reparacion
