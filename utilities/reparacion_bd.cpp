#include "utilities/reparacion_bd.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/db/repair.h"

#include <QFileInfo>

namespace Reparacion {

bool ExisteBaseDatos(const QString& ruta)
{
    return !ruta.trimmed().isEmpty() && QFileInfo(ruta).isFile();
}

RepairResult OpReparar(AppState& app, const QString& ruta, const std::function<void(const QString&)>& mensaje)
{
    RepairOptions o;
    o.tempFolder = RutinasGen::DirectorioTemporal(app);
    o.progress = [&](RepairStage etapa) {
        if (mensaje)
            mensaje(etapa == RepairStage::Checking ? QStringLiteral("Analizando ...") : QStringLiteral("Compactando ..."));
    };
    return DbRepair::repairAndCompact(ruta, RutinasGen::ClaveBD(app), o);
}

QString AvisoReconstruccion(const RepairResult& resultado)
{
    if (resultado.tablesWithLostRows.isEmpty())
        return {};
    return QStringLiteral("La base de datos estaba dañada y se ha reconstruido. No se han podido recuperar todos los "
                          "registros de: ")
           + resultado.tablesWithLostRows.join(QStringLiteral(", "))
           + QStringLiteral(".\nLa base de datos tal como estaba se ha guardado en '") + resultado.copyPath
           + QStringLiteral("'.");
}

}  // namespace Reparacion
