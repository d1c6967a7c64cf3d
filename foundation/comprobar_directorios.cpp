/*
 * Checks the program and data folders the user entered, in a fixed order, and stops at the first
 * problem. It returns the failed step, a field number (1 for the program folder, 0 for the data
 * folder), the message and its title. A ReglaCarpetaProgramas decides whether the program folder
 * counts as installed and supplies the text and title used when it does not. The default rule
 * requires the year's folder inside it.
 */
#include "foundation/comprobar_directorios.h"

#include "foundation/app_state.h"
#include "foundation/program_folders.h"

#include <QFileInfo>

namespace {

const QString kTitulo = QStringLiteral("Información");

bool EnBlanco(const QString& texto) { return texto.trimmed().isEmpty(); }

}  // namespace

ComprobacionDirectorios ComprobarDirectorios(const QString& programas, const QString& datos,
                                             const ReglaCarpetaProgramas& regla)
{
    using Paso = ComprobacionDirectorios::Paso;
    ComprobacionDirectorios c;
    c.titulo = kTitulo;
    if (EnBlanco(programas)) {
        c.paso = Paso::FaltaProgramas;
        c.campo = 1;
        c.mensaje = QStringLiteral("Se ha de informar un directorio de programas.");
        return c;
    }
    // The folders are stored trimmed, so the trimmed texts are the ones checked.
    c.programas = ProgramFolders::NormalizarCarpeta(programas.trimmed());
    // The data folder is not examined until the program folder passes, so a blank data folder goes
    // unreported while the program folder is wrong.
    if (!regla.instalada(c.programas)) {
        c.paso = Paso::ProgramasNoInstalados;
        c.campo = 1;
        c.mensaje = regla.mensaje(c.programas);
        // The title callback is optional; without one the generic title is kept.
        c.titulo = regla.titulo ? regla.titulo(c.programas) : kTitulo;
        return c;
    }
    if (EnBlanco(datos)) {
        c.paso = Paso::FaltanDatos;
        c.campo = 0;
        c.mensaje = QStringLiteral("Se ha de informar el directorio de datos.");
        return c;
    }
    c.datos = ProgramFolders::NormalizarCarpeta(datos.trimmed());
    // A missing data folder still returns both normalised paths with the step set, so the caller
    // can offer to create it. An existing folder leaves paso as it was constructed.
    if (!QFileInfo(c.datos).isDir()) {
        c.paso = Paso::DatosNoExisten;
        c.campo = 0;
        c.mensaje = QStringLiteral("El directorio de datos no existe. ¿Desea crearlo ahora?");
    }
    return c;
}

ReglaCarpetaProgramas ReglaCarpetaQox()
{
    return {
        // The program folder holds the year's installed-data folder.
        [](const QString& carpeta) { return QFileInfo(carpeta + QString::number(AppState::Ejercicio)).isDir(); },
        [](const QString&) {
            return QStringLiteral("Faltan algunos ficheros necesarios para el buen funcionamineto del programa.")
                   + QStringLiteral("\n\nSe recomienda reinstalar la Aplicación.");
        },
        [](const QString& carpeta) { return carpeta + QString::number(AppState::Ejercicio); },
    };
}

ComprobacionDirectorios ComprobarDirectorios(const QString& programas, const QString& datos)
{
    return ComprobarDirectorios(programas, datos, ReglaCarpetaQox());
}
