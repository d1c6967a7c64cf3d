#include "invoicing/generacion_run.h"

#include "foundation/app_state.h"
#include "foundation/bases_datos.h"
#include "foundation/descriptor_campo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "invoicing/contador_factura.h"
#include "invoicing/facturadas.h"
#include "invoicing/generacion_hilos.h"
#include "invoicing/ver_factura.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <stdexcept>
#include <vector>

namespace RutinasGeneracion {
namespace {

const QString kVentana = QStringLiteral("GeneracionFac");
const QString kSi = QStringLiteral("Sí");
const QString kNo = QStringLiteral("No");
constexpr int kCampoFechaInicial = 2;
constexpr int kCampoFechaFactura = 9;
constexpr int kCampoNumeroFactura = 11;

// Text fields a header copies from the client, in the order of the client query.
const char* const kCamposCliente[] = {
    "NIF",          "Apellido1",   "Apellido2",      "Nombre",         "Siglas",
    "Domicilio",    "Numero",      "Escalera",       "Piso",           "Puerta",
    "CodigoPostal", "Poblacion",   "Provincia",      "Telefono",       "Fax",
    "Email",        "BancoIBAN",   "BancoEntidad",   "BancoOficina",   "BancoDC",
    "BancoCuenta",  "NombreEnvio", "DireccionEnvio", "PoblacionEnvio", "CodigoPostalEnvio",
    "ProvinciaEnvio"};
constexpr int kNumCamposCliente = int(std::size(kCamposCliente));

// The position of a copied field in Cliente::textos; -1 for any other name.
int IndiceCampoCliente(const QString& campo)
{
    static const QHash<QString, int> indices = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kNumCamposCliente; ++i)
            h.insert(QString::fromLatin1(kCamposCliente[i]), i);
        return h;
    }();
    return indices.value(campo, -1);
}

// A client as its invoice header copies it, read while the invoices are written.
struct Cliente {
    QString Codigo;
    std::array<QString, kNumCamposCliente> textos;
    ImportesFactura::PorcentajesCliente porcentajes;
    int BancoAsesorRemesa = 0;
    DbValue NotasFac;
};

// A client as the run's questions need it, read before they are asked.
struct ClienteLeido {
    QString Codigo;
    QString Nombre;  // "Apellido1 Apellido2, Nombre" as the message shows it; only when it passes
    bool cumple = false;  // passes the five criteria
};

struct ConceptoGen {
    QString Concepto;  // the code as the catalogue holds it
    QString Descripcion;
    Currency Cantidad, ImporteConcepto, ImporteSuplidos;
    QString AplicaRetencion, AplicaIva;  // as a line built from it stores them
};

// A client concept that one of the run's letters takes.
struct ConceptoCli {
    const ConceptoGen* gen = nullptr;  // null: not in the catalogue
    QString Concepto;                  // the code as the client concept holds it
    QChar Periodicidad;                // its class letter (a blank for none)
    Currency ImporteParticularConcepto, PorcentajeDescuento, ImporteSuplidos, CantidadParticular;
    // Whether it gives a line: always when in the catalogue; otherwise only when the client's own
    // amounts give a line that is not wholly 0,00.
    bool facturada = true;
};

struct Incidencia {
    const ConceptoGen* gen = nullptr;
    QString Concepto;  // the code as the incident holds it
    QString Descripcion, AplicaRetencion, AplicaIva;  // the flags as the line stores them
    QDate Fecha;
    Currency Cantidad, ImporteConcepto, ImporteSuplidos, ImporteProvision;
};

// The client concepts of one client code (folded): the few values each line needs.
struct ConceptosDe {
    bool alguno = false;  // has client concepts, whichever letters they have
    std::vector<ConceptoCli> tomados;  // those of the run's letters
};

// What a line takes from the catalogue before the client's or the incident's own values.
void TomarDelCatalogo(LineaGenerada& l, const ConceptoGen& gen)
{
    l.Descripcion = gen.Descripcion;
    l.Cantidad = gen.Cantidad;
    l.ImporteConcepto = gen.ImporteConcepto;
    l.ImporteSuplidos = gen.ImporteSuplidos;
}

// The client's or the incident's own values, each where it is not 0, over the catalogue's.
void TomarPropios(LineaGenerada& l, const Currency& cantidad, const Currency& importe, const Currency& suplidos)
{
    if (!cantidad.isZero())
        l.Cantidad = cantidad;
    if (!importe.isZero())
        l.ImporteConcepto = importe;
    if (!suplidos.isZero())
        l.ImporteSuplidos = suplidos;
}

// A code of client concepts that the catalogue lacks: the run names it once with the clients that
// have it, apart for those billed their own amounts and those whose lines are left out.
struct ConceptoAusente {
    QString Concepto, Cliente;  // as the first client that has it holds it
    QSet<QString> clientes;     // folded codes
};
using ConceptosAusentes = QMap<QString, ConceptoAusente>;  // by folded code

// The run's one message about them, by code; in each list the first ten named, the rest counted.
QString TextoConceptosAusentes(const ConceptosAusentes& facturados, const ConceptosAusentes& omitidos)
{
    constexpr int kNombrados = 10;
    const auto lista = [&](const QString& titulo, const ConceptosAusentes& ausentes) {
        QString texto = QStringLiteral("\n\n") + titulo;
        int n = 0;
        for (const ConceptoAusente& a : ausentes) {
            if (n++ == kNombrados) {
                const auto resto = ausentes.size() - kNombrados;
                texto += resto == 1 ? QStringLiteral("\n    y 1 concepto más")
                                    : QStringLiteral("\n    y %1 conceptos más").arg(resto);
                break;
            }
            texto += QStringLiteral("\n    ") + a.Concepto + QStringLiteral(": ")
                     + (a.clientes.size() == 1 ? QStringLiteral("cliente ") + a.Cliente
                                               : QStringLiteral("%1 clientes").arg(a.clientes.size()));
        }
        return texto;
    };
    QString texto = QStringLiteral("Estos conceptos asignados a clientes no existen en conceptos generales.");
    if (!facturados.isEmpty())
        texto += lista(QStringLiteral("Se facturan sin descripción, con el importe propio del cliente:"), facturados);
    if (!omitidos.isEmpty())
        texto += lista(QStringLiteral("No se facturan, por no tener importe propio:"), omitidos);
    return texto;
}

void AnotarAusente(ConceptosAusentes& ausentes, const QString& concepto, const QString& cliente,
                   const QString& claveCliente)
{
    ConceptoAusente& a = ausentes[SpanishText::fold(concepto)];
    if (a.clientes.isEmpty()) {
        a.Concepto = concepto.trimmed();
        a.Cliente = cliente.trimmed();
    }
    a.clientes.insert(claveCliente);
}

// A client that gets an invoice, in the order of the numbers.
struct Pendiente {
    QString Codigo;
    const ConceptosDe* conceptos = nullptr;
    const std::vector<Incidencia>* incidencias = nullptr;
};

// One invoice's rows ready to be written but for its number; or why it cannot be.
struct FacturaLista {
    std::vector<DbValues> lineas;
    DbValues cabecera;
    std::exception_ptr fallo;  // a value that does not fit its field: left out whole
    QString fase;
};
using Tanda = std::vector<FacturaLista>;

QString Texto(const DbValue& v) { return v.isNull() ? QString() : v.toString(); }

// "Sí" or "No" as a user types a yes/no ("NO", "s"); anything else is no choice.
QString Criterio(const QString& v) { return RutinasMnt::LeerSiNo(v).value_or(QString()); }

// A flag left empty when the line is built counts as set, and is stored so.
QString FlagLinea(const QString& v) { return v.trimmed().isEmpty() ? kSi : v; }

QDate FechaDelEjercicio(const QString& ddmm)
{
    return QDate::fromString(ddmm.trimmed() + QLatin1Char('-') + QString::number(AppState::Ejercicio),
                             QStringLiteral("dd-MM-yyyy"));
}

