/*
 * Builds the fixed field tables of five maintenance windows and hands each out as a named window
 * bundled with the table it keeps. Each window's fields are a file-local constant list. An
 * accessor copies that list once, on its first call, into a function-local static and returns that
 * same object from then on. That makes the pointers `Todas` collects valid for the rest of the
 * program. `TipoBrwCarpeta` maps a tab number to the window names "ConceptosCli" and "Incidencias"
 * used below.
 */
#include "clients/campos_mnt_clientes.h"

namespace {

using CamposMnt::kSinLista;
// The list name carried by every entry whose descriptor is "LA2  "; every other entry carries
// kSinLista.
constexpr const char* kSiNo = "SINO";

// Thirty-eight entries whose first values run 0 to 37 with no gaps, so an entry's first value
// matches its position in the list.
const QList<CampoMnt> kCamposEntradaDatos = {
    {0, "Codigo", "A09  ", kSinLista, 0},
    {1, "Nif", "A09  ", kSinLista, 1},
    {2, "Apellido1", "A50  ", kSinLista, 2},
    {3, "Apellido2", "A20  ", kSinLista, 3},
    {4, "Nombre", "A15  ", kSinLista, 4},
    {5, "Fax", "A15  ", kSinLista, 5},
    {6, "Telefono", "A15  ", kSinLista, 6},
    {7, "Email", "A50  ", kSinLista, 7},
    {8, "Siglas", "A02  ", kSinLista, 8},
    {9, "Domicilio", "A40  ", kSinLista, 9},
    {10, "Numero", "A04  ", kSinLista, 10},
    {11, "Escalera", "A02  ", kSinLista, 11},
    {12, "Piso", "A02  ", kSinLista, 12},
    {13, "Puerta", "A02  ", kSinLista, 13},
    {14, "CodigoPostal", "A05  ", kSinLista, 14},
    {15, "Poblacion", "A40  ", kSinLista, 15},
    {16, "CodigoPoblacion", "A05  ", kSinLista, 16},
    {17, "Provincia", "A40  ", kSinLista, 17},
    {18, "PorcentajeRetencion", "D0202", kSinLista, 18},
    {19, "PorcentajeIVA", "D0202", kSinLista, 19},
    {20, "PorcentajeDescuento", "D0202", kSinLista, 20},
    {21, "BancoEntidad", "A04  ", kSinLista, 21},
    {22, "BancoOficina", "A04  ", kSinLista, 22},
    {23, "BancoDC", "A02  ", kSinLista, 23},
    {24, "BancoCuenta", "A10  ", kSinLista, 24},
    {25, "BancoAsesorRemesa", "N02  ", kSinLista, 25},
    {26, "CodigoSeleccion1", "LA2  ", kSiNo, 26},
    {27, "CodigoSeleccion2", "LA2  ", kSiNo, 27},
    {28, "CodigoSeleccion3", "LA2  ", kSiNo, 28},
    {29, "CodigoSeleccion4", "LA2  ", kSiNo, 29},
    {30, "CodigoSeleccion5", "LA2  ", kSiNo, 30},
    {31, "NombreEnvio", "A50  ", kSinLista, 31},
    {32, "DireccionEnvio", "A50  ", kSinLista, 32},
    {33, "CodigoPostalEnvio", "A05  ", kSinLista, 33},
    {34, "PoblacionEnvio", "A50  ", kSinLista, 34},
    {35, "ProvinciaEnvio", "A50  ", kSinLista, 35},
    {36, "NotasFac", "M20  ", kSinLista, 0},
    {37, "BancoIBAN", "A04  ", kSinLista, 37},
};

// Seven entries; the first and last values of each entry match its position.
const QList<CampoMnt> kCamposConceptosCli = {
    {0, "Concepto", "A04  ", kSinLista, 0},
    {1, "ImporteParticularConcepto", "D1102", kSinLista, 1},
    {2, "PorcentajeDescuento", "D0202", kSinLista, 2},
    {3, "ImporteSuplidos", "D1102", kSinLista, 3},
    {4, "Periodicidad", "A01  ", kSinLista, 4},
    {5, "DescripcionPeriodicidad", "A50  ", kSinLista, 5},
    {6, "CantidadParticular", "D1102", kSinLista, 6},
};

// The two "LA2  " entries (AplicaIVA, AplicaRetencion) are the only ones here bound to the "SINO"
// list.
const QList<CampoMnt> kCamposIncidencias = {
    {0, "Concepto", "A04  ", kSinLista, 0},
    {1, "FechaIncidencia", "F10  ", kSinLista, 1},
    {2, "DescripcionConcepto", "A50  ", kSinLista, 2},
    {3, "ImporteConcepto", "D1102", kSinLista, 3},
    {4, "ImporteProvision", "D1102", kSinLista, 4},
    {5, "ImporteSuplidos", "D1102", kSinLista, 5},
    {6, "AplicaIVA", "LA2  ", kSiNo, 6},
    {7, "AplicaRetencion", "LA2  ", kSiNo, 7},
    {8, "Cantidad", "D1102", kSinLista, 8},
};

// Twenty-nine entries, positions 0 to 28; MostrarCantidad is the only one bound to the "SINO"
// list.
const QList<CampoMnt> kCamposAsesoria = {
    {0, "Nif", "A09  ", kSinLista, 0},
    {1, "Nombre", "A50  ", kSinLista, 1},
    {2, "Siglas", "A02  ", kSinLista, 2},
    {3, "Domicilio", "A40  ", kSinLista, 3},
    {4, "Numero", "A04  ", kSinLista, 4},
    {5, "Escalera", "A02  ", kSinLista, 5},
    {6, "Piso", "A02  ", kSinLista, 6},
    {7, "Puerta", "A02  ", kSinLista, 7},
    {8, "CodigoPostal", "A05  ", kSinLista, 8},
    {9, "Poblacion", "A40  ", kSinLista, 9},
    {10, "CodigoPoblacion", "A05  ", kSinLista, 10},
    {11, "Provincia", "A40  ", kSinLista, 11},
    {12, "Telefono", "A15  ", kSinLista, 12},
    {13, "Fax", "A15  ", kSinLista, 13},
    {14, "NumeroCopias", "N01  ", kSinLista, 14},
    {15, "Email", "A50  ", kSinLista, 15},
    {16, "Web", "A99  ", kSinLista, 16},
    {17, "ParticionEMail", "A99  ", kSinLista, 17},
    {18, "CanalFactura1", "A02  ", kSinLista, 18},
    {19, "NumeroFactura1", "n09  ", kSinLista, 19},
    {20, "CanalFactura2", "A02  ", kSinLista, 20},
    {21, "NumeroFactura2", "n09  ", kSinLista, 21},
    {22, "Seleccion1", "A30  ", kSinLista, 22},
    {23, "Seleccion2", "A30  ", kSinLista, 23},
    {24, "Seleccion3", "A30  ", kSinLista, 24},
    {25, "Seleccion4", "A30  ", kSinLista, 25},
    {26, "Seleccion5", "A30  ", kSinLista, 26},
    {27, "Aviso", "M20  ", kSinLista, 27},
    {28, "MostrarCantidad", "LA2  ", kSiNo, 28},
};

// Twenty-two entries; none is bound to a list.
const QList<CampoMnt> kCamposBancos = {
    {0, "CodigoBanco", "n02  ", kSinLista, 0},
    {1, "Nif", "A09  ", kSinLista, 1},
    {2, "NombreBanco", "A50  ", kSinLista, 2},
    {3, "Siglas", "A02  ", kSinLista, 3},
    {4, "Domicilio", "A40  ", kSinLista, 4},
    {5, "Numero", "A04  ", kSinLista, 5},
    {6, "Escalera", "A02  ", kSinLista, 6},
    {7, "Piso", "A02  ", kSinLista, 7},
    {8, "Puerta", "A02  ", kSinLista, 8},
    {9, "CodigoPostal", "A05  ", kSinLista, 9},
    {10, "Poblacion", "A40  ", kSinLista, 10},
    {11, "CodigoPoblacion", "A05  ", kSinLista, 11},
    {12, "Provincia", "A40  ", kSinLista, 12},
    {13, "Telefono", "A15  ", kSinLista, 13},
    {14, "Fax", "A15  ", kSinLista, 14},
    {15, "Email", "A50  ", kSinLista, 15},
    {16, "Web", "A99  ", kSinLista, 16},
    {17, "BancoEntidad", "A04  ", kSinLista, 17},
    {18, "BancoOficina", "A04  ", kSinLista, 18},
    {19, "BancoDC", "A02  ", kSinLista, 19},
    {20, "BancoCuenta", "A10  ", kSinLista, 20},
    {21, "BancoIBAN", "A04  ", kSinLista, 21},
};

}  // namespace

