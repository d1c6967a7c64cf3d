#include "foundation/ui/arranque.h"

#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/bases_datos.h"
#include "foundation/copia_seguridad.h"
#include "foundation/ui/elegir_directorio.h"
#include "foundation/program_folders.h"
#include "foundation/remesa_pendiente.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "platform/core/cursor.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "platform/process/process_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdio>
#include <ctime>

namespace RutinasGen {

namespace {

// Whether the database password can be trusted with new year files in the folder: it must open
// one of the year files already there (this year's or last year's; nothing to check when there are
// none), and last year's general database when that is the one to be copied. Otherwise every file
// made now would have a key that opens none of the firm's, and the next start would call it
// damaged. The files that do not open; empty when the key is fine.
QStringList FicherosQueLaClaveNoAbre(const AppState& app, const QString& carpeta, const QString& origenGeneral)
{
    QStringList presentes;
    for (const int ejercicio : {AppState::Ejercicio, AppState::EjercicioAnterior}) {
        for (const QString& programa : {QStringLiteral("GEN"), QStringLiteral("QOX")}) {
            const QString f = FileUtils::findIgnoringCase(carpeta, ProgramFolders::NombreBD(programa, ejercicio));
            if (!f.isEmpty() && QFileInfo(f).isFile())
                presentes << f;
        }
    }
    const QString clave = ClaveBD(app);
    QStringList noAbren;
    bool alguna = false;
    for (const QString& f : presentes) {
        if (Database::probe(f, clave, app.EsperaCierre.get()) == DbProbe::NotDatabaseOrWrongKey)
            noAbren << f;
        else
            alguna = true;
    }
    if (!alguna)
        return noAbren;
    if (noAbren.contains(origenGeneral))
        return {origenGeneral};
    return {};
}

}  // namespace

bool CrearPathDatos(AppState& app, QString& carpeta)
{
    carpeta = ProgramFolders::NormalizarCarpeta(carpeta);
    if (!QFileInfo(ProgramFolders::CarpetaEjercicio(app)).isDir()) {
        ElegirDirectorio::AvisarFaltanFicheros(app, app.PathAplicacion);
        return false;
    }
    if (!QFileInfo(carpeta).isDir() && !CrearDirectorio(app, carpeta))
        return false;
    // What a creation or a copy killed half-way left there, as large as a database.
    FileUtils::removeDeadTemporaries(carpeta, processIsGone);

    const QString modulo = QStringLiteral("Rutinas Generales");
    const QString rutina = QStringLiteral("CrearPathDatos%()");
    auto copiar = [&](const QString& origen, const QString& destino, const QString& claveOrigen) {
        return ConReintento(app, modulo, rutina, destino,
                            [&] { CopiarBaseDatos(app, origen, destino, claveOrigen); });
    };

    const QString nombreGeneral = ProgramFolders::NombreBD(QStringLiteral("GEN"), AppState::Ejercicio);
    const QString nombreFacturas = ProgramFolders::NombreBD(QStringLiteral("QOX"), AppState::Ejercicio);
    const bool faltaGeneral = FileUtils::findIgnoringCase(carpeta, nombreGeneral).isEmpty();
    const bool faltaFacturas = FileUtils::findIgnoringCase(carpeta, nombreFacturas).isEmpty();
    QString anterior;
    if (faltaGeneral) {
        anterior = FileUtils::findIgnoringCase(
            carpeta, ProgramFolders::NombreBD(QStringLiteral("GEN"), AppState::EjercicioAnterior));
        const bool marca = !FileUtils::findIgnoringCase(
                                DirectorioSistema(app),
                                QStringLiteral("VRO%1.DLL").arg(AppState::Ejercicio))
                                .isEmpty();
        // Last year's clients carry over into a new year, unless the installation says otherwise.
        if (!QFileInfo(anterior).isFile() || marca)
            anterior.clear();
    }
    if (faltaGeneral || faltaFacturas) {
        const QStringList noAbren = FicherosQueLaClaveNoAbre(app, carpeta, anterior);
        if (!noAbren.isEmpty()) {
            Cursor::Normal();
            app.prompter().info(AvisoClaveNoAbre(app, noAbren));
            return false;
        }
    }
    if (faltaGeneral) {
        const bool ok = !anterior.isEmpty()
                            ? copiar(anterior, carpeta + nombreGeneral, ClaveBD(app))
                            : copiar(ProgramFolders::RutaModelo(app, nombreGeneral),
                                     carpeta + nombreGeneral, ClaveBDPredeterminada());
        if (!ok)
            return false;
    }
    if (faltaFacturas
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

bool BucleApertura(AppState& app, const Acciones& acciones, QStringList* cambiadas,
                   std::unique_ptr<RutinasGen::AperturaAnticipada> anticipada)
{
    for (;;) {
        QString fallida;
        const int resultado = RutinasGen::AbrirBDs(app, acciones.mostrarPathDatos, &fallida, std::move(anticipada),
                                                   acciones.mostrarEspera);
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

void CopiaSemanal(AppState& app, const Acciones& acciones, const QStringList& conservar)
{
    if (!acciones.copiaSeguridad) {
        CopiaSeguridad::CopiaSeguridadBD(app, conservar);
        return;
    }
    auto copia = CopiaSeguridad::Preparar(app, conservar);
    if (auto* plan = std::get_if<CopiaSeguridad::Plan>(&copia))
        acciones.copiaSeguridad(std::move(*plan));
}

namespace {

// The bound of the start's waits for programs closing a database, from the early opening on.
void EmpezarEsperaCierre(AppState& app)
{
    if (!app.EsperaCierre)
        app.EsperaCierre = std::make_shared<CloseWait>();
}

// The year's application id and general database name.
void NombresDelEjercicio(AppState& app)
{
    app.IdAplicacion = QStringLiteral("QOX%1").arg(AppState::Ejercicio % 100, 2, 10, QLatin1Char('0'));
    app.NombreBDGeneral = ProgramFolders::NombreBD(QStringLiteral("GEN"), AppState::Ejercicio);
}

void Avisar(AppState& app, const QString& aviso)
{
    if (aviso.isEmpty())
        return;
    Cursor::Normal();
    app.prompter().info(aviso);
}

// A repair killed after its rebuilt file took the database's name could not tell what the rebuild
// lost, and one stopped before could not tell that it rebuilt nothing: its notice waits beside the
// file, and is removed only once it has been shown. That is so for every database the backup copies,
// other programs' included, which the launcher repairs. Last week's copy of a rebuilt file stays,
// like that of a file this start rebuilt; a file not rebuilt is copied, and checked, as ever.
void AvisarReconstrucciones(AppState& app, QStringList& cambiadas)
{
    for (const QString& nombre : CopiaSeguridad::BasesDeDatos(app)) {
        const QString ruta = FileUtils::resolveIgnoringCase(nombre);
        bool reconstruida = false;
        const QStringList avisos = RutinasGen::AvisosPendientes(ruta, &reconstruida);
        if (avisos.isEmpty())
            continue;
        Avisar(app, avisos.join(QStringLiteral("\n\n")));
        RutinasGen::QuitarNotaReparacion(ruta);
        if (reconstruida)
            cambiadas << ruta;
    }
}

}  // namespace

Secuencia::Secuencia(AppState& app) : app_(app) {}

Secuencia::~Secuencia() = default;

void Secuencia::AnticiparApertura()
{
    NombresDelEjercicio(app_);
    EmpezarEsperaCierre(app_);
    anticipada_ = RutinasGen::AnticiparAperturaBDs(app_);
}

bool Secuencia::Ejecutar(const Acciones& acciones)
{
    AppState& app = app_;
    // Taken now: whatever happens below, what the early opening holds is closed by the end.
    auto anticipada = std::move(anticipada_);
    // Every opening of this start waits within one bound; a later opening has its own.
    EmpezarEsperaCierre(app);
    const auto finEspera = qScopeGuard([&app] { app.EsperaCierre.reset(); });
    app.AsesorActual = 0;
    NombresDelEjercicio(app);

    // 1. The program folder, and at once what a stopped update left in it: before anything of the
    //    folder is read or copied, and even when what it left would make the rest fail.
    if (!ObtenerPathAplicacion(app))
        return false;
    if (acciones.recuperarActualizacion && acciones.recuperarActualizacion())
        return false;

    // 2. The folders: the program's, the data folder (made when new), the temp folder with the
    //    scratch database; a key file that gives no key is told. What writes killed half-way left
    //    in the settings folder and the data folder goes first.
    ProgramFolders::AsignarCarpetas(app, app.PathAplicacion);
    if (QFileInfo(app.locations.windowsDir).isDir())
        FileUtils::removeDeadTemporaries(app.locations.windowsDir, processIsGone);
    Avisar(app, RutinasGen::AvisoFicheroClave(app));
    if (!RutinasGen::CrearPathDatos(app, app.PathDatos) || !AbrirTemporal(app))
        return false;

    // 3. The opening, taking what the early opening opened; the repair of a damaged database or
    //    another data folder; the conversion of an old general database. What a killed repair's
    //    rebuild lost, and data that cannot be written, are told before the user types anything.
    QStringList cambiadas;
    if (!BucleApertura(app, acciones, &cambiadas, std::move(anticipada)))
        return false;
    AvisarReconstrucciones(app, cambiadas);
    Avisar(app, RutinasGen::AvisoSoloLectura(app));
    // A remittance file written by a run that did not finish may lack its payment dates.
    Avisar(app, RemesaPendiente::AvisoArranque(app));

    // 4. The weekly backup of the folder the opening ended on, copied from the open files. Last
    //    week's copy of a database this start changed for good stays: it may hold what the change
    //    lost.
    CopiaSemanal(app, acciones, cambiadas);

    // 5. The command line, which may open a window that waits for the user.
    if (acciones.procesarLineaComandos)
        acciones.procesarLineaComandos();
    return true;
}

bool Arrancar(AppState& app, const Acciones& acciones) { return Secuencia(app).Ejecutar(acciones); }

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

bool MedirArranque() { return qEnvironmentVariableIntValue("FENDRAL_MEDIR_ARRANQUE") == 1; }

void ImprimirListo()
{
    timespec ahora {};
    clock_gettime(CLOCK_MONOTONIC, &ahora);
    std::printf("listo %lld\n", static_cast<long long>(ahora.tv_sec) * 1000000000LL + ahora.tv_nsec);
    std::fflush(stdout);
}

}  // namespace Arranque
