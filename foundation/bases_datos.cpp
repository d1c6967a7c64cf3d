#include "foundation/bases_datos.h"

#include "foundation/esquema.h"

#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"
#include "foundation/program_folders.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_ini.h"
#include "foundation/rutinas_gen_tablas.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "platform/core/cursor.h"
#include "platform/core/file_utils.h"
#include "platform/core/locations.h"
#include "platform/db/database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <filesystem>
#include <future>
#include <optional>

namespace RutinasGen {

namespace {

const QString kModulo = QStringLiteral("Rutinas Generales");
const QString kConsultaCantidad = QStringLiteral("Select MostrarCantidad from [Asesoria]");

void abrirTablaContribuyentes(AppState& app)
{
    TableCursorOptions opciones;
    opciones.index = QStringLiteral("Principal");
    app.TablaContribuyentes =
        std::make_shared<Recordset>(app.BDGeneral->openTable(QStringLiteral("Contribuyentes"), opciones));
}

template <typename T>
void cerrarSinErrores(std::shared_ptr<T>& p)
{
    if (!p)
        return;
    try {
        p->close();
    } catch (...) {
    }
    p.reset();
}


}  // namespace

namespace {

// A year database that the key does not open, when the other does not open with it either.
struct ClaveNoAbre {};

}  // namespace

QString RutaBDTemporal(const AppState& app)
{
    return FileUtils::withFinalSlash(app.locations.tempDir) + QStringLiteral("VROTemp3.Mdb");
}

QString TextoPathDatos(const AppState& app)
{
    return QStringLiteral("Directorio de Datos en  ") + app.PathDatos;
}

namespace {

// Opens the file on a thread of its own; a thread that cannot be started leaves the opening to
// AbrirBDs, on its own thread, in its turn.
AperturaAnticipada::Apertura AbrirEnSegundoPlano(AppState& app, const QString& ruta, const QString& clave,
                                                 const std::shared_ptr<CloseWait>& espera)
{
    auto tarea = std::make_shared<std::packaged_task<Database()>>(
        [ruta, clave, espera] { return Database::open(ruta, clave, OpenMode::Shared, espera.get()); });
    AperturaAnticipada::Apertura a;
    a.resultado = tarea->get_future();
    try {
        a.hilo = app.threads().start([tarea] { (*tarea)(); });
    } catch (const std::system_error&) {
        a.resultado = {};
    }
    return a;
}

}  // namespace

AperturaAnticipada::~AperturaAnticipada()
{
    for (Apertura* a : {&general, &facturas}) {
        if (a->resultado.valid()) {
            try {
                a->resultado.get().close();
            } catch (...) {
            }
        }
        if (a->hilo.joinable())
            a->hilo.join();
    }
}

std::unique_ptr<AperturaAnticipada> AnticiparAperturaBDs(AppState& app)
{
    const QString programa = ProgramFolders::PathAplicacionIni(app);
    if (programa.isEmpty())
        return nullptr;
    const QString carpeta = ProgramFolders::NormalizarCarpeta(ProgramFolders::ElegirPathDatos(
        LeerIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathDatos")), programa));
    auto a = std::make_unique<AperturaAnticipada>();
    a->clave = ClaveBD(app);
    a->rutaGeneral = FileUtils::resolveIgnoringCase(carpeta + app.NombreBDGeneral);
    a->rutaFacturas = FileUtils::resolveIgnoringCase(carpeta + app.IdAplicacion + QStringLiteral(".MDB"));
    a->general = AbrirEnSegundoPlano(app, a->rutaGeneral, a->clave, app.EsperaCierre);
    a->facturas = AbrirEnSegundoPlano(app, a->rutaFacturas, a->clave, app.EsperaCierre);
    return a;
}

QString TextoEsperaCierre(const QStringList& ficheros)
{
    QStringList nombres;
    for (const QString& f : ficheros) {
        const QString nombre = QFileInfo(f).fileName();
        if (!nombres.contains(nombre))
            nombres << nombre;
    }
    if (nombres.isEmpty())
        return {};
    const QString ultimo = nombres.takeLast();
    return QStringLiteral("Esperando a que otro programa termine de cerrar ")
           + (nombres.isEmpty() ? ultimo : nombres.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo)
           + QStringLiteral("...");
}

namespace {

// The line that tells, with the busy pointer, which files the openings wait for another program
// to finish closing, looked at by this thread while it waits for them, as it tells nothing else
// meanwhile; cleared once they no longer wait.
class AvisoEspera {
public:
    AvisoEspera(const CloseWait& espera, const std::function<void(const QString&)>& mostrar)
        : espera_(espera), mostrar_(mostrar)
    {
    }
    ~AvisoEspera()
    {
        if (!dichos_.isEmpty())
            mostrar_(QString());
    }
    AvisoEspera(const AvisoEspera&) = delete;
    AvisoEspera& operator=(const AvisoEspera&) = delete;

    // What the opening on another thread gives, once it has ended.
    Database Recoger(AperturaAnticipada::Apertura& a)
    {
        if (mostrar_) {
            while (a.resultado.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                Mirar();
            Mirar();
        }
        return a.resultado.get();
    }

private:
    void Mirar()
    {
        const QStringList ahora = espera_.waitingFor();
        if (ahora == dichos_)
            return;
        dichos_ = ahora;
        if (ahora.isEmpty()) {
            reloj_.reset();
            mostrar_(QString());
            return;
        }
        if (!reloj_)
            reloj_.emplace();
        mostrar_(TextoEsperaCierre(ahora));
    }

    const CloseWait& espera_;
    const std::function<void(const QString&)>& mostrar_;
    QStringList dichos_;
    std::optional<CursorEspera> reloj_;
};

}  // namespace

int AbrirBDs(AppState& app, const std::function<void(const QString&)>& mostrarPathDatos, QString* fallida,
             std::unique_ptr<AperturaAnticipada> anticipada, const std::function<void(const QString&)>& mostrarEspera)
{
    const QString rutina = QStringLiteral("AbrirBDs%()");
    int respuesta = RespuestaOtro;
    QString base;  // the database file of the current step
    auto paso = [&](const QString& fichero, const std::function<void()>& f) {
        const bool ok = ConReintento(app, kModulo, rutina, fichero, f, &respuesta);
        if (!ok && fallida)
            *fallida = base;
        return ok;
    };

    // A cursor must never outlive the database it reads.
    if (app.TablaContribuyentes || app.TablaConceptosGen || app.BDGeneral || app.BDFacturas)
        CerrarBDs(app);

    const QString clave = ClaveBD(app);
    const QString rutaGeneral = ProgramFolders::RutaBDGeneral(app);
    const QString rutaFacturas = ProgramFolders::RutaBDFacturas(app);

    // Each opening spends most of its time deriving the key: both databases are opened on threads
    // of their own (or were started with the program), so that they go on together while this one
    // waits for them and tells what they wait for. A connection has no tie to the thread that
    // opened it once the opening is over. Whatever the outcome, the steps below run in the old
    // order, so the messages are the same: a failed background opening is not reported but done
    // again in its turn, and one not needed (an earlier step failed) is closed before returning.
    const auto espera = app.EsperaCierre ? app.EsperaCierre : std::make_shared<CloseWait>();
    if (!anticipada || anticipada->clave != clave || anticipada->rutaGeneral != rutaGeneral
        || anticipada->rutaFacturas != rutaFacturas) {
        anticipada.reset();  // of other files: closed unused
        anticipada = std::make_unique<AperturaAnticipada>();
        anticipada->general = AbrirEnSegundoPlano(app, rutaGeneral, clave, espera);
        anticipada->facturas = AbrirEnSegundoPlano(app, rutaFacturas, clave, espera);
    }
    AvisoEspera aviso(*espera, mostrarEspera);
    const auto tomar = [&](AperturaAnticipada::Apertura& a, const QString& ruta, std::shared_ptr<Database>& destino) {
        if (a.resultado.valid()) {
            try {
                destino = std::make_shared<Database>(aviso.Recoger(a));
                return;
            } catch (const LegacyError&) {
                // Opened again, so that the message tells what the file is like now.
            }
            a.hilo.join();
            a = AbrirEnSegundoPlano(app, ruta, clave, espera);
        }
        destino = std::make_shared<Database>(a.resultado.valid()
                                                 ? aviso.Recoger(a)
                                                 : Database::open(ruta, clave, OpenMode::Shared, espera.get()));
    };

    base = rutaGeneral;
    try {
        if (!paso(rutaGeneral, [&] {
                try {
                    tomar(anticipada->general, rutaGeneral, app.BDGeneral);
                } catch (const LegacyError& e) {
                    // Neither file opening with the key says more about the key than about the files.
                    if (e.number() == ErrorNumbers::UnrecognizedFormat
                        && Database::probe(rutaFacturas, clave, espera.get()) == DbProbe::NotDatabaseOrWrongKey)
                        throw ClaveNoAbre{};
                    throw;
                }
            }))
            return respuesta;
    } catch (const ClaveNoAbre&) {
        Cursor::Normal();
        app.prompter().info(AvisoClaveNoAbre(app, {rutaGeneral, rutaFacturas}));
        if (fallida)
            *fallida = rutaGeneral;
        return RespuestaClave;
    }
    base = rutaFacturas;
    if (!paso(rutaFacturas, [&] { tomar(anticipada->facturas, rutaFacturas, app.BDFacturas); }))
        return respuesta;
    base = rutaGeneral;
    if (!paso(QStringLiteral("Contribuyentes"), [&] { abrirTablaContribuyentes(app); }))
        return respuesta;
    base = rutaFacturas;
    if (!paso(QStringLiteral("ConceptosGenerales"), [&] {
            TableCursorOptions opciones;
            opciones.index = QStringLiteral("Principal");
            opciones.readOnly = true;
            app.TablaConceptosGen = std::make_shared<Recordset>(
                app.BDFacturas->openTable(QStringLiteral("ConceptosGenerales"), opciones));
        }))
        return respuesta;

    if (!paso(QStringLiteral("Asesoria"), [&] { LeerMostrarCantidad(app); }))
        return respuesta;
    if (!paso(QStringLiteral("Asesoria"), [&] { LeerNombreEmpresa(app); }))
        return respuesta;

    if (mostrarPathDatos)
        mostrarPathDatos(TextoPathDatos(app));
    return -1;
}

void LeerMostrarCantidad(AppState& app)
{
    app.MostrarCantidad = QStringLiteral("No");
    Recordset rs = app.BDFacturas->query(kConsultaCantidad);
    if (!rs.eof())
        app.MostrarCantidad = LeerModoCantidad(rs.field(0).toString());
}

QString LeerModoCantidad(const QString& guardado)
{
    return RutinasMnt::LeerSiNo(guardado) == QStringLiteral("Sí") ? QStringLiteral("Sí") : QStringLiteral("No");
}

void LeerNombreEmpresa(AppState& app)
{
    app.NombreEmpresa.clear();
    Recordset rs = app.BDFacturas->query(QStringLiteral("SELECT Nombre FROM [Asesoria]"));
    if (!rs.eof())
        app.NombreEmpresa = rs.field(0).toString().trimmed();
}

QString AvisoSoloLectura(const AppState& app)
{
    QStringList lineas;
    // A file made and removed at once: the engine's journal needs the same.
    QTemporaryFile prueba(ProgramFolders::NormalizarCarpeta(app.PathDatos) + QStringLiteral(".escritura-XXXXXX"));
    if (!app.PathDatos.isEmpty() && !prueba.open())
        lineas << QStringLiteral("- La carpeta de datos '%1' es de solo lectura.").arg(app.PathDatos);
    for (const auto& bd : {app.BDGeneral, app.BDFacturas}) {
        if (bd && bd->isReadOnly())
            lineas << QStringLiteral("- La base de datos '%1' es de solo lectura.").arg(bd->path());
    }
    if (lineas.isEmpty())
        return {};
    return QStringLiteral("Los datos de este ejercicio no se pueden modificar:\n\n") + lineas.join(QLatin1Char('\n'))
           + QStringLiteral("\n\nPuede consultarlos, pero no se guardará ningún cambio. Dé permiso de escritura a su "
                            "usuario y vuelva a iniciar el programa.");
}

bool AbrirBDTemp(AppState& app, const QString& ruta, std::shared_ptr<Database>& bd)
{
    // A damaged scratch file is replaced once; a second failure is reported, not looped on.
    bool recreada = false;
    for (;;) {
        try {
            if (!QFileInfo::exists(ruta)) {
                try {
                    Database::create(ruta, QString()).close();
                } catch (const LegacyError& e) {
                    if (e.number() != ErrorNumbers::DatabaseExists)
                        throw;
                }
            }
            bd = std::make_shared<Database>(Database::open(ruta, QString()));
            return true;
        } catch (const LegacyError& e) {
            const int r = TratarError(app, e, kModulo, QStringLiteral("AbrirBDTemp%()"), ruta);
            app.UltimaRespuesta.RutinasGen = r;
            if (r == RespuestaReintentar)
                continue;
            if (r == RespuestaCancelar) {
                app.prompter().info(
                    QStringLiteral("Por algún motivo el archivo ") + ruta
                    + QStringLiteral(" se ha quedado bloqueado. Le aconsejamos que reinicialice el "
                                     "ordenador.\n\nSi después de reiniciar el problema aún persiste "
                                     "anote este error y contacte con VRO."));
                return false;
            }
            if (r == RespuestaDefectuosa && !recreada) {
                recreada = true;
                QFile::remove(ruta);
                QFile::remove(ruta + QStringLiteral("-journal"));
                continue;
            }
            return false;
        }
    }
}

void CerrarBDs(AppState& app)
{
    if (app.DescargarInformesFicha) {
        try {
            app.DescargarInformesFicha();
        } catch (...) {
            // Releasing the reports never stops the databases from closing.
        }
    }
    cerrarSinErrores(app.TablaContribuyentes);
    cerrarSinErrores(app.TablaConceptosGen);
    cerrarSinErrores(app.BDGeneral);
    cerrarSinErrores(app.BDFacturas);
}

bool BDAccesible(const AppState& app, const QString& ruta)
{
    return Database::isAccessible(ruta, ClaveBD(app));
}

QStringList CamposObsoletosContribuyentes()
{
    return {QStringLiteral("DatosFiscalesErroneos"), QStringLiteral("SMSMensajes"),
            QStringLiteral("DomicilioExtranjero"),   QStringLiteral("OtrosDatosExtranjero"),
            QStringLiteral("PoblacionExtranjero"),   QStringLiteral("CodigoPostalExtranjero"),
            QStringLiteral("ProvinciaExtranjero"),   QStringLiteral("PaisExtranjero"),
            QStringLiteral("TelefonoExtranjero"),    QStringLiteral("MovilExtranjero"),
            QStringLiteral("FaxExtranjero"),         QStringLiteral("LongitudCuenta")};
}

bool ReformatearBD(AppState& app, bool* convertida)
{
    if (convertida)
        *convertida = false;
    const QString tabla = QStringLiteral("Contribuyentes");
    if (!app.BDGeneral || !ExisteCampo(*app.BDGeneral, tabla, QStringLiteral("LongitudCuenta")))
        return true;

    cerrarSinErrores(app.TablaContribuyentes);
    RutinasMnt::CampoEliminar(app, *app.BDGeneral, tabla, CamposObsoletosContribuyentes());
    if (convertida)
        *convertida = !ExisteCampo(*app.BDGeneral, tabla, QStringLiteral("LongitudCuenta"));
    // Without the client cursor nothing can work: a failed reopening counts as a failed opening.
    return ConReintento(app, kModulo, QStringLiteral("ReformatearBD()"), tabla,
                        [&] { abrirTablaContribuyentes(app); });
}

void CopiarBaseDatos(const AppState& app, const QString& origen, const QString& destino,
                     const QString& claveOrigen)
{
    const QString clave = ClaveBD(app);
    Esquema::ConstruirYRenombrar(destino, [&](const QString& temporal) {
        FileUtils::copyAtomically(origen, temporal);
        if (clave != claveOrigen) {
            Database db = Database::open(temporal, claveOrigen, OpenMode::Exclusive);
            db.rekey(clave);
            db.close();
        }
    });
}

}  // namespace RutinasGen
