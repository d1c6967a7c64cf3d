#pragma once
// The database password: where it comes from (the environment, the key file in the Windows
// folder, or the program's default) and what the user is told when it opens no database.

#include <QString>
#include <QStringList>

class AppState;
struct Locations;

namespace RutinasGen {

// The value the database password has when nothing else is configured; the model databases are
// built with it.
QString ClaveBDPredeterminada();

// The database password: FENDRAL_DB_KEY when set, else the first line of <Windows folder>/clave.bd,
// else ClaveBDPredeterminada(). Never shown or logged.
QString ClaveBD(const Locations& locations);
QString ClaveBD(const AppState& app);

// Said at the start when clave.bd is there but gives no key (empty, or it cannot be read), naming
// it; "" otherwise.
QString AvisoFicheroClave(const AppState& app);

// What the user is told when the database password opens none of these database files (all in one
// folder): that they were made with another key or are not databases of this program, that if the
// key is the right one they may be damaged and whether their weekly copies are in "Seguridad/"
// beside them, and where the key came from (never the key itself). No repair is suggested.
QString AvisoClaveNoAbre(const AppState& app, const QStringList& rutas);

}  // namespace RutinasGen
