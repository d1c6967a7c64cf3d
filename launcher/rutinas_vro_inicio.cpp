/*
 * Forwards each call unchanged to its RutinasGen counterpart and returns that result; GrabarIni
 * maps to RutinasGen::EscribirIni and adds no handling of its own.
 */
#include "launcher/rutinas_vro_inicio.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"

namespace RutinasVroInicio {

QString LeerIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave)
{
    return RutinasGen::LeerIni(app, fichero, seccion, clave);
}

bool GrabarIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave,
               const QString& valor)
{
    return RutinasGen::EscribirIni(app, fichero, seccion, clave, valor);
}

bool CrearDirectorio(AppState& app, const QString& ruta) { return RutinasGen::CrearDirectorio(app, ruta); }

}  // namespace RutinasVroInicio
