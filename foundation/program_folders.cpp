/*
 * Builds the program's folder and file paths from the application folder, the settings file and
 * the year. AsignarCarpetas is the entry point: it stores the normalised application folder first,
 * because the help settings file and the data folder are both derived from app.PathAplicacion, and
 * it reads PathDatos through app.FicheroIni, which the caller must have set already. The remaining
 * functions only compose paths from the AppState fields that have been set.
 */
#include "foundation/program_folders.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/file_utils.h"

#include <QFileInfo>

namespace ProgramFolders {

QString NormalizarCarpeta(const QString& carpeta) { return FileUtils::withFinalSlash(carpeta); }

QString PathDatosPorDefecto(const QString& pathAplicacion)
{
    // For example, "/opt/prog" gives "/opt/prog/Datos/".
    return NormalizarCarpeta(pathAplicacion) + QStringLiteral("Datos/");
}

QString ElegirPathDatos(const QString& pathDatosIni, const QString& pathAplicacion)
{
    const QString carpeta = pathDatosIni.trimmed();
    // A blank value, or one that names a missing folder or a plain file, falls back to the
    // default. The trimmed text is what gets returned.
    if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir())
        return NormalizarCarpeta(carpeta);
    return PathDatosPorDefecto(pathAplicacion);
}

QString PathAplicacionIni(const AppState& app)
{
    return NormalizarCarpeta(
        RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"),
                            QStringLiteral("PathAplicacion")));
}

QString PathDatosIni(const AppState& app)
{
    return ElegirPathDatos(RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"),
                                               QStringLiteral("PathDatos")),
                           app.PathAplicacion);
}

void AsignarCarpetas(AppState& app, const QString& pathAplicacion)
{
    // Must come first: both lines below read app.PathAplicacion.
    app.PathAplicacion = NormalizarCarpeta(pathAplicacion);
    app.FicheroIniAyuda = FicheroIniAyuda(app);
    app.PathDatos = PathDatosIni(app);
}

QString NombreBD(const QString& prefijo, int ejercicio)
{
    // Only the last two digits of the year are kept, zero-padded: 2023 gives "23" and 2005 gives
    // "05".
    return prefijo + QStringLiteral("%1.MDB").arg(ejercicio % 100, 2, 10, QLatin1Char('0'));
}

QString CarpetaEjercicio(const AppState& app)
{
    // Uses the static AppState::Ejercicio, so every AppState shares the same year folder.
    return NormalizarCarpeta(app.PathAplicacion) + QString::number(AppState::Ejercicio)
           + QLatin1Char('/');
}

QString FicheroIniAyuda(const AppState& app)
{
    return FileUtils::resolveIgnoringCase(CarpetaEjercicio(app) + app.IdAplicacion
                                          + QStringLiteral(".INI"));
}

QString RutaEnDatos(const AppState& app, const QString& nombreFichero)
{
    return FileUtils::resolveIgnoringCase(NormalizarCarpeta(app.PathDatos) + nombreFichero);
}

QString RutaBDFacturas(const AppState& app)
{
    return RutaEnDatos(app, app.IdAplicacion + QStringLiteral(".MDB"));
}

QString RutaBDGeneral(const AppState& app) { return RutaEnDatos(app, app.NombreBDGeneral); }

QString RutaModelo(const AppState& app, const QString& nombreBD)
{
    // For example, "GEN23.MDB" gives PathAplicacion + "2023/_GEN23.MDB".
    return FileUtils::resolveIgnoringCase(CarpetaEjercicio(app) + QLatin1Char('_') + nombreBD);
}

}  // namespace ProgramFolders
