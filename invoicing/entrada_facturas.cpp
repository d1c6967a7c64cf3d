/*
 * Reads and writes the invoices of the entry window in Cabeceras and Lineas, always under Asesor
 * 0. It also turns the grid's cell texts into LineaFactura values. The header moves between its
 * columns and the 34-slot CadenaCabecera through kCamposEscritos. Every write that changes lines
 * or rates runs in a Transaction and ends with RecalcularTotales, which reads the stored rates and
 * lines back and writes the 13 totals and 6 labels. A header row must therefore exist before its
 * lines are written. The cell functions parse Spanish-formatted text in two modes: strict, which
 * rejects a bad cell before saving, and lenient, which reads one as zero for running totals.
 */
#include "invoicing/entrada_facturas.h"

#include "clients/contador_serie.h"
#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"
#include "foundation/fechas_limite.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_mnt_busquedas.h"
#include "invoicing/cabecera.h"
#include "invoicing/hueco_serie.h"
#include "platform/core/legacy_error.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace EntradaFac {
namespace {

// The error code NoEsNumero throws for any slot text that is neither a number nor a date.
constexpr int kNoCoincidenTipos = 13;

const QString kSi = QStringLiteral("Sí");
const QString kNo = QStringLiteral("No");

// Rounding applied to the three money amounts of a line, both from cells and from concepts;
// quantity and price are never passed through it.
Currency R(Currency importe) { return RutinasGen::Redondear(importe, QStringLiteral("E")); }

// The message quotes the raw slot text, surrounding blanks included.
[[noreturn]] void NoEsNumero(const QString& texto)
{
    throw LegacyError(kNoCoincidenTipos, QStringLiteral("No coinciden los tipos: \"") + texto + QStringLiteral("\"."));
}

// A blank slot gives nullopt and is stored as Null. Text that does not parse throws instead of
// being stored as Null.
std::optional<QDate> FechaSlot(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    auto d = SpanishFormat::parseDate(t, AppState::Ejercicio);
    if (!d)
        NoEsNumero(texto);
    return d;
}

DbValue FechaODbNull(const QString& texto)
{
    const auto d = FechaSlot(texto);
    return d ? DbValue(*d) : DbValue();
}

// Dates come back either as Date or DateTime values, or as text whose first ten characters are
// read as "yyyy-mm-dd". Text that does not fit gives an invalid QDate.
QDate FechaDe(const DbValue& v)
{
    if (v.isNull())
        return {};
    if (v.kind() == DbValue::Kind::Date || v.kind() == DbValue::Kind::DateTime)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// A Null or unreadable amount reads as zero, so a missing total or line amount never stops a read.
Currency ImporteDe(const DbValue& v) { return amountOf(v).value_or(Currency()); }

// A Null Sí/No flag stays nullopt, so ValorMarca writes Null back rather than a value.
std::optional<QString> MarcaDe(const DbValue& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

DbValue ValorMarca(const std::optional<QString>& marca) { return marca ? DbValue(*marca) : DbValue(); }

// The key's condition, every value bound.
const QString kWhereClave = QStringLiteral(" WHERE Asesor=0 AND CanalFactura=? AND NumeroFactura=?");
// The series goes through SinBlancosFinales before binding, in the same order as the two
// placeholders of kWhereClave.
DbValues ParamsClave(const ClaveFactura& c) { return {DbValue(IntercambioFactura::SinBlancosFinales(c.Canal)), DbValue(c.Numero)}; }

// The header's data fields written from the slots, in writing order (slot 16 is never written).
struct CampoSlot {
    const char* campo;
    int slot;
    // Chooses the conversion ValoresSlots applies to the slot text before binding.
    enum { Texto, Importe, Entero, Fecha } tipo;
};
// Writing order only: BancoIBAN (slot 33) comes before the account parts, and slot 16 has no
// entry. CamposCadena builds its slot-to-field map from this table.
constexpr CampoSlot kCamposEscritos[] = {
    {"Codigo", 0, CampoSlot::Texto},          {"Nif", 1, CampoSlot::Texto},
    {"Apellido1", 2, CampoSlot::Texto},       {"Apellido2", 3, CampoSlot::Texto},
    {"Nombre", 4, CampoSlot::Texto},          {"Fax", 5, CampoSlot::Texto},
    {"Telefono", 6, CampoSlot::Texto},        {"Email", 7, CampoSlot::Texto},
    {"Siglas", 8, CampoSlot::Texto},          {"Domicilio", 9, CampoSlot::Texto},
    {"Numero", 10, CampoSlot::Texto},         {"Escalera", 11, CampoSlot::Texto},
    {"Piso", 12, CampoSlot::Texto},           {"Puerta", 13, CampoSlot::Texto},
    {"CodigoPostal", 14, CampoSlot::Texto},   {"Poblacion", 15, CampoSlot::Texto},
    {"Provincia", 17, CampoSlot::Texto},      {"PorcentajeRetencion", 18, CampoSlot::Importe},
    {"PorcentajeIVA", 19, CampoSlot::Importe}, {"PorcentajeDescuento", 20, CampoSlot::Importe},
    {"BancoIBAN", 33, CampoSlot::Texto},      {"BancoEntidad", 21, CampoSlot::Texto},
    {"BancoOficina", 22, CampoSlot::Texto},   {"BancoDC", 23, CampoSlot::Texto},
    {"BancoCuenta", 24, CampoSlot::Texto},    {"BancoAsesorRemesa", 25, CampoSlot::Entero},
    {"NombreEnvio", 26, CampoSlot::Texto},    {"DireccionEnvio", 27, CampoSlot::Texto},
    {"CodigoPostalEnvio", 28, CampoSlot::Texto}, {"PoblacionEnvio", 29, CampoSlot::Texto},
    {"ProvinciaEnvio", 30, CampoSlot::Texto}, {"FechaFactura", 31, CampoSlot::Fecha},
    {"FechaPago", 32, CampoSlot::Fecha},
};

// A slot past the end of a short list reads as "", which then writes as an empty text, a zero or
// Null depending on the type.
QString Slot(const QStringList& cadena, int i) { return i < cadena.size() ? cadena[i] : QString(); }

// The fields and values of the slots; a discount rate of 0 or below is written as 0.
void ValoresSlots(const QStringList& cadena, QStringList& campos, DbValues& valores)
{
    for (const CampoSlot& c : kCamposEscritos) {
        const QString texto = Slot(cadena, c.slot);
        DbValue v;
        switch (c.tipo) {
        case CampoSlot::Texto: v = DbValue(texto); break;
        case CampoSlot::Importe: {
            // A blank rate is zero, and a rate that is not a number throws error 13 through
            // ImporteSlot.
            Currency importe = ImporteSlot(cadena, c.slot);
            if (c.slot == kSlotPorDescuento && importe < Currency())
                importe = Currency();
            v = DbValue(importe);
            break;
        }
        case CampoSlot::Entero: {
            const QString t = texto.trimmed();
            // A blank remittance bank is written as 0. Anything that is not a whole number throws,
            // for example "2,5".
            const auto n = t.isEmpty() ? std::optional<qint64>(0) : SpanishFormat::parseInteger(t);
            if (!n)
                NoEsNumero(texto);
            v = DbValue(static_cast<std::int64_t>(*n));
            break;
        }
        case CampoSlot::Fecha: v = FechaODbNull(texto); break;
        }
        campos << QString::fromLatin1(c.campo);
        valores.push_back(v);
    }
}

// The client an invoice's lines are stored under: its stored header's (one blank for none).
QString ClienteDeLineas(Database& bd, const ClaveFactura& clave)
{
    // Reads the stored header's client code, so lines follow the code as saved, not as typed.
    Recordset rs = bd.query(QStringLiteral("SELECT Codigo FROM [Cabeceras]") + kWhereClave, ParamsClave(clave));
    if (rs.eof())
        throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("No hay registro activo."));
    const QString codigo = rs.field(0).toString();
    // A blank code is stored on lines as one blank, " ", rather than as an empty string.
    return codigo.trimmed().isEmpty() ? QStringLiteral(" ") : codigo;
}

// The SET list holds the 13 totals in CamposTotales order, then the 6 labels. The key values are
// appended last to match kWhereClave.
void EscribirCalculo(Database& bd, const ClaveFactura& clave, const CalculoFactura& calculo)
{
    QStringList asignaciones;
    DbValues valores;
    for (int i = 0; i < kNumTotales; ++i) {
        asignaciones << QStringLiteral("[%1]=?").arg(CamposTotales()[i]);
        valores.push_back(DbValue(calculo.T[i]));
    }
    for (int i = 0; i < 6; ++i) {
        asignaciones << QStringLiteral("[%1]=?").arg(CamposRotulos()[i]);
        valores.push_back(DbValue(calculo.Rotulos[i]));
    }
    for (const DbValue& v : ParamsClave(clave))
        valores.push_back(v);
    const auto n = bd.execute(QStringLiteral("UPDATE [Cabeceras] SET ") + asignaciones.join(u',') + kWhereClave,
                              valores);
    // No row updated means the header is gone, reported the same way as in LeerCabecera's callers.
    if (n == 0)
        throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("No hay registro activo."));
}

LineaFactura LineaDeFila(const Recordset& rs)
{
    LineaFactura l;
    l.Contador = rs.field(QStringLiteral("ContadorLineas")).toInt64();
    l.CodigoConcepto = rs.field(QStringLiteral("CodigoConcepto")).toString();
    l.FechaLinea = FechaDe(rs.field(QStringLiteral("FechaLinea")));
    l.Descripcion = rs.field(QStringLiteral("DescripcionConcepto")).toString();
    l.Cantidad = ImporteDe(rs.field(QStringLiteral("Cantidad")));
    // Precio is read only when the result has that column, so a table without it leaves the line's
    // price at its default.
    if (rs.hasField(QStringLiteral("Precio")))
        l.Precio = ImporteDe(rs.field(QStringLiteral("Precio")));
    l.ImporteConcepto = ImporteDe(rs.field(QStringLiteral("ImporteConcepto")));
    l.ImporteSuplidos = ImporteDe(rs.field(QStringLiteral("ImporteSuplidos")));
    l.ImporteProvision = ImporteDe(rs.field(QStringLiteral("ImporteProvision")));
    l.AplicaRetencion = MarcaDe(rs.field(QStringLiteral("AplicaRetencion")));
    l.AplicaIva = MarcaDe(rs.field(QStringLiteral("AplicaIva")));
    return l;
}

// Position of a field in the grid layout, or -1 when the layout lacks it. With quantity columns,
// every field after Descripción moves two places to the right.
int Columna(bool cantidad, const char* campo)
{
    const QList<ColumnaLinea>& cols = ColumnasLineas(cantidad);
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].campo == QLatin1String(campo))
            return i;
    return -1;
}

}  // namespace