LegacyError ComoLegacy(const std::exception& e)
{
    return LegacyError(ErrorNumbers::Generic, QString::fromLocal8Bit(e.what()));
}

// A write that failed although every value fitted its field: a fault of the database, after which
// the run's transaction is rolled back whole.
struct TransaccionPerdida {};

// A field of an insert that a value could fail: a limited text, or one that may not be Null.
struct CampoComprobado {
    std::size_t posicion;
    FieldDef campo;
};

// Where the invoice number sits among the values of a line and of a header.
constexpr std::size_t kPosicionNumero = 3;

class Generacion {
public:
    Generacion(AppState& app, const ParametrosGeneracion& p) : app_(app), p_(p) {}
    EstadoGeneracion Ejecutar();

private:
    bool PreguntarBorrado(bool& borrar);
    using Anteriores = QHash<QString, std::vector<Facturadas::LineaAnterior>>;  // by folded client code
    void LeerFacturadas(Database& bd, bool borrar);
    void LeerLineasFacturadas(Database& bd, bool borrar, bool periodo);
    static void AnotarAnterior(const Recordset& row, Anteriores& anteriores, QHash<QString, QString>& canales);
    bool PreguntarFacturados();
    void LeerClientes();
    void LeerCatalogo();
    void LeerConceptosCliente();
    void LeerIncidencias(Database& bd);
    void LeerDatosLineas(bool borrar, LecturasAparte& aparte);
    void ElegirClientes();
    void Lineas(const Pendiente& p, std::vector<LineaGenerada>& lineas) const;
    LineaGenerada LineaConcepto(const ConceptoCli& cc) const;
    void Escribir(bool borrar);
    void PrepararSentencias(Database& bd);
    bool HayFacturasNuevas(const std::vector<std::int64_t>& usados) const;
    struct Productor;
    std::unique_ptr<Productor> EmpezarProductor();
    void GrabarFacturas(Database& bd, const std::vector<std::int64_t>& usados, Productor* productor);
    bool SiguienteTanda(std::size_t& siguiente, Tanda& tanda) const;
    void CalculaFactura(const Cliente& c, const Pendiente& p, FacturaLista& f,
                        std::vector<LineaGenerada>& lineas) const;
    void GrabaFactura(Database& bd, FacturaLista& f, const std::vector<std::int64_t>& usados);
    void GrabarContadores(Database& bd);
    void DeshacerResultado();
    void PonerResultado();
    void Error(const std::exception& e, const QString& rutina, const QString& fichero = {});
    void Error(const std::exception_ptr& e, const QString& rutina, const QString& fichero = {});

    AppState& app_;
    const ParametrosGeneracion& p_;
    EstadoGeneracion r_;
    QString canal_;  // as stored: two blanks when blank
    QDate fechaFactura_;
    DbValue fechaFacturaBd_;
    bool hayPeriodo_ = false;
    QDate desde_, hasta_;
    Facturadas::Ejecucion ejecucion_;  // the run as the rule about billing again needs it
    bool filtroPeriodicidad_ = false;
    std::array<QString, 5> periodicidades_;
    bool esCantidad_ = false;
    bool repetir_ = true;
    bool errorGeneral_ = false;
    bool otroPrograma_ = false;  // another program wrote into the series meanwhile: nothing written
    std::vector<std::int64_t> vistos_;  // numbers at or above the first one when the question was asked
    std::vector<std::int64_t> borrados_;  // the numbers "Sí" to that question deleted
    std::vector<std::int64_t> ajenas_;    // the numbers kept inside the run's range: not of the run

    // Before the questions: every client of the range (without its header data), and what the
    // billing database holds for each code; then the clients that get an invoice, in code order.
    // Their header data is read again while the invoices are written, a few at a time.
    std::vector<ClienteLeido> leidos_;
    bool hayClientes_ = false;
    QHash<QString, ConceptoGen> catalogo_;  // by folded code: the first row of each code
    QHash<QString, const ConceptoGen*> catalogoExacto_;  // by each code as stored
    const ConceptoGen* BuscarConcepto(const QString& codigo) const;
    QHash<QString, ConceptosDe> conceptos_;  // by folded client code, the rows in code order
    QHash<QString, std::vector<Incidencia>> incidencias_;
    bool conceptosLeidos_ = false;
    bool incidenciasLeidas_ = false;
    std::vector<Pendiente> pendientes_;
    // The lines of earlier invoices the question about billing again may be about: those of the
    // series' invoices near the invoice date and the period's end, and the others of the period in
    // any series or of yearly concepts in the series.
    Facturadas::Lectura lecturaFacturadas_;
    Anteriores anteriores_, anterioresLejos_;
    bool facturadasLeidas_ = false;
    QString sqlLinea_, sqlCabecera_;
    bool conPrecio_ = false;
    int numCamposCabecera_ = 0;
    std::vector<CampoComprobado> comprobarLinea_, comprobarCabecera_;
};

void Generacion::Error(const std::exception& e, const QString& rutina, const QString& fichero)
{
    if (const auto* le = dynamic_cast<const LegacyError*>(&e))
        RutinasGen::TratarError(app_, *le, kVentana, rutina, fichero);
    else
        RutinasGen::TratarError(app_, ComoLegacy(e), kVentana, rutina, fichero);
}

void Generacion::Error(const std::exception_ptr& e, const QString& rutina, const QString& fichero)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        Error(x, rutina, fichero);
    } catch (...) {
        Error(LegacyError(ErrorNumbers::Generic, QString()), rutina, fichero);
    }
}

EstadoGeneracion Generacion::Ejecutar()
{
    r_.TomaFoco = -1;
    r_.NumFac = p_.NumeroFactura;
    canal_ = p_.Canal.trimmed().isEmpty()
                 ? QStringLiteral("  ")
                 : IntercambioFactura::SerieDeLaEmpresa(*app_.BDFacturas, app_.AsesorActual, p_.Canal);
    fechaFactura_ = FechaDelEjercicio(p_.FechaFactura);
    fechaFacturaBd_ = DbValue(fechaFactura_);
    hayPeriodo_ = !p_.FechaInicial.trimmed().isEmpty() && !p_.FechaFinal.trimmed().isEmpty();
    if (hayPeriodo_) {
        desde_ = FechaDelEjercicio(p_.FechaInicial);
        hasta_ = FechaDelEjercicio(p_.FechaFinal);
    }
    for (int i = 0; i < 5; ++i) {
        periodicidades_[i] = p_.Periodicidad[i].trimmed().toUpper();
        if (!periodicidades_[i].isEmpty())
            filtroPeriodicidad_ = true;
    }
    ejecucion_ = Facturadas::Ejecucion{canal_, fechaFactura_, hayPeriodo_ ? hasta_ : QDate()};
    lecturaFacturadas_ =
        Facturadas::LecturaDe(ejecucion_, QStringList(periodicidades_.begin(), periodicidades_.end()));
    esCantidad_ = app_.ModoCantidad();

    // A side connection for the preparation's reads, opened while the run asks its first question
    // and reads the catalogue.
    LecturasAparte aparte(*app_.BDFacturas, RutinasGen::ClaveBD(app_));

    bool borrar = false;
    if (!PreguntarBorrado(borrar)) {
        PonerResultado();
        return r_;
    }

    // The clients are in the general database: a second thread reads them while this one reads the
    // concepts and incidents of the billing database. Its failure is reported here, after it ends.
    std::exception_ptr falloClientes;
    {
        const auto leerClientes = [&] {
            try {
                LeerClientes();
            } catch (...) {
                falloClientes = std::current_exception();
            }
        };
        std::thread hilo;
        try {
            hilo = std::thread(leerClientes);
        } catch (const std::system_error&) {
            leerClientes();
        }
        struct Esperar {
            std::thread& hilo;
            ~Esperar()
            {
                if (hilo.joinable())
                    hilo.join();
            }
        } esperar{hilo};
        LeerDatosLineas(borrar, aparte);
    }
    hayClientes_ = !leidos_.empty();
    if (falloClientes) {
        Error(falloClientes, QStringLiteral("GeneraFactura"));
        errorGeneral_ = true;
    }

    if (!errorGeneral_ && !hayClientes_) {
        if (borrar) {
            Escribir(true);
            if (otroPrograma_)
                return r_;
        }
        app_.prompter().info(QStringLiteral("No existe ningun código entre los limites requeridos."),
                             QStringLiteral("Validar"));
        r_.TomaFoco = 0;
        return r_;
    }

    ElegirClientes();
    if (!PreguntarFacturados()) {
        r_.TomaFoco = hayPeriodo_ ? kCampoFechaInicial : kCampoFechaFactura;
        return r_;
    }
    Escribir(borrar);
    if (!otroPrograma_)
        PonerResultado();
    return r_;
}

