/*
 * Describes the tables of the two database files, then creates, extends and repairs them. Each
 * private builder joins field helpers and a "Principal" index into a TableDef. TablasGeneral and
 * TablasFacturas keep these in function-local statics built at first use, so the references and
 * pointers that TablasDe and BuscarTabla return stay valid. CrearBaseDatos builds a new file under
 * a temporary name and renames it into place only after every table exists. CompletarCampos adds
 * missing fields to an existing table, and RestaurarIndicesModelo rebuilds indexes that differ
 * from those of a model database.
 */
#include "foundation/esquema.h"

#include "platform/core/file_utils.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace Esquema {

// The short helper names keep the table lists compact; names are given as UTF-8 literals.
FieldDef T(const char* n, int size) { return FieldDef::text(QString::fromUtf8(n), size); }
FieldDef Short(const char* n) { return FieldDef::ofType(QString::fromUtf8(n), JetType::Short); }
FieldDef Long(const char* n) { return FieldDef::ofType(QString::fromUtf8(n), JetType::Long); }
FieldDef Counter(const char* n) { return FieldDef::counter(QString::fromUtf8(n)); }
FieldDef Cur(const char* n) { return FieldDef::ofType(QString::fromUtf8(n), JetType::Currency); }
FieldDef Date(const char* n) { return FieldDef::ofType(QString::fromUtf8(n), JetType::DateTime); }
FieldDef Memo(const char* n) { return FieldDef::memo(QString::fromUtf8(n)); }

// unique follows primary, so a non-primary index never refuses duplicate keys. Fields keep the
// order of the list.
IndexDef Indice(const char* nombre, std::initializer_list<const char*> campos, bool primario)
{
    IndexDef i;
    i.name = QString::fromUtf8(nombre);
    for (const char* c : campos)
        i.fields.append(IndexField{QString::fromUtf8(c), false});
    i.primary = primario;
    i.unique = primario;
    return i;
}