// ---- Totals ----------------------------------------------------------------------------------

const std::array<QString, kNumTotales>& CamposTotales()
{
    // The order must match the kBaseImponible to kTotalFactura indexes of CalculoFactura::T and
    // the header's own T, because both are filled by index.
    static const std::array<QString, kNumTotales> campos{
        QStringLiteral("BaseImponible"),   QStringLiteral("ProvisionFondos"),     QStringLiteral("Suplidos"),
        QStringLiteral("BaseIva"),         QStringLiteral("PorcentajeIVA"),       QStringLiteral("CuotaIva"),
        QStringLiteral("BaseRetencion"),   QStringLiteral("PorcentajeRetencion"), QStringLiteral("Retencion"),
        QStringLiteral("BaseDescuento"),   QStringLiteral("PorcentajeDescuento"), QStringLiteral("ImporteDescuento"),
        QStringLiteral("TotalFactura")};
    return campos;
}

const std::array<QString, 6>& CamposRotulos()
{
    static const std::array<QString, 6> campos{QStringLiteral("HonorariosTxt"), QStringLiteral("ProvisionesTxt"),
                                               QStringLiteral("SuplidosTxt"),   QStringLiteral("IvaTxt"),
                                               QStringLiteral("RetencionTxt"),  QStringLiteral("DescuentoTxt")};
    return campos;
}

