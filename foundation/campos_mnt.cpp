#include "foundation/campos_mnt.h"

#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"


namespace {

constexpr const char* kSinLista = "@";
constexpr const char* kSiNo = "SINO";

const QList<CampoMnt> kEntradaDatos = {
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

const QList<CampoMnt> kConceptosCli = {
    {0, "Concepto", "A04  ", kSinLista, 0},
    {1, "ImporteParticularConcepto", "D1102", kSinLista, 1},
    {2, "PorcentajeDescuento", "D0202", kSinLista, 2},
    {3, "ImporteSuplidos", "D1102", kSinLista, 3},
    {4, "Periodicidad", "A01  ", kSinLista, 4},
    {5, "DescripcionPeriodicidad", "A50  ", kSinLista, 5},
    {6, "CantidadParticular", "D1102", kSinLista, 6},
};

const QList<CampoMnt> kIncidencias = {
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

const QList<CampoMnt> kAsesoria = {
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

const QList<CampoMnt> kBancos = {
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

const QList<CampoMnt> kNinguna;

}  // namespace

bool CampoMnt::TieneLista() const { return QLatin1String(lista) != QLatin1String(kSinLista); }

namespace CamposMnt {

QString NombreVentana(VentanaMnt ventana)
{
    switch (ventana) {
    case VentanaMnt::EntradaDatos: return QStringLiteral("EntradaDatos");
    case VentanaMnt::ConceptosCli: return QStringLiteral("ConceptosCli");
    case VentanaMnt::Incidencias: return QStringLiteral("Incidencias");
    case VentanaMnt::Asesoria: return QStringLiteral("Asesoria");
    case VentanaMnt::Bancos: return QStringLiteral("Bancos");
    case VentanaMnt::Otra: break;
    }
    return {};
}

VentanaMnt VentanaDeNombre(const QString& nombre)
{
    for (VentanaMnt v : {VentanaMnt::EntradaDatos, VentanaMnt::ConceptosCli, VentanaMnt::Incidencias,
                         VentanaMnt::Asesoria, VentanaMnt::Bancos})
        if (NombreVentana(v) == nombre)
            return v;
    return VentanaMnt::Otra;
}

const QList<CampoMnt>& Tabla(VentanaMnt ventana)
{
    switch (ventana) {
    case VentanaMnt::EntradaDatos: return kEntradaDatos;
    case VentanaMnt::ConceptosCli: return kConceptosCli;
    case VentanaMnt::Incidencias: return kIncidencias;
    case VentanaMnt::Asesoria: return kAsesoria;
    case VentanaMnt::Bancos: return kBancos;
    case VentanaMnt::Otra: break;
    }
    return kNinguna;
}

std::optional<CampoMnt> Buscar(VentanaMnt ventana, int indice)
{
    for (const CampoMnt& c : Tabla(ventana))
        if (c.indice == indice)
            return c;
    return std::nullopt;
}

QString Tabla(const QString& nombreVentana)
{
    switch (VentanaDeNombre(nombreVentana)) {
    case VentanaMnt::EntradaDatos: return QStringLiteral("Contribuyentes");
    case VentanaMnt::ConceptosCli: return QStringLiteral("ConceptosCliente");
    case VentanaMnt::Incidencias: return QStringLiteral("Incidencias");
    case VentanaMnt::Asesoria: return QStringLiteral("Asesoria");
    case VentanaMnt::Bancos: return QStringLiteral("Bancos");
    case VentanaMnt::Otra: break;
    }
    return {};
}

QString ParteLista(AppState& app, const CampoMnt& campo)
{
    if (!campo.TieneLista())
        return QString::fromLatin1(kSinLista);
    return QStringLiteral("****02") + RutinasMnt::RetornaLista(app, QString::fromLatin1(campo.lista));
}

}  // namespace CamposMnt
