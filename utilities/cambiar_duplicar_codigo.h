#pragma once
// The change and the duplication of a client code, callable without the window
// (utilities/ui/cambiar_duplicar_codigo.h): the checks of the two codes and the run, which copies
// the client's rows to the new code (and in change mode removes the current code's rows) in one
// transaction over the general and the billing database.
//
// Invoices: a duplication copies the client, its concepts and its incidents, never its invoices
// (an invoice is issued to one client); a change moves the invoices to the new code in place, with
// their series, numbers and lines untouched. Every code is a bound parameter.

#include <QString>
#include <cstdint>
#include <functional>

class AppState;

namespace RutinasCambioCodigo {

enum class Modo { Cambiar, Duplicar };

// Tag "C" change, "D" duplication (any other tag duplicates too, as the window's default).
Modo ModoDeEtiqueta(const QString& etiqueta);
// "Cambiar de Código", "Duplicar un Código", or "Cambiar - Duplicar Códigos" for any other tag.
QString TituloVentana(const QString& etiqueta);

// The least free bytes a duplication needs on the general database's volume.
constexpr std::uint64_t EspacioMinimo = 1000000;

// The window's opening: each table the run works on must be there to be read (error handler,
// label "AbrirTablas%()" with the table's name; 99 repeats). False when one is not: the window
// closes.
bool AbrirTablas(AppState& app);

// Trims and upper-cases both codes in place, then checks them in order; the first failing check
// tells the user (information) and gives false. Codes compare through the databases' text order.
bool ValidarCodigos(AppState& app, Modo modo, QString& actual, QString& nuevo);

// The progress text of a run ("" at rest).
using Progreso = std::function<void(const QString&)>;

// The run for two checked codes: the space test (duplication), the removal of the new code's
// leftover concepts and incidents, the copy table by table and, in change mode, the removal of the
// current code's rows, all in one transaction. Errors go to the error handler (module
// "CambiarDuplicarCodigo"; 99 repeats the failed statement); any other answer rolls everything
// back. True when committed.
bool CambiarDuplicar(AppState& app, Modo modo, const QString& actual, const QString& nuevo,
                     const Progreso& progreso = {});

// "&Aceptar": the checks, the run and, when both succeed, "El proceso ha finalizado correctamente.".
// The codes are left trimmed and upper-cased for the fields.
bool Aceptar(AppState& app, Modo modo, QString& actual, QString& nuevo, const Progreso& progreso = {});

}  // namespace RutinasCambioCodigo