void Generacion::PonerResultado()
{
    r_.ResultadoGeneracion =
        IntercambioFactura::ResultadoGeneracion{canal_, p_.NumeroFactura, r_.NumFac, ajenas_}.Texto();
}

// What the higher-numbers question would delete: how many invoices, their first and last numbers
// and dates, and how many of them are already charged.
QString TextoBorrables(const std::vector<std::int64_t>& numeros, QDate primeraFecha, QDate ultimaFecha,
                       std::int64_t pagadas)
{
    const auto n = std::int64_t(numeros.size());
    const QString cuantas = SpanishFormat::formatNumber(qint64(n), QStringLiteral("#,##0"));
    QString texto = n == 1 ? QStringLiteral("Se borraría 1 factura, la %1").arg(numeros.front())
                           : QStringLiteral("Se borrarían %1 facturas, de la %2 a la %3")
                                 .arg(cuantas)
                                 .arg(numeros.front())
                                 .arg(numeros.back());
    if (primeraFecha.isValid())
        texto += primeraFecha == ultimaFecha
                     ? QStringLiteral(", con fecha %1").arg(SpanishFormat::ddmm(primeraFecha))
                     : QStringLiteral(", con fechas del %1 al %2")
                           .arg(SpanishFormat::ddmm(primeraFecha), SpanishFormat::ddmm(ultimaFecha));
    if (n == 1)
        texto += pagadas > 0 ? QStringLiteral(", que ya tiene fecha de pago.") : QStringLiteral(", sin fecha de pago.");
    else if (pagadas == 0)
        texto += QStringLiteral(" (ninguna tiene fecha de pago).");
    else if (pagadas == n)
        texto += QStringLiteral(" (todas tienen ya fecha de pago).");
    else
        texto += (pagadas == 1 ? QStringLiteral(" (1 de ellas ya tiene fecha de pago).")
                               : QStringLiteral(" (%1 de ellas ya tienen fecha de pago).")
                                     .arg(SpanishFormat::formatNumber(qint64(pagadas), QStringLiteral("#,##0"))));
    return texto;
}

// The question is asked before any lock is taken, so that nobody waits on the user. The numbers it
// saw are kept: under the lock, any other one was written by another program meanwhile. The
// invoices it is about were issued, perhaps charged: it says which would go, and Enter keeps them.
bool Generacion::PreguntarBorrado(bool& borrar)
{
    QDate primeraFecha, ultimaFecha;
    std::int64_t pagadas = 0;
    try {
        app_.BDFacturas->forEachRow(
            QStringLiteral("SELECT NumeroFactura, FechaFactura, FechaPago FROM [Cabeceras] WHERE Asesor=? AND "
                           "CanalFactura=? AND NumeroFactura>=?"),
            {app_.AsesorActual, canal_, p_.NumeroFactura}, [&](const Recordset& row) {
                vistos_.push_back(row.field(0).toInt64());
                const QDate fecha = row.field(1).isNull() ? QDate() : row.field(1).toDate();
                if (fecha.isValid()) {
                    if (!primeraFecha.isValid() || fecha < primeraFecha)
                        primeraFecha = fecha;
                    if (!ultimaFecha.isValid() || fecha > ultimaFecha)
                        ultimaFecha = fecha;
                }
                if (!row.field(2).isNull())
                    ++pagadas;
                return true;
            });
        std::sort(vistos_.begin(), vistos_.end());
        if (vistos_.empty())
            return true;
    } catch (const std::exception& e) {
        Error(e, QStringLiteral("GeneraFactura"));
        return false;
    }
    const bool tomado = vistos_.front() == p_.NumeroFactura;
    borrar = app_.prompter().yesNo(
        QStringLiteral("    !!!  ATENCION  !!!\n\nExisten números de factura %1 al asignado. "
                       "¿Desea borrarlas y generarlas de nuevo?  \n\n")
                .arg(tomado ? QStringLiteral("iguales o superiores") : QStringLiteral("superiores"))
            + TextoBorrables(vistos_, primeraFecha, ultimaFecha, pagadas),
        MsgIcon::Question, QStringLiteral("Generar facturas"), 1);
    return true;
}

// A second run for the same clients bills them, and every incident of the period, again. It is
// told by the lines the client's earlier invoices hold (the rule is in invoicing/facturadas.h):
// those of the run's series whose invoices are dated where the window of a class the run may bill
// reaches, each marked when an incident of the client, of whatever date, holds its date and code,
// and, with an incident period, the period's lines in every series, however their invoices are
// dated. They are read with the run's other data while the clients are read, in two passes on
// whichever connection is free: the series' headers near the date with their lines, and, with a
// period or when yearly concepts may be billed, the lines (no index has their date) with their
// headers, for the rest. Lines the higher-numbers question is about to delete do not count.

// A line's fee: its amount, or quantity × amount.
QString Honorario(const QString& linea)
{
    return QStringLiteral("(CASE WHEN coalesce(%1.Cantidad, 0)<>0 THEN "
                          "%1.Cantidad*coalesce(%1.ImporteConcepto, 0) ELSE coalesce(%1.ImporteConcepto, 0) END)")
        .arg(linea);
}

// Each line with its invoice's client, series, number and date, whether it is a credit's, and
// whether an incident of the client marks it. A credit is a line whose fee is below zero, or any
// line of an invoice whose lines with a fee all have it below zero; a provision of funds received
// larger than the fees leaves an ordinary invoice's total below zero, and neither makes one. Only a
// line without a fee looks at its invoice's other lines.
QString ColumnasAnteriores()
{
    const QString otrasLineas = QStringLiteral("SELECT 1 FROM [Lineas] x WHERE x.Asesor=l.Asesor AND "
                                               "x.CanalFactura=l.CanalFactura AND x.NumeroFactura=l.NumeroFactura AND ");
    return QStringLiteral("SELECT c.Codigo, c.CanalFactura, c.NumeroFactura, c.FechaFactura, l.FechaLinea, "
                          "l.CodigoConcepto, CASE WHEN %1<0 THEN 1 WHEN %1>0 THEN 0 ELSE EXISTS (%3%2<0) AND NOT "
                          "EXISTS (%3%2>0) END, EXISTS (SELECT 1 FROM [Incidencias] i WHERE i.Asesor=c.Asesor AND "
                          "i.Codigo=c.Codigo AND i.Concepto=l.CodigoConcepto AND "
                          "date(i.FechaIncidencia)=date(l.FechaLinea)) ")
        .arg(Honorario(QStringLiteral("l")), Honorario(QStringLiteral("x")), otrasLineas);
}
const QString kColumnasAnteriores = ColumnasAnteriores();

