#pragma once
// Starting other programs from the billing program: a running program of the suite is brought to
// the front by its window title instead of being started twice; any other is started with its
// argument list. Also the programs of earlier years found in the program folder.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class AppState;

namespace RutinasGen {

// True when a running program of ours whose window has that title (or, failing that, a title
// beginning with it) was asked to come to the front. An empty title finds nothing.
bool ActivarAplicacion(const AppState& app, const QString& titulo);

// A file of the program folder, found whatever the case of its name; the name as given when
// there is none.
QString RutaPrograma(const AppState& app, const QString& nombre);

// Activates the program by its title, or else starts it with the arguments without waiting. A
// missing program file, or one that cannot be started, is told to the user.
void EjecutarExe(AppState& app, const QString& titulo, const QString& programa,
                 const QStringList& argumentos = {});

// A program of an earlier fiscal year in the program folder.
struct ExeAnterior {
    int ejercicio = 0;
    QString ruta;
    QString caption() const;  // "Cobrix " + year, the title of that program's window
};

constexpr int MaxExesAnteriores = 5;

// The programs of earlier years, newest first: QOX<year>.Exe in the program folder stored in the
// settings, from the year before today's down to 2001, at most five. nullopt when no program
// folder is stored.
std::optional<QList<ExeAnterior>> BuscarExesAnteriores(const AppState& app);

}  // namespace RutinasGen
