#include "foundation/copia_seguridad.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "platform/core/cursor.h"

#include <QFile>
#include <QFileInfo>

namespace CopiaSeguridad {

namespace {

const QString kExtension = QStringLiteral(".Vro");

QString DosDigitos() { return QStringLiteral("%1").arg(AppState::Ejercicio % 100, 2, 10, QLatin1Char('0')); }

// Copies `origen` into the backup folder under its own name plus ".Vro". A file in use (70) is
// skipped; any other failure is thrown.
void Copiar(const QString& origen, const QString& carpeta)
{
    try {
        FileUtils::copyAtomically(origen, carpeta + QFileInfo(origen).fileName() + kExtension);
    } catch (const LegacyError& e) {
        if (e.number() != ErrorNumbers::PermissionDenied)
            throw;
    }
}

void TocarMarca(const AppState& app, const QString& marca)
{
    QFile f(marca);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !f.setFileTime(app.clock().now(), QFileDevice::FileModificationTime))
        throw LegacyError(ErrorNumbers::PathFileAccess, f.errorString());
}

}  // namespace

QString CarpetaCopia(const AppState& app)
{
    return ProgramFolders::NormalizarCarpeta(app.PathDatos) + QStringLiteral("Seguridad/");
}

QString FicheroMarca(const AppState& app)
{
    return FileUtils::resolveIgnoringCase(CarpetaCopia(app) + QStringLiteral("Seguridad.Vro"));
}

bool TocaCopia(const QDate& hoy, const std::optional<QDate>& fechaMarca)
{
    if (!fechaMarca || !fechaMarca->isValid())
        return true;
    return hoy.dayOfWeek() == Qt::Monday && *fechaMarca < hoy;
}

QStringList BasesDeDatos(const AppState& app)
{
    const QString aa = DosDigitos();
    const QString datos = ProgramFolders::NormalizarCarpeta(app.PathDatos);
    QStringList lista;
    for (const char* nombre : {"GEN%1.MDB", "Nev%1.Mdb", "Qox%1.Mdb", "Maz%1.Mdb", "Duv%1.Mdb"})
        lista << datos + QString::fromLatin1(nombre).arg(aa);
    return lista;
}

QStringList FicherosPrograma(const AppState& app)
{
    const QString programa = ProgramFolders::NormalizarCarpeta(app.PathAplicacion);
    return {programa + QStringLiteral("Qoxmod.ini"), programa + QStringLiteral("Qoxmod2.ini"),
            programa + QStringLiteral("vroqox.bmp")};
}

Resultado CopiaSeguridadBD(AppState& app)
{
    const QString ajuste = RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"),
                                               QStringLiteral("CopiaSeguridadBD"));
    if (ajuste.toUpper() == QLatin1String("N"))
        return Resultado::Desactivada;
    if (app.PathDatos.isEmpty())
        return Resultado::Interrumpida;

    const QString carpeta = CarpetaCopia(app);
    const QString marca = FicheroMarca(app);
    if (!QFileInfo(carpeta).isDir()) {
        if (!RutinasGen::CrearDirectorio(app, carpeta))
            return Resultado::SinCarpeta;
    } else {
        const QFileInfo info(marca);
        std::optional<QDate> fecha;
        if (info.exists())
            fecha = info.lastModified().date();
        if (!TocaCopia(app.clock().today(), fecha))
            return Resultado::NoToca;
    }

    CursorEspera reloj;
    try {
        for (const QString& bd : BasesDeDatos(app)) {
            const QString origen = FileUtils::resolveIgnoringCase(bd);
            // A database another program has open may be half-way through a write.
            if (Database::isFileInUse(origen) || !RutinasGen::BDAccesible(app, origen))
                continue;
            Copiar(origen, carpeta);
        }
        for (const QString& f : FicherosPrograma(app)) {
            const QString origen = FileUtils::resolveIgnoringCase(f);
            if (QFileInfo(origen).isFile())
                Copiar(origen, carpeta);
        }
        TocarMarca(app, marca);
    } catch (const std::exception&) {
        return Resultado::Interrumpida;
    }
    return Resultado::Hecha;
}

}  // namespace CopiaSeguridad
