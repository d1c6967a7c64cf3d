/*
 * Lists the launcher's items and starts their programs. Aplicaciones is a fixed table,
 * ElementoSiguiente moves the framed item with the keys, and CarpetaProgramas picks the folder the
 * programs are looked for in. Ejecutar first tries to bring forward a running window by its title,
 * and only then resolves the program file and starts it. The two wrappers differ only in the item
 * and the message shown when the file is missing.
 */
#include "launcher/aplicaciones.h"

#include "foundation/app_state.h"
#include "foundation/ejecutar_exe.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "platform/core/cursor.h"

#include <algorithm>

namespace VroInicio {

const std::array<Aplicacion, NumeroItems>& Aplicaciones()
{
    // Items 4 and 5 name the same file; index 4 must stay the backup entry, since
    // ItemCopiaSeguridad is 4.
    static const std::array<Aplicacion, NumeroItems> tabla{{
        {QStringLiteral("MAZ2023.exe"), QStringLiteral("Mazerine 2023")},
        {QStringLiteral("NEV2023.exe"), QStringLiteral("Nevoria - Ejercicio 2022")},
        {QStringLiteral("QOX2023.exe"), QStringLiteral("Cobrix 2023")},
        {QStringLiteral("DUV2023.exe"), QStringLiteral("Duvalis 2022")},
        {QStringLiteral("RepararBD.exe"), QStringLiteral("Copias de Seguridad")},
        {QStringLiteral("RepararBD.exe"), QStringLiteral("Reparar Bases de Datos")},
    }};
    return tabla;
}

int ElementoSiguiente(int actual, bool abajo)
{
    // -1, or any out-of-range index, frames item 0; clamp keeps Up on item 0 at 0 and Down on item
    // 5 at 5.
    if (actual < 0 || actual >= NumeroItems)
        return 0;
    return std::clamp(actual + (abajo ? 1 : -1), 0, NumeroItems - 1);
}

QString CarpetaProgramas(const AppState& app, const QString& carpetaLanzador)
{
    // A stored path of only blanks counts as none; any other stored path is used untrimmed.
    const QString carpeta = app.PathAplicacion.trimmed().isEmpty() ? carpetaLanzador : app.PathAplicacion;
    return ProgramFolders::NormalizarCarpeta(carpeta);
}

Arranque Ejecutar(AppState& app, const QString& carpetaProgramas, int item, const QString& aviso)
{
    // at throws std::out_of_range for an item outside 0..5.
    const Aplicacion& a = Aplicaciones().at(static_cast<std::size_t>(item));
    // Activation comes first, so an item already running is brought forward and not started a
    // second time.
    if (RutinasGen::ActivarAplicacion(app, a.titulo))
        return Arranque::Activada;
    const QString ruta = RutinasGen::ResolverPrograma(ProgramFolders::NormalizarCarpeta(carpetaProgramas) + a.programa);
    if (!RutinasGen::ExisteFichero(ruta)) {
        // The cursor is set back to normal before the message box appears.
        Cursor::Normal();
        app.prompter().info(aviso + QStringLiteral("\n\n") + a.titulo, Caption);
        return Arranque::NoEncontrada;
    }
    return RutinasGen::IniciarPrograma(app, ruta, {}, Caption) ? Arranque::Iniciada : Arranque::NoIniciada;
}

Arranque EjecutarAplicacion(AppState& app, const QString& carpetaProgramas, int item)
{
    return Ejecutar(app, carpetaProgramas, item,
                    QStringLiteral("No se ha encontrado el programa para acceder a la aplicación de:"));
}

Arranque EjecutarCopiaSeguridad(AppState& app, const QString& carpetaProgramas)
{
    return Ejecutar(app, carpetaProgramas, ItemCopiaSeguridad,
                    QStringLiteral("No se ha encontrado el programa para realizar la Copia de Seguridad."));
}

}  // namespace VroInicio