// Only the three amounts and two flags of each line reach ImportesFactura; date, description,
// quantity and price play no part in the totals.
CalculoFactura CalculaFactura(const std::vector<LineaFactura>& lineas, Currency porIva, Currency porRet,
                              Currency porDes)
{
    std::vector<ImportesFactura::LineaGenerada> generadas;
    generadas.reserve(lineas.size());
    for (const LineaFactura& l : lineas) {
        ImportesFactura::LineaGenerada g;
        g.ImporteConcepto = l.ImporteConcepto;
        g.ImporteSuplidos = l.ImporteSuplidos;
        g.ImporteProvision = l.ImporteProvision;
        // A flag without value counts in no base: read as "No".
        g.AplicaRetencion = l.AplicaRetencion.value_or(kNo);
        g.AplicaIva = l.AplicaIva.value_or(kNo);
        generadas.push_back(std::move(g));
    }
    // A rate of zero or below applies no discount. Example: porDes -3 stores 0 as the rate and 0
    // as BaseDescuento.
    const bool conDescuento = porDes > Currency();
    const Currency descuento = conDescuento ? porDes : Currency();
    const ImportesFactura::ImportesCabecera c =
        ImportesFactura::CalcularImportes(generadas, {descuento, porIva, porRet}).cabecera;

    CalculoFactura r;
    r.T[kBaseImponible] = c.BaseImponible;
    r.T[kProvisionFondos] = c.ProvisionFondos;
    r.T[kSuplidos] = c.Suplidos;
    r.T[kBaseIva] = c.BaseIva;
    r.T[kPorcentajeIVA] = porIva;
    r.T[kCuotaIva] = c.CuotaIva;
    r.T[kBaseRetencion] = c.BaseRetencion;
    r.T[kPorcentajeRetencion] = porRet;
    r.T[kRetencion] = c.Retencion;
    // With a discount, its base is the whole taxable base.
    r.T[kBaseDescuento] = conDescuento ? c.BaseImponible : Currency();
    r.T[kPorcentajeDescuento] = descuento;
    r.T[kImporteDescuento] = c.ImporteDescuento;
    r.T[kTotalFactura] = c.TotalFactura;
    r.Rotulos = {c.HonorariosTxt, c.ProvisionesTxt, c.SuplidosTxt, c.IvaTxt, c.RetencionTxt, c.DescuentoTxt};
    return r;
}

// ---- CadenaCabecera --------------------------------------------------------------------------

const std::array<QString, kSlots>& CamposCadena()
{
    // Built once. Slot 16 gets the name CodigoPoblacion so every slot has one, even though no
    // write ever uses it.
    static const std::array<QString, kSlots> campos = [] {
        std::array<QString, kSlots> c;
        for (const CampoSlot& e : kCamposEscritos)
            c[std::size_t(e.slot)] = QString::fromLatin1(e.campo);
        c[kSlotCodigoPoblacion] = QStringLiteral("CodigoPoblacion");
        return c;
    }();
    return campos;
}

// Turns a stored header row back into slots. Slot 16 is always one blank, and the other slots are
// converted by kind.
QStringList CadenaDeCabecera(const Recordset& cabecera)
{
    QStringList cadena;
    for (int i = 0; i < kSlots; ++i) {
        if (i == kSlotCodigoPoblacion) {
            cadena << QStringLiteral(" ");
            continue;
        }
        const DbValue v = cabecera.field(CamposCadena()[std::size_t(i)]);
        QString texto;
        // Null gives "" for every kind. Dates give "dd-mm-yyyy", the remittance bank a whole
        // number, the three rates formatNumber's default format, and every other column its text.
        if (v.isNull())
            texto.clear();
        else if (i == kSlotFechaFactura || i == kSlotFechaPago)
            texto = SpanishFormat::ddmmyyyy(FechaDe(v));
        else if (i == kSlotRemesa)
            texto = QString::number(v.toInt64());
        else if (i >= kSlotPorRetencion && i <= kSlotPorDescuento)
            texto = SpanishFormat::formatNumber(ImporteDe(v), QString());
        else
            texto = v.toString();
        cadena << texto;
    }
    return cadena;
}