namespace {

// Every table names its key index "Principal", which RestaurarIndices and IndicesDiferentes match
// by name.
IndexDef Principal(std::initializer_list<const char*> campos, bool primario = true)
{
    return Indice("Principal", campos, primario);
}

// The address block shared by the clients, the firm and the banks.
QList<FieldDef> Direccion()
{
    // The ten address fields keep this order wherever the block is appended, and the order of the
    // list is the order the table is created in.
    return {T("Siglas", 2),       T("Domicilio", 40), T("Numero", 4),
            T("Escalera", 2),     T("Piso", 2),       T("Puerta", 2),
            T("CodigoPostal", 5), T("Poblacion", 40), T("CodigoPoblacion", 5),
            T("Provincia", 40)};
}

TableDef Contribuyentes()
{
    TableDef t;
    t.name = QStringLiteral("Contribuyentes");
    t.fields = {T("Codigo", 9), T("Nif", 9),       T("Apellido1", 50), T("Apellido2", 20),
                T("Nombre", 15), T("Fax", 15),     T("Telefono", 15),  T("Email", 50)};
    // The address block sits between the contact fields and the rest, so it is appended before the
    // bank and selection fields.
    t.fields += Direccion();
    t.fields += {Cur("PorcentajeRetencion"), Cur("PorcentajeIVA"),    Cur("PorcentajeDescuento"),
                 T("BancoEntidad", 4),       T("BancoOficina", 4),    T("BancoDC", 2),
                 T("BancoCuenta", 10),       T("BancoIBAN", 4),       Short("BancoAsesorRemesa"),
                 T("CodigoSeleccion1", 2),   T("CodigoSeleccion2", 2), T("CodigoSeleccion3", 2),
                 T("CodigoSeleccion4", 2),   T("CodigoSeleccion5", 2), T("NombreEnvio", 50),
                 T("DireccionEnvio", 50),    T("CodigoPostalEnvio", 5), T("PoblacionEnvio", 50),
                 T("ProvinciaEnvio", 50),    Memo("NotasFac"),        Memo("Notas"),
                 Short("Apl1"),              Short("Apl2"),           Short("Apl3"),
                 Short("Apl4"),              Short("Apl5")};
    // Codigo alone is the unique key, so two clients never share a code.
    t.indexes = {Principal({"Codigo"})};
    return t;
}

TableDef Asesoria()
{
    TableDef t;
    t.name = QStringLiteral("Asesoria");
    // One row per Asesor, the key below.
    t.fields = {Short("Asesor"), T("Nif", 9), T("Nombre", 50)};
    t.fields += Direccion();
    t.fields += {T("Telefono", 15),      T("Fax", 15),           Short("NumeroCopias"),
                 T("Email", 50),         T("Web", 99),           T("ParticionEMail", 99),
                 T("CanalFactura1", 2),  Long("NumeroFactura1"), T("CanalFactura2", 2),
                 Long("NumeroFactura2"), T("Seleccion1", 30),    T("Seleccion2", 30),
                 T("Seleccion3", 30),    T("Seleccion4", 30),    T("Seleccion5", 30),
                 Memo("Aviso"),          T("MostrarCantidad", 2)};
    t.indexes = {Principal({"Asesor"})};
    return t;
}

TableDef Bancos()
{
    TableDef t;
    t.name = QStringLiteral("Bancos");
    t.fields = {Short("Asesor"), Short("CodigoBanco"), T("Nif", 9), T("NombreBanco", 50)};
    t.fields += Direccion();
    t.fields += {T("Telefono", 15), T("Fax", 15),         T("Email", 50),
                 T("Web", 99),      T("BancoEntidad", 4), T("BancoOficina", 4),
                 T("BancoDC", 2),   T("BancoCuenta", 10), T("BancoIBAN", 4)};
    // A bank code is unique only within its Asesor.
    t.indexes = {Principal({"Asesor", "CodigoBanco"})};
    return t;
}

TableDef ConceptosGenerales()
{
    // "Principal" admits duplicates: a duplicated grid row keeps its code until it is edited. The
    // counter is the row's identity.
    TableDef t;
    t.name = QStringLiteral("ConceptosGenerales");
    t.fields = {Short("Asesor"),        T("Concepto", 4),       Memo("DescripcionConcepto"),
                Cur("ImporteConcepto"), Cur("ImporteSuplidos"), T("AplicaRetencion", 2),
                T("AplicaIva", 2),      T("Periodicidad", 1),   Cur("Cantidad"),
                Counter("NUMREG")};
    // With primario false the index is not unique, so two rows with the same Asesor and Concepto
    // can both be stored.
    t.indexes = {Principal({"Asesor", "Concepto"}, false)};
    return t;
}

TableDef ConceptosCliente()
{
    TableDef t;
    t.name = QStringLiteral("ConceptosCliente");
    t.fields = {Short("Asesor"),
                T("Codigo", 9),
                T("Concepto", 4),
                Cur("ImporteParticularConcepto"),
                Cur("PorcentajeDescuento"),
                Cur("ImporteSuplidos"),
                T("Periodicidad", 1),
                T("DescripcionPeriodicidad", 50),
                Cur("CantidadParticular")};
    // One row per client and concept within an Asesor.
    t.indexes = {Principal({"Asesor", "Codigo", "Concepto"})};
    return t;
}

TableDef Incidencias()
{
    TableDef t;
    t.name = QStringLiteral("Incidencias");
    t.fields = {Short("Asesor"),        T("Codigo", 9),          Counter("Contador"),
                T("Concepto", 4),       Date("FechaIncidencia"), T("DescripcionConcepto", 50),
                Cur("ImporteConcepto"), Cur("ImporteProvision"), Cur("ImporteSuplidos"),
                T("AplicaIVA", 2),      T("AplicaRetencion", 2), Cur("Cantidad")};
    // The counter in the key lets one client hold any number of incidences, even of the same
    // concept.
    t.indexes = {Principal({"Asesor", "Codigo", "Contador"})};
    return t;
}

TableDef Cabeceras()
{
    TableDef t;
    t.name = QStringLiteral("Cabeceras");
    // The columns for the client's identity, address and bank have the same names and sizes as in
    // Contribuyentes.
    t.fields = {Short("Asesor"),           T("CanalFactura", 2),     Long("NumeroFactura"),
                Date("FechaFactura"),      Date("FechaPago"),        T("Codigo", 9),
                T("Nif", 9),               T("Apellido1", 50),       T("Apellido2", 20),
                T("Nombre", 15),           T("Siglas", 2),           T("Domicilio", 40),
                T("Numero", 4),            T("Escalera", 2),         T("Piso", 2),
                T("Puerta", 2),            T("CodigoPostal", 5),     T("Poblacion", 40),
                T("Provincia", 40),        T("Telefono", 15),        T("Fax", 15),
                T("Email", 50),            Cur("PorcentajeRetencion"), Cur("PorcentajeIVA"),
                Cur("PorcentajeDescuento"), T("BancoIBAN", 4),       T("BancoEntidad", 4),
                T("BancoOficina", 4),      T("BancoDC", 2),          T("BancoCuenta", 10),
                Short("BancoAsesorRemesa"), T("NombreEnvio", 50),    T("DireccionEnvio", 50),
                T("CodigoPostalEnvio", 5), T("PoblacionEnvio", 50),  T("ProvinciaEnvio", 50),
                Memo("Notas"),             Cur("BaseImponible"),     Cur("ProvisionFondos"),
                Cur("Suplidos"),           Cur("BaseIva"),           Cur("CuotaIva"),
                Cur("BaseRetencion"),      Cur("Retencion"),         Cur("BaseDescuento"),
                Cur("ImporteDescuento"),   Cur("TotalFactura"),      T("HonorariosTxt", 50),
                T("ProvisionesTxt", 50),   T("SuplidosTxt", 50),     T("IvaTxt", 50),
                T("RetencionTxt", 50),     T("DescuentoTxt", 50)};
    // Numbers are unique per channel, so two channels of the same Asesor may use the same invoice
    // number.
    t.indexes = {Principal({"Asesor", "CanalFactura", "NumeroFactura"})};
    return t;
}

TableDef Lineas()
{
    TableDef t;
    t.name = QStringLiteral("Lineas");
    t.fields = {Short("Asesor"),         T("Codigo", 9),          T("CanalFactura", 2),
                Long("NumeroFactura"),   Date("FechaLinea"),      Counter("ContadorLineas"),
                T("CodigoConcepto", 4),  Memo("DescripcionConcepto"), Cur("Cantidad"),
                Cur("Precio"),           Cur("ImporteConcepto"),  Cur("ImporteSuplidos"),
                Cur("ImporteProvision"), T("AplicaRetencion", 2), T("AplicaIva", 2),
                Cur("PorcentajeDescuento")};
    // The counter closes the key, so one invoice may have any number of lines.
    t.indexes = {Principal({"Asesor", "CanalFactura", "NumeroFactura", "ContadorLineas"})};
    return t;
}

TableDef CodigosTraspasados()
{
    // DiaHora holds a long Spanish date, " a las " and the time. CodigoActual, added later, is the
    // code a client changed this year has now; older files get it when a change needs it.
    TableDef t;
    t.name = QStringLiteral("CodigosTraspasados");
    // Codigo is the unique key, so each code appears at most once.
    t.fields = {T("Codigo", 9), T("DiaHora", 80), T("CodigoActual", 9)};
    t.indexes = {Principal({"Codigo"})};
    return t;
}

TableDef ModelosPresentados()
{
    // A log: a client may file the same form more than once.
    TableDef t;
    t.name = QStringLiteral("ModelosPresentados");
    t.fields = {T("Codigo", 9), T("Modelo", 10), T("Tipo", 10), Memo("Respuesta")};
    // Not unique, so repeated filings of one form are kept as separate rows.
    t.indexes = {Principal({"Codigo", "Modelo", "Tipo"}, false)};
    return t;
}

}  // namespace

