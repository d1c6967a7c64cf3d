/*
 * Each routine resolves the file name through the app's locations and opens a new IniFile for that
 * one read or write; nothing is kept between calls.
 */
#include "foundation/rutinas_gen_ini.h"

#include "foundation/app_state.h"
#include "platform/core/ini_file.h"

namespace RutinasGen {

namespace {
// Buffer sizes handed to IniFile::read for short and long values.
constexpr int kBuffer = 250;
constexpr int kBufferLargo = 10000;
}  // namespace

QString LeerIni(const AppState& app, const QString& fichero, const QString& seccion,
                const QString& clave)
{
    return IniFile(app.locations.resolve(fichero)).read(seccion, clave, kBuffer);
}

QString LeerIniLargo(const AppState& app, const QString& fichero, const QString& seccion,
                     const QString& clave)
{
    return IniFile(app.locations.resolve(fichero)).read(seccion, clave, kBufferLargo);
}

bool EscribirIni(const AppState& app, const QString& fichero, const QString& seccion,
                 const QString& clave, const QString& valor)
{
    // Blanks around the value are dropped before it is stored.
    return IniFile(app.locations.resolve(fichero)).write(seccion, clave, valor.trimmed());
}

}  // namespace RutinasGen