namespace CamposClientes {

// The static is built on the first call and the same reference is returned on every later call.
// The other four accessors work the same way.
const VentanaCampos& EntradaDatos()
{
    static const VentanaCampos v{QStringLiteral("EntradaDatos"), QStringLiteral("Contribuyentes"),
                                 kCamposEntradaDatos};
    return v;
}

const VentanaCampos& ConceptosCli()
{
    static const VentanaCampos v{QStringLiteral("ConceptosCli"), QStringLiteral("ConceptosCliente"),
                                 kCamposConceptosCli};
    return v;
}

const VentanaCampos& Incidencias()
{
    static const VentanaCampos v{QStringLiteral("Incidencias"), QStringLiteral("Incidencias"),
                                 kCamposIncidencias};
    return v;
}

const VentanaCampos& Asesoria()
{
    static const VentanaCampos v{QStringLiteral("Asesoria"), QStringLiteral("Asesoria"), kCamposAsesoria};
    return v;
}

const VentanaCampos& Bancos()
{
    static const VentanaCampos v{QStringLiteral("Bancos"), QStringLiteral("Bancos"), kCamposBancos};
    return v;
}

// These are addresses of the accessors' statics, so they stay valid after the returned list is
// gone. Each call returns them in the same order.
QList<const VentanaCampos*> Todas()
{
    return {&EntradaDatos(), &ConceptosCli(), &Incidencias(), &Asesoria(), &Bancos()};
}

// The returned names equal the `nombre` of the ConceptosCli and Incidencias windows, so a caller
// can look the window up among `Todas()`.
QString TipoBrwCarpeta(int carpeta)
{
    switch (carpeta) {
    case 0: return QStringLiteral("ConceptosCli");
    case 1: return QStringLiteral("Incidencias");
    // Any other tab number, negative ones included, gives an empty QString.
    default: return {};
    }
}

}  // namespace CamposClientes
