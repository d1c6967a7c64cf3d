#include "launcher/rutinas_vro_inicio.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_correo.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"

namespace RutinasVroInicio {

namespace {
QString Fabricante(const AppState& app, const QString& clave)
{
    return LeerIni(app, app.FicheroIni, QStringLiteral("Fabricante"), clave).trimmed();
}
}  // namespace

QString LeerIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave)
{
    return RutinasGen::LeerIni(app, fichero, seccion, clave);
}

bool GrabarIni(const AppState& app, const QString& fichero, const QString& seccion, const QString& clave,
               const QString& valor)
{
    return RutinasGen::EscribirIni(app, fichero, seccion, clave, valor);
}

bool AbrirPagina(AppState& app, const QString& direccion) { return RutinasGen::AbrirPaginaWeb(app, direccion); }

bool CrearDirectorio(AppState& app, const QString& ruta) { return RutinasGen::CrearDirectorio(app, ruta); }

QString WebFabricante(const AppState& app) { return RutinasGen::WebFabricante(app); }
QString EmailFabricante(const AppState& app) { return RutinasGen::EmailFabricante(app); }
QString PaginaImagen(const AppState& app) { return Fabricante(app, QStringLiteral("PaginaImagen")); }
QString AvisoFabricante(const AppState& app) { return Fabricante(app, QStringLiteral("Aviso")); }

QString AreaClientes(const AppState& app)
{
    const QString pagina = Fabricante(app, QStringLiteral("AreaClientes"));
    if (!pagina.isEmpty())
        return pagina;
    QString web = WebFabricante(app);
    if (web.isEmpty())
        return {};
    if (!web.endsWith(QLatin1Char('/')))
        web += QLatin1Char('/');
    return web + QStringLiteral("clientes.html");
}

}  // namespace RutinasVroInicio
