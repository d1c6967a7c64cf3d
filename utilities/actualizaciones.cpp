/*
 * Updates the program from a signed package. By hand, Comprobar checks the path typed, then
 * Preparar restores the received file into path + ".exe" with RestaurarBytes, verifies it, and
 * stores its path in the settings for RutaInicial. Automatically, ActualizarAutomatica clears
 * earlier downloads, fetches the year's package over https, and verifies it the same way. In both
 * cases a good package goes to the updater with this process's id, and then the program is closed
 * through AccionesAutomatica. RecuperarAlArrancar runs at start and says whether an interrupted
 * installation was undone, so the program must close.
 */
#include "utilities/actualizaciones.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "utilities/descargador.h"
#include "utilities/instalar_actualizacion.h"
#include "utilities/paquete_actualizacion.h"
#include "foundation/ejecutar_exe.h"
#include "platform/core/legacy_error.h"
#include "platform/core/cursor.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace RutinasProt {

// Example: "cba\r\n\r\n" loses its last two bytes to give "cba\r\n", is reversed to "\n\rabc", has
// "\n\r" skipped, and returns "abc\r\n". Input shorter than two bytes gives just "\r\n".
QByteArray RestaurarBytes(const QByteArray& contenido)
{
    QByteArray resto = contenido.left(std::max<qsizetype>(0, contenido.size() - 2));
    std::reverse(resto.begin(), resto.end());
    qsizetype inicio = 0;
    while (inicio < resto.size() && (resto[inicio] == '\r' || resto[inicio] == '\n'))
        ++inicio;
    return resto.mid(inicio) + QByteArrayLiteral("\r\n");
}

void RestaurarFicheroActualizacion(const QString& ruta)
{
    const QByteArray restaurado = RestaurarBytes(RutinasGen::LeerFichero(ruta));
    // GrabarFicheroBytes appends the final CR LF itself.
    RutinasGen::GrabarFicheroBytes(ruta + QStringLiteral(".exe"), restaurado.chopped(2));
}

}  // namespace RutinasProt

