/*
 * Thin wrappers for the repair window: a path test, a repair call that turns the db layer's stage
 * callbacks into Spanish progress texts, and the closing message built from the file's pending
 * notices.
 */
#include "utilities/reparacion_bd.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "platform/db/repair.h"

#include <QFileInfo>

namespace Reparacion {

bool ExisteBaseDatos(const QString& ruta)
{
    return !ruta.trimmed().isEmpty() && QFileInfo(ruta).isFile();
}

RepairResult OpReparar(AppState& app, const QString& ruta, const std::function<void(const QString&)>& mensaje)
{
    // Any stage other than Checking is reported as compacting; a null callback gets no texts.
    return RutinasGen::RepararBD(app, ruta, [&](RepairStage etapa) {
        if (mensaje)
            mensaje(etapa == RepairStage::Checking ? QStringLiteral("Analizando ...") : QStringLiteral("Compactando ..."));
    });
}

QString MensajeFinal(const RepairResult& resultado)
{
    return RutinasGen::ConAvisos(RutinasGen::kFinReparacion, RutinasGen::AvisosPendientes(resultado.path));
}

}  // namespace Reparacion
