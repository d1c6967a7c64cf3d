/*
 * Turns the generation window's field texts into proposals, checks and run parameters, with no
 * screen involved. LeerAsesoria loads the firm's record and ValidarContadores corrects its two
 * series counters against the invoices. CalcularValoresIniciales then fills the starting fields
 * from that record, and NumeroDeCanal proposes a number when the series changes. Date fields go
 * through FechaEjercicio, and through CompletarFecha on Enter; number fields go through
 * ClasificarNumero. ComprobarCampos must pass before ParametrosDeCampos is used, because the
 * latter silently turns a bad number into 0 and a bad date into an empty string.
 */
#include "invoicing/generacion_fac.h"

#include "clients/contador_serie.h"
#include "foundation/app_state.h"
#include "foundation/fechas_limite.h"
#include "invoicing/cabecera.h"
#include "invoicing/ver_factura.h"
#include "platform/core/spanish_format.h"
#include "platform/db/text_collation.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <limits>

namespace RutinasGeneracion {

namespace {

const QString kNumeroIncorrecto = QStringLiteral("Número factura incorrecto.");
const QString kNumeroConDecimales =
    QStringLiteral("El número de factura ha de ser un número entero, sin decimales.");

// An invoice number is stored in a Long field.
constexpr std::int64_t kNumeroMaximo = std::numeric_limits<std::int32_t>::max();

bool EnBlanco(const QString& texto) { return texto.trimmed().isEmpty(); }

enum class ClaseNumero { Valido, Incorrecto, ConDecimales };

// Currency keeps four decimals in raw(), so a whole number has raw() divisible by 10000: 12.5 has
// raw 125000, which leaves 5000 and is ConDecimales, while 12 has raw 120000 and gives n = 12.
// `numero` is written only for a Valido result.
ClaseNumero ClasificarNumero(const QString& texto, std::int64_t* numero = nullptr)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return ClaseNumero::Incorrecto;
    const std::optional<Currency> valor = SpanishFormat::parseAmount(t);
    // Also rejects zero written in other forms and any negative amount.
    if (!valor || *valor <= Currency())
        return ClaseNumero::Incorrecto;
    if (valor->raw() % 10000 != 0)
        return ClaseNumero::ConDecimales;
    const std::int64_t n = valor->raw() / 10000;
    if (n > kNumeroMaximo)
        return ClaseNumero::Incorrecto;
    if (numero)
        *numero = n;
    return ClaseNumero::Valido;
}

// A date field's text as the run takes it: "dd-mm", or "" when it is blank or no date.
QString FechaNormalizada(const QString& texto)
{
    // A blank field and an unparseable one both become "", so callers cannot tell them apart here.
    const std::optional<QDate> fecha = FechaEjercicio(texto);
    return fecha ? SpanishFormat::ddmm(*fecha) : QString();
}

}  // namespace

// ---- Routines of the window ---------------------------------------------------------------------

DatosAsesoria LeerAsesoria(Recordset& asesoria)
{
    DatosAsesoria d;
    // Seeks the record whose key is 0; when it is missing, the defaults are returned with Existe
    // false.
    if (!asesoria.seek(QStringLiteral("="), DbValues{DbValue(0)}))
        return d;
    d.Existe = true;
    d.CanalFactura1 = asesoria.field(QStringLiteral("CanalFactura1")).toString();
    d.NumeroFactura1 = asesoria.field(QStringLiteral("NumeroFactura1")).toInt64();
    d.CanalFactura2 = asesoria.field(QStringLiteral("CanalFactura2")).toString();
    d.NumeroFactura2 = asesoria.field(QStringLiteral("NumeroFactura2")).toInt64();
    for (int i = 0; i < 5; ++i)
        d.Seleccion[i] = asesoria.field(QStringLiteral("Seleccion%1").arg(i + 1)).toString();
    return d;
}