// A blank slot is a zero amount, and any other text that does not parse throws error 13.
Currency ImporteSlot(const QStringList& cadena, int slot)
{
    const QString texto = Slot(cadena, slot);
    if (texto.trimmed().isEmpty())
        return {};
    const auto v = SpanishFormat::parseAmount(texto);
    if (!v)
        NoEsNumero(texto);
    return *v;
}

// ---- Reading ---------------------------------------------------------------------------------

QString CanalAlmacenado(const QString& canal)
{
    return ContadorSerie::CanalAlmacenado(canal);
}

// nullopt when the key is not stored. Clave keeps the series exactly as the row holds it, and
// FechaPago, Codigo and Nombre are taken from the slots just built.
std::optional<CabeceraLeida> LeerCabecera(Database& bd, const ClaveFactura& clave)
{
    Recordset rs = bd.query(QStringLiteral("SELECT * FROM [Cabeceras]") + kWhereClave, ParamsClave(clave));
    if (rs.eof())
        return std::nullopt;
    CabeceraLeida c;
    c.Clave = {rs.field(QStringLiteral("CanalFactura")).toString(), rs.field(QStringLiteral("NumeroFactura")).toInt64()};
    c.Cadena = CadenaDeCabecera(rs);
    c.Notas = rs.field(QStringLiteral("Notas")).toString();
    for (int i = 0; i < kNumTotales; ++i)
        c.T[i] = ImporteDe(rs.field(CamposTotales()[i]));
    c.FechaPago = c.Cadena[kSlotFechaPago];
    c.Codigo = c.Cadena[kSlotCodigo];
    c.Nombre = RutinasMnt::NombreApellidos(c.Cadena[kSlotApellido1], c.Cadena[kSlotApellido2], c.Cadena[kSlotNombre]);
    return c;
}

// Ordered by line date and then counter. Both the grid and the totals see the lines in that order.
std::vector<LineaFactura> LeerLineas(Database& bd, const ClaveFactura& clave)
{
    std::vector<LineaFactura> lineas;
    Recordset rs = bd.query(QStringLiteral("SELECT * FROM [Lineas]") + kWhereClave
                                + QStringLiteral(" ORDER BY FechaLinea, ContadorLineas"),
                            ParamsClave(clave));
    for (; !rs.eof(); rs.moveNext())
        lineas.push_back(LineaDeFila(rs));
    return lineas;
}

// Steps through invoices ordered by series, then number. Example: from A/5 going forward, it finds
// the next number in series A or, with none left, the lowest of the next series. nullopt at either
// end.
std::optional<ClaveFactura> FacturaVecina(Database& bd, const ClaveFactura& clave, bool siguiente)
{
    const QString op = siguiente ? QStringLiteral(">") : QStringLiteral("<");
    const QString dir = siguiente ? QStringLiteral("ASC") : QStringLiteral("DESC");
    const QString canal = IntercambioFactura::SinBlancosFinales(clave.Canal);
    Recordset rs = bd.query(
        QStringLiteral("SELECT CanalFactura, NumeroFactura FROM [Cabeceras] WHERE Asesor=0 AND (CanalFactura %1 ? "
                       "OR (CanalFactura = ? AND NumeroFactura %1 ?)) ORDER BY CanalFactura %2, NumeroFactura %2 "
                       "LIMIT 1")
            .arg(op, dir),
        {DbValue(canal), DbValue(canal), DbValue(clave.Numero)});
    if (rs.eof())
        return std::nullopt;
    return ClaveFactura{rs.field(0).toString(), rs.field(1).toInt64()};
}

// The second value is 0 when the series has no gap around this number and 1 when it has one. In
// that case the gap text and a blank line sit before the question.
PreguntaAlta PreguntaAltaFactura(Database& bd, const ClaveFactura& clave)
{
    const QString alta = QStringLiteral(" La factura no existe.\n\n%1¿Desea dar de alta una nueva factura?");
    const RutinasGeneracion::HuecoSerie h = RutinasGeneracion::HuecoDeSerie(bd, 0, clave.Canal, clave.Numero);
    if (!h.Hay())
        return {alta.arg(QString()), 0};
    return {alta.arg(RutinasGeneracion::TextoHueco(clave.Canal, h, QStringLiteral("con la factura %1").arg(clave.Numero))
                     + QStringLiteral("\n\n")),
            1};
}

// ---- Writing ---------------------------------------------------------------------------------

std::int64_t AltaFactura(Database& bd, const ClaveFactura& tecleada, const QStringList& cadena,
                         LineaFactura primeraLinea)
{
    // The typed series is replaced by the one SerieDeLaEmpresa gives before storing. The header,
    // its first line and the counter change are written in one transaction.
    const ClaveFactura clave{IntercambioFactura::SerieDeLaEmpresa(bd, 0, tecleada.Canal), tecleada.Numero};
    QStringList campos{QStringLiteral("Asesor"), QStringLiteral("CanalFactura"), QStringLiteral("NumeroFactura")};
    DbValues valores{DbValue(0), DbValue(CanalAlmacenado(clave.Canal)), DbValue(clave.Numero)};
    ValoresSlots(cadena, campos, valores);
    campos << QStringLiteral("Notas");
    valores.push_back(DbValue(QStringLiteral(" ")));
    QStringList marcas;
    for (int i = 0; i < campos.size(); ++i)
        marcas << QStringLiteral("?");

    Transaction tr(bd);
    bd.execute(QStringLiteral("INSERT INTO [Cabeceras] (") + campos.join(u',') + QStringLiteral(") VALUES (")
                   + marcas.join(u',') + u')',
               valores);
    // The header must be inserted first: GrabarLinea takes the line's client from it and
    // RecalcularTotales reads its rates, and each throws NoCurrentRecord without it.
    GrabarLinea(bd, clave, primeraLinea, false);
    // An addition only, so no numbers are passed as deleted.
    ContadorFactura::AjustarContador(bd, 0, clave.Canal);
    tr.commit();
    // primeraLinea is passed by reference to GrabarLinea, which sets its counter after storing, so
    // this returns the new line's counter.
    return primeraLinea.Contador;
}

