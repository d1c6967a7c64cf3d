/*
 * Builds the definitions of the four tables the transfer uses in the yearly database. Each helper
 * in the unnamed namespace fills one TableDef with its name constant from the header, its field
 * list and its indexes. Tablas() gathers them once into a function-local static list and returns
 * it by reference on every call, in the order Conceptos, Actividades Directas, Movimientos,
 * ClientesProveedores.
 */
#include "utilities/esquema_maz.h"

#include "foundation/esquema.h"

namespace EsquemaMaz {
namespace {

using Esquema::Cur;
using Esquema::Counter;
using Esquema::Date;
using Esquema::Indice;
using Esquema::Long;
using Esquema::Short;
using Esquema::T;

TableDef Conceptos()
{
    TableDef t;
    t.name = kConceptos;
    t.fields = {T("Codigo", 9)};
    // Appends DescripcionIngreso1 through DescripcionIngreso15 after Codigo, each a text of 15, so
    // the table has kConceptosIngreso + 1 = 16 fields; the loop starts at 1 so the suffixes match
    // the header's numbering.
    for (int i = 1; i <= kConceptosIngreso; ++i)
        t.fields.append(FieldDef::text(QStringLiteral("DescripcionIngreso%1").arg(i), 15));
    // Codigo alone is the unique key, so each code has one row of concept names.
    t.indexes = {Indice("Principal", {"Codigo"}, true)};
    return t;
}

TableDef Actividades()
{
    // Contador numbers the activities of one taxpayer.
    TableDef t;
    t.name = kActividades;
    t.fields = {T("Codigo", 9), Long("Contador"), T("Epigrafe", 10), T("Descripcion", 50)};
    // The pair Codigo, Contador is unique, so two rows of one Codigo need different Contador
    // values.
    t.indexes = {Indice("Principal", {"Codigo", "Contador"}, true)};
    return t;
}

TableDef Movimientos()
{
    // An invoice may come more than once (a transfer repeated on purpose), so the invoice index
    // admits duplicates.
    TableDef t;
    t.name = kMovimientos;
    t.fields = {T("Codigo", 9),           T("TipoActividad", 1),     Long("NumeroActividad"),
                Date("Fecha"),            Date("FechaFactura"),      T("TipoIG", 1),
                Short("NumConcepto"),     T("Concepto", 15),         T("ClaseMov", 1),
                T("Comentario", 40),      T("RegimenIVA", 1),        Cur("ImporteFactura"),
                T("SerieFactura", 3),     Long("NumeroFactura"),     Cur("BaseImponible1"),
                Cur("PorcentajeIva1"),    Cur("Retencion"),          Cur("CuotaIva1"),
                T("IvaDeducible1", 2),    T("IvaDeducible2", 2),     T("IvaDeducible3", 2),
                T("IRPF1", 2),            T("IRPF2", 2),             T("IRPF3", 2),
                T("C3471", 2),            T("C3472", 2),             T("C3473", 2),
                T("NifClienteProveedor", 9), Long("ContadorClienteProveedor")};
    t.indexes = {Indice("Factura", {"Codigo", "SerieFactura", "NumeroFactura"}, false)};
    return t;
}

TableDef ClientesProveedores()
{
    TableDef t;
    t.name = kClientesProveedores;
    t.fields = {Counter("Contador"),  T("Codigo", 9),      T("NIF", 9),        T("Siglas", 2),
                T("Nombre", 40),      T("Domicilio", 40),  T("Numero", 4),     T("Escalera", 2),
                T("Piso", 2),         T("Puerta", 2),      T("CodigoPostal", 5), T("Poblacion", 40),
                T("Provincia", 40),   T("Telefono", 15),   T("Metalico", 2)};
    // Principal makes Contador unique; CódigoNif keeps its accented name as it stands and admits
    // duplicates, so one Codigo may list the same NIF on several rows.
    t.indexes = {Indice("Principal", {"Contador"}, true), Indice("CódigoNif", {"Codigo", "NIF"}, false)};
    return t;
}

}  // namespace

const QList<TableDef>& Tablas()
{
    // Built on the first call and kept for the rest of the program; C++11 makes the initialisation
    // of a function-local static thread-safe.
    static const QList<TableDef> tablas{Conceptos(), Actividades(), Movimientos(), ClientesProveedores()};
    return tablas;
}

}  // namespace EsquemaMaz
