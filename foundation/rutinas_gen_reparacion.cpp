#include "foundation/rutinas_gen_reparacion.h"

#include "platform/db/repair.h"

namespace RutinasGen {

QString AvisoReconstruccion(const RepairResult& resultado)
{
    if (!resultado.rebuilt)
        return {};
    QString texto = QStringLiteral("La base de datos '") + resultado.path
                    + QStringLiteral("' estaba dañada y se ha reconstruido");
    if (resultado.tablesWithLostRows.isEmpty())
        texto += QStringLiteral(" sin perder registros.");
    else
        texto += QStringLiteral(". No se han podido recuperar todos los registros de: ")
                 + resultado.tablesWithLostRows.join(QStringLiteral(", ")) + u'.';
    return texto + QStringLiteral("\nLa base de datos tal como estaba se ha guardado en '") + resultado.copyPath
           + QStringLiteral("'.");
}

}  // namespace RutinasGen
