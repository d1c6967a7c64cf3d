#include "foundation/copia_seguridad.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/esquema.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "platform/core/cursor.h"
#include "platform/core/file_utils.h"
#include "platform/core/spanish_format.h"
#include "platform/core/thread_starter.h"
#include "platform/db/database.h"
#include "platform/process/process_launcher.h"

#include <QFile>
#include <QFileInfo>

namespace CopiaSeguridad {

namespace {

const QString kExtension = QStringLiteral(".Vro");

QString DosDigitos() { return QStringLiteral("%1").arg(AppState::Ejercicio % 100, 2, 10, QLatin1Char('0')); }

QString RutaCopia(const QString& origen, const QString& carpeta)
{
    return carpeta + QFileInfo(origen).fileName() + kExtension;
}

// Copies `origen` into the backup folder under its own name plus ".Vro". A file in use (70) is
// skipped; any other failure is thrown.
void Copiar(const QString& origen, const QString& carpeta)
{
    try {
        FileUtils::copyAtomically(origen, RutaCopia(origen, carpeta));
    } catch (const LegacyError& e) {
        if (e.number() != ErrorNumbers::PermissionDenied)
            throw;
    }
}

// True when the key opens the database and the engine's quick check reads every page of its
// tables and indexes without a finding. A file that cannot be opened for another reason (locked,
// missing) is thrown.
bool Sana(const QString& ruta, const QString& clave)
{
    Database bd;
    try {
        bd = Database::open(ruta, clave, OpenMode::SharedReadOnly);
    } catch (const LegacyError& e) {
        if (Database::isUnreadableError(e.number()))
            return false;
        throw;
    }
    try {
        const Recordset rs = bd.query(QStringLiteral("PRAGMA quick_check"));
        return rs.recordCount() == 1 && rs.field(0).toString() == QLatin1String("ok");
    } catch (const LegacyError&) {
        // A page that cannot even be decrypted stops the check itself.
        return false;
    }
}

// Whether the key opens `ruta` as a database, however damaged its rows.
bool AbreConClave(const QString& ruta, const QString& clave)
{
    try {
        Database::open(ruta, clave, OpenMode::SharedReadOnly).close();
        return true;
    } catch (const LegacyError&) {
        return false;
    }
}

enum class Copia { Hecha, Omitida, Danada };

// A database that did not open with the key. One the engine cannot read is another program's
// (another key) or not a database, both skipped as a missing one is, unless its last weekly copy
// opens with the key: then the file is ours, damaged in its first page or its schema (a page of
// it that does not decrypt, or a table's text that no longer parses, fails as a plain engine
// error), and its copy must not silently stop being renewed. Any other failure (in use by another
// program, locked) is skipped: the next backup copies it.
Copia NoAbre(const QString& origen, const QString& carpeta, const QString& clave, const LegacyError& e)
{
    if (!Database::isDamageError(e.number()) || !QFileInfo(origen).isFile())
        return Copia::Omitida;
    const QString copia = RutaCopia(origen, carpeta);
    return QFileInfo(copia).isFile() && AbreConClave(copia, clave) ? Copia::Danada : Copia::Omitida;
}

// A new copy that fails its check.
struct CopiaDefectuosa {};

// A database through the db layer's online copy, into a temporary name that is renamed over the
// old copy once it has passed its check. One that cannot be opened with the key (another
// program's, damaged, held exclusively) is skipped; one whose pages do not all read well is
// Danada and its old copy stays; a failure of the copy itself is thrown.
Copia CopiarBaseDatos(const QString& origen, const QString& carpeta, const QString& clave,
                      const std::function<bool()>& seguir)
{
    if (!QFileInfo(origen).isFile())
        return Copia::Omitida;
    Database bd;
    try {
        bd = Database::open(origen, clave, OpenMode::Shared);
    } catch (const LegacyError& e) {
        return NoAbre(origen, carpeta, clave, e);
    }
    const auto detenida = [&] { return seguir && !seguir(); };
    try {
        Esquema::ConstruirYRenombrar(RutaCopia(origen, carpeta), [&](const QString& temporal) {
            bd.backupTo(temporal, clave, seguir);
            if (!Sana(temporal, clave))
                throw CopiaDefectuosa{};
        });
    } catch (const CopiaDefectuosa&) {
        // The copy reproduces the file page for page: the file itself is damaged, unless it
        // reads well and the copy was spoilt on its way to the disk.
        bd.close();
        if (Sana(origen, clave))
            throw LegacyError(ErrorNumbers::PathFileAccess,
                              QStringLiteral("La copia de '%1' no se ha podido leer después de escribirla.")
                                  .arg(origen));
        return Copia::Danada;
    } catch (const LegacyError&) {
        if (detenida())
            throw;
        // The engine stops at a page it cannot decrypt.
        bd.close();
        if (!Sana(origen, clave))
            return Copia::Danada;
        throw;
    }
    return Copia::Hecha;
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

QString CopiaSemanal(const QString& rutaBD)
{
    const QFileInfo bd(rutaBD);
    const QString copia = FileUtils::resolveIgnoringCase(bd.absolutePath() + QStringLiteral("/Seguridad/")
                                                         + bd.fileName() + kExtension);
    return QFileInfo(copia).isFile() ? copia : QString();
}

namespace {

QString NombreFechado(const QString& semanal)
{
    const QFileInfo info(semanal);
    return info.absolutePath() + u'/' + info.fileName().chopped(kExtension.size()) + u'.'
           + info.lastModified().date().toString(QStringLiteral("yyyyMMdd")) + kExtension;
}

}  // namespace

QString ConservarCopiaSemanal(const QString& rutaBD)
{
    const QString semanal = CopiaSemanal(rutaBD);
    if (semanal.isEmpty())
        return {};
    const QString fechada = NombreFechado(semanal);
    if (QFileInfo::exists(fechada))
        return fechada;
    // Dated as the weekly copy before it takes its name.
    FileUtils::copyAtomically(semanal, fechada, FileUtils::CopyTime::Source);
    return fechada;
}

QString CopiaConservada(const QString& rutaBD)
{
    const QString semanal = CopiaSemanal(rutaBD);
    if (semanal.isEmpty())
        return {};
    const QString fechada = NombreFechado(semanal);
    return QFileInfo::exists(fechada) ? fechada : QString();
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

std::variant<Resultado, Plan> Preparar(AppState& app, const QStringList& conservar)
{
    // What a backup killed half-way left (as large as the database), or a weekly copy kept under
    // its date, goes at every start, not only on the next backup day.
    if (!app.PathDatos.isEmpty() && QFileInfo(CarpetaCopia(app)).isDir())
        FileUtils::removeDeadTemporaries(CarpetaCopia(app), processIsGone);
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
    for (const QString& bd : conservar)
        plan.conservar << FileUtils::resolveIgnoringCase(bd);
    plan.clave = RutinasGen::ClaveBD(app);
    plan.fecha = app.clock().now();
    return plan;
}

Informe Ejecutar(const Plan& plan, const std::function<bool()>& seguir)
{
    Informe informe;
    informe.carpeta = plan.carpeta;
    const auto detenida = [&] { return seguir && !seguir(); };
    try {
        FileUtils::removeDeadTemporaries(plan.carpeta, processIsGone);
        for (const QString& origen : plan.basesDeDatos) {
            if (detenida())
                return informe;
            if (plan.conservar.contains(origen) && QFileInfo::exists(RutaCopia(origen, plan.carpeta)))
                continue;
            if (CopiarBaseDatos(origen, plan.carpeta, plan.clave, seguir) == Copia::Danada)
                informe.danadas << origen;
        }
        for (const QString& origen : plan.ficheros) {
            if (detenida())
                return informe;
            if (QFileInfo(origen).isFile())
                Copiar(origen, plan.carpeta);
        }
        if (!informe.danadas.isEmpty()) {
            informe.resultado = Resultado::Fallida;
            return informe;
        }
        TocarMarca(plan.marca, plan.fecha);
    } catch (const LegacyError& e) {
        if (detenida())
            return informe;
        informe.resultado = Resultado::Fallida;
        informe.error = e.description();
        return informe;
    } catch (const std::exception& e) {
        informe.resultado = Resultado::Fallida;
        informe.error = QString::fromLocal8Bit(e.what());
        return informe;
    }
    informe.resultado = Resultado::Hecha;
    return informe;
}

QString Aviso(const Informe& informe)
{
    QStringList partes;
    for (const QString& origen : informe.danadas) {
        const QFileInfo copia(RutaCopia(origen, informe.carpeta));
        QString texto = QStringLiteral("La base de datos '") + origen
                        + QStringLiteral("' tiene partes dañadas que el programa no lee al empezar");
        if (copia.exists())
            texto += QStringLiteral(". Su copia de seguridad semanal no se ha renovado: se conserva la anterior, '")
                     + copia.filePath() + QStringLiteral("', del ")
                     + SpanishFormat::ddmmyyyy(copia.lastModified().date()) + QStringLiteral(".");
        else
            texto += QStringLiteral(", y no se ha hecho su copia de seguridad semanal.");
        partes << texto;
    }
    if (!partes.isEmpty())
        partes << QStringLiteral("Salga del programa y repárela con \"Reparar Bases de Datos\" de Vro2023.");
    if (!informe.error.isEmpty())
        partes << QStringLiteral("No se ha podido terminar la copia de seguridad semanal en '") + informe.carpeta
                      + QStringLiteral("':\n\n") + informe.error
                      + QStringLiteral("\n\nLas copias que no se han renovado conservan su versión anterior. La "
                                       "copia se intentará de nuevo la próxima vez que se inicie el programa.");
    return partes.join(QStringLiteral("\n\n"));
}

void Avisar(AppState& app, const Informe& informe)
{
    const QString texto = Aviso(informe);
    if (texto.isEmpty())
        return;
    Cursor::Normal();
    app.prompter().info(texto, QStringLiteral("Información"));
}

Resultado CopiaSeguridadBD(AppState& app, const QStringList& conservar)
{
    auto preparada = Preparar(app, conservar);
    if (const auto* r = std::get_if<Resultado>(&preparada))
        return *r;
    Informe informe;
    {
        CursorEspera reloj;
        informe = Ejecutar(std::get<Plan>(preparada));
    }
    Avisar(app, informe);
    return informe.resultado;
}

EnCurso::EnCurso(Plan plan, ThreadStarter& hilos, std::function<void()> alTerminar)
{
    std::function<void()> trabajo = [this, plan = std::move(plan), alTerminar = std::move(alTerminar)] {
        informe_ = Ejecutar(plan, [this] { return seguir_.load(); });
        terminada_ = true;
        if (alTerminar)
            alTerminar();
    };
    try {
        hilo_ = hilos.start(trabajo);
    } catch (const std::system_error&) {
        trabajo();
    }
}

EnCurso::~EnCurso()
{
    seguir_ = false;
    if (hilo_.joinable())
        hilo_.join();
}

Informe EnCurso::esperar()
{
    if (hilo_.joinable())
        hilo_.join();
    return informe_;
}

}  // namespace CopiaSeguridad