namespace Actualizaciones {

namespace {
const QString kExe = QStringLiteral(".exe");
}

QString CodigoProducto(const QString& idAplicacion)
{
    // Upper case is applied before the comparison, so "xuv…" also maps to "ZEB". An identifier
    // shorter than three characters is returned whole.
    const QString codigo = idAplicacion.left(3).toUpper();
    return codigo == QLatin1String("XUV") ? QStringLiteral("ZEB") : codigo;
}

QString ClaveRuta(const AppState& app)
{
    return QStringLiteral("PathActualizacion") + CodigoProducto(app.IdAplicacion);
}

QString RutaInicial(const AppState& app)
{
    QString ruta = RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"), ClaveRuta(app));
    // Preparar stores the package path, which ends in ".exe". Removing that suffix gives back the
    // path of the received file, so the window starts on it.
    if (ruta.endsWith(kExe, Qt::CaseInsensitive))
        ruta.chop(kExe.size());
    if (ruta.isEmpty())
        ruta = QDir::homePath() + QStringLiteral("/Vro") + CodigoProducto(app.IdAplicacion) + QStringLiteral(".Vro");
    return ruta;
}

Comprobacion Comprobar(const QString& texto)
{
    Comprobacion c;
    c.ruta = texto.trimmed();
    // Three characters or fewer after trimming count as nothing typed, for example a bare drive
    // root.
    if (c.ruta.size() <= 3) {
        c.mensaje = kMensajeVacio;
        return c;
    }
    const QFileInfo fi(c.ruta);
    if (!fi.isFile()) {
        c.mensaje = kMensajeNoExiste;
        return c;
    }
    // The file name must begin with "VRO" and the whole path must end with "VRO", both ignoring
    // case. "VroQOX.Vro" passes; "VroQOX.txt" is refused.
    if (!fi.fileName().startsWith(QLatin1String("VRO"), Qt::CaseInsensitive)
        || !c.ruta.endsWith(QLatin1String("VRO"), Qt::CaseInsensitive)) {
        c.mensaje = kMensajeNombre;
        return c;
    }
    c.correcta = true;
    return c;
}

PaqueteActualizacion::Paquete ComprobarPaquete(const AppState& app, const QString& paquete,
                                               const QByteArray& clavePublica)
{
    return PaqueteActualizacion::Leer(RutinasGen::LeerFichero(paquete), clavePublica,
                                      CodigoProducto(app.IdAplicacion), AppState::Ejercicio, AppState::Version);
}

Preparacion Preparar(AppState& app, const QString& ruta, const QByteArray& clavePublica)
{
    using namespace PaqueteActualizacion;
    Preparacion p;
    // The key length is checked before anything on disk is touched.
    if (clavePublica.size() != kLargoClavePublica) {
        p.mensaje = kMensajeSinClave;
        return p;
    }
    const QString paquete = ruta + kExe;
    // The earlier package is removed, even when it is a link (isFile alone does not cover a
    // dangling link), so the restore writes a fresh file.
    if (QFileInfo(paquete).isFile() || QFileInfo(paquete).isSymLink())
        QFile::remove(paquete);
    RutinasProt::RestaurarFicheroActualizacion(ruta);
    const Paquete leido = ComprobarPaquete(app, paquete, clavePublica);
    // A refused package is deleted, so no unverified ".exe" is left beside the received file.
    if (!leido.correcto()) {
        QFile::remove(paquete);
        p.mensaje = Mensaje(leido);
        return p;
    }
    RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"), ClaveRuta(app), paquete);
    p.paquete = paquete;
    return p;
}

QString RutaActualizador(const AppState& app)
{
    return RutinasGen::RutaPrograma(app, QStringLiteral("VroActualizador"));
}

QStringList ArgumentosActualizador(const QString& paquete)
{
    return {paquete, QString::number(QCoreApplication::applicationPid())};
}

bool RecuperarAlArrancar(AppState& app)
{
    using InstalarActualizacion::Recuperacion;
    // Without an existing program folder there is nothing to recover.
    if (app.PathAplicacion.isEmpty() || !QFileInfo(app.PathAplicacion).isDir())
        return false;
    const Recuperacion r = InstalarActualizacion::Recuperar(app.PathAplicacion);
    switch (r.estado) {
    case Recuperacion::Estado::Deshecha:
        app.prompter().info(kMensajeDeshecha);
        return true;
    case Recuperacion::Estado::Fallida:
        app.prompter().info(QStringLiteral("La instalación de la última actualización se interrumpió y no se ha "
                                           "podido deshacer (")
                            + r.detalle
                            + QStringLiteral(").\n\nVuelva a instalar la actualización o reinstale la aplicación."));
        return false;
    default:
        // Nothing stopped, an update that only lacked its clean-up, or the updater at work now.
        return false;
    }
}

QString DireccionActualizaciones(const AppState& app)
{
    QString d = RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("Fabricante"), QStringLiteral("Actualizaciones"))
                    .trimmed();
    // Every final "/" is removed, so "x//" gives "x" and the paths added later start with a single
    // "/".
    while (d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d.isEmpty() ? kDireccionPredeterminada : d;
}

QUrl UrlPaquete(const AppState& app)
{
    return QUrl(DireccionActualizaciones(app) + QStringLiteral("/version/%1/").arg(AppState::Ejercicio)
                + kNombrePaquete);
}

QString PaginaClientes(const AppState& app) { return DireccionActualizaciones(app) + QStringLiteral("/clientes.html"); }

QString TituloFallo(int codigo) { return QStringLiteral("Actualizar versión  (ID %1)").arg(codigo); }

QString TextoFallo()
{
    return QStringLiteral("No se ha podido descargar el fichero de actualización:  \"") + kNombrePaquete.toUpper()
           + QStringLiteral("\"\r\n\r\n¿Desea descargar la actualización desde nuestra página Web?\r\n\r\n");
}

namespace {

// Removes the earlier downloads; 0, or the legacy number of the first failure.
int BorrarDescargasAnteriores(const QString& carpeta)
{
    const QDir dir(carpeta);
    // Hidden and system files matching "vroqox*" are removed too; the first one that cannot be
    // removed stops the loop.
    for (const QString& nombre : dir.entryList({QStringLiteral("vroqox*")}, QDir::Files | QDir::System | QDir::Hidden)) {
        if (!QFile::remove(dir.filePath(nombre)))
            return ErrorNumbers::PermissionDenied;
    }
    return 0;
}

void OfrecerPaginaWeb(AppState& app, int codigo, const AccionesAutomatica& acciones)
{
    // The caller may have set the wait cursor, so it is reset before the question.
    Cursor::Normal();
    if (!app.prompter().yesNo(TextoFallo(), MsgIcon::Question, TituloFallo(codigo)))
        return;
    // Opening the page is optional; after a Yes the program is closed even when no page opener is
    // set.
    if (acciones.abrirPaginaWeb)
        acciones.abrirPaginaWeb(PaginaClientes(app));
    acciones.cerrarPrograma();
}

}  // namespace

void ActualizarAutomatica(AppState& app, Descargador& descargador, const QByteArray& clavePublica,
                          const AccionesAutomatica& acciones)
{
    using namespace PaqueteActualizacion;
    // The wait cursor is set here; each way out of this function resets it before telling the user
    // anything.
    Cursor::Espera();
    if (clavePublica.size() != kLargoClavePublica) {
        Cursor::Normal();
        app.prompter().info(kMensajeSinClave);
        return;
    }
    int codigo = 0;
    QString paquete;
    try {
        const QString temporal = RutinasGen::DirectorioTemporal(app);
        paquete = temporal + kNombrePaquete;
        // Failures getting the temp folder arrive as LegacyError, and its number becomes the code
        // shown in the question's title.
        codigo = BorrarDescargasAnteriores(temporal);
    } catch (const LegacyError& e) {
        codigo = e.number();
    }
    if (codigo == 0) {
        const QUrl url = UrlPaquete(app);
        // Any address that is not https is refused with its own code, before any download.
        if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
            codigo = ErrorNoHttps();
        } else {
            // The busy box is held only for the download; it is released when this block ends.
            const std::shared_ptr<void> ocupado = acciones.mostrarEnProceso ? acciones.mostrarEnProceso() : nullptr;
            codigo = descargador.Descargar(url, paquete);
        }
    }
    if (codigo != 0) {
        OfrecerPaginaWeb(app, codigo, acciones);
        return;
    }

    // If reading the file throws, `leido` stays as default-constructed and goes through the same
    // check.
    Paquete leido;
    try {
        leido = ComprobarPaquete(app, paquete, clavePublica);
    } catch (const LegacyError&) {
    }
    if (!leido.correcto()) {
        QFile::remove(paquete);
        Cursor::Normal();
        app.prompter().info(Mensaje(leido));
        // The server's package is not newer: the web page has nothing newer either.
        if (leido.resultado != Resultado::VersionNoPosterior)
            OfrecerPaginaWeb(app, int(leido.resultado), acciones);
        return;
    }

    const QString actualizador = RutaActualizador(app);
    Cursor::Normal();
    if (!RutinasGen::ExisteFichero(actualizador)) {
        RutinasGen::EjecutarExe(app, {}, actualizador, {});  // tells the user the file is missing
        return;
    }
    // The updater is started detached; if it cannot be started the user is told and the program
    // keeps running.
    if (!app.launcher().startDetached(actualizador, ArgumentosActualizador(paquete))) {
        app.prompter().info(QStringLiteral("No se ha podido iniciar ") + actualizador);
        return;
    }
    // The program closes only after the updater has been started.
    acciones.cerrarPrograma();
}

}  // namespace Actualizaciones
