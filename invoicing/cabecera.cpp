/*
 * Implements the header's slot functions around one table, kDefinicion, that gives each of the
 * kSlots slots its field name and descriptor. TextosDeCadena prepares stored slots for the boxes.
 * SlotsDeCliente and BuscarCliente build a client's slots from its record: each field goes through
 * its descriptor, then ImportesFactura's invoice data are laid over them. ComprobarFechas and
 * ComprobarCuenta each return the first problem as a message and the slot to focus.
 * CadenaAlGuardar pads and normalises the texts before they are handed back. Each function works
 * on plain string lists, and only CadenaAlGuardar and BuscarCliente touch the application or a
 * cursor.
 */
#include "invoicing/cabecera.h"

#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"
#include "foundation/rutinas_gen_digitos.h"
#include "foundation/rutinas_prot.h"
#include "foundation/importes_factura.h"
#include "platform/core/cursor.h"
#include "platform/core/spanish_format.h"
#include "platform/db/recordset.h"

#include <algorithm>
#include <array>

namespace CabeceraFactura {

namespace {

// A slot's field name in Cabeceras and Contribuyentes and the descriptor RutinasMnt::TextoDeValor
// formats that field with, both as Latin-1 literals.
struct DefinicionSlot {
    const char* campo;
    const char* descriptor;
};

// Entry i must describe slot i of the Slot enum, because CampoSlot, DescriptorSlot and SlotDeCampo
// index this table by slot. Adding a field means adding it to both, in the same position.
constexpr std::array<DefinicionSlot, kSlots> kDefinicion{{
    {"Codigo", "A09  "},
    {"Nif", "A09  "},
    {"Apellido1", "A50  "},
    {"Apellido2", "A20  "},
    {"Nombre", "A15  "},
    {"Fax", "A15  "},
    {"Telefono", "A15  "},
    {"Email", "A50  "},
    {"Siglas", "A02  "},
    {"Domicilio", "A40  "},
    {"Numero", "A04  "},
    {"Escalera", "A02  "},
    {"Piso", "A02  "},
    {"Puerta", "A02  "},
    {"CodigoPostal", "A05  "},
    {"Poblacion", "A40  "},
    {"CodigoPoblacion", "A05  "},
    {"Provincia", "A40  "},
    {"PorcentajeRetencion", "D0202"},
    {"PorcentajeIVA", "D0202"},
    {"PorcentajeDescuento", "D0202"},
    {"BancoEntidad", "A04  "},
    {"BancoOficina", "A04  "},
    {"BancoDC", "A02  "},
    {"BancoCuenta", "A10  "},
    {"BancoAsesorRemesa", "N02  "},
    {"NombreEnvio", "A50  "},
    {"DireccionEnvio", "A50  "},
    {"CodigoPostalEnvio", "A05  "},
    {"PoblacionEnvio", "A50  "},
    {"ProvinciaEnvio", "A50  "},
    {"FechaFactura", "F10  "},
    {"FechaPago", "F10  "},
    {"BancoIBAN", "A04  "},
}};

// The four numeric slots: both set-up and saving turn their blanks into "0", and CopiaCambiaDatos
// compares them by value rather than by text.
bool EsNumero(int slot)
{
    return slot == kPorcentajeRetencion || slot == kPorcentajeIVA || slot == kPorcentajeDescuento
           || slot == kBancoAsesorRemesa;
}

// Case-insensitive linear search by field name. It returns -1 for a name that is no slot's field,
// and SlotsDeCliente then skips that entry.
int SlotDeCampo(const QString& campo)
{
    for (int i = 0; i < kSlots; ++i)
        if (campo.compare(QLatin1String(kDefinicion[i].campo), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A date box as it is shown: a date as "dd-mm-yyyy", anything else as it is.
QString TextoFecha(const QString& texto)
{
    // A text FechaDeTexto rejects, an empty one included, is returned unchanged, so the box still
    // shows what was stored and ComprobarFechas reports it later.
    const std::optional<QDate> f = FechaDeTexto(texto);
    return f ? SpanishFormat::ddmmyyyy(*f) : texto;
}

}  // namespace

// An index outside 0 to kSlots-1 gives an empty string rather than reading past the table.
QString CampoSlot(int slot)
{
    return slot >= 0 && slot < kSlots ? QString::fromLatin1(kDefinicion[slot].campo) : QString();
}

QString DescriptorSlot(int slot)
{
    return slot >= 0 && slot < kSlots ? QString::fromLatin1(kDefinicion[slot].descriptor) : QString();
}

// Example: with fiscal year 2023, a today of 10-02-2024 gives 31-12-2023. A today in 2023 or
// earlier is kept as it is.
QDate FechaPorDefecto(const QDate& hoy)
{
    if (hoy.year() > AppState::Ejercicio)
        return QDate(AppState::Ejercicio, 12, 31);
    return hoy;
}

QStringList TextosDeCadena(const QStringList& cadena, const QDate& hoy)
{
    // Extra slots are dropped and missing ones are padded with empty strings, so the fixed indexes
    // below are always in range.
    QStringList textos = cadena.mid(0, kSlots);
    while (textos.size() < kSlots)
        textos.append(QString());
    for (int i = 0; i < kSlots; ++i)
        if (EsNumero(i) && textos[i].trimmed().isEmpty())
            textos[i] = QStringLiteral("0");
    // Only the invoice date gets a default. An empty payment date stays empty, because TextoFecha
    // returns it as it is.
    if (textos[kFechaFactura].trimmed().isEmpty())
        textos[kFechaFactura] = SpanishFormat::ddmmyyyy(FechaPorDefecto(hoy));
    else
        textos[kFechaFactura] = TextoFecha(textos[kFechaFactura]);
    textos[kFechaPago] = TextoFecha(textos[kFechaPago]);
    return textos;
}

// First pass: slots 0 to kUltimoSlotCliente, 31 in all, are formatted through their descriptors; a
// value TextoDeValor cannot format becomes "". Second pass: DatosClienteFactura's texts replace
// the slots of the same field.
QStringList SlotsDeCliente(const LectorCampo& cliente, QString* nombreEntero)
{
    QStringList valores;
    // valores ends with exactly kUltimoSlotCliente + 1 entries, which keeps valores[i] in the
    // second loop in range.
    for (int i = 0; i <= kUltimoSlotCliente; ++i) {
        const DbValue valor = cliente(CampoSlot(i));
        valores.append(RutinasMnt::TextoDeValor(DescriptorSlot(i), valor).value_or(QString()));
    }
    // The texts an invoice copies from its client, shipping data included, as generation does.
    const auto texto = [&](const QString& campo) {
        const DbValue v = cliente(campo);
        return v.isNull() ? QString() : v.toString();
    };
    // nombreEntero is passed straight on, so what it receives is whatever DatosClienteFactura
    // leaves in it.
    for (const auto& [campo, valor] : ImportesFactura::DatosClienteFactura(texto, nombreEntero)) {
        const int i = SlotDeCampo(campo);
        // Fields DatosClienteFactura returns that are not client slots, and the dates and IBAN
        // past kUltimoSlotCliente, are ignored.
        if (i >= 0 && i <= kUltimoSlotCliente)
            valores[i] = valor;
    }
    return valores;
}

std::optional<QStringList> BuscarCliente(Recordset& clientes, const QString& codigo, QString* nombreEntero)
{
    // The index is switched only when another one is active. The seek needs "Principal" so that
    // "=" matches the client code.
    if (clientes.index().compare(QStringLiteral("Principal"), Qt::CaseInsensitive) != 0)
        clientes.setIndex(QStringLiteral("Principal"));
    if (!clientes.seek(QStringLiteral("="), DbValue(codigo)))
        return std::nullopt;
    // Fields the cursor lacks read as Null, as LectorCampo promises, and Null then formats through
    // TextoDeValor like any other value.
    return SlotsDeCliente(
        [&](const QString& campo) { return clientes.hasField(campo) ? clientes.field(campo) : DbValue(); },
        nombreEntero);
}

bool CopiaCambiaDatos(const QStringList& textos, const QStringList& cliente)
{
    // The loop starts at kNif, so a different client code alone never counts as a change.
    for (int i = kNif; i <= kUltimoSlotCliente; ++i) {
        if (i == kCodigoPoblacion)
            continue;
        const QString a = textos.value(i).trimmed();
        const QString b = cliente.value(i).trimmed();
        if (EsNumero(i)) {
            // A blank rate counts as zero, so "" equals "0", and "21" equals "21,00". If either
            // side fails to parse, the plain texts are compared instead.
            const std::optional<Currency> x = a.isEmpty() ? Currency() : SpanishFormat::parseAmount(a);
            const std::optional<Currency> y = b.isEmpty() ? Currency() : SpanishFormat::parseAmount(b);
            if (x && y ? *x != *y : a != b)
                return true;
        } else if (a != b) {
            return true;
        }
    }
    return false;
}

// Digits are expanded before parsing, so a bare "150623" is read as a full date. Blank text gives
// nullopt, which makes an empty invoice date wrong.
std::optional<QDate> FechaDeTexto(const QString& texto)
{
    const QString t = SpanishFormat::expandDateDigits(texto.trimmed());
    if (t.isEmpty())
        return std::nullopt;
    return SpanishFormat::parseDate(t, AppState::Ejercicio);
}

Comprobacion ComprobarFechas(const QStringList& textos)
{
    const QString factura = textos.value(kFechaFactura);
    if (!FechaDeTexto(factura))
        return {kFechaFacturaIncorrecta, kFechaFactura};
    const QString pago = textos.value(kFechaPago);
    // An empty payment date is correct; only a non-empty text that is not a date fails.
    if (!pago.trimmed().isEmpty() && !FechaDeTexto(pago))
        return {kFechaPagoIncorrecta, kFechaPago};
    return {};
}

Comprobacion ComprobarCuenta(const QStringList& textos)
{
    const std::array<int, 4> partes{kBancoEntidad, kBancoOficina, kBancoDC, kBancoCuenta};
    // The control-digit slot counts toward "wholly empty" but is not passed to ParteIncompleta,
    // which only checks entity, office and account.
    if (std::all_of(partes.begin(), partes.end(), [&](int i) { return textos.value(i).trimmed().isEmpty(); }))
        return {};
    const auto parte = RutinasProt::ParteIncompleta(textos.value(kBancoEntidad), textos.value(kBancoOficina),
                                                    textos.value(kBancoCuenta));
    if (!parte)
        return {};
    // Maps the incomplete part returned by RutinasProt to the box that takes the focus.
    const int foco = *parte == RutinasProt::ParteCuenta::Entidad   ? kBancoEntidad
                     : *parte == RutinasProt::ParteCuenta::Oficina ? kBancoOficina
                                                                   : kBancoCuenta;
    return {RutinasProt::TextoParteIncompleta(*parte), foco};
}

QStringList CadenaAlGuardar(AppState& app, QStringList textos)
{
    // Padded and cut to kSlots exactly as in TextosDeCadena, so the caller may pass a short list.
    textos = textos.mid(0, kSlots);
    while (textos.size() < kSlots)
        textos.append(QString());
    textos[kNif] = RutinasGen::NormalizarNif(textos[kNif]);

    QString entidad = textos[kBancoEntidad];
    QString oficina = textos[kBancoOficina];
    QString cuenta = textos[kBancoCuenta];
    // The three parts are copied into locals for the call and trimmed from those locals
    // afterwards. The control digits come from the return value, not from slot kBancoDC.
    const QString dc = RutinasGen::ValidarDCBanco(app, entidad, oficina, textos[kBancoDC], cuenta, true);
    textos[kBancoEntidad] = entidad.trimmed();
    textos[kBancoOficina] = oficina.trimmed();
    textos[kBancoDC] = dc.trimmed();
    textos[kBancoCuenta] = cuenta.trimmed();
    // The IBAN prefix is computed from the 20 characters joined together plus the current IBAN
    // slot, and the slot takes whatever prefix comes back.
    const RutinasProt::PrefijoCuenta prefijo = RutinasProt::PrefijoDeCuenta(
        app, textos[kBancoEntidad] + textos[kBancoOficina] + textos[kBancoDC] + textos[kBancoCuenta],
        textos[kBancoIBAN]);
    textos[kBancoIBAN] = prefijo.Iban;
    if (prefijo.SinIBAN) {
        // The cursor is reset before the information box so it does not stay busy while the
        // message waits.
        Cursor::Normal();
        app.prompter().info(RutinasProt::AvisoSinIBAN(textos[kBancoDC]));
    }

    for (int i : {kFechaFactura, kFechaPago}) {
        const std::optional<QDate> f = FechaDeTexto(textos[i]);
        // A date that does not parse is saved as "", because the caller checks the dates before
        // calling.
        textos[i] = f ? SpanishFormat::ddmmyyyy(*f) : QString();
    }
    for (int i = 0; i < kSlots; ++i)
        if (EsNumero(i) && textos[i].trimmed().isEmpty())
            textos[i] = QStringLiteral("0");
    return textos;
}

}  // namespace CabeceraFactura