// Rewrites every written slot and the notes. It then moves lines whose client is Null or differs
// onto the header's stored code, and recomputes the totals because the rates may have changed.
CalculoFactura ModificaCabecera(Database& bd, const ClaveFactura& clave, const QStringList& cadena,
                                const QString& notas)
{
    QStringList campos;
    DbValues valores;
    ValoresSlots(cadena, campos, valores);
    campos << QStringLiteral("Notas");
    valores.push_back(DbValue(notas));
    QStringList asignaciones;
    for (const QString& c : campos)
        asignaciones << QStringLiteral("[%1]=?").arg(c);
    for (const DbValue& v : ParamsClave(clave))
        valores.push_back(v);

    Transaction tr(bd);
    if (bd.execute(QStringLiteral("UPDATE [Cabeceras] SET ") + asignaciones.join(u',') + kWhereClave, valores) == 0)
        throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("No hay registro activo."));
    // Read back after the update, so a blank code reaches the lines as " ", as GrabarLinea stores
    // it.
    const QString cliente = ClienteDeLineas(bd, clave);
    DbValues deLineas{DbValue(cliente)};
    for (const DbValue& v : ParamsClave(clave))
        deLineas.push_back(v);
    deLineas.push_back(DbValue(cliente));
    bd.execute(QStringLiteral("UPDATE [Lineas] SET Codigo=?") + kWhereClave
                   + QStringLiteral(" AND (Codigo IS NULL OR Codigo<>?)"),
               deLineas);
    CalculoFactura r = RecalcularTotales(bd, clave);
    tr.commit();
    return r;
}

// The rates come from the stored header, not from the caller, so the header must be written before
// totals are computed.
CalculoFactura RecalcularTotales(Database& bd, const ClaveFactura& clave)
{
    Recordset rs = bd.query(
        QStringLiteral("SELECT PorcentajeIVA, PorcentajeRetencion, PorcentajeDescuento FROM [Cabeceras]") + kWhereClave,
        ParamsClave(clave));
    if (rs.eof())
        throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("No hay registro activo."));
    const CalculoFactura r = CalculaFactura(LeerLineas(bd, clave), ImporteDe(rs.field(0)), ImporteDe(rs.field(1)),
                                            ImporteDe(rs.field(2)));
    EscribirCalculo(bd, clave, r);
    return r;
}

// A counter of 0 means a new line: it is inserted with Asesor, the header's client and the key.
// Any other counter updates the line matching both that counter and the key, and throws when none
// matches.
CalculoFactura GrabarLinea(Database& bd, const ClaveFactura& clave, LineaFactura& linea, bool conCantidad)
{
    QStringList campos{QStringLiteral("FechaLinea"),       QStringLiteral("CodigoConcepto"),
                       QStringLiteral("DescripcionConcepto"), QStringLiteral("ImporteConcepto"),
                       QStringLiteral("ImporteSuplidos"),  QStringLiteral("ImporteProvision"),
                       QStringLiteral("AplicaRetencion"),  QStringLiteral("AplicaIva")};
    DbValues valores{DbValue(linea.FechaLinea),       DbValue(linea.CodigoConcepto),
                     DbValue(linea.Descripcion),      DbValue(linea.ImporteConcepto),
                     DbValue(linea.ImporteSuplidos),  DbValue(linea.ImporteProvision),
                     ValorMarca(linea.AplicaRetencion), ValorMarca(linea.AplicaIva)};
    std::int64_t contador = linea.Contador;
    // A window without the quantity columns leaves a stored line's quantity and price alone.
    if (contador == 0 || conCantidad) {
        campos << QStringLiteral("Cantidad");
        valores.push_back(DbValue(linea.Cantidad));
        // Precio is written only when the Lineas table has that column.
        if (bd.fieldExists(QStringLiteral("Lineas"), QStringLiteral("Precio"))) {
            campos << QStringLiteral("Precio");
            valores.push_back(DbValue(linea.Precio));
        }
    }

    Transaction tr(bd);
    if (contador == 0) {
        campos << QStringLiteral("Asesor") << QStringLiteral("Codigo") << QStringLiteral("CanalFactura")
               << QStringLiteral("NumeroFactura");
        valores.push_back(DbValue(0));
        valores.push_back(DbValue(ClienteDeLineas(bd, clave)));
        valores.push_back(DbValue(CanalAlmacenado(clave.Canal)));
        valores.push_back(DbValue(clave.Numero));
        QStringList marcas;
        for (int i = 0; i < campos.size(); ++i)
            marcas << QStringLiteral("?");
        bd.execute(QStringLiteral("INSERT INTO [Lineas] (") + campos.join(u',') + QStringLiteral(") VALUES (")
                       + marcas.join(u',') + u')',
                   valores);
        // The new line's counter is taken from lastInsertRowId and reaches the caller only after
        // the commit below.
        contador = bd.lastInsertRowId();
    } else {
        QStringList asignaciones;
        for (const QString& c : campos)
            asignaciones << QStringLiteral("[%1]=?").arg(c);
        valores.push_back(DbValue(linea.Contador));
        for (const DbValue& v : ParamsClave(clave))
            valores.push_back(v);
        if (bd.execute(QStringLiteral("UPDATE [Lineas] SET ") + asignaciones.join(u',')
                           + QStringLiteral(" WHERE ContadorLineas=? AND Asesor=0 AND CanalFactura=? AND NumeroFactura=?"),
                       valores)
            == 0)
            throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("No hay registro activo."));
    }
    CalculoFactura r = RecalcularTotales(bd, clave);
    tr.commit();
    linea.Contador = contador;  // only once stored: a failed write leaves the line new
    return r;
}