void ValidarContadores(Database& facturas, DatosAsesoria& asesoria)
{
    // Without the firm's record, the counters are left as they are.
    if (!asesoria.Existe)
        return;
    asesoria.NumeroFactura1 =
        ContadorSerie::ContadorValido(facturas, 0, asesoria.CanalFactura1, asesoria.NumeroFactura1);
    asesoria.NumeroFactura2 =
        ContadorSerie::ContadorValido(facturas, 0, asesoria.CanalFactura2, asesoria.NumeroFactura2);
}

ValoresIniciales CalcularValoresIniciales(const DatosAsesoria& asesoria, const QString& ultimoCodigo,
                                          const QDate& hoy)
{
    ValoresIniciales v;
    if (asesoria.Existe) {
        // A blank series is stored as two blanks, which ContadorDeCanal's comparison treats as the
        // blank series.
        v.Campos[kCanal] = EnBlanco(asesoria.CanalFactura1) ? QStringLiteral("  ") : asesoria.CanalFactura1;
        v.Campos[kNumeroFactura] = NumeroPropuesto(asesoria.NumeroFactura1);
        for (int i = 0; i < 5; ++i)
            v.Campos[kSeleccion1 + i] = asesoria.Seleccion[i];
    }
    v.Campos[kCodigoI] = ultimoCodigo;
    v.Campos[kFechaFactura] = SpanishFormat::ddmm(CabeceraFactura::FechaPorDefecto(hoy));
    for (int i = 0; i < 5; ++i) {
        v.Campos[kCodigoSeleccion1 + i] = QStringLiteral("No");
        v.CriterioActivo[i] = true;
        // A criterion with no name is shown as kCriterioSinAsignar, with its code emptied and the
        // criterion disabled. Named criteria start at "No".
        if (EnBlanco(v.Campos[kSeleccion1 + i])) {
            v.Campos[kSeleccion1 + i] = kCriterioSinAsignar;
            v.Campos[kCodigoSeleccion1 + i].clear();
            v.CriterioActivo[i] = false;
        }
    }
    return v;
}

// A counter of 0, or one below 0, proposes 1.
QString NumeroPropuesto(std::int64_t contador) { return QString::number(std::max<std::int64_t>(contador, 1)); }

std::optional<QDate> FechaEjercicio(const QString& texto)
{
    QString t = texto.trimmed();
    // Only texts of exactly three or four plain digits are expanded; every other text goes to
    // FechaLimite as typed, after the dot replacement.
    if (SpanishFormat::isAsciiDigits(t) && (t.size() == 3 || t.size() == 4))
        t = SpanishFormat::expandDateDigits(t);
    // A "." separates day and month as "-" and "/" do.
    return RutinasLimites::FechaLimite(t.replace(QLatin1Char('.'), QLatin1Char('-')));
}

std::optional<QString> CompletarFecha(const QString& texto)
{
    QString t = texto.trimmed();
    // An empty field is accepted and stays empty; only text that is not a valid date gives
    // nullopt.
    if (t.isEmpty())
        return QString();
    // Any four-character text gets a slash after its second character, so "3103" becomes "31/03"
    // before it is parsed.
    if (t.size() == 4)
        t = t.left(2) + QLatin1Char('/') + t.mid(2);
    const std::optional<QDate> fecha = FechaEjercicio(t);
    if (!fecha)
        return std::nullopt;
    return SpanishFormat::ddmm(*fecha);
}

std::optional<std::int64_t> ContadorDeCanal(const DatosAsesoria& asesoria, const QString& canal)
{
    if (!asesoria.Existe)
        return std::nullopt;
    // Compared as the invoices' key compares series, as the run does when it writes the counters:
    // " A" is not "A"; a blank series, shown as two blanks, is the blank series.
    if (IntercambioFactura::MismaSerie(canal, asesoria.CanalFactura1))
        return asesoria.NumeroFactura1;
    if (IntercambioFactura::MismaSerie(canal, asesoria.CanalFactura2))
        return asesoria.NumeroFactura2;
    return std::nullopt;
}

