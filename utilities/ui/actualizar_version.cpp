/*
 * Connects the main window's two update options to the update routines. The manual path runs
 * BuscarUpdate modally and reads back the package path that the dialog leaves in app.ValorRetorno.
 * It then passes the updater's path and its arguments to Principal::ActualizarVersion. The
 * automatic path packs the window's busy box, web-page opening and closing into AccionesAutomatica
 * callbacks for the shared ActualizarAutomatica. ValorRetorno is the only channel between the
 * dialog and this code, so it is cleared before and after use.
 */
#include "utilities/ui/actualizar_version.h"

#include "foundation/app_state.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ejecutar_exe.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/rutinas_gen_correo.h"
#include "foundation/rutinas_gen_general.h"
#include "utilities/actualizaciones.h"
#include "utilities/descargador.h"
#include "utilities/paquete_actualizacion.h"
#include "utilities/ui/buscar_update.h"

namespace Actualizaciones {

void ActualizarManual(Principal& principal, const QByteArray& clavePublica)
{
    AppState& app = principal.app();
    QString paquete;
    // Cleared first so that a value left by an earlier window is not taken for a package.
    app.ValorRetorno.clear();
    {
        BuscarUpdate ventana(app, &principal, clavePublica);
        app.prompter().exec(ventana);
        // A blank value means the user left without a valid package. It is cleared again so later
        // readers of ValorRetorno do not see it.
        paquete = app.ValorRetorno.toString().trimmed();
        app.ValorRetorno.clear();
    }
    if (paquete.isEmpty())
        return;
    const QString actualizador = RutaActualizador(app);
    if (!RutinasGen::ExisteFichero(actualizador)) {
        RutinasGen::EjecutarExe(app, {}, actualizador);  // tells the user the file is missing
        return;
    }
    principal.ActualizarVersion({actualizador, ArgumentosActualizador(paquete)});
}

void ActualizarAutomatica(Principal& principal, Descargador& descargador, const QByteArray& clavePublica)
{
    AccionesAutomatica acciones;
    // Returned as std::shared_ptr<void>, so the caller holds the busy box without knowing its
    // type.
    acciones.mostrarEnProceso = [&principal]() -> std::shared_ptr<void> {
        return RutinasGen::MostrarEnProceso(principal.app(), QStringLiteral("En proceso ..."), &principal);
    };
    acciones.abrirPaginaWeb = [&principal](const QString& d) { RutinasGen::AbrirPaginaWeb(principal.app(), d); };
    acciones.cerrarPrograma = [&principal] { principal.CerrarParaActualizar(); };
    ActualizarAutomatica(principal.app(), descargador, clavePublica, acciones);
}

bool RecuperarActualizacion(Principal& principal)
{
    return RecuperarAlArrancar(principal.app());
}

void OpcionActualizacionManual(Principal& principal)
{
    ActualizarManual(principal, PaqueteActualizacion::ClavePublicaCompilada());
}

void OpcionActualizacionAutomatica(Principal& principal)
{
    // The downloader lives on this stack frame and is passed by reference, so nothing may keep it
    // beyond the call.
    DescargadorHttps descargador;
    ActualizarAutomatica(principal, descargador, PaqueteActualizacion::ClavePublicaCompilada());
}

}  // namespace Actualizaciones