// Counters that match no line of this invoice delete nothing and are not reported; the totals are
// recomputed either way.
CalculoFactura EliminarLineas(Database& bd, const ClaveFactura& clave, const std::vector<std::int64_t>& contadores)
{
    Transaction tr(bd);
    for (std::int64_t c : contadores) {
        DbValues p{DbValue(c)};
        for (const DbValue& v : ParamsClave(clave))
            p.push_back(v);
        bd.execute(QStringLiteral("DELETE FROM [Lineas] WHERE ContadorLineas=? AND Asesor=0 AND CanalFactura=? AND "
                                  "NumeroFactura=?"),
                   p);
    }
    CalculoFactura r = RecalcularTotales(bd, clave);
    tr.commit();
    return r;
}

ContadorFactura::Borrado EliminarFactura(Database& bd, const ClaveFactura& clave)
{
    Transaction tr(bd);
    // Lines go first, then the header. Only the header count is reported as Eliminadas.
    bd.execute(QStringLiteral("DELETE FROM [Lineas]") + kWhereClave, ParamsClave(clave));
    ContadorFactura::Borrado b;
    b.Eliminadas = bd.execute(QStringLiteral("DELETE FROM [Cabeceras]") + kWhereClave, ParamsClave(clave));
    // The counter is adjusted only when a header was really removed, and the series is listed only
    // when it has a counter change or unused numbers to report.
    if (b.Eliminadas > 0) {
        ContadorFactura::SerieBorrada s = ContadorFactura::AjustarContador(bd, 0, clave.Canal, {clave.Numero});
        if (s.QueContar())
            b.Series.push_back(std::move(s));
    }
    tr.commit();
    return b;
}

// ---- The grid's cells ------------------------------------------------------------------------

const QList<ColumnaLinea>& ColumnasLineas(bool cantidad)
{
    // A fee shows whole up to "25.000.000,00" (a quantity times a price reaches it): one cut
    // short would read as a thousandth of it.
    constexpr int kAnchoImporte = 1470;
    // Each entry gives title, field, cell type, typing limit and width. A limit of 0, as for the
    // description, accepts any length in FiltrarTeclaCelda.
    static const QList<ColumnaLinea> simple{
        {QStringLiteral("Concepto"), QStringLiteral("CodigoConcepto"), TipoCelda::Concepto, 4, 1000},
        {QStringLiteral("Fecha"), QStringLiteral("FechaLinea"), TipoCelda::Fecha, 5, 700},
        {QString::fromUtf8("Descripción"), QStringLiteral("DescripcionConcepto"), TipoCelda::Descripcion, 0, 4200},
        {QStringLiteral("Importe    "), QStringLiteral("ImporteConcepto"), TipoCelda::Importe, 13, kAnchoImporte},
        {QStringLiteral("Suplidos    "), QStringLiteral("ImporteSuplidos"), TipoCelda::Importe, 13, 1300},
        {QStringLiteral("Provisiones "), QStringLiteral("ImporteProvision"), TipoCelda::Importe, 13, 1300},
        {QStringLiteral("Ret."), QStringLiteral("AplicaRetencion"), TipoCelda::Marca, 2, 500},
        {QStringLiteral("IVA"), QStringLiteral("AplicaIva"), TipoCelda::Marca, 2, 500},
    };
    // Narrows the shared columns, then inserts Cantidad and Precio after Descripción. This moves
    // Importe to index 5. Indexes 4 and 5 are changed before the inserts, so they still name
    // Suplidos and Provisiones.
    static const QList<ColumnaLinea> conCantidad = [] {
        QList<ColumnaLinea> c = simple;
        c[0].ancho = 930;
        c[1].ancho = 650;
        c[2].ancho = 2270;
        c[4].titulo = QStringLiteral("Suplidos ");
        for (int i = 4; i <= 5; ++i)
            c[i].ancho = 1100;
        c.insert(3, {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), TipoCelda::Importe, 13, 1320});
        c.insert(4, {QStringLiteral("Precio   "), QStringLiteral("Precio"), TipoCelda::Importe, 13, 1000});
        return c;
    }();
    return cantidad ? conCantidad : simple;
}

// Backspace (8) and Enter (13) always pass, and so does any key in a description. Otherwise a key
// is refused once the text has reached the limit. Example: with a limit of 13, a 13-character
// amount refuses a fourteenth key.
bool FiltrarTeclaCelda(TipoCelda tipo, int limite, const QString& texto, QChar tecla)
{
    if (tecla == QChar(8) || tecla == QChar(13) || tipo == TipoCelda::Descripcion)
        return true;
    return limite <= 0 || texto.size() < limite;
}

