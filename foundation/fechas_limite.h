#pragma once
// The day-month date fields of the range windows (listings, invoice deletion and list): what
// Enter makes of a typed date, the dates as the checks read them, and the result of a window's
// checks. Plain functions of the field texts, shared by every range window.

#include <QDate>
#include <QString>
#include <optional>

namespace RutinasLimites {

inline const QString kTituloValidar = QStringLiteral("Validar");
inline const QString kTituloInformacion = QStringLiteral("Información");

// The first check that fails: its message, title and the field that takes the focus. An empty
// message: every check passed.
struct Comprobacion {
    QString Mensaje;
    QString Titulo = kTituloValidar;
    int Foco = -1;
    bool Correcta() const { return Mensaje.isEmpty(); }
};

// A day and month of the fiscal year typed with "/" or "-" ("31-03", "1/3"), also followed by the
// fiscal year ("01-03-2023", "1/3/23"); nullopt otherwise (another year too).
std::optional<QDate> FechaLimite(const QString& texto);
// Enter in a date field: four characters become "dd-mm" ("0103" → "01-03"); then the text as
// "dd-mm" (a date typed with its year loses it), or nullopt (message kFechaIncorrecta, title
// "Información") when it is not a day and month of the fiscal year. An empty field stays empty.
std::optional<QString> CompletarFechaLimite(const QString& texto);
inline const QString kFechaIncorrecta = QStringLiteral("La fecha es incorrecta. ");

inline const QString kFechaInicialIncorrecta = QStringLiteral("La fecha inicial no es correcta.");
inline const QString kFechaFinalIncorrecta = QStringLiteral("La fecha final no es correcta.");
inline const QString kFechasInvertidas = QStringLiteral("La fecha inicial no puede ser mayor que la fecha final.");
// The checks of both dates (fields 0 and 1), in order: start, end, then start after end.
Comprobacion ComprobarFechas(const QString& inicial, const QString& final);

}  // namespace RutinasLimites
