#pragma once
// The weekly backup: at start-up the suite's databases of the year and the invoice layouts are
// copied into "Seguridad/" of the data folder as <name>.Vro. It runs on the first start of a Monday
// (or whenever the folder or its marker file is missing) and never talks to the user, except when
// the folder cannot be created. Whether it is due is decided on the interface thread; the copying
// needs nothing of the program's state, so the main window runs it on a thread of its own while
// the user already sees the window. The databases are copied through the db layer's online copy,
// so a file open by this program (or another) is copied as one committed state of it.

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
};

// Decides whether the backup is due, with the date of app.clock(): a result when nothing is to be
// copied (the folder is created when missing; a failure to do so is told), else the plan.
std::variant<Resultado, Plan> Preparar(AppState& app);

// Copies what the plan says and then dates the marker: Hecha, or Interrumpida when a copy failed
// or `seguir` (asked between files and between the steps of a database) answered false. A
// database that does not open with the key, or is held exclusively by another program, is
// skipped. Talks to nobody, reads nothing of the program's state: it may run on any thread.
Resultado Ejecutar(const Plan& plan, const std::function<bool()>& seguir = {});

// Preparar and Ejecutar one after the other, on the calling thread.
Resultado CopiaSeguridadBD(AppState& app);

// A backup running on a thread of its own. Destroying it stops the copy at its next step and waits
// for the thread: the file being copied is left out (no half file) and the marker unchanged.
class EnCurso {
public:
    explicit EnCurso(Plan plan);
    ~EnCurso();
    EnCurso(const EnCurso&) = delete;
    EnCurso& operator=(const EnCurso&) = delete;

    bool terminada() const { return terminada_.load(); }
    // Waits for the end; the result.
    Resultado esperar();
    // Asks the copy to stop at its next step (Interrumpida); esperar() still waits for it.
    void detener() { seguir_ = false; }

private:
    std::atomic<bool> seguir_{true};
    std::atomic<bool> terminada_{false};
    Resultado resultado_ = Resultado::Interrumpida;
    std::thread hilo_;
};

}  // namespace CopiaSeguridad
