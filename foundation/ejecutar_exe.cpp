/*
 * Starts the suite's other programs and finds earlier years' programs. EjecutarExe first asks a
 * running copy to come forward through the socket folder under the temporary directory. Only when
 * no copy answers does it resolve the file case-insensitively, check that it exists and start it
 * detached. Each failure resets the cursor to normal before the message, so a busy cursor is not
 * left over it.
 */
#include "foundation/ejecutar_exe.h"

#include "foundation/app_state.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/file_utils.h"
#include "platform/process/activacion.h"
#include "platform/core/cursor.h"

#include <QFileInfo>

namespace RutinasGen {

namespace {
const QString kTitulo = QStringLiteral("Información");
}

bool ActivarAplicacion(const AppState& app, const QString& titulo)
{
    return Activacion::Activar(Activacion::CarpetaSockets(app.locations.tempDir), titulo);
}

QString RutaPrograma(const AppState& app, const QString& nombre)
{
    // A file with any case of the name matches, so a name typed in another case is still found.
    return FileUtils::resolveIgnoringCase(ProgramFolders::NormalizarCarpeta(app.PathAplicacion) + nombre);
}

void EjecutarExe(AppState& app, const QString& titulo, const QString& programa,
                 const QStringList& argumentos)
{
    if (ActivarAplicacion(app, titulo))
        return;
    // The existence check and the start both use the resolved path, while the first message shows
    // the name as it was given.
    const QString ruta = FileUtils::resolveIgnoringCase(programa);
    if (!ExisteFichero(ruta)) {
        Cursor::Normal();
        app.prompter().info(QStringLiteral("No se encuentra el fichero: ") + programa
                                + QStringLiteral("\nReinstale la aplicación, y si el problema aún "
                                                 "persiste póngase en contacto con VRO."),
                            kTitulo);
        return;
    }
    // The working directory is the program's own folder, so files it opens by relative name are
    // looked for there.
    if (!app.launcher().startDetached(ruta, argumentos, QFileInfo(ruta).absolutePath())) {
        Cursor::Normal();
        app.prompter().info(QStringLiteral("No se ha podido ejecutar el fichero: ") + ruta
                                + QStringLiteral("\nCompruebe que es un programa de este sistema y "
                                                 "que tiene permiso de ejecución."),
                            kTitulo);
    }
}

QString ExeAnterior::caption() const { return QStringLiteral("Cobrix %1").arg(ejercicio); }

std::optional<QList<ExeAnterior>> BuscarExesAnteriores(const AppState& app)
{
    // Read again: the data-folder dialog may have stored another program folder.
    const QString carpeta = ProgramFolders::PathAplicacionIni(app);
    if (carpeta.isEmpty())
        return std::nullopt;
    QList<ExeAnterior> exes;
    // Starts at the year before today and stops below 2001 or at five finds; today in 2024 scans
    // 2023 downward. A missing year is skipped, not counted.
    for (int anio = app.clock().today().year() - 1; anio > 2000 && exes.size() < MaxExesAnteriores;
         --anio) {
        const QString ruta = FileUtils::findIgnoringCase(carpeta, QStringLiteral("QOX%1.Exe").arg(anio));
        // isFile keeps a folder with that name out of the list.
        if (!ruta.isEmpty() && QFileInfo(ruta).isFile())
            exes.append({anio, ruta});
    }
    return exes;
}

}  // namespace RutinasGen
