#include "foundation/rutinas_gen_reparacion.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/repair.h"

#include <QFileInfo>

namespace RutinasGen {

RepairResult RepararBD(AppState& app, const QString& ruta, const std::function<void(RepairStage)>& progreso)
{
    RepairOptions o;
    o.tempFolder = DirectorioTemporal(app);
    o.stamp = app.clock().now();
    o.progress = progreso;
    // Before the rebuilt file takes the database's name: a repair killed after that finds a sound
    // file the next time, and the next backup would replace the only copy with the lost rows.
    o.beforeReplacing = [&ruta] {
        try {
            CopiaSeguridad::ConservarCopiaSemanal(ruta);
        } catch (const LegacyError&) {
            // The file is rebuilt all the same: the message asks the user to keep the copy.
        }
    };
    return DbRepair::repairAndCompact(ruta, ClaveBD(app), o);
}

namespace {

// What the message says of the weekly copy of a rebuilt database.
QString AvisoCopiaSemanal(const QString& ruta)
{
    const QString semanal = CopiaSeguridad::CopiaSemanal(ruta);
    if (semanal.isEmpty())
        return {};
    const QString fecha = SpanishFormat::ddmmyyyy(QFileInfo(semanal).lastModified().date());
    const QString conservada = CopiaSeguridad::CopiaConservada(ruta);
    if (!conservada.isEmpty())
        return QStringLiteral("\nLa copia de seguridad semanal del ") + fecha
               + QStringLiteral(", anterior a la reconstrucción, se conserva en '") + conservada
               + QStringLiteral("': guarda la base de datos tal como estaba ese día, con los registros que no se "
                                "hayan podido recuperar. Las copias semanales siguientes no la reemplazan.");
    return QStringLiteral("\nLa copia de seguridad semanal del ") + fecha + QStringLiteral(", '") + semanal
           + QStringLiteral("', guarda la base de datos tal como estaba ese día, pero no se ha podido conservar "
                            "aparte: cópiela en otra carpeta antes de la próxima copia semanal, que la reemplazará.");
}

}  // namespace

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
           + QStringLiteral("'.") + AvisoCopiaSemanal(resultado.path);
}

QString ConAvisos(const QString& mensaje, const QStringList& avisos)
{
    QString texto = mensaje;
    for (const QString& a : avisos)
        texto += QStringLiteral("\n\n") + a;
    return texto;
}

QString AvisoReparacionFallida(const LegacyError& error, const QString& ruta)
{
    QString texto = error.description();
    if (ClaseError(error.number()) == 1)
        return texto;
    if (error.number() == ErrorNumbers::UnrecognizedFormat)
        texto += QStringLiteral("\n\nEl fichero no es una base de datos de este programa, o la clave de las bases "
                                "de datos configurada no lo abre.");
    const QString copia = CopiaSeguridad::CopiaSemanal(ruta);
    if (!copia.isEmpty()) {
        const QString nombre = QFileInfo(ruta).fileName();
        texto += QStringLiteral("\n\nHay una copia de seguridad semanal de esta base de datos, del ")
                 + SpanishFormat::ddmmyyyy(QFileInfo(copia).lastModified().date()) + QStringLiteral(": '") + copia
                 + QStringLiteral("'. Para volver a ella, salga de los programas, cambie el nombre de '") + ruta
                 + QStringLiteral("' (no lo borre) y copie en su lugar la copia semanal con el nombre '") + nombre
                 + QStringLiteral("'.");
    }
    return texto;
}

}  // namespace RutinasGen
