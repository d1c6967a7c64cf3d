#pragma once
// The weekly backup: at start-up the suite's databases of the year and the invoice layouts are
// copied into "Seguridad/" of the data folder as <name>.Vro. It runs on the first start of a Monday
// (or whenever the folder or its marker file is missing). Whether it is due is decided on the
// interface thread; the copying needs nothing of the program's state, so the main window runs it
// on a thread of its own while the user already sees the window. The databases are copied through
// the db layer's online copy, so a file open by this program (or another) is copied as one
// committed state of it, and each new copy is read whole before it replaces last week's: a
// damaged database never replaces a good copy. The user hears of the backup only when something
// went wrong (Aviso) or its folder cannot be created.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

class AppState;
class ThreadStarter;

namespace CopiaSeguridad {

enum class Resultado {
    Desactivada,  // [General] CopiaSeguridadBD is "N"
    NoToca,       // already done this week
    SinCarpeta,   // the backup folder could not be created
    Hecha,        // every file was copied or skipped; the marker holds today's date
    Interrumpida, // stopped before its end (the program closing); the marker is unchanged, so the
                  // next start tries again
    Fallida,      // a copy failed, or a database is damaged: the old copy of that file stays, the
                  // marker is unchanged and the user is told
};

// What a run did.
struct Informe {
    Resultado resultado = Resultado::Interrumpida;
    QString carpeta;      // the backup folder
    QStringList danadas;  // databases with pages that do not read well: their old copy stays
    QString error;        // what stopped the run; "" when nothing did
};

// "Seguridad/" of the data folder, and its marker file "Seguridad.Vro".
QString CarpetaCopia(const AppState& app);
QString FicheroMarca(const AppState& app);

// The weekly copy of a database file: "Seguridad/<name>.Vro" beside it, found whatever the case of
// its name; "" when there is none.
QString CopiaSemanal(const QString& rutaBD);

// The weekly copy of a database that has just been rebuilt (by the start, the launcher or the
// analysis) kept under a dated name of its own, "Seguridad/<name>.<yyyyMMdd>.Vro" with the copy's
// date, before any backup renews it: it holds the rows as they were before the damage, which the
// rebuilt file may lack. It takes its name only whole and with the weekly copy's modification time.
// A dated copy is never replaced (one already there is kept as it is).
// Returns the dated copy; "" when the database has no weekly copy. Throws LegacyError when the copy
// cannot be made.
QString ConservarCopiaSemanal(const QString& rutaBD);
// The dated copy ConservarCopiaSemanal() keeps of the present weekly copy of `rutaBD`, when it
// exists; "" otherwise.
QString CopiaConservada(const QString& rutaBD);

// Whether a backup is due with the folder in place: always without a marker; otherwise on a
// Monday whose date is later than the marker's.
bool TocaCopia(const QDate& hoy, const std::optional<QDate>& fechaMarca);

// The files to copy, in order, with the spelling given here (a file is found whatever the case
// of its name): the year's databases of the suite in the data folder, then the layouts and the
// picture in the program folder.
QStringList BasesDeDatos(const AppState& app);
QStringList FicherosPrograma(const AppState& app);

// Where the backup keeps its copy of a file: "<its name>.Vro" in CarpetaCopia(), found whatever the
// case of its name (the copy may not exist yet).
QString CopiaDe(const AppState& app, const QString& fichero);

// What a due backup copies, with everything its run needs.
struct Plan {
    QString carpeta;            // CarpetaCopia()
    QString marca;              // FicheroMarca()
    QStringList basesDeDatos;   // BasesDeDatos()
    QStringList ficheros;       // FicherosPrograma()
    QString clave;              // the database password: a database that does not open with it is skipped
    QDateTime fecha;            // the marker's new date
    // Databases whose copy of last week stays this time, because this start changed them for
    // good (rebuilt from a damaged file, old columns dropped); one without a copy is copied.
    QStringList conservar;
};

// First removes what backups killed half-way left in the folder (every start, due or not).
// Decides whether the backup is due, with the date of app.clock(): a result when nothing is to be
// copied (the folder is created when missing; a failure to do so is told), else the plan.
std::variant<Resultado, Plan> Preparar(AppState& app, const QStringList& conservar = {});

// First removes what backups killed half-way left in the folder (FileUtils::removeDeadTemporaries),
// then copies what the plan says, checks each new database copy before it replaces the old one,
// and dates the marker: Hecha; Interrumpida when `seguir` (asked between files and between the
// steps of a database) answered false; Fallida when a copy failed (the run stops there) or a
// database is damaged (the others are still copied). A missing database, one held by another
// program, and one that does not open with the key are skipped; but one that no longer opens
// although its last copy does (a damaged first page or schema) is damaged. Talks to nobody, reads nothing of the
// program's state: it may run on any thread.
Informe Ejecutar(const Plan& plan, const std::function<bool()>& seguir = {});

// What the user is told of a run, "" when nothing: each damaged database with the copy kept (and
// its date) and the launcher's repair, or the failure that stopped the copy.
QString Aviso(const Informe& informe);
// Shows Aviso when there is something to tell.
void Avisar(AppState& app, const Informe& informe);

// Preparar, Ejecutar and Avisar one after the other, on the calling thread.
Resultado CopiaSeguridadBD(AppState& app, const QStringList& conservar = {});

// A backup running on a thread of its own. `alTerminar`, when given, is called on that thread once
// the copy has ended. When no thread can be started the copy is made on the calling thread before
// the constructor returns (alTerminar included). Destroying it stops the copy at its next step and
// waits for the thread: the file being copied is left out (no half file) and the marker unchanged.
class EnCurso {
public:
    EnCurso(Plan plan, ThreadStarter& hilos, std::function<void()> alTerminar = {});
    ~EnCurso();
    EnCurso(const EnCurso&) = delete;
    EnCurso& operator=(const EnCurso&) = delete;

    bool terminada() const { return terminada_.load(); }
    // Waits for the end; what the run did.
    Informe esperar();
    // Asks the copy to stop at its next step (Interrumpida); esperar() still waits for it.
    void detener() { seguir_ = false; }

private:
    std::atomic<bool> seguir_{true};
    std::atomic<bool> terminada_{false};
    Informe informe_;
    std::thread hilo_;
};

}  // namespace CopiaSeguridad
