/*
 * Runs the filing companion program and logs its answer. EnvioJSON first checks the connection and
 * that the companion exists, then removes the old answer files. It runs the companion with the
 * single argument built by ArgumentoEnvioJSON and waits for it to end, then reads the answer file
 * and passes it to RutinasMnt::GuardarModeloPresentado. Each file and process step goes through
 * RutinasGen::ConReintento with the module and routine labels below.
 */
#include "foundation/rutinas_prot_envio.h"

#include "foundation/app_state.h"
#include "foundation/ejecutar_exe.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "foundation/rutinas_prot_utilidades.h"
#include "platform/core/cursor.h"
#include "platform/core/file_utils.h"
#include "platform/core/legacy_error.h"
#include "platform/core/text_codec.h"

#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace RutinasProt {

namespace {

const QString kModulo = QStringLiteral("Rutinas de Protección");
const QString kRutina = QStringLiteral("EnvioJSON()");
const QString kTitulo = QStringLiteral("Información");
// Named in the message shown when the companion program is missing.
const QString kFabricante = QStringLiteral("VRO Informática");
// Where the connection is checked when the maker's web site is not set.
const QString kSitioPredeterminado = QStringLiteral("https://www.example.com");

// Removes a file when there is one; anything else in its place, or a failure, throws.
void BorrarSiExiste(const QString& ruta)
{
    const QFileInfo fi(ruta);
    // QFileInfo::exists follows links, so a dangling link reports false. isSymLink still catches
    // it, since it occupies the name.
    if (!fi.exists() && !fi.isSymLink())
        return;
    // unlink removes a link itself rather than its target. A directory is refused with EISDIR
    // instead of being removed, and any other failure reports unlink's errno.
    if (fi.isDir() || ::unlink(QFile::encodeName(ruta).constData()) != 0)
        throw FileUtils::errorForErrno(fi.isDir() ? EISDIR : errno, ruta);
}

}  // namespace

QString ArgumentoEnvioJSON(const AppState& app, const QString& o, const QString& c, const QString& u,
                           const QString& respuesta, const QString& d)
{
    // U+00AC separates the parts of the argument.
    const QChar s(0x00AC);  // "¬"
    // For example, with o "1", c "2", u "3", answer "r.json", d "4" and an identifier starting
    // "REN", the result is "/O=1¬/A=REN¬/C=2¬/U=3¬/F=r.json¬/D=4".
    return QStringLiteral("/O=") + o + s + QStringLiteral("/A=") + app.IdAplicacion.left(3) + s
           + QStringLiteral("/C=") + c + s + QStringLiteral("/U=") + u + s + QStringLiteral("/F=") + respuesta + s
           + QStringLiteral("/D=") + d;
}

bool EnvioJSON(AppState& app, const QString& codigo, const QString& modelo, const QString& tipo,
               const QString& o, const QString& c, const QString& respuesta, const QString& u,
               const QString& d)
{
    // There is no Windows version to check here: the companion's own build decides where it runs.
    Cursor::Normal();
    // Reads key "Web" of section "Fabricante" from the program's ini file.
    QString sitio =
        RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("Fabricante"), QStringLiteral("Web")).trimmed();
    if (sitio.isEmpty())
        sitio = kSitioPredeterminado;
    // Without a connection, nothing is deleted or run, and the call answers false.
    if (!HayConexionInternet(sitio)) {
        app.prompter().info(
            QStringLiteral("Para acceder a esta opción el ordenador ha de estar conectado a Internet."), kTitulo);
        return false;
    }

    const QString programa = RutinasGen::RutaPrograma(app, kProgramaEnvioJSON);
    if (!RutinasGen::ExisteFichero(programa)) {
        app.prompter().info(QStringLiteral("No se encuentra en la partición de programas el fichero ")
                                + programa.toUpper()
                                + QStringLiteral("\r\n\r\nIntente reinstalar la aplicación o contacte con ")
                                + kFabricante + QLatin1Char('.'),
                            kTitulo);
        return false;
    }

    // Stays false unless the answer ends up logged.
    bool registrada = false;
    // The old answer and its errors file are removed first, so any answer file found after the run
    // is the companion's new one.
    const bool borradas = RutinasGen::ConReintento(app, kModulo, kRutina, respuesta, [&] {
        BorrarSiExiste(respuesta);
        BorrarSiExiste(respuesta + QStringLiteral(".Errores.Txt"));
    });
    // The companion runs only if both removals succeeded. The answer is read only if the run step
    // succeeded.
    if (borradas && RutinasGen::ConReintento(app, kModulo, kRutina, programa, [&] {
            // The wait cursor lasts until this step returns, that is, for the whole run.
            CursorEspera reloj;
            RutinasGen::EjecutarYEsperar(app, programa, {ArgumentoEnvioJSON(app, o, c, u, respuesta, d)}, 0);
        })) {
        RutinasGen::ConReintento(app, kModulo, kRutina, respuesta, [&] {
            const QFileInfo fi(respuesta);
            // A missing or empty answer file logs nothing, so the call answers false.
            if (!fi.isFile() || fi.size() == 0)
                return;
            const QString texto = TextCodec::decodeUtf8OrWindows1252(RutinasGen::LeerFichero(respuesta));
            RutinasMnt::GuardarModeloPresentado(app, codigo, modelo, tipo, texto);
            // GuardarModeloPresentado returns silently without a billing database and leaves
            // RutinasMnt unchanged, so the database is checked here as well. A stored 0 then means
            // both of its steps succeeded.
            registrada = app.BDFacturas && app.UltimaRespuesta.RutinasMnt == 0;
        });
    }
    // Resets the pointer on every path that reaches the end.
    Cursor::Normal();
    return registrada;
}

}  // namespace RutinasProt