const QList<TableDef>& TablasGeneral()
{
    // Built once, on the first call; later calls return the same list.
    static const QList<TableDef> tablas{Contribuyentes()};
    return tablas;
}

const QList<TableDef>& TablasFacturas()
{
    static const QList<TableDef> tablas{Asesoria(),         Bancos(),      ConceptosGenerales(),
                                        ConceptosCliente(), Incidencias(), Cabeceras(),
                                        Lineas(),           CodigosTraspasados(),
                                        ModelosPresentados()};
    return tablas;
}

const QList<TableDef>* TablasDe(const QString& fichero)
{
    // Only the file name is compared, whatever the folder. A leading underscore is stripped, so
    // "_QOX23.MDB" gets the invoice tables, and any other name gives nullptr.
    QString nombre = QFileInfo(fichero).fileName();
    if (nombre.startsWith(QLatin1Char('_')))
        nombre.remove(0, 1);
    if (nombre.compare(QStringLiteral("GEN23.MDB"), Qt::CaseInsensitive) == 0)
        return &TablasGeneral();
    if (nombre.compare(QStringLiteral("QOX23.MDB"), Qt::CaseInsensitive) == 0)
        return &TablasFacturas();
    return nullptr;
}

// Returns the first table whose name matches in any case, or nullptr.
const TableDef* BuscarTabla(const QList<TableDef>& tablas, const QString& nombre)
{
    for (const TableDef& t : tablas)
        if (t.name.compare(nombre, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const TableDef* BuscarTabla(const QString& nombre)
{
    // The general tables are searched first, so a name in both lists would give the general table.
    if (const TableDef* t = BuscarTabla(TablasGeneral(), nombre))
        return t;
    return BuscarTabla(TablasFacturas(), nombre);
}

void CrearTablas(Database& db, const QList<TableDef>& tablas)
{
    // All missing tables are created in one transaction, and existing ones are left as they are,
    // so this also runs on an existing file.
    Transaction tr(db);
    for (const TableDef& t : tablas)
        if (!db.tableExists(t.name))
            db.createTable(t);
    tr.commit();
}

void CompletarCampos(Database& db, const TableDef& tabla)
{
    // Fields are matched by name only. An existing field whose type or size differs from the
    // definition is not changed.
    const TableDef actual = db.tableDef(tabla.name);
    for (const FieldDef& f : tabla.fields) {
        if (actual.field(f.name))
            continue;
        try {
            // Each field is added on its own, so fields added before a failure stay. The "defined
            // twice" error is taken as success; any other error propagates.
            db.addField(tabla.name, f);
        } catch (const LegacyError& e) {
            // Another program added it first.
            if (e.number() != ErrorNumbers::FieldDefinedTwice)
                throw;
        }
    }
}

void ConstruirYRenombrar(const QString& ruta,
                         const std::function<void(const QString& temporal)>& construir)
{
    // The target is touched only after construir returns, so a failed build leaves an existing
    // file at ruta as it was.
    const QString temporal = FileUtils::unusedNameBeside(ruta);
    try {
        construir(temporal);
    } catch (...) {
        // Removes the half-built file and its lock file before rethrowing, so no temporary file is
        // left behind.
        QFile::remove(temporal);
        QFile::remove(temporal + QStringLiteral(".lck"));
        throw;
    }
    // The db layer's advisory lock file of the temporary name has no further use.
    QFile::remove(temporal + QStringLiteral(".lck"));
    // The error_code overload reports failure without a filesystem exception; the error is then
    // rethrown naming ruta, after the temporary file is removed.
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temporal).toStdString(),
                            QFile::encodeName(ruta).toStdString(), ec);
    if (ec) {
        QFile::remove(temporal);
        throw FileUtils::errorFor(ec, ruta);
    }
}

void CrearBaseDatos(const QString& ruta, const QString& clave, const QList<TableDef>& tablas)
{
    ConstruirYRenombrar(ruta, [&](const QString& temporal) {
        Database db = Database::create(temporal, clave);
        CrearTablas(db, tablas);
        // The database is closed before returning, so the file is no longer open when it is
        // renamed.
        db.close();
    });
}

bool IndicesDiferentes(const TableDef& modelo, const TableDef& datos)
{
    // A difference in count is enough. When the counts are equal and every model name is found,
    // the data has no extra index.
    if (modelo.indexes.size() != datos.indexes.size())
        return true;
    for (const IndexDef& m : modelo.indexes) {
        const IndexDef* d = datos.index(m.name);
        // Index names must match, the field lists must match ignoring case, and primary and unique
        // must be the same. A primary "Principal" against a non-primary one counts as different.
        if (!d || m.fieldsText().compare(d->fieldsText(), Qt::CaseInsensitive) != 0 || m.primary != d->primary
            || m.unique != d->unique)
            return true;
    }
    return false;
}

void RestaurarIndices(Database& datos, const TableDef& modelo)
{
    Transaction t(datos);
    const TableDef actual = datos.tableDef(modelo.name);
    // Every index of the data table is dropped, including any the model lacks, before the model's
    // indexes are created. All of this happens in one transaction.
    for (const IndexDef& i : actual.indexes)
        datos.dropIndex(modelo.name, i.name);
    for (const IndexDef& i : modelo.indexes) {
        // A model index with no fields is skipped, since an index needs at least one field.
        if (!i.fields.isEmpty())
            datos.createIndex(modelo.name, i);
    }
    t.commit();
}

QStringList RestaurarIndicesModelo(Database& datos, Database& modelo)
{
    QStringList restauradas;
    // Only tables that exist in both files are checked; tables found only in the data file are
    // left alone. The result lists the rebuilt tables and is empty when none differed.
    for (const QString& tabla : modelo.tableNames()) {
        if (!datos.tableExists(tabla))
            continue;
        const TableDef m = modelo.tableDef(tabla);
        if (!IndicesDiferentes(m, datos.tableDef(tabla)))
            continue;
        RestaurarIndices(datos, m);
        restauradas << tabla;
    }
    return restauradas;
}

}  // namespace Esquema
