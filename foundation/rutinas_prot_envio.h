#pragma once
// The filing sender: a form is filed through the suite's companion program of the program folder,
// which is given its whole order as one argument and writes its answer to a file; the answer is
// kept in the client's log of filed forms (ModelosPresentados).

#include <QString>

class AppState;

namespace RutinasProt {

// The companion program's file as the suite names it, found in the program folder whatever the
// case of its name and without its ".Exe" (RutinasGen::RutaPrograma).
inline const QString kProgramaEnvioJSON = QStringLiteral("VroJSON2023.Exe");

// The companion's one argument: "/O=" + o + "¬/A=" + the product code (the first three letters of
// the program's identifier) + "¬/C=" + c + "¬/U=" + u + "¬/F=" + the answer file + "¬/D=" + d. The
// parts go as they are; "¬" separates them, as the companion expects.
QString ArgumentoEnvioJSON(const AppState& app, const QString& o, const QString& c, const QString& u,
                           const QString& respuesta, const QString& d);

// Files a form: without a connection to the maker's web site ("Para acceder a esta opción el
// ordenador ha de estar conectado a Internet.") or without the companion program (its path, and
// the advice to reinstall) nothing runs. Otherwise the earlier answer file and its
// "<answer>.Errores.Txt" are removed, the companion runs until it ends, and a non-empty answer
// is logged for the client with the form's model and type. Errors go to the error handler (label
// "EnvioJSON()"; 99 repeats the step). True when an answer was logged.
bool EnvioJSON(AppState& app, const QString& codigo, const QString& modelo, const QString& tipo,
               const QString& o, const QString& c, const QString& respuesta, const QString& u,
               const QString& d);

}  // namespace RutinasProt
