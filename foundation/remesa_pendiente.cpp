#include "foundation/remesa_pendiente.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/file_utils.h"

#include <QDir>

namespace RemesaPendiente {

namespace {

const QString kExtension = QStringLiteral(".pendiente");

}  // namespace

QString Marca(const QString& fichero) { return fichero + kExtension; }

QStringList Pendientes(const QString& carpeta)
{
    QStringList ficheros;
    if (carpeta.isEmpty())
        return ficheros;
    const QDir dir(carpeta);
    for (const QString& nombre : dir.entryList({QStringLiteral("*") + kExtension}, QDir::Files | QDir::Hidden, QDir::Name))
        ficheros << dir.filePath(nombre.chopped(kExtension.size()));
    return ficheros;
}

QString Aviso(const QString& fichero)
{
    return QStringLiteral("La remesa que grababa el fichero ") + fichero
           + QStringLiteral(" no terminó: el fichero puede haberse grabado sin que sus facturas quedaran marcadas "
                            "con la fecha de cobro. Si lo envía al banco y vuelve a generar la remesa de esas "
                            "facturas, se cobrarán dos veces.");
}

QString Pregunta(const QString& fichero)
{
    return Aviso(fichero) + QStringLiteral("\n\n¿Desea grabar de nuevo el fichero ") + fichero + u'?';
}

QString AvisoArranque(AppState& app)
{
    const QString carpeta = FileUtils::withFinalSlash(
        RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa")));
    QStringList avisos;
    for (const QString& f : Pendientes(carpeta))
        avisos << Aviso(f);
    return avisos.join(QStringLiteral("\n\n"));
}

}  // namespace RemesaPendiente
