/*
 * Decides which of the year's databases in a data folder get repaired, then repairs them. File
 * names come from the two-digit year suffix of AppState::Ejercicio. ComprobarInicio checks the
 * window's inputs in a fixed order and stops at the first failure. BasesDatosAProcesar lists the
 * files that exist, the general one first and then each ticked program's. ProcesoReparacion
 * repairs each of them, restores its model indexes and pauses, reporting progress through an
 * optional callback.
 */
#include "launcher/reparacion_vro.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/clave_bd.h"
#include "foundation/esquema.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_reparacion.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "platform/db/repair.h"

#include <QFileInfo>
#include <algorithm>

namespace Vro {

namespace {

// The last two digits of the year, zero-padded: an Ejercicio ending in 05 gives "05", and 7 gives
// "07".
QString Anio() { return QString::number(AppState::Ejercicio % 100).rightJustified(2, QLatin1Char('0')); }

// A file whose key index is gone passes the repair, but the program's start cannot open it: the
// indexes of its model in the program folder are put back, as the database analysis does. The
// tables done; none for a database whose model is not there (another program's).
QStringList RestaurarIndices(const AppState& app, const QString& ruta)
{
    // Without a program folder there is no model to compare against, so nothing is restored.
    if (app.PathAplicacion.trimmed().isEmpty())
        return {};
    // The model is looked up under the repaired file's name in upper case, so "qox05.mdb" in the
    // data folder is matched with the model "QOX05.MDB".
    const QString modelo = ProgramFolders::RutaModelo(app, QFileInfo(ruta).fileName().toUpper());
    if (!QFileInfo(modelo).isFile())
        return {};
    // The model is opened shared and read-only with the default key, and the repaired file
    // exclusively with the application's key. Any LegacyError raised here reaches the catch in
    // ProcesoReparacion.
    Database m = Database::open(modelo, RutinasGen::ClaveBDPredeterminada(), OpenMode::SharedReadOnly);
    Database d = Database::open(ruta, RutinasGen::ClaveBD(app), OpenMode::Exclusive);
    return Esquema::RestaurarIndicesModelo(d, m);
}

}  // namespace

// Built once, on the first call, so the suffix is taken from Ejercicio at that moment;
// FicheroGeneral reads Ejercicio again on every call.
const std::array<AplicacionReparable, 4>& AplicacionesReparables()
{
    static const std::array<AplicacionReparable, 4> lista = {{
        {QStringLiteral("Cobrix"), QStringLiteral("QOX%1.MDB").arg(Anio())},
        {QStringLiteral("Nevoria"), QStringLiteral("NEV%1.MDB").arg(Anio())},
        {QStringLiteral("Duvalis"), QStringLiteral("DUV%1.MDB").arg(Anio())},
        {QStringLiteral("Mazerine"), QStringLiteral("MAZ%1.MDB").arg(Anio())},
    }};
    return lista;
}

QString FicheroGeneral() { return QStringLiteral("GEN%1.MDB").arg(Anio()); }

// Trailing whitespace is chopped first, then one "/" is added unless one is already there:
// "C:/datos  " becomes "C:/datos/", and an empty text becomes "/".
QString BarraFinal(const QString& texto)
{
    QString t = texto;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (!t.endsWith(QLatin1Char('/')))
        t += QLatin1Char('/');
    return t;
}

QString FicheroEnCarpeta(const QString& carpeta, const QString& nombre)
{
    const QString ruta = FileUtils::findIgnoringCase(BarraFinal(carpeta), nombre);
    return !ruta.isEmpty() && QFileInfo(ruta).isFile() ? ruta : QString();
}

bool ExisteDirectorio(const QString& ruta)
{
    const QFileInfo fi(ruta);
    // Readable and executable are both required, so a folder whose entries cannot be listed or
    // entered is treated as missing.
    return fi.isDir() && fi.isReadable() && fi.isExecutable();
}

bool ExistenBasesDatos(const QString& carpeta)
{
    if (!FicheroEnCarpeta(carpeta, FicheroGeneral()).isEmpty())
        return true;
    for (const AplicacionReparable& a : AplicacionesReparables()) {
        if (!FicheroEnCarpeta(carpeta, a.fichero).isEmpty())
            return true;
    }
    return false;
}

ComprobacionInicio ComprobarInicio(const Marcadas& marcadas, const QString& carpeta)
{
    using Paso = ComprobacionInicio::Paso;
    ComprobacionInicio c;
    // The checks run in order: a ticked box, the folder text, the folder's existence, then any
    // database in it. Only the first failing check is reported, and c.carpeta is filled from the
    // third check on.
    if (std::none_of(marcadas.begin(), marcadas.end(), [](bool b) { return b; })) {
        c.paso = Paso::SinAplicacion;
        c.mensaje = QStringLiteral("Se ha de informar una Aplicación.");
        c.focoEnCasillas = true;
        return c;
    }
    if (carpeta.trimmed().isEmpty()) {
        c.paso = Paso::SinParticion;
        c.mensaje = QStringLiteral("Se ha de informar la partición de datos.");
        return c;
    }
    c.carpeta = BarraFinal(carpeta);
    if (!ExisteDirectorio(c.carpeta)) {
        c.paso = Paso::ParticionNoExiste;
        c.mensaje = QStringLiteral("La partición de datos informada no existe.");
        return c;
    }
    // Any of the five files passes, ticked or not; a folder holding only an unticked program's
    // database passes here and then gives BasesDatosAProcesar an empty list.
    if (!ExistenBasesDatos(c.carpeta)) {
        c.paso = Paso::SinBasesDatos;
        c.mensaje = QStringLiteral("En la partición seleccionada no existe ninguna base de datos\npara restaurar del ejercicio %1.")
                        .arg(AppState::Ejercicio);
    }
    return c;
}

QString PreguntaInicio()
{
    return QStringLiteral("ASEGURESE QUE NADIE ESTE TRABAJANDO CON LAS APLICACIONES SELECCIONADAS\n"
                          "MIENTRAS SE REALIZA ESTE PROCESO.\n\n"
                          "¿Desea iniciar el proceso de reparación?");
}

QStringList BasesDatosAProcesar(const QString& carpeta, const Marcadas& marcadas)
{
    QStringList lista;
    const QString general = FicheroEnCarpeta(carpeta, FicheroGeneral());
    if (!general.isEmpty())
        lista << general;
    for (std::size_t i = 0; i < marcadas.size(); ++i) {
        if (!marcadas[i])
            continue;
        const QString ruta = FicheroEnCarpeta(carpeta, AplicacionesReparables()[i].fichero);
        if (!ruta.isEmpty())
            lista << ruta;
    }
    return lista;
}

void ProcesoReparacion(AppState& app, const QString& carpeta, const Marcadas& marcadas,
                       const OpcionesProceso& opciones, QStringList& procesadas, QStringList* avisos)
{
    auto mensaje = [&](const QString& texto) {
        if (opciones.mensaje)
            opciones.mensaje(texto);
    };
    // Cleared first so that after a throw it lists only this run's finished databases; RepararBD's
    // failures are not caught here, so the failing database is never added.
    procesadas.clear();
    mensaje(QString());
    for (const QString& ruta : BasesDatosAProcesar(BarraFinal(carpeta), marcadas)) {
        const QString mostrada = ruta.toUpper();
        const RepairResult r = RutinasGen::RepararBD(app, ruta, [&](RepairStage etapa) {
            // The Checking stage shows the analysis line; any other stage first waits
            // pausaTrasReparar and then shows the compaction line.
            if (etapa == RepairStage::Checking) {
                mensaje(QStringLiteral("Analizando ...     ") + mostrada);
            } else {
                RutinasGen::Esperar(opciones.pausaTrasReparar);
                mensaje(QStringLiteral("Compactando ... ") + mostrada);
            }
        });
        QStringList indices;
        // A failure to restore indexes becomes a line among the notices instead of stopping the
        // process.
        try {
            for (const QString& tabla : RestaurarIndices(app, ruta))
                indices << QStringLiteral("Se han restaurado los índices de la tabla '%1' de '%2'.")
                               .arg(tabla, ruta);
        } catch (const LegacyError& e) {
            // The repair itself is done; what keeps the indexes out (rows repeated under a key) is
            // the user's to see.
            indices << QStringLiteral("No se han podido restaurar los índices de '%1': %2").arg(ruta, e.description());
        }
        procesadas << ruta;
        // The pending notices for the repaired file's path come before this database's index
        // lines.
        if (avisos)
            *avisos << RutinasGen::AvisosPendientes(r.path) << indices;
        RutinasGen::Esperar(opciones.pausaTrasCompactar);
    }
    mensaje(QString());
}

QString TextoError(const QString& descripcion, const QString& proceso)
{
    return QStringLiteral("Se ha detectado el siguiente error:\n\n") + descripcion + QStringLiteral("\n\nProceso: ")
           + proceso;
}

}  // namespace Vro
