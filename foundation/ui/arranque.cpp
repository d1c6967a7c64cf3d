#include "foundation/ui/arranque.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "foundation/ui/elegir_directorio.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/cursor.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"

#include <QDir>
#include <QFileInfo>

namespace RutinasGen {

bool CrearPathDatos(AppState& app, QString& carpeta)
{
    carpeta = ProgramFolders::NormalizarCarpeta(carpeta);
    if (!QFileInfo(ProgramFolders::CarpetaEjercicio(app)).isDir()) {
        ElegirDirectorio::AvisarFaltanFicheros(app, app.PathAplicacion);
        return false;
    }
    if (!QFileInfo(carpeta).isDir() && !CrearDirectorio(app, carpeta))
        return false;

    const QString modulo = QStringLiteral("Rutinas Generales");
    const QString rutina = QStringLiteral("CrearPathDatos%()");
    auto copiar = [&](const QString& origen, const QString& destino, const QString& claveOrigen) {
        return ConReintento(app, modulo, rutina, destino,
                            [&] { CopiarBaseDatos(app, origen, destino, claveOrigen); });
    };

    const QString nombreGeneral = ProgramFolders::NombreBD(QStringLiteral("GEN"), AppState::Ejercicio);
    if (FileUtils::findIgnoringCase(carpeta, nombreGeneral).isEmpty()) {
        const QString anterior = FileUtils::findIgnoringCase(
            carpeta, ProgramFolders::NombreBD(QStringLiteral("GEN"), AppState::EjercicioAnterior));
        const bool marca = !FileUtils::findIgnoringCase(
                                DirectorioSistema(app),
                                QStringLiteral("VRO%1.DLL").arg(AppState::Ejercicio))
                                .isEmpty();
        // Last year's clients carry over into a new year, unless the installation says otherwise.
        const bool desdeAnterior = !anterior.isEmpty() && QFileInfo(anterior).isFile() && !marca;
        const bool ok = desdeAnterior
                            ? copiar(anterior, carpeta + nombreGeneral, ClaveBD(app))
                            : copiar(ProgramFolders::RutaModelo(app, nombreGeneral),
                                     carpeta + nombreGeneral, ClaveBDPredeterminada());
        if (!ok)
            return false;
    }

    const QString nombreFacturas = ProgramFolders::NombreBD(QStringLiteral("QOX"), AppState::Ejercicio);
    if (FileUtils::findIgnoringCase(carpeta, nombreFacturas).isEmpty()
        && !copiar(ProgramFolders::RutaModelo(app, nombreFacturas), carpeta + nombreFacturas,
                   ClaveBDPredeterminada()))
        return false;

    QDir().mkpath(app.locations.windowsDir);
    EscribirIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathDatos"), carpeta);
    return true;
}

}  // namespace RutinasGen

namespace Arranque {

bool ObtenerPathAplicacion(AppState& app)
{
    app.PathAplicacion = ProgramFolders::PathAplicacionIni(app);
    if (!app.PathAplicacion.isEmpty())
        return true;

    Cursor::Espera();
    app.ValorRetorno.clear();
    const QString elegido = ElegirDirectorio::Mostrar(app, CaptionSelecDir, ElegirDirectorio::InicioProgramas(),
                                                      ElegirDirectorio::PatronProgramas);
    app.ValorRetorno.clear();
    Cursor::Normal();
    if (elegido.isEmpty())
        return false;
    // A folder without the year's files would be stored for good and never asked for again.
    if (!ElegirDirectorio::EsCarpetaDeProgramas(elegido)) {
        ElegirDirectorio::AvisarFaltanFicheros(app, elegido);
        return false;
    }
    app.PathAplicacion = ProgramFolders::NormalizarCarpeta(elegido);
    QDir().mkpath(app.locations.windowsDir);
    RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"),
                            QStringLiteral("PathAplicacion"), app.PathAplicacion);
    return true;
}

bool AbrirTemporal(AppState& app)
{
    try {
        RutinasGen::DirectorioTemporal(app);
    } catch (const LegacyError& e) {
        Cursor::Normal();
        app.prompter().ask({e.description(), MsgButtons::Ok, MsgIcon::Critical,
                            QStringLiteral("Información")});
        return false;
    }
    return RutinasGen::AbrirBDTemp(app, RutinasGen::RutaBDTemporal(app), app.BDTemporal);
}

