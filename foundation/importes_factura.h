#pragma once
// The amounts of one invoice from its lines and the client's rates: line fees and discounts, the
// tax bases, the header discount, VAT, withholding, disbursements, provisions, the total and the
// print captions; and the client data an invoice header copies. Shared by the generation run, the
// invoice entry windows and the catalogue's deletion question, so all reach the same figures.

#include "platform/core/currency.h"

#include <QDate>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace ImportesFactura {

// A yes/no flag counts as set unless it reads as No the way a user types it ("No" in any case, or
// "N"): a flag that came in as "NO" by an import or a transfer bills no VAT. Any other text, an
// empty flag included, is set.
bool FlagActivo(const QString& valor);

// One invoice line as gathered (a concept of the client or an incident), its fee as the catalogue
// or the client holds it (up to four decimals).
struct LineaGenerada {
    QDate Fecha;
    QString Concepto;     // concept code
    QString Descripcion;
    Currency Cantidad;    // 0 outside quantity mode: the fee is then taken at cents
    Currency ImporteConcepto;   // fee, or unit price when Cantidad is not 0
    Currency ImporteSuplidos;   // disbursements
    Currency ImporteProvision;  // provision of funds
    QString AplicaRetencion;    // "Sí"/"No"
    QString AplicaIva;          // "Sí"/"No"
    Currency PorcentajeDescuento;  // line discount in percent
};

// The client's rates used by the header.
struct PorcentajesCliente {
    Currency PorcentajeDescuento;  // header discount, percent
    Currency PorcentajeIVA;
    Currency PorcentajeRetencion;
};

// The figures of one line.
struct ImportesLinea {
    Currency Precio;        // unit price as given, four decimals (0 when the quantity is 0)
    Currency ImporteBruto;  // fee before the line discount: R(fee), or R(unit price × quantity)
    Currency Descuento;     // line discount amount
    Currency ImporteNeto;   // fee net of the line discount: the stored ImporteConcepto
};

// The stored header amounts and captions. BaseImponible is the sum of the net line fees before the
// header discount; BaseIva and BaseRetencion are after it.
struct ImportesCabecera {
    Currency BaseImponible;
    Currency BaseIva;
    Currency BaseRetencion;
    Currency ImporteDescuento;
    Currency BaseDescuento;
    Currency CuotaIva;
    Currency Retencion;
    Currency Suplidos;
    Currency ProvisionFondos;
    Currency TotalFactura;
    // "HONORARIOS", "PROVISIONES", "SUPLIDOS", "IVA %", "RETENCION %", "DESCUENTO", each only when
    // its amount is not 0, else empty.
    QString HonorariosTxt;
    QString ProvisionesTxt;
    QString SuplidosTxt;
    QString IvaTxt;
    QString RetencionTxt;
    QString DescuentoTxt;
};

struct ImportesCalculados {
    std::vector<ImportesLinea> lineas;  // one per input line, same order
    ImportesCabecera cabecera;
};

// The one computation of a line, for the run and the entry windows alike.
ImportesLinea CalcularLinea(const LineaGenerada& linea);
// Whether a line bills something: its net fee or its outlays are not 0,00 (a discount of 100 %
// leaves a fee nothing). A fee too big to compute counts as something: its invoice reports it.
bool FacturaAlgo(const LineaGenerada& linea);
ImportesCalculados CalcularImportes(const std::vector<LineaGenerada>& lineas,
                                    const PorcentajesCliente& porcentajes);

// Reads one field of the client's row as text ("" when missing or Null).
using LectorCampoCliente = std::function<QString(const QString& campo)>;

// The header fields copied from the client, as (field, value) in writing order: NIF, Apellido1,
// Apellido2, Nombre, Siglas, Domicilio, Numero, Escalera, Piso, Puerta, CodigoPostal, Poblacion,
// Provincia, Telefono, Fax, Email, BancoIBAN, BancoEntidad, BancoOficina, BancoDC, BancoCuenta,
// then NombreEnvio, DireccionEnvio, PoblacionEnvio, CodigoPostalEnvio, ProvinciaEnvio (the client's
// own shipping field when not blank, else built from the address). A name built longer than the
// shipping name holds is cut after its last whole word; *nombreEntero then gets the whole name
// (else it is emptied).
std::vector<std::pair<QString, QString>> DatosClienteFactura(const LectorCampoCliente& cliente,
                                                             QString* nombreEntero = nullptr);

}  // namespace ImportesFactura
