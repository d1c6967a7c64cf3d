#include "collections/remesa_run.h"

#include "collections/recibos.h"
#include "collections/remesa_norma19.h"
#include "collections/remesa_sepa1914.h"
#include "collections/remesa_xml.h"
#include "foundation/app_state.h"
#include "foundation/remesa_pendiente.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_gen_ini.h"
#include "invoicing/ver_factura.h"
#include "platform/core/clock.h"
#include "platform/core/cursor.h"
#include "platform/core/file_utils.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"
#include "platform/process/process_launcher.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>

namespace RutinasRemesa {

namespace {

const QString kModulo = QStringLiteral("LimitesRemesa");
const QString kRutina = QStringLiteral("GeneraRemesa()");

// The fields of a selected invoice that the files and the reports take.
const QString kCamposSeleccion = RutinasRecibos::kCamposInformes + QStringLiteral(", BancoIBAN");

using Fila = FacturaSeleccionada;

QString Texto(const Recordset& r, const char* campo)
{
    const DbValue v = r.field(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

ConsultaRemesa ConsultaRango(const ParametrosRemesa& p)
{
    return {QStringLiteral("SELECT ") + kCamposSeleccion + QStringLiteral(", FechaPago FROM [Cabeceras] "
                                                                          "WHERE Asesor=0 AND BancoAsesorRemesa=? AND "
                                                                          "CanalFactura=? AND NumeroFactura "
                                                                          "BETWEEN ? AND ?")
                + kOrdenListados,
            {DbValue(p.Banco), DbValue(p.Canal1), DbValue(p.Numero1), DbValue(p.Numero2)},
            false};
}

Database& Temporal(AppState& app)
{
    if (!app.BDTemporal || !app.BDTemporal->isOpen())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos temporal no está abierta."));
    return *app.BDTemporal;
}

// The selection in its order, with the payment dates of the invoices.
std::vector<Fila> LeerSeleccion(AppState& app, const ConsultaRemesa& c,
                                const std::vector<FacturaCobrada>& fechas = {})
{
    std::vector<Fila> filas;
    Database& db = c.Temporal ? Temporal(app) : *app.BDFacturas;
    db.forEachRow(c.Sql, c.Parametros, [&](const Recordset& r) {
        filas.push_back(FacturaDeFila([&](const QString& campo) {
            return r.hasField(campo) ? r.field(campo) : DbValue();
        }));
        return true;
    });
    if (c.Temporal)
        PonerFechasPago(filas, fechas);
    return filas;
}

Remesa::DatosRemesa DatosDe(AppState& app, const ParametrosRemesa& p, bool& bancoExiste)
{
    Remesa::DatosRemesa d;
    Database& fac = *app.BDFacturas;
    fac.forEachRow(QStringLiteral("SELECT Nif, Nombre FROM [Asesoria] WHERE Asesor=0"), {},
                   [&](const Recordset& r) {
                       d.Asesoria.Nif = Texto(r, "Nif");
                       d.Asesoria.Nombre = Texto(r, "Nombre");
                       return false;
                   });
    bancoExiste = false;
    fac.forEachRow(QStringLiteral("SELECT CodigoBanco, BancoIBAN, BancoEntidad, BancoOficina, BancoDC, BancoCuenta "
                                  "FROM [Bancos] WHERE Asesor=0 AND CodigoBanco=?"),
                   {DbValue(p.Banco)}, [&](const Recordset& r) {
                       bancoExiste = true;
                       d.Banco.CodigoBanco = r.field(0).toInt();
                       d.Banco.Cuenta = {Texto(r, "BancoIBAN"), Texto(r, "BancoEntidad"), Texto(r, "BancoOficina"),
                                         Texto(r, "BancoDC"), Texto(r, "BancoCuenta")};
                       return false;
                   });
    d.FechaPresentacion = p.FechaPresentacion;
    d.FechaCargo = p.FechaCargo;
    d.Texto1 = p.Texto1;
    d.TipoAdeudo = p.TipoAdeudo;
    d.Sufijo = p.Sufijo;
    return d;
}

// A question that risks money: Enter presses "No".
bool PreguntarNo(Prompter& pr, const QString& texto)
{
    return pr.yesNo(texto, MsgIcon::Question, QStringLiteral("Información"), 1);
}

// The series as the invoices keep it: " A-3" is not "A-3".
QString TextoFactura(const ClaveFactura& c)
{
    return IntercambioFactura::SinBlancosFinales(c.Canal) + u'-' + QString::number(c.Numero);
}

// The invoices a question names, one a line with a date: the first 20 and how many more.
QString ListaFacturas(const std::vector<std::pair<ClaveFactura, QDate>>& facturas)
{
    QString m;
    const std::size_t mostradas = std::min<std::size_t>(facturas.size(), 20);
    for (std::size_t i = 0; i < mostradas; ++i)
        m += u'\n' + TextoFactura(facturas[i].first) + QStringLiteral("  ")
             + facturas[i].second.toString(QStringLiteral("dd-MM-yyyy"));
    if (facturas.size() > mostradas)
        m += QStringLiteral("\n... y %1 más").arg(facturas.size() - mostradas);
    return m;
}

// The file a run is about to replace, kept whole beside it ("<file>.anterior-<host>-<pid>-XXXXXX")
// until the run's stamps commit; Restaurar puts it back (or, when there was none, removes the new
// file). The copy goes when the object does, unless it could not be put back. A failure to copy
// throws the system's error (a full disk among them).
class CopiaAnterior {
public:
    static inline const QString kAnterior = QStringLiteral("anterior");

    explicit CopiaAnterior(const QString& ruta) : ruta_(ruta)
    {
        if (!QFileInfo::exists(ruta))
            return;
        copia_ = FileUtils::unusedNameBeside(ruta, kAnterior);
        FileUtils::copyAtomically(ruta, copia_);
    }
    ~CopiaAnterior()
    {
        if (!copia_.isEmpty())
            QFile::remove(copia_);
    }
    CopiaAnterior(const CopiaAnterior&) = delete;
    CopiaAnterior& operator=(const CopiaAnterior&) = delete;

    void Restaurar()
    {
        QFile::remove(ruta_);
        if (!copia_.isEmpty() && !QFile::rename(copia_, ruta_))
            copia_.clear();  // the user still finds it beside
    }

private:
    QString ruta_;
    QString copia_;
};

// What tells the file the user was asked about from one another run has put under its name
// since: a run renames a new file into place (another inode), the rest catches one written over.
struct Identidad {
    bool Existe = false;
    dev_t Dispositivo = 0;
    ino_t Inodo = 0;
    off_t Tamano = 0;
    time_t Segundos = 0;
    long Nanosegundos = 0;
    bool operator==(const Identidad&) const = default;
};

Identidad IdentidadDe(const QString& ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The question before the run writes `ruta`, with "No" as Enter's answer: about a file whose run did
// not finish (its mark is there), or about one that exists. False when the user keeps the file.
bool AceptarReemplazo(Prompter& pr, const QString& ruta, bool marca)
{
    if (marca)
        return PreguntarNo(pr, RemesaPendiente::Pregunta(ruta));
    return !QFileInfo::exists(ruta)
           || PreguntarNo(pr, QStringLiteral("El fichero ") + ruta + QStringLiteral(" ya existe. ¿Desea reemplazarlo?"));
}

// What runs killed in the folder of `ruta` left: the temporaries of their writes (of any file of
// the folder, when their process has ended), and the copies of the file they replaced, unless that
// run is unfinished (its mark is there): the user may still want the file it replaced.
void BorrarRestos(const QString& ruta)
{
    const QFileInfo f(ruta);
    FileUtils::removeDeadTemporaries(f.absolutePath(), processIsGone);
    if (!QFileInfo::exists(RemesaPendiente::Marca(ruta)))
        FileUtils::removeLeftovers(f.absolutePath(), f.fileName(), CopiaAnterior::kAnterior, processIsGone);
}

bool Informe(AppState& app, int opcion, const ParametrosRemesa& p, EstadoRemesa& estado, const PasoRemesaFn& paso,
             QString& tabla)
{
    RutinasRecibos::Listado l;
    l.Opcion = opcion;
    l.Consulta = ConsultaRango(p);
    if (p.CodigoACodigo) {
        l.Consulta = RutinasRecibos::ConsultaCabecerasTMP();
        l.Seleccion = estado.Seleccion.empty() ? estado.SeleccionAnterior : estado.Seleccion;
    }
    l.FechaPresentacion = p.FechaPresentacion;
    l.FechaCargo = p.FechaCargo;
    l.Texto = p.Texto1;
    l.Banco = p.Banco;
    l.Titulo = QStringLiteral("Generar remesas");
    l.Ventana = kModulo;
    l.Rutina = QStringLiteral("ListarRemesa()");
    tabla = l.Consulta.Tabla();
    if (!AceptarFechaCargo(app, p.FechaCargo, false))
        return false;
    Reparto listadas;
    if (!RutinasRecibos::Listar(app, l, listadas))
        return false;
    RutinasRecibos::EstamparCobradas(app, l, listadas, paso);
    return true;
}

bool Fichero(AppState& app, int opcion, const QString& carpeta, const ParametrosRemesa& p, EstadoRemesa& estado,
             const PasoRemesaFn& paso, QString& tabla)
{
    Prompter& pr = app.prompter();
    std::vector<Fila> filas;
    {
        CursorEspera espera;
        if (p.CodigoACodigo) {
            const ConsultaRemesa c = RutinasRecibos::ConsultaCabecerasTMP();
            tabla = c.Tabla();
            const std::vector<FacturaCobrada> fechas =
                RutinasRecibos::LlenarCabecerasTMP(app, estado.Seleccion, false);
            filas = LeerSeleccion(app, c, fechas);
        } else {
            const ConsultaRemesa c = ConsultaRango(p);
            tabla = c.Tabla();
            filas = LeerSeleccion(app, c);
        }
    }
    if (filas.empty()) {
        pr.info(kNoExistenFacturas);
        return false;
    }
    if (!NombreFicheroCorrecto(p.Fichero)) {
        pr.info(QStringLiteral("El nombre del fichero no es correcto."));
        return false;
    }
    bool bancoExiste = false;
    const Remesa::DatosRemesa datos = DatosDe(app, p, bancoExiste);
    if (!bancoExiste) {
        pr.info(QStringLiteral("El código del banco informado no existe."));
        return false;
    }
    Remesa::FicherosXml xml;
    if (opcion == kGrabarXml) {
        xml = Remesa::LeerFicherosXml(app);
        if (!xml.Leidos()) {
            pr.info(xml.Error);
            return false;
        }
    }
    // The creditor side first: a remittance the bank would refuse whole asks nothing more.
    const Remesa::Acreedor acreedor = opcion == kGrabarXml
                                          ? Remesa::ComprobarAcreedorXml(datos, Remesa::ListaBancos(xml.Bancos))
                                          : Remesa::ComprobarAcreedor(datos);
    if (!acreedor.Correcto()) {
        pr.info(acreedor.Rechazo);
        return false;
    }
    if (!AceptarFechaCargo(app, p.FechaCargo, true))
        return false;

    // The debits that may go into a file; the others are named once.
    const Reparto reparto = Repartir(std::move(filas), Remesa::Cobro::Remesa);
    if (const auto excluidas = reparto.Excluidas(); !excluidas.empty())
        pr.info(Remesa::MensajeExcluidos(excluidas));
    std::vector<Fila> admitidas = reparto.Admitidas();
    if (admitidas.empty()) {
        pr.info(kNoExistenFacturas);
        return false;
    }
    if (!AceptarFechasFactura(app, admitidas, p.FechaCargo, true))
        return false;

    // Invoices already collected go in again only when the user says so.
    std::vector<FacturaCobrada> cobradas;
    for (const Fila& f : admitidas)
        if (f.FechaPago.isValid())
            cobradas.push_back({{f.Adeudo.CanalFactura, f.Adeudo.NumeroFactura}, f.FechaPago});
    if (!cobradas.empty() && !PreguntarNo(pr, PreguntaCobradas(cobradas, p.FechaCargo))) {
        std::erase_if(admitidas, [](const Fila& f) { return f.FechaPago.isValid(); });
        if (admitidas.empty()) {
            pr.info(kTodasCobradas);
            return false;
        }
    }
    std::vector<Remesa::Adeudo> adeudos;
    for (Fila& f : admitidas)
        adeudos.push_back(std::move(f.Adeudo));

    // The whole file in memory; a refusal writes and stamps nothing.
    Remesa::FicheroRemesa escrito;
    QString mensajeEntidades;
    QString ruta = carpeta + p.Fichero;
    if (opcion == kGrabarXml) {
        ruta += QStringLiteral(".xml");
        Remesa::DocumentoXml doc =
            Remesa::EscribirRemesaXml(xml.Plantilla, xml.Bancos, datos, adeudos, app.clock());
        mensajeEntidades = doc.MensajeEntidades();
        escrito = std::move(doc);
    } else if (opcion == kGrabarSepa) {
        escrito = Remesa::EscribirSepa1914(datos, adeudos, app.clock());
    } else {
        escrito = Remesa::EscribirNorma19(datos, adeudos);
    }
    if (!escrito.Generado()) {
        pr.info(escrito.Rechazo);
        return false;
    }
    // A file whose run did not finish may lack its payment dates: said before anything else. One
    // that another run is writing now is that run's.
    const bool marcaVista = QFileInfo::exists(RemesaPendiente::Marca(ruta));
    if (marcaVista && RemesaPendiente::EnCurso(ruta)) {
        pr.info(RemesaPendiente::AvisoEnCurso(ruta));
        return false;
    }
    const Identidad preguntado = IdentidadDe(ruta);
    if (!AceptarReemplazo(pr, ruta, marcaVista))
        return false;

    try {
        CursorEspera espera;
        BorrarRestos(ruta);
        {
            // Held before the old file is copied: no other run can write the file from here on.
            RemesaPendiente::Toma marca(app, ruta, app.clock().now());
            if (marca.Ocupada()) {
                pr.info(RemesaPendiente::AvisoEnCurso(ruta));
                return false;
            }
            // Another run may have finished into the file, or been killed writing it, while the
            // question waited: that file is not the one the user agreed to replace.
            if ((marca.Previa() != marcaVista || IdentidadDe(ruta) != preguntado)
                && !AceptarReemplazo(pr, ruta, marca.Previa()))
                return false;
            Transaction t(*app.BDFacturas);
            SeleccionFacturas claves;
            for (const Remesa::Adeudo& a : adeudos)
                claves.push_back({a.CanalFactura, a.NumeroFactura});
            EstamparFacturas(*app.BDFacturas, claves, p.FechaCargo, paso);
            CopiaAnterior anterior(ruta);
            if (paso)
                paso("grabar");
            // The folder of the last remittance: one a run has begun to write into.
            RutinasGen::EscribirIni(app, app.FicheroIni, QStringLiteral("General"), QStringLiteral("PathRemesa"),
                                    carpeta);
            FileUtils::writeAtomically(ruta, escrito.Bytes);
            try {
                if (paso)
                    paso("confirmar");
                t.commit();
            } catch (...) {
                anterior.Restaurar();
                throw;
            }
            marca.Terminada();
        }
        BorrarRestos(ruta);
    } catch (const LegacyError& e) {
        // A full disk is the user's to mend, not a fault of the program.
        if (e.number() != ErrorNumbers::DiskFull)
            throw;
        pr.info(QStringLiteral("No se ha generado el fichero ") + ruta
                + QStringLiteral(": el disco está lleno. Libere espacio en el disco de la carpeta ") + carpeta
                + QStringLiteral(" o elija otra carpeta."));
        return false;
    }
    if (!mensajeEntidades.isEmpty())
        pr.info(mensajeEntidades);
    pr.info(kFinGrabacion + QStringLiteral("\n\n") + ruta);

    if (p.CodigoACodigo) {
        estado.SeleccionAnterior.clear();
        for (const Remesa::Adeudo& a : adeudos)
            estado.SeleccionAnterior.push_back({a.CanalFactura, a.NumeroFactura});
    } else {
        estado.SeleccionAnterior = estado.Seleccion;
    }
    estado.Seleccion.clear();
    return true;
}

}  // namespace

bool EsOpcionFichero(int opcion) { return opcion == kGrabarXml || opcion == kGrabarSepa || opcion == kGrabarN19; }

bool NombreFicheroCorrecto(const QString& fichero)
{
    static const QRegularExpression patron(QStringLiteral("^[0-9A-Za-zÇÑçñ-]{1,12}$"));
    return patron.match(fichero).hasMatch();
}

QString PreguntaFechaPasada(const QDate& fechaCargo, const QDate& hoy, bool fichero)
{
    const QString fecha = QStringLiteral("La fecha de cargo ") + SpanishFormat::ddmmyyyy(fechaCargo)
                          + QStringLiteral(" es anterior a hoy (") + SpanishFormat::ddmmyyyy(hoy);
    if (!fichero)
        return fecha
               + QStringLiteral("): las facturas listadas quedarán cobradas en esa fecha.\n\n¿Desea listarlas "
                                "con esta fecha de cargo?");
    return fecha
           + QStringLiteral("): el banco puede rechazar la remesa o cargarla más tarde.\n\n¿Desea generar el "
                            "fichero con esta fecha de cargo?");
}

bool AceptarFechaCargo(AppState& app, const QDate& fechaCargo, bool fichero)
{
    Prompter& pr = app.prompter();
    if (const QString rechazo = Remesa::RechazoFechaCargo(fechaCargo, fichero); !rechazo.isEmpty()) {
        pr.info(rechazo);
        return false;
    }
    const QDate hoy = app.clock().today();
    return fechaCargo >= hoy || PreguntarNo(pr, PreguntaFechaPasada(fechaCargo, hoy, fichero));
}

QString PreguntaCobradas(const std::vector<FacturaCobrada>& cobradas, const QDate& fechaCargo, bool marcar)
{
    std::vector<std::pair<ClaveFactura, QDate>> lista;
    for (const FacturaCobrada& c : cobradas)
        lista.emplace_back(c.Clave, c.FechaPago);
    const QString m = QStringLiteral("Las siguientes facturas ya tienen fecha de cobro:\n") + ListaFacturas(lista);
    const QString fecha = fechaCargo.toString(QStringLiteral("dd-MM-yyyy"));
    if (marcar)
        return m
               + QStringLiteral("\n\nSi las marca de nuevo, su fecha de cobro se sustituirá por la fecha de cargo ")
               + fecha + QStringLiteral(".\n\n¿Desea marcarlas de nuevo como cobradas?");
    return m
           + QStringLiteral("\n\nSi las incluye, se cargarán otra vez y su fecha de cobro se sustituirá por la "
                            "fecha de cargo ")
           + fecha + QStringLiteral(".\n\n¿Desea incluirlas de nuevo en la remesa?");
}

FacturaSeleccionada FacturaDeFila(const std::function<DbValue(const QString& campo)>& campo)
{
    auto texto = [&](const char* nombre) {
        const DbValue v = campo(QString::fromLatin1(nombre));
        return v.isNull() ? QString() : v.toString();
    };
    FacturaSeleccionada f;
    Remesa::Adeudo& a = f.Adeudo;
    a.CanalFactura = texto("CanalFactura");
    a.NumeroFactura = campo(QStringLiteral("NumeroFactura")).toInt64();
    a.Codigo = texto("Codigo");
    a.NombreEnvio = texto("NombreEnvio");
    const DbValue total = campo(QStringLiteral("TotalFactura"));
    a.TotalFactura = total.isNull() ? Currency() : total.toCurrency();
    a.Cuenta.BancoIBAN = texto("BancoIBAN");
    a.Cuenta.BancoEntidad = texto("BancoEntidad");
    a.Cuenta.BancoOficina = texto("BancoOficina");
    a.Cuenta.BancoDC = texto("BancoDC");
    a.Cuenta.BancoCuenta = texto("BancoCuenta");
    const DbValue fecha = campo(QStringLiteral("FechaFactura"));
    f.FechaFactura = fecha.isNull() ? QDate() : fecha.toDate();
    const DbValue pago = campo(QStringLiteral("FechaPago"));
    f.FechaPago = pago.isNull() ? QDate() : pago.toDate();
    return f;
}

Reparto Repartir(std::vector<FacturaSeleccionada> filas, Remesa::Cobro cobro)
{
    Reparto r;
    r.Filas.reserve(filas.size());
    for (FacturaSeleccionada& f : filas) {
        FacturaRepartida fr{std::move(f), std::nullopt};
        Remesa::Adeudo a = fr.Factura.Adeudo;
        fr.Motivo = Remesa::MotivoExclusionDe(a, cobro);
        if (!fr.Motivo)
            fr.Factura.Adeudo = std::move(a);
        r.Filas.push_back(std::move(fr));
    }
    return r;
}

std::vector<FacturaSeleccionada> Reparto::Admitidas() const
{
    std::vector<FacturaSeleccionada> r;
    for (const FacturaRepartida& f : Filas)
        if (!f.Motivo)
            r.push_back(f.Factura);
    return r;
}

std::vector<Remesa::AdeudoExcluido> Reparto::Excluidas() const
{
    std::vector<Remesa::AdeudoExcluido> r;
    for (const FacturaRepartida& f : Filas)
        if (f.Motivo)
            r.push_back({f.Factura.Adeudo, *f.Motivo});
    return r;
}

bool AceptarFechasFactura(AppState& app, const std::vector<FacturaSeleccionada>& cobradas, const QDate& fechaCargo,
                          bool fichero)
{
    std::vector<std::pair<ClaveFactura, QDate>> posteriores;
    for (const FacturaSeleccionada& f : cobradas)
        if (f.FechaFactura.isValid() && f.FechaFactura > fechaCargo)
            posteriores.emplace_back(ClaveFactura{f.Adeudo.CanalFactura, f.Adeudo.NumeroFactura}, f.FechaFactura);
    if (posteriores.empty())
        return true;
    return PreguntarNo(app.prompter(),
                       QStringLiteral("La fecha de cargo ") + SpanishFormat::ddmmyyyy(fechaCargo)
                           + QStringLiteral(" es anterior a la fecha de las siguientes facturas:\n")
                           + ListaFacturas(posteriores)
                           + QStringLiteral("\n\nSi continúa, quedarán cobradas antes de la fecha de la factura.\n\n")
                           + (fichero ? QStringLiteral("¿Desea generar el fichero con esta fecha de cargo?")
                                      : QStringLiteral("¿Desea listarlas con esta fecha de cargo?")));
}

void PonerFechasPago(std::vector<FacturaSeleccionada>& filas, const std::vector<FacturaCobrada>& fechas)
{
    // Keyed as the invoices' key compares series: " A" and "A" are two invoices.
    QHash<QPair<QString, qint64>, QDate> porFactura;
    for (const FacturaCobrada& c : fechas)
        porFactura.insert({SpanishText::fold(c.Clave.Canal), c.Clave.Numero}, c.FechaPago);
    for (FacturaSeleccionada& f : filas)
        f.FechaPago = porFactura.value({SpanishText::fold(f.Adeudo.CanalFactura), f.Adeudo.NumeroFactura});
}

void EstamparFacturas(Database& facturas, const SeleccionFacturas& claves, const QDate& fechaCargo,
                      const PasoRemesaFn& paso)
{
    bool primero = true;
    for (const ClaveFactura& c : claves) {
        facturas.execute(QStringLiteral("UPDATE [Cabeceras] SET FechaPago=? WHERE Asesor=0 AND CanalFactura=? "
                                        "AND NumeroFactura=?"),
                         {DbValue(fechaCargo), DbValue(c.Canal), DbValue(c.Numero)});
        if (primero && paso)
            paso("estampado");
        primero = false;
    }
}

bool GeneraRemesa(AppState& app, int opcion, const QString& carpeta, const ParametrosRemesa& p,
                  EstadoRemesa& estado, const PasoRemesaFn& paso)
{
    QString tabla;
    try {
        if (EsOpcionFichero(opcion))
            return Fichero(app, opcion, carpeta, p, estado, paso, tabla);
        return Informe(app, opcion, p, estado, paso, tabla);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app, e, kModulo, kRutina, tabla);
        return false;
    }
}

}  // namespace RutinasRemesa
