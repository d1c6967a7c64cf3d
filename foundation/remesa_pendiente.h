#pragma once
// The mark of a remittance file whose run has not finished. A remittance run writes its file
// before its invoices' payment dates commit; a run killed between the two leaves the whole file
// and no date, and a user who sends that file and runs the remittance again charges every client
// twice. So the run leaves "<file>.pendiente" beside the file before the file takes its name, and
// removes it once the dates have committed; a run or a start that finds it says so.

#include <QString>
#include <QStringList>

class AppState;

namespace RemesaPendiente {

// "<file>.pendiente" beside the remittance file.
QString Marca(const QString& fichero);

// The remittance files of `carpeta` whose mark is there, in name order.
QStringList Pendientes(const QString& carpeta);

// That the file may have been written without its invoices' payment dates, and what sending it
// and running the remittance again would do.
QString Aviso(const QString& fichero);

// Aviso and the question before a run writes over it (asked with "No" as the button Enter presses).
QString Pregunta(const QString& fichero);

// What the start says of the marks in the folder of the last remittance ([General] PathRemesa of
// the program's INI); "" when there is none.
QString AvisoArranque(AppState& app);

}  // namespace RemesaPendiente
