#pragma once
// The weekly backup: at start-up, before the year's databases are opened, the suite's databases
// of the year and the invoice layouts are copied into "Seguridad/" of the data folder as
// <name>.Vro. It runs on the first start of a Monday (or whenever the folder or its marker file
// is missing) and never talks to the user, except when the folder cannot be created.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class AppState;

namespace CopiaSeguridad {

enum class Resultado {
    Desactivada,  // [General] CopiaSeguridadBD is "N"
    NoToca,       // already done this week
    SinCarpeta,   // the backup folder could not be created
    Hecha,        // every file was copied or skipped; the marker holds today's date
    Interrumpida, // an error stopped it; the marker is unchanged, so the next start tries again
};

// "Seguridad/" of the data folder, and its marker file "Seguridad.Vro".
QString CarpetaCopia(const AppState& app);
QString FicheroMarca(const AppState& app);

// Whether a backup is due with the folder in place: always without a marker; otherwise on a
// Monday whose date is later than the marker's.
bool TocaCopia(const QDate& hoy, const std::optional<QDate>& fechaMarca);

// The files to copy, in order, with the spelling given here (a file is found whatever the case
// of its name): the year's databases of the suite in the data folder, then the layouts and the
// picture in the program folder.
QStringList BasesDeDatos(const AppState& app);
QStringList FicherosPrograma(const AppState& app);

// Runs the backup as the start-up does, with the date of app.clock().
Resultado CopiaSeguridadBD(AppState& app);

}  // namespace CopiaSeguridad
