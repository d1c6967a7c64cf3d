/*
 * Backs the window that lists or deletes invoices of firm 0 chosen by a date range, a series and
 * number range, or a code range. The option chosen decides which text fields are in use and which
 * field gets focus. Each button first checks the fields, then turns them into one WHERE condition
 * with bound values and reads the matching invoice keys in series and number order. Deleting
 * removes each invoice's lines and header in one transaction and has ContadorFactura adjust each
 * touched series' counter; listing hands the keys to RutinasImp::ImprimirFacturas inside a print
 * batch. Both buttons return the index of the field to focus.
 */
#include "invoicing/limites_facturas.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "invoicing/imprimir_factura.h"
#include "platform/core/cursor.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"
#include "platform/report/print_service.h"

namespace LimitesFacturas {

using IntercambioFactura::ClaveFactura;
using IntercambioFactura::SinBlancosFinales;
using RutinasLimites::kTituloInformacion;
using RutinasLimites::kTituloValidar;

namespace {

// Routine names given to RutinasGen::ConReintento for the delete and the list.
const QString kEliminaFac = QStringLiteral("EliminaFac");
const QString kLimitesLisFactura = QStringLiteral("LimitesLisFactura");

bool EnBlanco(const QString& t) { return t.trimmed().isEmpty(); }

// A number field read as "0" + its text: the leading digits, 0 when there are none.
std::int64_t Numero(const QString& texto)
{
    const QString t = texto.trimmed();
    qsizetype n = 0;
    // At most 18 digits are read, which keeps toLongLong within range: "12a" gives 12, while "a12"
    // and "-5" give 0.
    while (n < t.size() && n < 18 && t[n] >= QLatin1Char('0') && t[n] <= QLatin1Char('9'))
        ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

// The date checks in order: both fields must hold a separator, then both must be days of the
// fiscal year, then the start may not come after the end.
Comprobacion ComprobarFechasRango(const TextosCampos& c)
{
    auto conSeparador = [](const QString& t) { return t.contains(QLatin1Char('-')) || t.contains(QLatin1Char('/')); };
    // Each failure carries its message, its window title and the field to focus.
    if (!conSeparador(c[kFechaInicial]))
        return {RutinasLimites::kFechaInicialIncorrecta, kTituloValidar, kFechaInicial};
    if (!conSeparador(c[kFechaFinal]))
        return {RutinasLimites::kFechaFinalIncorrecta, kTituloValidar, kFechaFinal};
    return RutinasLimites::ComprobarFechas(c[kFechaInicial], c[kFechaFinal]);
}

Comprobacion ComprobarNumeros(const TextosCampos& c)
{
    // Equal numbers pass, making a range of one invoice.
    if (Numero(c[kNumero2]) < Numero(c[kNumero1]))
        return {kNumerosInvertidos, kTituloInformacion, kNumero1};
    return {};
}

Comprobacion ComprobarCodigos(const TextosCampos& c)
{
    // A blank end code skips the check; otherwise both codes are compared trimmed and upper-cased
    // with Spanish collation.
    if (!EnBlanco(c[kCodigoF])
        && SpanishText::compare(c[kCodigoI].trimmed().toUpper(), c[kCodigoF].trimmed().toUpper()) > 0)
        return {kCodigosInvertidos, kTituloInformacion, kCodigoI};
    return {};
}

// The selection of an option: its condition and bound values.
struct Consulta {
    QString Donde;
    DbValues Valores;
};

Consulta ConsultaDelRango(Opcion opcion, const TextosCampos& c)
{
    switch (opcion) {
    case Opcion::Fecha: {
        const std::optional<QDate> desde = RutinasLimites::FechaLimite(c[kFechaInicial]);
        const std::optional<QDate> hasta = RutinasLimites::FechaLimite(c[kFechaFinal]);
        // An unreadable date gives the condition "0", which selects no row.
        if (!desde || !hasta)
            return {QStringLiteral("0"), {}};
        return {QStringLiteral("Asesor=0 AND FechaFactura BETWEEN ? AND ?"), {DbValue(*desde), DbValue(*hasta)}};
    }
    case Opcion::Canal:
        // The series comes from the second series field, with only its trailing blanks dropped.
        // The numbers go through Numero, so an unreadable number bounds the range at 0.
        return {QStringLiteral("Asesor=0 AND CanalFactura=? AND NumeroFactura BETWEEN ? AND ?"),
                {DbValue(SinBlancosFinales(c[kCanal2])), DbValue(Numero(c[kNumero1])), DbValue(Numero(c[kNumero2]))}};
    case Opcion::Codigo:
        return {QStringLiteral("Asesor=0 AND Codigo BETWEEN ? AND ?"),
                {DbValue(c[kCodigoI].trimmed()), DbValue(c[kCodigoF].trimmed())}};
    }
    // Reached only with a value outside the enum, and it selects nothing.
    return {QStringLiteral("0"), {}};
}

}  // namespace

// ---- Options ------------------------------------------------------------------------------------

std::array<bool, kNumeroCampos> CamposEnUso(Opcion opcion)
{
    // Starts all false, and each option switches on only its own fields.
    std::array<bool, kNumeroCampos> enUso{};
    switch (opcion) {
    case Opcion::Fecha: enUso[kFechaInicial] = enUso[kFechaFinal] = true; break;
    case Opcion::Canal: enUso[kCanal1] = enUso[kNumero1] = enUso[kCanal2] = enUso[kNumero2] = true; break;
    case Opcion::Codigo: enUso[kCodigoI] = enUso[kCodigoF] = true; break;
    }
    return enUso;
}

void AplicarOpcion(Opcion opcion, TextosCampos& campos)
{
    const std::array<bool, kNumeroCampos> enUso = CamposEnUso(opcion);
    for (int i = 0; i < kNumeroCampos; ++i) {
        if (enUso[i])
            continue;
        // Unused number fields are reset to "0" and every other unused field to empty, so no text
        // from another option reaches the checks or the query.
        campos[i] = (i == kNumero1 || i == kNumero2) ? QStringLiteral("0") : QString();
    }
}

int PrimerCampo(Opcion opcion)
{
    switch (opcion) {
    case Opcion::Fecha: return kFechaInicial;
    case Opcion::Canal: return kCanal1;
    case Opcion::Codigo: return kCodigoI;
    }
    return kFechaInicial;
}

CanalesAsesoria LeerCanales(Database& bd)
{
    CanalesAsesoria c;
    // Only firm 0 is read; with no row, both series stay empty.
    Recordset rs = bd.query(QStringLiteral("SELECT CanalFactura1, CanalFactura2 FROM [Asesoria] WHERE Asesor=0"));
    if (!rs.eof()) {
        c.CanalFactura1 = rs.field(QStringLiteral("CanalFactura1")).toString();
        c.CanalFactura2 = rs.field(QStringLiteral("CanalFactura2")).toString();
    }
    return c;
}

std::optional<std::pair<QString, QString>> CanalNumeroDeClave(const QString& clave, bool recortarCanal)
{
    // The last '|' splits the key, so a series may itself hold '|': "A|B|12" gives ("A|B", "12").
    // A key without '|' gives nothing, and the number text is not checked.
    const qsizetype barra = clave.lastIndexOf(QLatin1Char('|'));
    if (clave.isEmpty() || barra < 0)
        return std::nullopt;
    QString canal = clave.left(barra);
    // With recortarCanal, a series of blanks alone becomes empty; otherwise the series is kept as
    // given.
    if (recortarCanal && EnBlanco(canal))
        canal.clear();
    return std::make_pair(canal, clave.mid(barra + 1));
}

// ---- Checks -------------------------------------------------------------------------------------

Comprobacion ComprobarEliminar(Opcion opcion, const TextosCampos& c, const CanalesAsesoria& canales)
{
    switch (opcion) {
    case Opcion::Fecha: return ComprobarFechasRango(c);
    case Opcion::Canal: {
        // A series is compared as an invoice keeps it: a blank at its start counts.
        auto existe = [&](const QString& canal) {
            return SpanishText::equal(SinBlancosFinales(canal), SinBlancosFinales(canales.CanalFactura1))
                   || SpanishText::equal(SinBlancosFinales(canal), SinBlancosFinales(canales.CanalFactura2));
        };
        // A series is checked only when its number field is not blank, and a field holding "0"
        // counts as filled.
        if (!EnBlanco(c[kNumero1]) && !existe(c[kCanal1]))
            return {kCanalNoExiste, kTituloInformacion, kCanal1};
        if (!EnBlanco(c[kNumero2]) && !existe(c[kCanal2]))
            return {kCanalNoExiste, kTituloInformacion, kCanal2};
        // The range takes the series of its last invoice: two series would delete invoices of the
        // second one that nobody named.
        if (!SpanishText::equal(SinBlancosFinales(c[kCanal1]), SinBlancosFinales(c[kCanal2])))
            return {kCanalesDistintos, kTituloInformacion, kCanal2};
        // The number order is checked last, after both series.
        return ComprobarNumeros(c);
    }
    case Opcion::Codigo: return ComprobarCodigos(c);
    }
    return {};
}

Comprobacion ComprobarListar(Opcion opcion, const TextosCampos& c)
{
    switch (opcion) {
    case Opcion::Fecha: return ComprobarFechasRango(c);
    // Listing checks no series; its query uses only the second series field.
    case Opcion::Canal: return ComprobarNumeros(c);
    case Opcion::Codigo: return ComprobarCodigos(c);
    }
    return {};
}

// ---- Selection and deletion ---------------------------------------------------------------------

QList<ClaveFactura> FacturasDelRango(Database& bd, Opcion opcion, const TextosCampos& campos)
{
    const Consulta q = ConsultaDelRango(opcion, campos);
    QList<ClaveFactura> facturas;
    // Only condition text built by ConsultaDelRango is appended to the SQL, and the field texts go
    // in as bound values. The series and number order is what lets the deletion group numbers by
    // series.
    bd.forEachRow(QStringLiteral("SELECT CanalFactura, NumeroFactura FROM [Cabeceras] WHERE ") + q.Donde
                      + QStringLiteral(" ORDER BY CanalFactura, NumeroFactura"),
                  q.Valores, [&](const Recordset& fila) {
                      facturas.push_back({fila.field(QStringLiteral("CanalFactura")).toString(),
                                          fila.field(QStringLiteral("NumeroFactura")).toInt64()});
                      return true;
                  });
    return facturas;
}

Borrado BorrarFacturasDelRango(Database& bd, Opcion opcion, const TextosCampos& campos)
{
    // The selection, the deletes and the counter adjustments share one transaction, and commit is
    // reached only after all of them.
    Transaction t(bd);
    const QList<ClaveFactura> facturas = FacturasDelRango(bd, opcion, campos);
    // Both tables' index starts with the firm: naming it lets each delete seek its invoice.
    const QString lineas = QStringLiteral("DELETE FROM [Lineas] WHERE Asesor=0 AND CanalFactura=? AND NumeroFactura=?");
    const QString cabecera =
        QStringLiteral("DELETE FROM [Cabeceras] WHERE Asesor=0 AND CanalFactura=? AND NumeroFactura=?");
    // The numbers deleted in each series, ascending (the range comes in series and number order).
    std::vector<std::pair<QString, std::vector<std::int64_t>>> porSerie;
    for (const ClaveFactura& f : facturas) {
        const DbValues clave{DbValue(f.Canal), DbValue(f.Numero)};
        // An invoice's lines are deleted before its header, each statement naming the full key.
        bd.execute(lineas, clave);
        bd.execute(cabecera, clave);
        // Rows arrive sorted by series, so a new group starts only when MismaSerie finds the
        // series changed.
        if (porSerie.empty() || !IntercambioFactura::MismaSerie(porSerie.back().first, f.Canal))
            porSerie.push_back({f.Canal, {}});
        porSerie.back().second.push_back(f.Numero);
    }

    Borrado b{static_cast<int>(facturas.size()), {}};
    for (const auto& [canal, numeros] : porSerie) {
        // Each series' counter is adjusted with its deleted numbers, and only series for which
        // QueContar holds reach the message.
        SerieBorrada s = ContadorFactura::AjustarContador(bd, 0, canal, numeros);
        if (s.QueContar())
            b.Series.push_back(std::move(s));
    }
    t.commit();
    return b;
}

// ---- The two buttons ----------------------------------------------------------------------------

int Eliminar(AppState& app, Opcion opcion, const TextosCampos& campos, const CanalesAsesoria& canales)
{
    app.ValorRetorno = QString();
    const int primero = PrimerCampo(opcion);
    // Deleting asks first, and any answer but OK returns -1 without touching anything.
    if (app.prompter().ask({kAviso, MsgButtons::OkCancel, MsgIcon::Exclamation, kTituloInformacion})
        != MsgAnswer::Ok)
        return -1;
    const Comprobacion c = ComprobarEliminar(opcion, campos, canales);
    if (!c.Correcta()) {
        app.prompter().info(c.Mensaje, c.Titulo);
        // A failed check returns the field its Comprobacion names for focus.
        return c.Foco;
    }
    // Without an invoice database, the button only returns the first field.
    if (!app.BDFacturas)
        return primero;
    Borrado borrado;
    bool hecho = false;
    {
        CursorEspera reloj;
        // ConReintento runs the deletion under the named routine, and the result message appears
        // only when it reports success.
        hecho = RutinasGen::ConReintento(app, kEliminaFac, QStringLiteral("GeneraLimitesEliminar()"), QString(),
                                         [&] { borrado = BorrarFacturasDelRango(*app.BDFacturas, opcion, campos); });
    }
    // No invoice in the range gives kNadaQueEliminar; otherwise TextoEliminadas words the count
    // and the adjusted series.
    if (hecho)
        app.prompter().info(borrado.Eliminadas == 0 ? kNadaQueEliminar : TextoEliminadas(borrado),
                            QStringLiteral("Eliminar"));
    return primero;
}

int Listar(AppState& app, Opcion opcion, const TextosCampos& campos)
{
    app.ValorRetorno = QString();
    const int primero = PrimerCampo(opcion);
    const Comprobacion c = ComprobarListar(opcion, campos);
    if (!c.Correcta()) {
        app.prompter().info(c.Mensaje, c.Titulo);
        return c.Foco;
    }
    if (!app.BDFacturas)
        return primero;
    QList<ClaveFactura> facturas;
    // A failed read returns without listing or showing the empty-range message.
    if (!RutinasGen::ConReintento(app, kLimitesLisFactura, QStringLiteral("GeneraLimites()"), QString(),
                                  [&] { facturas = FacturasDelRango(*app.BDFacturas, opcion, campos); }))
        return primero;
    if (facturas.isEmpty()) {
        app.prompter().info(kNadaQueListar, QStringLiteral("Listar"));
        return primero;
    }
    {
        // The print batch is scoped to the printing alone, ending as soon as ImprimirFacturas
        // returns.
        const PrintBatch lote(app.impresion());
        RutinasImp::ImprimirFacturas(app, facturas);
    }
    return primero;
}

}  // namespace LimitesFacturas