// Partial typings of an amount, such as a lone comma or minus sign, count as zero rather than as
// wrong.
bool ImporteNulo(const QString& texto)
{
    static const QStringList nulos{QStringLiteral(","), QStringLiteral("-"), QStringLiteral("-,"),
                                   QStringLiteral("-,,"), QStringLiteral(",,")};
    return nulos.contains(texto.trimmed());
}

// With two commas the last character is dropped, so "12,50," reads as 12,50. nullopt only when
// what remains does not parse.
std::optional<Currency> ImporteCelda(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty() || ImporteNulo(t))
        return Currency();
    if (t.count(QLatin1Char(',')) >= 2)
        t.chop(1);
    if (t.isEmpty() || ImporteNulo(t))
        return Currency();
    return SpanishFormat::parseAmount(t);
}

QString TextoImporteCelda(Currency importe)
{
    // A zero amount shows as an empty cell.
    return importe.isZero() ? QString() : SpanishFormat::formatNumber(importe, QString());
}

// Whatever LeerSiNo does not read as a Sí/No becomes "Sí".
QString MarcaCelda(const QString& texto) { return RutinasMnt::LeerSiNo(texto).value_or(kSi); }

std::optional<QDate> FechaCelda(const QString& texto)
{
    // Digits are expanded first, then RutinasLimites::FechaLimite decides whether the date is
    // accepted.
    return RutinasLimites::FechaLimite(SpanishFormat::expandDateDigits(texto));
}

QDate FechaPorDefecto(const AppState& app) { return CabeceraFactura::FechaPorDefecto(app.clock().today()); }

// A new line takes the invoice's date only when it falls in the fiscal year, and otherwise takes
// the default date.
QDate FechaNuevaLinea(const AppState& app, const QStringList& cadena)
{
    const std::optional<QDate> factura = SpanishFormat::parseDate(Slot(cadena, kSlotFechaFactura), AppState::Ejercicio);
    if (factura && factura->year() == AppState::Ejercicio)
        return *factura;
    return FechaPorDefecto(app);
}

CeldasLinea CeldasDeLinea(const LineaFactura& l, bool cantidad)
{
    CeldasLinea c;
    c.Contador = l.Contador;
    // Cells follow ColumnasLineas order, and the line date shows as day and month only. Zero
    // amounts and Null flags show as empty cells.
    c.celdas << l.CodigoConcepto << SpanishFormat::ddmm(l.FechaLinea) << l.Descripcion;
    if (cantidad)
        c.celdas << TextoImporteCelda(l.Cantidad) << TextoImporteCelda(l.Precio);
    c.celdas << TextoImporteCelda(l.ImporteConcepto) << TextoImporteCelda(l.ImporteSuplidos)
             << TextoImporteCelda(l.ImporteProvision) << l.AplicaRetencion.value_or(QString())
             << l.AplicaIva.value_or(QString());
    return c;
}

// An empty line dated hoy, with zero amounts and Null flags, so its amount and flag cells show
// empty.
CeldasLinea CeldasNuevas(const QDate& hoy, bool cantidad)
{
    LineaFactura l;
    l.FechaLinea = hoy;
    return CeldasDeLinea(l, cantidad);
}

namespace {

// The line's values from its cells; `estricta`: a wrong date or amount gives nullopt, and `error`
// the cell.
std::optional<LineaFactura> LineaDeCeldas(const CeldasLinea& c, bool cantidad, const QDate& hoy, bool estricta,
                                          CeldaErronea* error = nullptr)
{
    // Records which column failed and its message when the caller asked for it.
    const auto rechazar = [&](const char* campo, const char* mensaje) -> std::optional<LineaFactura> {
        if (error)
            *error = {Columna(cantidad, campo), QString::fromUtf8(mensaje)};
        return std::nullopt;
    };
    // A column the layout lacks, or a short cell list, gives "".
    const auto celda = [&](const char* campo) { return c.celdas.value(Columna(cantidad, campo)); };
    LineaFactura l;
    l.Contador = c.Contador;
    l.CodigoConcepto = celda("CodigoConcepto");
    // An empty concept code is stored as one blank.
    if (l.CodigoConcepto.isEmpty())
        l.CodigoConcepto = QStringLiteral(" ");
    const QString fecha = celda("FechaLinea");
    // A blank date becomes hoy. In lenient mode a wrong date leaves the default QDate, which the
    // totals never read.
    if (fecha.trimmed().isEmpty()) {
        l.FechaLinea = hoy;
    } else if (const auto d = FechaCelda(fecha)) {
        l.FechaLinea = *d;
    } else if (estricta) {
        return rechazar("FechaLinea", "La fecha es incorrecta.");
    }
    l.Descripcion = celda("DescripcionConcepto");
    struct {
        const char* campo;
        Currency LineaFactura::*destino;
        bool centimos;
        const char* incorrecto;
    } const importes[] = {{"Cantidad", &LineaFactura::Cantidad, false, "La cantidad es incorrecta."},
                          {"Precio", &LineaFactura::Precio, false, "El precio es incorrecto."},
                          {"ImporteConcepto", &LineaFactura::ImporteConcepto, true, "El importe es incorrecto."},
                          {"ImporteSuplidos", &LineaFactura::ImporteSuplidos, true, "Los suplidos son incorrectos."},
                          {"ImporteProvision", &LineaFactura::ImporteProvision, true,
                           "Las provisiones son incorrectas."}};
    for (const auto& i : importes) {
        // Cantidad and Precio are skipped in the simple layout, so they keep their defaults.
        if (Columna(cantidad, i.campo) < 0)
            continue;
        const auto v = ImporteCelda(celda(i.campo));
        if (!v && estricta)
            return rechazar(i.campo, i.incorrecto);
        const Currency valor = v.value_or(Currency());
        // Only the three money columns are rounded; quantity and price are kept exactly as parsed.
        l.*(i.destino) = i.centimos ? R(valor) : valor;
    }
    // Flags never fail: MarcaCelda always gives a value.
    l.AplicaRetencion = MarcaCelda(celda("AplicaRetencion"));
    l.AplicaIva = MarcaCelda(celda("AplicaIva"));
    return l;
}

}  // namespace