bool PedirNuevoDirectorio(AppState& app, const std::function<void()>& cambiarDir)
{
    Cursor::Normal();
    if (!app.prompter().yesNo(PreguntaNuevoDirectorio))
        return false;
    RutinasGen::CerrarBDs(app);
    app.ValorRetorno.clear();
    if (cambiarDir)
        cambiarDir();
    if (app.ValorRetorno.toString().isEmpty())
        return false;
    app.ValorRetorno.clear();
    return true;
}

bool BucleApertura(AppState& app, const Acciones& acciones, QStringList* cambiadas)
{
    for (;;) {
        QString fallida;
        const int resultado = RutinasGen::AbrirBDs(app, acciones.mostrarPathDatos, &fallida);
        if (resultado == -1) {
            if (acciones.habilitarTraspaso)
                acciones.habilitarTraspaso();
            bool convertida = false;
            if (RutinasGen::ReformatearBD(app, &convertida)) {
                if (convertida && cambiadas)
                    *cambiadas << app.BDGeneral->path();
                if (acciones.reformatearDbApl)
                    acciones.reformatearDbApl();
                return true;
            }
        } else if (resultado == RutinasGen::RespuestaDefectuosa) {
            Cursor::Normal();
            if (app.prompter().yesNo(PreguntaReparar) && acciones.reparar) {
                RutinasGen::CerrarBDs(app);
                const QStringList reconstruidas = acciones.reparar(fallida);
                if (cambiadas)
                    *cambiadas << reconstruidas;
                continue;
            }
        }
        if (!acciones.pedirNuevoDirectorio || !acciones.pedirNuevoDirectorio())
            return false;
    }
}

bool Arrancar(AppState& app, const Acciones& acciones)
{
    app.AsesorActual = 0;
    app.IdAplicacion = QStringLiteral("QOX%1").arg(AppState::Ejercicio % 100, 2, 10, QLatin1Char('0'));
    app.NombreBDGeneral = ProgramFolders::NombreBD(QStringLiteral("GEN"), AppState::Ejercicio);

    if (!ObtenerPathAplicacion(app))
        return false;
    ProgramFolders::AsignarCarpetas(app, app.PathAplicacion);
    if (const QString aviso = RutinasGen::AvisoFicheroClave(app); !aviso.isEmpty()) {
        Cursor::Normal();
        app.prompter().info(aviso);
    }
    if (!RutinasGen::CrearPathDatos(app, app.PathDatos))
        return false;
    if (!AbrirTemporal(app))
        return false;
    QStringList cambiadas;
    if (!BucleApertura(app, acciones, &cambiadas))
        return false;
    if (const QString aviso = RutinasGen::AvisoSoloLectura(app); !aviso.isEmpty()) {
        Cursor::Normal();
        app.prompter().info(aviso);
    }
    // The backup of the folder the loop ended on, copied from the open files; before the command
    // line, which may open a window that waits for the user. Last week's copy of a database this
    // start changed for good stays: it may hold what the change lost.
    auto copia = CopiaSeguridad::Preparar(app, cambiadas);
    if (auto* plan = std::get_if<CopiaSeguridad::Plan>(&copia)) {
        if (acciones.copiaSeguridad) {
            acciones.copiaSeguridad(std::move(*plan));
        } else {
            CopiaSeguridad::Informe informe;
            {
                CursorEspera reloj;
                informe = CopiaSeguridad::Ejecutar(*plan);
            }
            CopiaSeguridad::Avisar(app, informe);
        }
    }
    if (acciones.procesarLineaComandos)
        acciones.procesarLineaComandos();
    return true;
}

QString LineaComandos(const QStringList& argumentos) { return argumentos.join(QLatin1Char(' ')); }

std::optional<int> PeticionLineaComandos(const QString& linea)
{
    if (!linea.startsWith(QLatin1String("ED"), Qt::CaseSensitive))
        return std::nullopt;
    bool ok = false;
    const int numero = linea.mid(2).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return numero;
}

bool EsTemporadaFiestas(const QDate& hoy)
{
    return hoy > QDate(AppState::Ejercicio, 12, 16) && hoy < QDate(AppState::Ejercicio + 1, 1, 6);
}

bool PantallaInsuficiente(int altoPixeles) { return altoPixeles * TwipsPorPixel < 8000; }

}  // namespace Arranque
