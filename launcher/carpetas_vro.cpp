/*
 * Decides and stores the suite's program and data folders, kept as the [General] keys of
 * app.FicheroIni. CarpetasIniciales only decides, from the two stored texts. PresentarPathDatos
 * applies its result when the window opens and writes the keys only on first use. AceptarCarpetas
 * runs ComprobarDirectorios with ReglaCarpetaVro, asks before creating a missing data folder, and
 * copies the folders into AppState only after both keys have been written.
 */
#include "launcher/carpetas_vro.h"

#include "foundation/app_state.h"
#include "foundation/ejecutar_exe.h"
#include "foundation/program_folders.h"
#include "launcher/rutinas_vro_inicio.h"
#include "platform/core/file_utils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace VroInicio {

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kPathAplicacion = QStringLiteral("PathAplicacion");
const QString kPathDatos = QStringLiteral("PathDatos");
}  // namespace

Lanzador Lanzador::Actual()
{
    // Both parts come from QCoreApplication, with the folder put through NormalizarCarpeta like
    // every other folder here.
    return {ProgramFolders::NormalizarCarpeta(QCoreApplication::applicationDirPath()),
            QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
}

QString EtiquetaPathDatos(const QString& carpeta) { return QStringLiteral("Directorio de datos en  ") + carpeta; }

QString DatosBajo(const QString& programas)
{
    const QString carpeta = ProgramFolders::NormalizarCarpeta(programas);
    // A "Datos" entry found whatever its case is reused only when it is a folder; otherwise the
    // default is returned.
    const QString existente = FileUtils::findIgnoringCase(carpeta, QStringLiteral("Datos"));
    if (!existente.isEmpty() && QFileInfo(existente).isDir())
        return ProgramFolders::NormalizarCarpeta(existente);
    return ProgramFolders::PathDatosPorDefecto(carpeta);
}

CarpetasVro CarpetasIniciales(const QString& iniAplicacion, const QString& iniDatos,
                              const QString& carpetaLanzador)
{
    CarpetasVro c;
    c.pathAplicacion = iniAplicacion.trimmed();
    c.pathDatos = iniDatos.trimmed();
    // Three cases. A stored data folder is shown as it is. With neither key stored, defaults are
    // built under the launcher's folder. With only the program folder stored, the default is shown
    // but pathDatos stays empty; "/opt/x/" and "" give an empty pathDatos.
    if (!c.pathDatos.isEmpty()) {
        c.mostrada = c.pathDatos;
    } else if (c.pathAplicacion.isEmpty()) {
        c.primerUso = true;
        c.pathAplicacion = ProgramFolders::NormalizarCarpeta(carpetaLanzador);
        c.pathDatos = DatosBajo(c.pathAplicacion);
        c.mostrada = c.pathDatos;
    } else {
        c.mostrada = ProgramFolders::PathDatosPorDefecto(c.pathAplicacion);
    }
    return c;
}

QString PresentarPathDatos(AppState& app, const QString& carpetaLanzador)
{
    using namespace RutinasVroInicio;
    const CarpetasVro c = CarpetasIniciales(LeerIni(app, app.FicheroIni, kGeneral, kPathAplicacion),
                                            LeerIni(app, app.FicheroIni, kGeneral, kPathDatos), carpetaLanzador);
    // The folders are copied even when this is not first use, so app.PathDatos can be left empty.
    app.PathAplicacion = c.pathAplicacion;
    app.PathDatos = c.pathDatos;
    if (c.primerUso) {
        GrabarIni(app, app.FicheroIni, kGeneral, kPathAplicacion, c.pathAplicacion);
        GrabarIni(app, app.FicheroIni, kGeneral, kPathDatos, c.pathDatos);
        // The data folder is created only when it is not already a folder.
        if (!QFileInfo(c.pathDatos).isDir())
            CrearDirectorio(app, c.pathDatos);
    }
    return c.mostrada.isEmpty() ? QString() : EtiquetaPathDatos(c.mostrada);
}

ReglaCarpetaProgramas ReglaCarpetaVro(const QString& nombreLanzador)
{
    return {
        [nombreLanzador](const QString& carpeta) {
            // A program folder passes when the launcher's own file, resolved by ResolverPrograma,
            // is a file inside it.
            return QFileInfo(RutinasGen::ResolverPrograma(carpeta + nombreLanzador)).isFile();
        },
        [](const QString&) {
            return QStringLiteral("En el directorio de programas seleccionado no están instaladas\n"
                                  "las aplicaciones de VRO Informática.");
        },
        {},
    };
}

AceptacionCarpetas AceptarCarpetas(AppState& app, const QString& programas, const QString& datos,
                                   const QString& nombreLanzador)
{
    using Paso = ComprobacionDirectorios::Paso;
    const ComprobacionDirectorios c = ComprobarDirectorios(programas, datos, ReglaCarpetaVro(nombreLanzador));
    // Starts out refused, carrying the box to focus and the texts as the check returned them.
    AceptacionCarpetas r{false, c.campo, c.programas, c.datos};
    switch (c.paso) {
    // These failures only show the check's message and refuse.
    case Paso::FaltaProgramas:
    case Paso::ProgramasNoInstalados:
    case Paso::FaltanDatos:
        app.prompter().info(c.mensaje, c.titulo);
        return r;
    case Paso::DatosNoExisten:
        // Refused when the user answers No or the folder cannot be created; otherwise the keys are
        // written.
        if (!app.prompter().yesNo(c.mensaje) || !RutinasVroInicio::CrearDirectorio(app, c.datos))
            return r;
        break;
    case Paso::Correcto:
        break;
    }
    // The second key is written only when the first write worked; either failure focuses box 1 and
    // leaves AppState untouched.
    if (!RutinasVroInicio::GrabarIni(app, app.FicheroIni, kGeneral, kPathAplicacion, c.programas)
        || !RutinasVroInicio::GrabarIni(app, app.FicheroIni, kGeneral, kPathDatos, c.datos)) {
        app.prompter().info(QStringLiteral("No se han podido grabar los directorios en el fichero ")
                            + app.FicheroIni + QLatin1Char('.'));
        r.campo = 1;
        return r;
    }
    app.PathAplicacion = c.programas;
    app.PathDatos = c.datos;
    r.aceptada = true;
    // -1 means no box is to be focused.
    r.campo = -1;
    return r;
}

}  // namespace VroInicio
