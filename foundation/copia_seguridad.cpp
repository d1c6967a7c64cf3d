#include "foundation/copia_seguridad.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "platform/core/cursor.h"

#include <QFile>
#include <QFileInfo>

namespace CopiaSeguridad {

namespace {

const QString kExtension = QStringLiteral(".Vro");

QString DosDigitos() { return QStringLiteral("%1").arg(AppState::Ejercicio % 100, 2, 10, QLatin1Char('0')); }

// Copies `origen` into the backup folder under its own name plus ".Vro". A file in use (70) is
// skipped; any other failure is thrown.
void Copiar(const QString& origen, const QString& carpeta)
{
    try {
        FileUtils::copyAtomically(origen, carpeta + QFileInfo(origen).fileName() + kExtension);
    } catch (const LegacyError& e) {
        if (e.number() != ErrorNumbers::PermissionDenied)
            throw;
    }
}

// A database through the db layer's online copy, into a temporary name that is renamed over the
// old copy at the end. One that cannot be opened with the key (another program's, damaged, held
// exclusively) is skipped; a failure of the copy itself is thrown.
void CopiarBaseDatos(const QString& origen, const QString& carpeta, const QString& clave,
                     const std::function<bool()>& seguir)
{
    if (!QFileInfo(origen).isFile())
        return;
    Database bd;
    try {
        bd = Database::open(origen, clave, OpenMode::Shared);
    } catch (const LegacyError&) {
        return;
    }
    Esquema::ConstruirYRenombrar(carpeta + QFileInfo(origen).fileName() + kExtension,
                                 [&](const QString& temporal) { bd.backupTo(temporal, clave, seguir); });
}

void TocarMarca(const QString& marca, const QDateTime& fecha)
{
    QFile f(marca);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !f.setFileTime(fecha, QFileDevice::FileModificationTime))
        throw LegacyError(ErrorNumbers::PathFileAccess, f.errorString());
}

}  // namespace

QString CarpetaCopia(const AppState& app)
{
    return ProgramFolders::NormalizarCarpeta(app.PathDatos) + QStringLiteral("Seguridad/");
}

QString FicheroMarca(const AppState& app)
{
    return FileUtils::resolveIgnoringCase(CarpetaCopia(app) + QStringLiteral("Seguridad.Vro"));
}

QString CopiaDe(const AppState& app, const QString& fichero)
{
    return FileUtils::resolveIgnoringCase(CarpetaCopia(app) + QFileInfo(fichero).fileName() + kExtension);
}

bool TocaCopia(const QDate& hoy, const std::optional<QDate>& fechaMarca)
{
    if (!fechaMarca || !fechaMarca->isValid())
        return true;
    return hoy.dayOfWeek() == Qt::Monday && *fechaMarca < hoy;
}

QStringList BasesDeDatos(const AppState& app)
{
    const QString aa = DosDigitos();
    const QString datos = ProgramFolders::NormalizarCarpeta(app.PathDatos);
    QStringList lista;
    for (const char* nombre : {"GEN%1.MDB", "Nev%1.Mdb", "Qox%1.Mdb", "Maz%1.Mdb", "Duv%1.Mdb"})
        lista << datos + QString::fromLatin1(nombre).arg(aa);
    return lista;
}

QStringList FicherosPrograma(const AppState& app)
{
    const QString programa = ProgramFolders::NormalizarCarpeta(app.PathAplicacion);
    return {programa + QStringLiteral("Qoxmod.ini"), programa + QStringLiteral("Qoxmod2.ini"),
            programa + QStringLiteral("vroqox.bmp")};
}

std::variant<Resultado, Plan> Preparar(AppState& app)
{
    const QString ajuste = RutinasGen::LeerIni(app, app.FicheroIni, QStringLiteral("General"),
                                               QStringLiteral("CopiaSeguridadBD"));
    if (ajuste.toUpper() == QLatin1String("N"))
        return Resultado::Desactivada;
    if (app.PathDatos.isEmpty())
        return Resultado::Interrumpida;

    const QString carpeta = CarpetaCopia(app);
    const QString marca = FicheroMarca(app);
    if (!QFileInfo(carpeta).isDir()) {
        if (!RutinasGen::CrearDirectorio(app, carpeta))
            return Resultado::SinCarpeta;
    } else {
        const QFileInfo info(marca);
        std::optional<QDate> fecha;
        if (info.exists())
            fecha = info.lastModified().date();
        if (!TocaCopia(app.clock().today(), fecha))
            return Resultado::NoToca;
    }
    Plan plan;
    plan.carpeta = carpeta;
    plan.marca = marca;
    for (const QString& bd : BasesDeDatos(app))
        plan.basesDeDatos << FileUtils::resolveIgnoringCase(bd);
    for (const QString& f : FicherosPrograma(app))
        plan.ficheros << FileUtils::resolveIgnoringCase(f);
    plan.clave = RutinasGen::ClaveBD(app);
    plan.fecha = app.clock().now();
    return plan;
}

Resultado Ejecutar(const Plan& plan, const std::function<bool()>& seguir)
{
    try {
        for (const QString& origen : plan.basesDeDatos) {
            if (seguir && !seguir())
                return Resultado::Interrumpida;
            CopiarBaseDatos(origen, plan.carpeta, plan.clave, seguir);
        }
        for (const QString& origen : plan.ficheros) {
            if (seguir && !seguir())
                return Resultado::Interrumpida;
            if (QFileInfo(origen).isFile())
                Copiar(origen, plan.carpeta);
        }
        TocarMarca(plan.marca, plan.fecha);
    } catch (const std::exception&) {
        return Resultado::Interrumpida;
    }
    return Resultado::Hecha;
}

Resultado CopiaSeguridadBD(AppState& app)
{
    auto preparada = Preparar(app);
    if (const auto* r = std::get_if<Resultado>(&preparada))
        return *r;
    CursorEspera reloj;
    return Ejecutar(std::get<Plan>(preparada));
}

EnCurso::EnCurso(Plan plan)
    : hilo_([this, plan = std::move(plan)] {
          resultado_ = Ejecutar(plan, [this] { return seguir_.load(); });
          terminada_ = true;
      })
{
}

EnCurso::~EnCurso()
{
    seguir_ = false;
    if (hilo_.joinable())
        hilo_.join();
}

Resultado EnCurso::esperar()
{
    if (hilo_.joinable())
        hilo_.join();
    return resultado_;
}

}  // namespace CopiaSeguridad