std::optional<LineaFactura> ComprobarLinea(const CeldasLinea& celdas, bool cantidad, const QDate& hoy,
                                           CeldaErronea* error)
{
    return LineaDeCeldas(celdas, cantidad, hoy, true, error);
}

LineaFactura LineaParaTotales(const CeldasLinea& celdas, bool cantidad)
{
    // In lenient mode LineaDeCeldas never returns nullopt, so dereferencing is valid. The date
    // passed is only a filler, because CalculaFactura ignores dates.
    return *LineaDeCeldas(celdas, cantidad, QDate(AppState::Ejercicio, 1, 1), false);
}

bool CabeEnCelda(Currency importe)
{
    // The limit is taken once from the simple layout's Importe column, which is 13. Example:
    // "25.000.000,00" has 13 characters and fits.
    static const int limite = [] {
        for (const ColumnaLinea& c : ColumnasLineas(false))
            if (c.campo == u"ImporteConcepto")
                return c.limite;
        return 0;
    }();
    // Compares the shown text's length, separators included, rather than the value.
    return TextoImporteCelda(importe).size() <= limite;
}

namespace {

// The fee of a line from its quantity and unit amount; nullopt when it does not fit its cell (the
// product may not even fit an amount).
std::optional<ImportesFactura::ImportesLinea> CalcularLineaQueCabe(const ImportesFactura::LineaGenerada& g)
{
    // An overflow while multiplying is treated like a result too wide for the cell. Any other
    // exception propagates.
    try {
        const ImportesFactura::ImportesLinea l = ImportesFactura::CalcularLinea(g);
        if (CabeEnCelda(l.ImporteBruto))
            return l;
    } catch (const std::overflow_error&) {
    }
    return std::nullopt;
}

}  // namespace

// A blank, zero or unreadable quantity or price gives a default ImporteCantidad. A product that
// overflows or does not fit gives nullopt with false.
ImporteCantidad ImporteDeCantidad(const QString& cantidad, const QString& precio)
{
    const Currency q = ImporteCelda(cantidad).value_or(Currency());
    const Currency p = ImporteCelda(precio).value_or(Currency());
    if (q.isZero() || p.isZero())
        return {};
    ImportesFactura::LineaGenerada g;
    g.Cantidad = q;
    g.ImporteConcepto = p;
    const auto l = CalcularLineaQueCabe(g);
    if (!l)
        return {std::nullopt, false};
    return {l->ImporteBruto, true};
}

// True unless the totals overflow. Other exceptions from CalculaFactura propagate.
bool TotalesCaben(const std::vector<LineaFactura>& lineas, Currency porIva, Currency porRet, Currency porDes)
{
    try {
        CalculaFactura(lineas, porIva, porRet, porDes);
        return true;
    } catch (const std::overflow_error&) {
        return false;
    }
}

// valor is split on '|' into code, description, the quantity when cantidad is set, amount,
// suplidos, and the retention and IVA flags. The line is dated hoy and its provision is always
// zero.
std::optional<LineaFactura> LineaDeConcepto(const QString& valor, bool cantidad, const QDate& hoy, bool* noCabe)
{
    if (valor.isEmpty())
        return std::nullopt;
    const QStringList c = valor.split(QLatin1Char('|'));
    const auto importe = [&](int i) {
        const QString t = c.value(i).trimmed();
        // Unlike cells, an unreadable amount here silently becomes zero.
        return t.isEmpty() ? Currency() : SpanishFormat::parseAmount(t).value_or(Currency());
    };
    const int d = cantidad ? 1 : 0;
    LineaFactura l;
    l.CodigoConcepto = c.value(0);
    l.FechaLinea = hoy;
    l.Descripcion = c.value(1);
    ImportesFactura::LineaGenerada g;
    if (cantidad) {
        l.Cantidad = importe(2);
        // Only a positive quantity is passed to CalcularLinea. l.Cantidad keeps the value read
        // either way.
        if (l.Cantidad > Currency())
            g.Cantidad = l.Cantidad;
    }
    g.ImporteConcepto = importe(2 + d);
    const auto li = CalcularLineaQueCabe(g);
    if (!li) {
        // noCabe is only ever set to true, so the caller must initialise it.
        if (noCabe)
            *noCabe = true;
        return std::nullopt;
    }
    l.ImporteConcepto = li->ImporteBruto;
    // The price comes from CalcularLinea's result rather than from the concept text.
    l.Precio = li->Precio;
    l.ImporteSuplidos = R(importe(3 + d));
    l.ImporteProvision = Currency();
    l.AplicaRetencion = MarcaCelda(c.value(4 + d));
    l.AplicaIva = MarcaCelda(c.value(5 + d));
    return l;
}

}  // namespace EntradaFac