std::optional<QString> NumeroDeCanal(const DatosAsesoria& asesoria, const QString& canal)
{
    const std::optional<std::int64_t> contador = ContadorDeCanal(asesoria, canal);
    if (!contador)
        return std::nullopt;
    return NumeroPropuesto(*contador);
}

std::optional<std::int64_t> PrimerNumero(const QString& texto)
{
    std::int64_t n = 0;
    if (ClasificarNumero(texto, &n) != ClaseNumero::Valido)
        return std::nullopt;
    return n;
}

Comprobacion ComprobarCampos(const TextosCampos& campos)
{
    const QString codigoI = campos[kCodigoI].trimmed();
    const QString codigoF = campos[kCodigoF].trimmed();
    // A blank end is told as such, not as a code smaller than the first one.
    if (codigoF.isEmpty())
        return {QStringLiteral("El código de cliente final ha de estar informado"), kCodigoF, true};
    // A first code above the last one puts the focus on the first code, with a beep.
    if (SpanishText::compare(codigoI, codigoF) > 0)
        return {QStringLiteral("El código de cliente final a de ser mayor que el código cliente final."),
                kCodigoI, true};

    const QString& inicial = campos[kFechaInicial];
    const QString& final_ = campos[kFechaFinal];
    // Incident dates may be blank; only text that is not a valid date fails.
    if (!EnBlanco(inicial) && !FechaEjercicio(inicial))
        return {QStringLiteral("La fecha incidencia inicial no es correcta."), kFechaInicial};
    if (!EnBlanco(final_) && !FechaEjercicio(final_))
        return {QStringLiteral("La fecha incidencia final no es correcta."), kFechaFinal};
    // Both dereferences hold, because the two checks above have already returned for any non-blank
    // date that fails to parse.
    if (!EnBlanco(inicial) && !EnBlanco(final_) && *FechaEjercicio(inicial) > *FechaEjercicio(final_))
        return {QStringLiteral("La fecha inicial no puede ser mayor que la fecha final."), kFechaInicial};

    // Unlike the incident dates, the invoice date has no exemption for blank text.
    if (!FechaEjercicio(campos[kFechaFactura]))
        return {QStringLiteral("La fecha factura no es correcta."), kFechaFactura};

    switch (ClasificarNumero(campos[kNumeroFactura])) {
    // A wrong number puts the focus on the series field, but a decimal number puts it on the
    // number field.
    case ClaseNumero::Incorrecto: return {kNumeroIncorrecto, kCanal};
    case ClaseNumero::ConDecimales: return {kNumeroConDecimales, kNumeroFactura};
    case ClaseNumero::Valido: break;
    }
    // An empty message means Correcta(), and Foco stays at -1.
    return {};
}

ParametrosGeneracion ParametrosDeCampos(const TextosCampos& campos)
{
    ParametrosGeneracion p;
    // Client codes pass untrimmed, while dates are normalised to "dd-mm" or "".
    p.CodigoI = campos[kCodigoI];
    p.CodigoF = campos[kCodigoF];
    p.FechaInicial = FechaNormalizada(campos[kFechaInicial]);
    p.FechaFinal = FechaNormalizada(campos[kFechaFinal]);
    for (int i = 0; i < 5; ++i) {
        p.CodigoSeleccion[i] = campos[kCodigoSeleccion1 + i];
        p.Periodicidad[i] = campos[kPeriodicidad1 + i];
    }
    p.FechaFactura = FechaNormalizada(campos[kFechaFactura]);
    p.Canal = campos[kCanal];
    // Relies on ComprobarCampos having passed; an invalid number would silently become 0.
    p.NumeroFactura = PrimerNumero(campos[kNumeroFactura]).value_or(0);
    return p;
}

}  // namespace RutinasGeneracion
