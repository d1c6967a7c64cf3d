/*
 * Describes and creates the CabecerasTMP scratch table in a given database. CamposCabecerasTMP
 * lists the field definitions in table order. CrearCabecerasTMP either creates the table from that
 * list or, when the table already exists, only adds BancoIBAN if it is missing.
 */
#include "collections/cabeceras_tmp.h"

#include "platform/db/database.h"
#include "platform/db/schema.h"

namespace RutinasImp {

namespace {
const QString kTabla = QStringLiteral("CabecerasTMP");

// A text field of the given width.
FieldDef Texto(const char* nombre, int ancho) { return FieldDef::text(QString::fromLatin1(nombre), ancho); }
// A field of a Jet type that takes no width.
FieldDef De(const char* nombre, JetType tipo) { return FieldDef::ofType(QString::fromLatin1(nombre), tipo); }
}  // namespace

QList<FieldDef> CamposCabecerasTMP()
{
    // The account parts BancoIBAN 4, BancoEntidad 4, BancoOficina 4, BancoDC 2 and BancoCuenta 10
    // add up to 24 characters.
    return {De("FechaFactura", JetType::DateTime),
            Texto("CanalFactura", 2),
            De("NumeroFactura", JetType::Long),
            Texto("Poblacion", 40),
            De("TotalFactura", JetType::Currency),
            Texto("NombreEnvio", 50),
            Texto("DireccionEnvio", 50),
            Texto("PoblacionEnvio", 50),
            Texto("ProvinciaEnvio", 50),
            Texto("CodigoPostalEnvio", 5),
            Texto("Codigo", 9),
            Texto("Nif", 9),
            Texto("BancoIBAN", 4),
            Texto("BancoEntidad", 4),
            Texto("BancoOficina", 4),
            Texto("BancoDC", 2),
            Texto("BancoCuenta", 10),
            De("CuotaIVA", JetType::Currency),
            De("PorcentajeIva", JetType::Currency),
            De("PorcentajeRetencion", JetType::Currency),
            De("Retencion", JetType::Currency),
            De("ImporteDescuento", JetType::Currency),
            De("BaseImponible", JetType::Currency),
            De("Suplidos", JetType::Currency),
            De("ProvisionFondos", JetType::Currency),
            Texto("HonorariosTxt", 50),
            Texto("ProvisionesTxt", 50),
            Texto("SuplidosTxt", 50),
            Texto("IvaTxt", 50),
            Texto("RetencionTxt", 50),
            Texto("DescuentoTxt", 50),
            Texto("TotalTxt", 50)};
}

void CrearCabecerasTMP(Database& temporal)
{
    // For an existing table only BancoIBAN is checked. Its other fields are not compared with the
    // list, and its rows stay.
    if (temporal.tableExists(kTabla)) {
        if (!temporal.fieldExists(kTabla, QStringLiteral("BancoIBAN")))
            temporal.addField(kTabla, Texto("BancoIBAN", 4));
        return;
    }
    // A new table gets the fields in the order CamposCabecerasTMP lists them.
    TableDef t;
    t.name = kTabla;
    t.fields = CamposCabecerasTMP();
    temporal.createTable(t);
}

}  // namespace RutinasImp
