/*
 * Computes an invoice's amounts from its generated lines and the client's percentages, and the
 * client data copied into its header. CalcularLinea prices one line. CalcularImportes sums the
 * lines' nets into the header's bases, applies the client discount to the VAT and retention bases,
 * and derives tax, retention and total. DatosClienteFactura builds the header's field-value pairs
 * and fills blank shipping fields from the client's own address. Every amount passes through R,
 * RutinasGen::Redondear with mode "E".
 */
#include "foundation/importes_factura.h"

#include "foundation/descriptor_campo.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/rutinas_mnt_busquedas.h"

#include <exception>

namespace ImportesFactura {
namespace {

Currency R(Currency importe) { return RutinasGen::Redondear(importe, QStringLiteral("E")); }

// R(a × p / 100): the share taken to four decimals first, then to cents.
Currency Parte(Currency importe, Currency porcentaje) { return R(importe.percent(porcentaje)); }

QString Rotulo(Currency importe, const char* texto)
{
    return importe.isZero() ? QString() : QString::fromUtf8(texto);
}

bool EnBlanco(const QString& s) { return s.trimmed().isEmpty(); }

constexpr int kLongitudNombreEnvio = 50;

}  // namespace

// Only a value that LeerSiNo reads as "No" turns the flag off.
bool FlagActivo(const QString& valor) { return RutinasMnt::LeerSiNo(valor) != QStringLiteral("No"); }

ImportesLinea CalcularLinea(const LineaGenerada& linea)
{
    ImportesLinea r;
    // A line without a quantity takes its concept amount as its gross and leaves Precio unset;
    // with one, 3 × 12,3456 gives 37,0368 before R rounds it.
    if (linea.Cantidad.isZero()) {
        r.ImporteBruto = R(linea.ImporteConcepto);
    } else {
        // The unit price keeps the catalogue's four decimals; only the product is rounded.
        r.Precio = linea.ImporteConcepto;
        r.ImporteBruto = R(linea.ImporteConcepto.times(linea.Cantidad));
    }
    r.ImporteNeto = r.ImporteBruto;
    // Only a positive percentage discounts: 100,00 at 15 takes 15,00 off, leaving 85,00 net.
    if (linea.PorcentajeDescuento > Currency()) {
        r.Descuento = Parte(r.ImporteBruto, linea.PorcentajeDescuento);
        r.ImporteNeto = r.ImporteBruto - r.Descuento;
    }
    return r;
}

// A line bills something when it carries suplidos or a non-zero net. One whose computation throws
// counts as billing too.
bool FacturaAlgo(const LineaGenerada& linea)
{
    if (!linea.ImporteSuplidos.isZero())
        return true;
    try {
        return !CalcularLinea(linea).ImporteNeto.isZero();
    } catch (const std::exception&) {
        return true;
    }
}

ImportesCalculados CalcularImportes(const std::vector<LineaGenerada>& lineas,
                                    const PorcentajesCliente& porcentajes)
{
    ImportesCalculados r;
    r.lineas.reserve(lineas.size());
    ImportesCabecera& c = r.cabecera;
    Currency sumaConDescuento;
    for (const LineaGenerada& linea : lineas) {
        const ImportesLinea l = CalcularLinea(linea);
        // BaseDescuento sums only the nets of lines with their own discount. BaseImponible takes
        // every line, and BaseIva and BaseRetencion take only lines whose flag is set.
        if (linea.PorcentajeDescuento > Currency())
            sumaConDescuento += l.ImporteNeto;
        if (FlagActivo(linea.AplicaRetencion))
            c.BaseRetencion += l.ImporteNeto;
        if (FlagActivo(linea.AplicaIva))
            c.BaseIva += l.ImporteNeto;
        c.BaseImponible += l.ImporteNeto;
        c.ProvisionFondos += linea.ImporteProvision;
        c.Suplidos += linea.ImporteSuplidos;
        r.lineas.push_back(l);
    }

    const Currency descuento = porcentajes.PorcentajeDescuento;
    // The client discount reduces the VAT and retention bases but not BaseImponible; it is
    // subtracted once, as ImporteDescuento, in the total.
    if (descuento > Currency()) {
        c.ImporteDescuento = Parte(c.BaseImponible, descuento);
        c.BaseIva -= Parte(c.BaseIva, descuento);
        c.BaseRetencion -= Parte(c.BaseRetencion, descuento);
        c.BaseDescuento = sumaConDescuento;
    }
    c.CuotaIva = Parte(c.BaseIva, porcentajes.PorcentajeIVA);
    c.Retencion = Parte(c.BaseRetencion, porcentajes.PorcentajeRetencion);
    // Base 100,00, VAT 21% (21,00), retention 15% (15,00), suplidos 10,00 and provision 20,00 give
    // 100 + 21 − 15 + 10 − 20 = 96,00.
    c.TotalFactura = R(c.BaseImponible + c.CuotaIva - c.Retencion - c.ImporteDescuento + c.Suplidos
                       - c.ProvisionFondos);

    // A label is empty when its amount is zero, so a zero item shows no caption.
    c.HonorariosTxt = Rotulo(c.BaseImponible, "HONORARIOS");
    c.ProvisionesTxt = Rotulo(c.ProvisionFondos, "PROVISIONES");
    c.SuplidosTxt = Rotulo(c.Suplidos, "SUPLIDOS");
    c.IvaTxt = Rotulo(c.CuotaIva, "IVA %");
    c.RetencionTxt = Rotulo(c.Retencion, "RETENCION %");
    c.DescuentoTxt = Rotulo(c.ImporteDescuento, "DESCUENTO");
    return r;
}

std::vector<std::pair<QString, QString>> DatosClienteFactura(const LectorCampoCliente& cliente, QString* nombreEntero)
{
    static const QString kCopiados[] = {
        QStringLiteral("NIF"),          QStringLiteral("Apellido1"),    QStringLiteral("Apellido2"),
        QStringLiteral("Nombre"),       QStringLiteral("Siglas"),       QStringLiteral("Domicilio"),
        QStringLiteral("Numero"),       QStringLiteral("Escalera"),     QStringLiteral("Piso"),
        QStringLiteral("Puerta"),       QStringLiteral("CodigoPostal"), QStringLiteral("Poblacion"),
        QStringLiteral("Provincia"),    QStringLiteral("Telefono"),     QStringLiteral("Fax"),
        QStringLiteral("Email"),        QStringLiteral("BancoIBAN"),    QStringLiteral("BancoEntidad"),
        QStringLiteral("BancoOficina"), QStringLiteral("BancoDC"),      QStringLiteral("BancoCuenta")};
    // Indexes into kCopiados, which must keep its order; the jump to 10 skips Escalera, Piso and
    // Puerta, which no shipping field uses.
    enum { kApellido1 = 1, kApellido2, kNombre, kSiglas, kDomicilio, kNumero, kCodigoPostal = 10, kPoblacion,
           kProvincia };
    static const QString kEnvio[] = {QStringLiteral("NombreEnvio"), QStringLiteral("DireccionEnvio"),
                                     QStringLiteral("PoblacionEnvio"), QStringLiteral("CodigoPostalEnvio"),
                                     QStringLiteral("ProvinciaEnvio")};

    std::vector<std::pair<QString, QString>> datos;
    datos.reserve(std::size(kCopiados) + std::size(kEnvio));
    for (const QString& campo : kCopiados)
        datos.emplace_back(campo, cliente(campo));
    // These references point into datos, which the reserve above keeps from reallocating while the
    // shipping pairs are appended; alternativas copies the values first.
    const auto valor = [&](int i) -> const QString& { return datos[i].second; };

    // Surnames and name together can exceed what the header's shipping name holds; a long name
    // must not cost the client its invoice, and is cut after its last whole word.
    const QString entero = RutinasMnt::NombreApellidos(valor(kApellido1), valor(kApellido2), valor(kNombre));
    bool cortado = false;
    const QString nombreEnvio = RutinasGen::CortarEnPalabra(entero, kLongitudNombreEnvio, &cortado);
    const QString alternativas[] = {
        nombreEnvio,
        RutinasGen::LineaCalle(valor(kSiglas), valor(kDomicilio), valor(kNumero)),
        valor(kPoblacion), valor(kCodigoPostal), valor(kProvincia)};
    if (nombreEntero)
        nombreEntero->clear();
    for (int i = 0; i < int(std::size(kEnvio)); ++i) {
        QString propio = cliente(kEnvio[i]);
        const bool propioEnBlanco = EnBlanco(propio);
        // The uncut name is reported only when the client's own shipping name is blank and the
        // built one was shortened; otherwise nombreEntero stays cleared.
        if (i == 0 && propioEnBlanco && cortado && nombreEntero)
            *nombreEntero = entero;
        // Each shipping field keeps the client's own value unless it is blank. A blank one takes
        // the alternative at the same position: name, street line, town, postcode, province.
        datos.emplace_back(kEnvio[i], propioEnBlanco ? alternativas[i] : std::move(propio));
    }
    return datos;
}

}  // namespace ImportesFactura
