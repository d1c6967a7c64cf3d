#pragma once
// The mark of a remittance file whose run has not finished. A remittance run writes its file
// before its invoices' payment dates commit; a run killed between the two leaves the whole file
// and no date, and a user who sends that file and runs the remittance again charges every client
// twice. So the run leaves "<file>.pendiente" beside the file before the file takes its name, keeps
// it locked while it runs and removes it once the dates have committed; a run or a start that
// finds it unlocked says so. The folders that may hold a mark are kept in the program's settings,
// so the start looks wherever a run was left, whatever the runs after it did.

#include <QDateTime>
#include <QString>
#include <QStringList>

class AppState;

namespace RemesaPendiente {

// "<file>.pendiente" beside the remittance file.
QString Marca(const QString& fichero);

// The remittance files of `carpeta` whose mark is there, in name order.
QStringList Pendientes(const QString& carpeta);

// Whether a run still running holds the mark of `fichero` (it is writing that file now).
bool EnCurso(const QString& fichero);

// That the file may have been written without its invoices' payment dates, and what sending it
// and running the remittance again would do.
QString Aviso(const QString& fichero);

// Aviso and the question before a run writes over it (asked with "No" as the button Enter presses).
QString Pregunta(const QString& fichero);

// That another run is writing the file now.
QString AvisoEnCurso(const QString& fichero);

// What the start says of the marks left by runs that did not finish, in the folders kept in the
// settings and in the folder of the last remittance ([General] PathRemesa); "" when there is
// none. It forgets no folder: one without a mark may be a share not mounted yet.
QString AvisoArranque(AppState& app);

// The mark of the run that writes `fichero`, taken before the run copies or writes anything: its
// folder is kept in the settings first, then the mark is made (or the one of a run that did not
// finish is taken over, Previa) and held locked while the object lives. Another run holding it
// leaves the object Ocupada, with nothing written. The mark goes with the object once Terminada, or
// when it was not there before (the run failed and wrote nothing to be told), and the folder is
// forgotten once no mark is left in it; a run killed leaves both. Throws LegacyError when the mark
// cannot be written.
class Toma {
public:
    Toma(const AppState& app, const QString& fichero, const QDateTime& ahora);
    ~Toma();
    Toma(const Toma&) = delete;
    Toma& operator=(const Toma&) = delete;

    bool Ocupada() const { return fd_ < 0; }
    bool Previa() const { return previa_; }
    void Terminada() { terminada_ = true; }

private:
    const AppState& app_;
    QString marca_;
    QString carpeta_;
    int fd_ = -1;
    bool previa_ = false;
    bool terminada_ = false;
};

}  // namespace RemesaPendiente