void Generacion::AnotarAnterior(const Recordset& row, Anteriores& anteriores, QHash<QString, QString>& canales)
{
    Facturadas::LineaAnterior l;
    l.FechaFactura = row.field(3).isNull() ? QDate() : row.field(3).toDate();
    l.Fecha = row.field(4).isNull() ? QDate() : row.field(4).toDate();
    const QString canal = Texto(row.field(1));
    const auto it = canales.constFind(canal);
    l.Canal = it != canales.cend() ? *it : *canales.insert(canal, canal);  // one copy of each series' text
    l.Numero = row.field(2).toInt64();
    l.Concepto = Texto(row.field(5));
    l.negativa = row.field(6).toInt64() != 0;
    l.deIncidencia = row.field(7).toInt64() != 0;
    anteriores[SpanishText::fold(Texto(row.field(0)))].push_back(std::move(l));
}

// A date column within a window, its bounds appended to the parameters. Dates are bounds "from ...
// to before the next day", so that a date with a time is still in.
QString EnVentana(const QString& columna, const Facturadas::Ventana& v, DbValues& parametros)
{
    QStringList tramos;
    for (const Facturadas::Tramo& t : v.tramos) {
        tramos << QStringLiteral("(%1>=? AND %1<?)").arg(columna);
        parametros.insert(parametros.end(), {t.desde, t.hasta.addDays(1)});
    }
    return QLatin1Char('(') + tramos.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

void Generacion::LeerFacturadas(Database& bd, bool borrar)
{
    DbValues parametros{app_.AsesorActual, canal_};
    QString sql = kColumnasAnteriores
                  + QStringLiteral("FROM [Cabeceras] c CROSS JOIN [Lineas] l ON l.Asesor=c.Asesor AND "
                                   "l.CanalFactura=c.CanalFactura AND l.NumeroFactura=c.NumeroFactura WHERE "
                                   "c.Asesor=? AND c.CanalFactura=? AND ")
                  + EnVentana(QStringLiteral("c.FechaFactura"), lecturaFacturadas_.cerca, parametros)
                  + QStringLiteral(" AND c.Codigo BETWEEN ? AND ?");
    parametros.insert(parametros.end(), {p_.CodigoI, p_.CodigoF});
    if (borrar) {
        // Not a bound of the index: the lines would take it instead of their invoice's number.
        sql += QStringLiteral(" AND c.NumeroFactura+0<?");
        parametros.push_back(p_.NumeroFactura);
    }
    anteriores_.clear();
    QHash<QString, QString> canales;
    bd.forEachRow(sql, parametros, [&](const Recordset& row) {
        AnotarAnterior(row, anteriores_, canales);
        return true;
    });
}

// The lines of the period in every series and, when yearly concepts may be billed, those of the
// concepts some client has as yearly in the series, all but those the other pass takes or the run
// deletes, in one scan of the lines rather than through their index, which has no date.
void Generacion::LeerLineasFacturadas(Database& bd, bool borrar, bool periodo)
{
    const Facturadas::Lectura& lectura = lecturaFacturadas_;
    QStringList donde;
    DbValues parametros{app_.AsesorActual};
    if (periodo) {
        donde << QStringLiteral("(l.FechaLinea>=? AND l.FechaLinea<?)");
        parametros.insert(parametros.end(), {desde_, hasta_.addDays(1)});
    }
    if (lectura.anual) {
        parametros.push_back(canal_);
        const QString enAnio = EnVentana(QStringLiteral("l.FechaLinea"), lectura.anio, parametros);
        donde << QStringLiteral("(l.CanalFactura=? AND %1 AND l.CodigoConcepto IN "
                                "(SELECT Concepto FROM [ConceptosCliente] WHERE Asesor=? AND Periodicidad=?))")
                     .arg(enAnio);
        parametros.insert(parametros.end(), {app_.AsesorActual, QStringLiteral("A")});
    }
    parametros.insert(parametros.end(), {p_.CodigoI, p_.CodigoF, canal_});
    const QString enCerca = EnVentana(QStringLiteral("c.FechaFactura"), lectura.cerca, parametros);
    QString sql = kColumnasAnteriores
                  + QStringLiteral("FROM [Lineas] l CROSS JOIN [Cabeceras] c ON c.Asesor=l.Asesor AND "
                                   "c.CanalFactura=l.CanalFactura AND c.NumeroFactura=l.NumeroFactura WHERE "
                                   "+l.Asesor=? AND (%1) AND c.Codigo BETWEEN ? AND ? AND NOT (c.CanalFactura=? AND "
                                   "(coalesce(%2, 0)")
                        .arg(donde.join(QStringLiteral(" OR ")), enCerca);
    if (borrar) {
        sql += QStringLiteral(" OR c.NumeroFactura>=?");
        parametros.push_back(p_.NumeroFactura);
    }
    sql += QStringLiteral("))");
    anterioresLejos_.clear();
    QHash<QString, QString> canales;
    bd.forEachRow(sql, parametros, [&](const Recordset& row) {
        AnotarAnterior(row, anterioresLejos_, canales);
        return true;
    });
}

// When some of the clients about to be billed have such invoices, the user is asked once, "No" by
// default, told how many, of which series and dates (so that last month's billing is told from a
// repeat) and, when not all the run's clients are concerned, which. Asked before the lock, as the
// higher-numbers question is. False: write nothing.
bool Generacion::PreguntarFacturados()
{
    if (pendientes_.empty())
        return true;
    if (!facturadasLeidas_)
        return false;
    std::vector<Facturadas::FacturaRepetida> repetidas;
    QStringList clientes;
    std::vector<Facturadas::Concepto> conceptos;
    std::vector<Facturadas::Incidencia> incidencias;
    std::vector<Facturadas::LineaAnterior> ambas;
    for (const Pendiente& p : pendientes_) {
        const QString clave = SpanishText::fold(p.Codigo);
        const auto serie = anteriores_.constFind(clave);
        const auto lejos = anterioresLejos_.constFind(clave);
        const bool enSerie = serie != anteriores_.cend(), enLejos = lejos != anterioresLejos_.cend();
        if (!enSerie && !enLejos)
            continue;
        const std::vector<Facturadas::LineaAnterior>* lineas = enSerie ? &*serie : &*lejos;
        if (enSerie && enLejos) {
            ambas = *serie;
            ambas.insert(ambas.end(), lejos->begin(), lejos->end());
            lineas = &ambas;
        }
        conceptos.clear();
        incidencias.clear();
        if (p.conceptos) {
            for (const ConceptoCli& cc : p.conceptos->tomados)
                if (cc.facturada)
                    conceptos.push_back({cc.Concepto, QString(cc.Periodicidad)});
        }
        if (p.incidencias) {
            for (const Incidencia& i : *p.incidencias)
                incidencias.push_back({i.Fecha, i.Concepto});
        }
        const std::vector<Facturadas::FacturaRepetida> suyas =
            Facturadas::Repetidas(ejecucion_, conceptos, incidencias, *lineas);
        if (suyas.empty())
            continue;
        clientes << p.Codigo;
        repetidas.insert(repetidas.end(), suyas.begin(), suyas.end());
    }
    if (repetidas.empty())
        return true;
    if (app_.prompter().yesNo(Facturadas::TextoPregunta(canal_, repetidas, clientes, pendientes_.size()),
                              MsgIcon::Question, QStringLiteral("Generar facturas"), 1))
        return true;
    app_.prompter().info(QStringLiteral("No se ha generado ninguna factura."), QStringLiteral("Generar facturas"));
    return false;
}

// The clients of the range, with only what the criteria and the messages need.
void Generacion::LeerClientes()
{
    app_.BDGeneral->forEachRow(
        QStringLiteral("SELECT Codigo, Apellido1, Apellido2, Nombre, CodigoSeleccion1, CodigoSeleccion2, "
                       "CodigoSeleccion3, CodigoSeleccion4, CodigoSeleccion5 FROM [Contribuyentes] WHERE Apl3=1 "
                       "AND Codigo BETWEEN ? AND ? ORDER BY Codigo"),
        {p_.CodigoI, p_.CodigoF}, [&](const Recordset& row) {
            ClienteLeido c;
            c.Codigo = Texto(row.field(0));
            std::array<QString, 5> seleccion;
            for (int i = 0; i < 5; ++i)
                seleccion[i] = Criterio(Texto(row.field(4 + i)));
            c.cumple = CumpleSeleccion(p_.CodigoSeleccion, seleccion);
            if (c.cumple)
                c.Nombre = RutinasMnt::NombreApellidos(Texto(row.field(1)), Texto(row.field(2)), Texto(row.field(3)));
            leidos_.push_back(std::move(c));
            return true;
        });
}

// Codes are nearly always typed as the catalogue holds them; the folded form settles the rest.
const ConceptoGen* Generacion::BuscarConcepto(const QString& codigo) const
{
    if (const ConceptoGen* g = catalogoExacto_.value(codigo))
        return g;
    const auto it = catalogo_.constFind(SpanishText::fold(codigo));
    return it == catalogo_.cend() ? nullptr : &*it;
}

void Generacion::LeerCatalogo()
{
    QStringList codigos;
    app_.BDFacturas->forEachRow(
        QStringLiteral("SELECT Concepto, DescripcionConcepto, Cantidad, ImporteConcepto, ImporteSuplidos, "
                       "AplicaRetencion, AplicaIva FROM [ConceptosGenerales] WHERE Asesor=? "
                       "ORDER BY Concepto, rowid"),
        {app_.AsesorActual}, [&](const Recordset& row) {
            codigos << Texto(row.field(0));
            const QString clave = SpanishText::fold(codigos.last());
            if (catalogo_.contains(clave))
                return true;
            catalogo_.insert(clave, ConceptoGen{codigos.last(), Texto(row.field(1)), row.field(2).toCurrency(),
                                                row.field(3).toCurrency(), row.field(4).toCurrency(),
                                                FlagLinea(Texto(row.field(5))), FlagLinea(Texto(row.field(6)))});
            return true;
        });
    for (const QString& codigo : codigos)
        catalogoExacto_.insert(codigo, &*catalogo_.constFind(SpanishText::fold(codigo)));
}

// A flag as the line stores it, sharing the common texts.
QString FlagGuardado(const QString& v)
{
    const QString f = FlagLinea(v);
    return f == kSi ? kSi : f == kNo ? kNo : f;
}

void Generacion::LeerConceptosCliente()
{
    // Rows come ordered by client: the client's entry is looked up only when the code changes.
    ConceptosDe* d = nullptr;
    QString codigo;
    app_.BDFacturas->forEachRow(
        QStringLiteral("SELECT Codigo, Concepto, Periodicidad, ImporteParticularConcepto, PorcentajeDescuento, "
                       "ImporteSuplidos, CantidadParticular FROM [ConceptosCliente] WHERE Asesor=? AND "
                       "Codigo BETWEEN ? AND ? ORDER BY Codigo, Concepto"),
        {app_.AsesorActual, p_.CodigoI, p_.CodigoF}, [&](const Recordset& row) {
            const QString este = Texto(row.field(0));
            if (!d || este != codigo) {
                codigo = este;
                d = &conceptos_[SpanishText::fold(este)];
            }
            d->alguno = true;
            if (filtroPeriodicidad_) {
                const QString clase = Texto(row.field(2)).toUpper();
                bool tomar = false;
                for (const QString& p : periodicidades_) {
                    if (!p.isEmpty() && p == clase) {
                        tomar = true;
                        break;
                    }
                }
                if (!tomar)
                    return true;
            }
            ConceptoCli cc;
            cc.Concepto = Texto(row.field(1));
            const QString periodicidad = Texto(row.field(2)).trimmed();
            cc.Periodicidad = periodicidad.isEmpty() ? QChar(u' ') : periodicidad.front();
            cc.gen = BuscarConcepto(cc.Concepto);
            if (cc.gen && cc.gen->Concepto == cc.Concepto)
                cc.Concepto = cc.gen->Concepto;  // one copy of the text
            cc.ImporteParticularConcepto = row.field(3).toCurrency();
            cc.PorcentajeDescuento = row.field(4).toCurrency();
            cc.ImporteSuplidos = row.field(5).toCurrency();
            cc.CantidadParticular = row.field(6).toCurrency();
            if (!cc.gen)  // outside the catalogue the client's own amounts are all the line has
                cc.facturada = ImportesFactura::FacturaAlgo(LineaConcepto(cc));
            d->tomados.push_back(std::move(cc));
            return true;
        });
}

void Generacion::LeerIncidencias(Database& bd)
{
    incidencias_.clear();
    std::vector<Incidencia>* d = nullptr;
    QString codigo;
    bd.forEachRow(
        QStringLiteral("SELECT Codigo, Concepto, DescripcionConcepto, FechaIncidencia, Cantidad, ImporteConcepto, "
                       "ImporteSuplidos, ImporteProvision, AplicaRetencion, AplicaIVA FROM [Incidencias] "
                       "WHERE Asesor=? AND Codigo BETWEEN ? AND ? AND FechaIncidencia BETWEEN ? AND ? "
                       "ORDER BY Codigo, Contador"),
        {app_.AsesorActual, p_.CodigoI, p_.CodigoF, desde_, hasta_}, [&](const Recordset& row) {
            const QString este = Texto(row.field(0));
            if (!d || este != codigo) {
                codigo = este;
                d = &incidencias_[SpanishText::fold(este)];
            }
            QString concepto = Texto(row.field(1));
            const ConceptoGen* gen = BuscarConcepto(concepto);
            if (gen && gen->Concepto == concepto)
                concepto = gen->Concepto;  // one copy of the text
            d->push_back(Incidencia{gen, std::move(concepto), Texto(row.field(2)), FlagGuardado(Texto(row.field(8))),
                                    FlagGuardado(Texto(row.field(9))), row.field(3).toDate(),
                                    row.field(4).toCurrency(), row.field(5).toCurrency(),
                                    row.field(6).toCurrency(), row.field(7).toCurrency()});
            return true;
        });
}

// The catalogue and the client concepts on the run's connection; the incidents and the earlier
// invoices' lines that may count as billed again on whichever connection is free first. Failures
// are reported in the order the run reads: concepts, incidents, earlier invoices (one report).
void Generacion::LeerDatosLineas(bool borrar, LecturasAparte& aparte)
{
    std::exception_ptr falloConceptos, falloIncidencias;
    try {
        LeerCatalogo();
    } catch (...) {
        falloConceptos = std::current_exception();
    }
    if (hayPeriodo_ && falloConceptos && catalogo_.isEmpty()) {
        try {
            LeerCatalogo();
        } catch (...) {
            falloIncidencias = std::current_exception();
        }
    }
    // Biggest first: the side connection takes them from the front, the run's from the back.
    const bool leerIncidencias = hayPeriodo_ && !falloIncidencias;
    std::vector<LecturasAparte::Lectura> lecturas;
    // The period's lines are of use only with its incidents.
    const bool leerLineas = leerIncidencias || lecturaFacturadas_.anual;
    if (leerLineas) {
        lecturas.push_back(
            [this, borrar, leerIncidencias](Database& bd) { LeerLineasFacturadas(bd, borrar, leerIncidencias); });
    }
    if (leerIncidencias)
        lecturas.push_back([this](Database& bd) { LeerIncidencias(bd); });
    lecturas.push_back([this, borrar](Database& bd) { LeerFacturadas(bd, borrar); });
    aparte.Encargar(std::move(lecturas));
    if (!falloConceptos) {
        try {
            LeerConceptosCliente();
            conceptosLeidos_ = true;
        } catch (...) {
            falloConceptos = std::current_exception();
        }
    }
    const std::vector<std::exception_ptr> fallos = aparte.Terminar();
    std::exception_ptr falloFacturadas = fallos.back();
    if (leerIncidencias) {
        falloIncidencias = fallos[1];
        incidenciasLeidas_ = !falloIncidencias;
    }
    if (leerLineas && !falloFacturadas)
        falloFacturadas = fallos.front();
    facturadasLeidas_ = !falloFacturadas;
    if (falloConceptos)
        Error(falloConceptos, QStringLiteral("Genera Conceptos Cliente"));
    if (falloIncidencias)
        Error(falloIncidencias, QStringLiteral("Genera Incidencias"));
    if (falloFacturadas)
        Error(falloFacturadas, QStringLiteral("GeneraFactura"));
}

// The clients that get an invoice: those that pass the criteria and have some line. The messages
// about what a client lacks come here, in code order, before anything is locked or written.
void Generacion::ElegirClientes()
{
    ConceptosAusentes facturados, omitidos;
    for (const ClienteLeido& c : leidos_) {
        if (!c.cumple)
            continue;
        const QString clave = SpanishText::fold(c.Codigo);
        Pendiente p{c.Codigo, nullptr, nullptr};
        std::size_t lineas = 0;
        if (conceptosLeidos_) {
            const auto it = conceptos_.constFind(clave);
            if (it == conceptos_.cend() || !it->alguno) {
                if (repetir_) {
                    const QString texto =
                        QStringLiteral("El cliente:\n\n") + c.Codigo + QStringLiteral("   ") + c.Nombre
                        + QStringLiteral("\n\nno tiene conceptos asignados para facturar.\n\n"
                                         "Pulse <No> para omitir el resto de mensajes.          ");
                    if (!app_.prompter().yesNo(texto, MsgIcon::Question, QStringLiteral("Validar")))
                        repetir_ = false;
                }
            } else {
                for (const ConceptoCli& cc : it->tomados) {
                    if (cc.facturada)
                        ++lineas;
                    if (!cc.gen)
                        AnotarAusente(cc.facturada ? facturados : omitidos, cc.Concepto, c.Codigo, clave);
                }
                p.conceptos = &*it;
            }
        }
        if (incidenciasLeidas_) {
            const auto it = incidencias_.constFind(clave);
            if (it != incidencias_.cend()) {
                p.incidencias = &*it;
                lineas += it->size();
            }
        }
        if (lineas > 0)
            pendientes_.push_back(std::move(p));
    }
    leidos_ = {};
    if (!facturados.isEmpty() || !omitidos.isEmpty())
        app_.prompter().info(TextoConceptosAusentes(facturados, omitidos), QStringLiteral("Validar"));
}

// The client's lines: its concepts of the run's letters, then its incidents of the period. Reads
// only what the run read before its questions, so that the writing thread may call it.
void Generacion::Lineas(const Pendiente& p, std::vector<LineaGenerada>& lineas) const
{
    lineas.clear();
    if (p.conceptos) {
        for (const ConceptoCli& cc : p.conceptos->tomados) {
            if (cc.facturada)  // the others were named before the questions
                lineas.push_back(LineaConcepto(cc));
        }
    }
    if (p.incidencias) {
        for (const Incidencia& inc : *p.incidencias) {
            LineaGenerada l;
            if (const ConceptoGen* gen = inc.gen) {
                TomarDelCatalogo(l, *gen);
                l.Concepto = gen->Concepto;
            }
            if (!inc.Descripcion.isEmpty())
                l.Descripcion = inc.Descripcion;
            TomarPropios(l, inc.Cantidad, inc.ImporteConcepto, inc.ImporteSuplidos);
            l.Fecha = inc.Fecha;
            l.ImporteProvision = inc.ImporteProvision;
            l.AplicaRetencion = inc.AplicaRetencion;
            l.AplicaIva = inc.AplicaIva;
            if (!esCantidad_)
                l.Cantidad = Currency();
            lineas.push_back(std::move(l));
        }
    }
}

// The line of a client concept: the catalogue's values, overridden by the client's own where they
// are not 0. A concept the catalogue lacks has no description and its flags count as set.
LineaGenerada Generacion::LineaConcepto(const ConceptoCli& cc) const
{
    LineaGenerada l;
    if (const ConceptoGen* gen = cc.gen) {
        TomarDelCatalogo(l, *gen);
        l.AplicaRetencion = gen->AplicaRetencion;
        l.AplicaIva = gen->AplicaIva;
    } else {
        l.AplicaRetencion = kSi;
        l.AplicaIva = kSi;
    }
    l.Fecha = fechaFactura_;
    l.Concepto = cc.Concepto;
    TomarPropios(l, cc.CantidadParticular, cc.ImporteParticularConcepto, cc.ImporteSuplidos);
    l.PorcentajeDescuento = cc.PorcentajeDescuento;
    if (!esCantidad_)
        l.Cantidad = Currency();
    return l;
}

void Generacion::PrepararSentencias(Database& bd)
{
    conPrecio_ = bd.fieldExists(QStringLiteral("Lineas"), QStringLiteral("Precio"));
    sqlLinea_ = QStringLiteral("INSERT INTO [Lineas] (Asesor, Codigo, CanalFactura, NumeroFactura, FechaLinea, "
                               "CodigoConcepto, DescripcionConcepto, Cantidad, ImporteConcepto, ImporteSuplidos, "
                               "ImporteProvision, AplicaRetencion, AplicaIva, PorcentajeDescuento%1) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)")
                    .arg(conPrecio_ ? QStringLiteral(", Precio") : QString(),
                         conPrecio_ ? QStringLiteral(", ?") : QString());

    QString campos = QStringLiteral("Asesor, Codigo, CanalFactura, NumeroFactura, FechaFactura");
    for (const auto& [campo, valor] : ImportesFactura::DatosClienteFactura([](const QString&) { return QString(); }))
        campos += QStringLiteral(", ") + campo;
    campos += QStringLiteral(
        ", PorcentajeDescuento, PorcentajeRetencion, PorcentajeIVA, BancoAsesorRemesa, BaseImponible, BaseIva, "
        "BaseRetencion, ImporteDescuento, BaseDescuento, CuotaIva, Suplidos, ProvisionFondos, Retencion, "
        "TotalFactura, HonorariosTxt, ProvisionesTxt, SuplidosTxt, IvaTxt, RetencionTxt, DescuentoTxt, Notas");
    numCamposCabecera_ = int(campos.count(QLatin1Char(','))) + 1;
    QStringList marcas;
    for (int i = 0; i < numCamposCabecera_; ++i)
        marcas << QStringLiteral("?");
    sqlCabecera_ = QStringLiteral("INSERT INTO [Cabeceras] (") + campos + QStringLiteral(") VALUES (")
                   + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');

    const auto comprobados = [&](const QString& tabla, const QStringList& columnas) {
        const TableDef def = bd.tableDef(tabla);
        std::vector<CampoComprobado> r;
        for (int i = 0; i < columnas.size(); ++i) {
            for (const FieldDef& f : def.fields) {
                if (f.name.compare(columnas[i], Qt::CaseInsensitive) == 0) {
                    if (f.type == JetType::Text || f.required)
                        r.push_back({std::size_t(i), f});
                    break;
                }
            }
        }
        return r;
    };
    const QString columnasLinea = sqlLinea_.section(QLatin1Char('('), 1, 1).section(QLatin1Char(')'), 0, 0);
    comprobarLinea_ = comprobados(QStringLiteral("Lineas"), columnasLinea.split(QStringLiteral(", ")));
    comprobarCabecera_ = comprobados(QStringLiteral("Cabeceras"), campos.split(QStringLiteral(", ")));
}

bool Generacion::HayFacturasNuevas(const std::vector<std::int64_t>& usados) const
{
    for (std::int64_t n : usados) {
        if (!std::binary_search(vistos_.begin(), vistos_.end(), n))
            return true;
    }
    return false;
}

// The write phase: one transaction under the write lock. Each invoice's values are checked against
// their fields before any of its rows is written, so an invoice that cannot be stored is left out
// whole and its number goes to the next one; a write that fails all the same is a fault of the
// database and undoes the whole run.
void Generacion::Escribir(bool borrar)
{
    Database& bd = *app_.BDFacturas;
    // The statements are made and the first invoices computed before the lock is asked for, so that
    // the lock is held only to write. Should making the statements fail here, they are made again
    // under the lock, where the failure is reported as a fault of the write phase.
    std::unique_ptr<Productor> productor;
    bool preparadas = false;
    if (r_.TomaFoco == -1 && hayClientes_) {
        try {
            PrepararSentencias(bd);
            preparadas = true;
            productor = EmpezarProductor();
        } catch (const std::exception&) {
        }
    }
    QElapsedTimer reloj;
    std::unique_ptr<Transaction> t;
    if (!RutinasGen::ConReintento(app_, kVentana, QStringLiteral("GeneraFactura"), QString(), [&] {
            reloj.start();
            t = std::make_unique<Transaction>(bd);
        }))
        return;
    struct Medir {
        QElapsedTimer& reloj;
        EstadoGeneracion& r;
        ~Medir() { r.SegundosEscritura = double(reloj.nsecsElapsed()) / 1e9; }
    } medir{reloj, r_};

    bool errorEscritura = false;
    // Sorted; the numbers this run writes need not join them: it only goes up.
    std::vector<std::int64_t> usados;
    try {
        bd.forEachRow(QStringLiteral("SELECT NumeroFactura FROM [Cabeceras] WHERE Asesor=? AND CanalFactura=? "
                                     "AND NumeroFactura>=?"),
                      {app_.AsesorActual, canal_, p_.NumeroFactura}, [&](const Recordset& row) {
                          usados.push_back(row.field(0).toInt64());
                          return true;
                      });
        std::sort(usados.begin(), usados.end());
        if (HayFacturasNuevas(usados)) {
            t.reset();
            otroPrograma_ = true;
            r_.TomaFoco = kCampoNumeroFactura;
            r_.NumFac = p_.NumeroFactura;
            app_.prompter().info(QStringLiteral("Se han generado facturas de esta serie desde otro programa mientras "
                                                "se preparaba la generación. No se ha generado ninguna factura."),
                                 QStringLiteral("Generar facturas"));
            return;
        }
        if (borrar) {
            const DbValues clave{app_.AsesorActual, canal_, p_.NumeroFactura};
            bd.execute(QStringLiteral("DELETE FROM [Cabeceras] WHERE Asesor=? AND CanalFactura=? AND NumeroFactura>=?"),
                       clave);
            bd.execute(QStringLiteral("DELETE FROM [Lineas] WHERE Asesor=? AND CanalFactura=? AND NumeroFactura>=?"),
                       clave);
            borrados_ = std::move(usados);
            usados.clear();
        }
        if (r_.TomaFoco == -1 && hayClientes_) {
            if (!preparadas)
                PrepararSentencias(bd);
            GrabarFacturas(bd, usados, productor.get());
        }
    } catch (const TransaccionPerdida&) {
        t.reset();
        DeshacerResultado();
        return;
    } catch (const std::exception& e) {
        Error(e, QStringLiteral("GeneraFactura"));
        errorEscritura = true;
    }

    for (std::int64_t n : usados)
        if (n < r_.NumFac)
            ajenas_.push_back(n);

    // A run cut short by an error keeps the counter as it was unless some invoice was written or its
    // deletion took the series' last numbers.
    const bool completa = !errorGeneral_ && !errorEscritura && hayClientes_;
    try {
        if (completa || r_.FacturasGeneradas > 0 || !borrados_.empty())
            GrabarContadores(bd);
    } catch (const std::exception& e) {
        Error(e, QStringLiteral("GeneraFactura"), QStringLiteral("Asesoria"));
    }

    try {
        t->commit();
    } catch (const std::exception& e) {
        t.reset();
        Error(e, QStringLiteral("GeneraFactura"));
        DeshacerResultado();
    }
}

void Generacion::DeshacerResultado()
{
    ajenas_.clear();
    r_.NumFac = p_.NumeroFactura;
    r_.FacturasGeneradas = 0;
    r_.LineasGeneradas = 0;
}

// A second thread reads the clients' header data, a batch at a time, and computes and checks each
// invoice, while this one numbers and writes the previous ones; messages and writes stay here, in
// the clients' order. A failure to read the clients stops the writing where it is (as an error of
// the write phase); a lost transaction, or a run that writes nothing after all, stops the reader.
struct Generacion::Productor {
    Cola<Tanda> cola;
    std::thread hilo;
    void Parar()
    {
        cola.Cancelar();
        if (hilo.joinable())
            hilo.join();
    }
    ~Productor() { Parar(); }
};

// Null when no thread can be started: the invoices are then computed as they are written.
std::unique_ptr<Generacion::Productor> Generacion::EmpezarProductor()
{
    auto p = std::make_unique<Productor>();
    Cola<Tanda>& cola = p->cola;
    try {
        p->hilo = std::thread([this, &cola] {
            try {
                std::size_t siguiente = 0;
                Tanda tanda;
                while (!cola.Cancelada() && SiguienteTanda(siguiente, tanda)) {
                    if (!cola.Poner(std::move(tanda)))
                        return;
                    tanda = cola.Reciclada();
                }
                cola.Terminar();
            } catch (...) {
                cola.Terminar(std::current_exception());
            }
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return p;
}

void Generacion::GrabarFacturas(Database& bd, const std::vector<std::int64_t>& usados, Productor* productor)
{
    if (!productor) {
        std::size_t siguiente = 0;
        Tanda tanda;
        while (SiguienteTanda(siguiente, tanda)) {
            for (FacturaLista& f : tanda)
                GrabaFactura(bd, f, usados);
        }
        return;
    }
    struct Parar {
        Productor& p;
        ~Parar() { p.Parar(); }
    } parar{*productor};
    Cola<Tanda>& cola = productor->cola;
    Tanda tanda;
    while (cola.Tomar(tanda)) {
        for (FacturaLista& f : tanda)
            GrabaFactura(bd, f, usados);
        cola.Devolver(std::move(tanda));
        tanda = {};
    }
    if (const std::exception_ptr fallo = cola.Fallo())
        std::rethrow_exception(fallo);
}

// The next batch of invoices: the header data of the next clients due, read in one short query,
// with each invoice's amounts and rows. False when every client is done.
bool Generacion::SiguienteTanda(std::size_t& siguiente, Tanda& tanda) const
{
    constexpr std::size_t kClientesPorTanda = 64;
    if (siguiente >= pendientes_.size())
        return false;
    const std::size_t fin = std::min(siguiente + kClientesPorTanda, pendientes_.size());

    QString sql = QStringLiteral("SELECT Codigo");
    for (const char* campo : kCamposCliente)
        sql += QStringLiteral(", ") + QString::fromLatin1(campo);
    sql += QStringLiteral(", PorcentajeDescuento, PorcentajeIVA, PorcentajeRetencion, BancoAsesorRemesa, NotasFac "
                          "FROM [Contribuyentes] WHERE Apl3=1 AND Codigo BETWEEN ? AND ? ORDER BY Codigo");
    std::vector<Cliente> clientes;
    clientes.reserve(fin - siguiente);
    app_.BDGeneral->forEachRow(sql, {pendientes_[siguiente].Codigo, pendientes_[fin - 1].Codigo},
                               [&](const Recordset& row) {
                                   Cliente c;
                                   int i = 0;
                                   c.Codigo = Texto(row.field(i++));
                                   for (QString& t : c.textos)
                                       t = Texto(row.field(i++));
                                   c.porcentajes.PorcentajeDescuento = row.field(i++).toCurrency();
                                   c.porcentajes.PorcentajeIVA = row.field(i++).toCurrency();
                                   c.porcentajes.PorcentajeRetencion = row.field(i++).toCurrency();
                                   c.BancoAsesorRemesa = row.field(i++).toInt();
                                   c.NotasFac = row.field(i++);
                                   clientes.push_back(std::move(c));
                                   return true;
                               });

    // Both lists are in code order; a client read before the questions and gone since gets nothing.
    // The batch's vectors are filled again where they were already made.
    std::size_t n = 0, k = 0;
    std::vector<LineaGenerada> lineas;
    for (std::size_t j = siguiente; j < fin; ++j) {
        const Pendiente& p = pendientes_[j];
        while (k < clientes.size() && clientes[k].Codigo != p.Codigo
               && SpanishText::compare(clientes[k].Codigo, p.Codigo) < 0)
            ++k;
        if (k < clientes.size() && clientes[k].Codigo == p.Codigo) {
            if (n == tanda.size())
                tanda.emplace_back();
            CalculaFactura(clientes[k++], p, tanda[n++], lineas);
        }
    }
    tanda.resize(n);
    siguiente = fin;
    return true;
}

// An invoice's rows with every value but its number, each checked against its field.
void Generacion::CalculaFactura(const Cliente& c, const Pendiente& p, FacturaLista& f,
                                std::vector<LineaGenerada>& lineas) const
{
    Lineas(p, lineas);
    f.fallo = nullptr;
    f.fase = QStringLiteral("Lineas");
    try {
        const ImportesFactura::ImportesCalculados importes = ImportesFactura::CalcularImportes(lineas, c.porcentajes);
        f.lineas.resize(lineas.size());
        for (std::size_t i = 0; i < lineas.size(); ++i) {
            const LineaGenerada& l = lineas[i];
            const ImportesFactura::ImportesLinea& li = importes.lineas[i];
            DbValues& v = f.lineas[i];
            v.resize(conPrecio_ ? 15 : 14);
            v[0] = app_.AsesorActual;
            v[1] = c.Codigo;
            v[2] = canal_;
            v[3] = std::int64_t(0);  // the number, given when the invoice is written
            v[4] = l.Fecha == fechaFactura_ ? fechaFacturaBd_ : DbValue(l.Fecha);
            v[5] = l.Concepto;
            v[6] = l.Descripcion;
            v[7] = l.Cantidad;
            v[8] = li.ImporteNeto;
            v[9] = l.ImporteSuplidos;
            v[10] = l.ImporteProvision;
            v[11] = l.AplicaRetencion;
            v[12] = l.AplicaIva;
            v[13] = l.PorcentajeDescuento;
            if (conPrecio_)
                v[14] = li.Precio;
            for (const CampoComprobado& k : comprobarLinea_)
                if (k.posicion != kPosicionNumero)
                    Database::checkFieldValue(k.campo, v[k.posicion]);
        }

        f.fase = QStringLiteral("Cabeceras");
        // The client's fields are asked for in the order the client query read them: the next one
        // is found without a lookup.
        int siguiente = 0;
        const auto lector = [&](const QString& campo) {
            if (siguiente < kNumCamposCliente && campo == QLatin1String(kCamposCliente[siguiente]))
                return c.textos[siguiente++];
            const int i = IndiceCampoCliente(campo);
            return i >= 0 ? c.textos[i] : QString();
        };
        const ImportesFactura::ImportesCabecera& a = importes.cabecera;
        DbValues& h = f.cabecera;
        h.resize(std::size_t(numCamposCabecera_));
        std::size_t k = 0;
        h[k++] = app_.AsesorActual;
        h[k++] = c.Codigo;
        h[k++] = canal_;
        h[k++] = std::int64_t(0);
        h[k++] = fechaFacturaBd_;
        for (auto& [campo, valor] : ImportesFactura::DatosClienteFactura(lector))
            h[k++] = std::move(valor);
        h[k++] = c.porcentajes.PorcentajeDescuento;
        h[k++] = c.porcentajes.PorcentajeRetencion;
        h[k++] = c.porcentajes.PorcentajeIVA;
        h[k++] = c.BancoAsesorRemesa;
        for (Currency importe : {a.BaseImponible, a.BaseIva, a.BaseRetencion, a.ImporteDescuento, a.BaseDescuento,
                                 a.CuotaIva, a.Suplidos, a.ProvisionFondos, a.Retencion, a.TotalFactura})
            h[k++] = importe;
        for (const QString* rotulo : {&a.HonorariosTxt, &a.ProvisionesTxt, &a.SuplidosTxt, &a.IvaTxt,
                                      &a.RetencionTxt, &a.DescuentoTxt})
            h[k++] = *rotulo;
        h[k++] = c.NotasFac;
        for (const CampoComprobado& cc : comprobarCabecera_)
            if (cc.posicion != kPosicionNumero)
                Database::checkFieldValue(cc.campo, h[cc.posicion]);
    } catch (...) {
        f.fallo = std::current_exception();
    }
}

// Numbers the invoice (skipping the numbers in use) and writes it whole, or reports why it cannot
// and leaves its number to the next one.
void Generacion::GrabaFactura(Database& bd, FacturaLista& f, const std::vector<std::int64_t>& usados)
{
    while (std::binary_search(usados.begin(), usados.end(), r_.NumFac))
        ++r_.NumFac;
    const DbValue numero(r_.NumFac);
    // The number is checked against its fields as the other values were, lines first.
    QString fase = QStringLiteral("Lineas");
    try {
        if (!f.lineas.empty()) {
            for (const CampoComprobado& k : comprobarLinea_)
                if (k.posicion == kPosicionNumero)
                    Database::checkFieldValue(k.campo, numero);
        }
        fase = QStringLiteral("Cabeceras");
        if (!f.fallo || f.fase == fase) {
            for (const CampoComprobado& k : comprobarCabecera_)
                if (k.posicion == kPosicionNumero)
                    Database::checkFieldValue(k.campo, numero);
        }
    } catch (const std::exception& e) {
        // Nothing of this invoice is written: its number goes to the next one.
        Error(e, QStringLiteral("Calcular Factura"), fase);
        return;
    }
    if (f.fallo) {
        Error(f.fallo, QStringLiteral("Calcular Factura"), f.fase);
        return;
    }
    for (DbValues& v : f.lineas)
        v[kPosicionNumero] = numero;
    f.cabecera[kPosicionNumero] = numero;

    fase = QStringLiteral("Lineas");
    try {
        for (const DbValues& v : f.lineas)
            bd.execute(sqlLinea_, v);
        fase = QStringLiteral("Cabeceras");
        bd.execute(sqlCabecera_, f.cabecera);
    } catch (const std::exception& e) {
        Error(e, QStringLiteral("Calcular Factura"), fase);
        throw TransaccionPerdida{};
    }
    ++r_.NumFac;
    ++r_.FacturasGeneradas;
    r_.LineasGeneradas += std::int64_t(f.lineas.size());
}

// The counter never goes back for what the run wrote, only for what its deletion took from the
// series' end.
void Generacion::GrabarContadores(Database& bd)
{
    ContadorFactura::AjustarContador(bd, app_.AsesorActual, canal_, borrados_);
}

}  // namespace

bool CumpleSeleccion(const std::array<QString, 5>& criteriosVentana, const std::array<QString, 5>& criteriosCliente)
{
    bool alguno = false;
    for (const QString& v : criteriosVentana)
        alguno = alguno || !Criterio(v).isEmpty();
    if (!alguno)
        return true;
    for (int i = 0; i < 5; ++i) {
        const QString ventana = Criterio(criteriosVentana[i]);
        const QString cliente = Criterio(criteriosCliente[i]);
        if (!ventana.isEmpty() && !cliente.isEmpty() && ventana != cliente)
            return false;
    }
    return true;
}

EstadoGeneracion GeneraFactura(AppState& app, const ParametrosGeneracion& parametros)
{
    return Generacion(app, parametros).Ejecutar();
}

}  // namespace RutinasGeneracion
