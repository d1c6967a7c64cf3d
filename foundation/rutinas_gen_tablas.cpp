/*
 * Looks up tables, fields and indexes by name and fills Null fields with blanks. IniCamposFichero
 * opens the table, starts one Transaction and walks the records, calling IniCamposRegistro and
 * update on each. Every step runs through ConReintento, and the first step it reports as failed
 * ends the walk.
 */
#include "foundation/rutinas_gen_tablas.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/core/ignorar_errores.h"

namespace RutinasGen {

namespace {
const QString kModulo = QStringLiteral("Rutinas Generales");
}

bool ExisteTabla(const Database& db, const QString& nombre)
{
    return IndiceTabla(db, nombre) >= 0;
}

int IndiceTabla(const Database& db, const QString& nombre)
{
    const QStringList tablas = db.tableNames();
    // Case-insensitive; the first match in tableNames order wins.
    for (int i = 0; i < tablas.size(); ++i)
        if (tablas[i].compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IndiceCampo(const TableDef& tabla, const QString& nombre) { return tabla.fieldIndex(nombre); }

int IndiceDeIndice(const TableDef& tabla, const QString& nombre) { return tabla.indexIndex(nombre); }

bool ExisteCampo(const TableDef& tabla, const QString& nombre) { return tabla.fieldIndex(nombre) >= 0; }

bool ExisteCampo(const Database& db, const QString& tabla, const QString& nombre)
{
    try {
        return ExisteCampo(db.tableDef(tabla), nombre);
    } catch (const LegacyError& e) {
        // Only not-found answers false; any other failure to read the definitions answers true.
        return e.number() != ErrorNumbers::ItemNotFound;
    }
}

bool ExisteCampo(const Recordset& rs, const QString& nombre) { return rs.hasField(nombre); }

QString TipoCampoSql(int tipo, int atributos) { return JetTypeSqlName(tipo, atributos); }

void AñadirUnCampo(AppState& app, Database& db, const QString& tabla, const QString& nombre,
                   int tipo, int tamano)
{
    FieldDef campo;
    if (tipo == static_cast<int>(JetType::Text))
        campo = FieldDef::text(nombre, tamano);
    else if (tipo == static_cast<int>(JetType::Memo))
        campo = FieldDef::memo(nombre);
    else
        campo = FieldDef::ofType(nombre, static_cast<JetType>(tipo));
    // Set for every type, not only text and memo.
    campo.allowZeroLength = true;

    ConReintento(app, kModulo, QStringLiteral("AñadirUnCampo()"), nombre, [&] {
        try {
            db.addField(tabla, campo);
        } catch (const LegacyError& e) {
            // An existing field is no error: adding it twice leaves the table as it was, while
            // other errors go on to ConReintento.
            if (e.number() != ErrorNumbers::FieldDefinedTwice)
                throw;
        }
    });
}

std::optional<DbValue> ValorNuloCampo(const FieldDef& campo)
{
    const int tipo = static_cast<int>(campo.type);
    // A counter gets its number when the record is saved.
    if (campo.isCounter())
        return std::nullopt;
    // Types 1 to 7 are the numeric ones; for example DateTime (8) falls through and stays Null.
    if (tipo >= static_cast<int>(JetType::YesNo) && tipo <= static_cast<int>(JetType::Double))
        return DbValue(0);
    if (campo.type == JetType::Text || campo.type == JetType::Memo)
        return DbValue(QStringLiteral(" "));
    return std::nullopt;
}

void IniCamposRegistro(Recordset& rs)
{
    for (int i = 0; i < rs.fieldCount(); ++i) {
        // Fields that already hold a value are never changed.
        if (!rs.field(i).isNull())
            continue;
        const QString nombre = rs.fieldName(i);
        if (const auto valor = ValorNuloCampo(rs.fieldDef(nombre)))
            rs.setField(nombre, *valor);
    }
}

bool IniCamposFichero(AppState& app, Database& db, const QString& tabla)
{
    const QString rutina = QStringLiteral("IniCamposFichero%()");
    Recordset rs;
    TableCursorOptions opciones;
    // No index is set, so the walk does not depend on any index order.
    opciones.index.clear();
    if (!ConReintento(app, kModulo, rutina, tabla, [&] { rs = db.openTable(tabla, opciones); }))
        return false;

    // One transaction for the whole table: a row-by-row commit would make every save durable.
    std::unique_ptr<Transaction> tr;
    if (!ConReintento(app, kModulo, rutina, tabla, [&] { tr = std::make_unique<Transaction>(db); }))
        return false;
    // completo turns false at the first step ConReintento gives up on, which stops the loop and
    // skips the commit below.
    bool completo = ConReintento(app, kModulo, rutina, tabla, [&] { rs.moveFirst(); });
    while (completo && !rs.eof()) {
        completo = ConReintento(app, kModulo, rutina, tabla, [&] {
            // A retried step may find the record still in edit mode from the failed attempt, so
            // edit is called only when none is open.
            if (rs.editMode() == EditMode::None)
                rs.edit();
            IniCamposRegistro(rs);
            rs.update();
        });
        if (completo)
            completo = ConReintento(app, kModulo, rutina, tabla, [&] { rs.moveNext(); });
    }
    if (completo)
        return ConReintento(app, kModulo, rutina, tabla, [&] { tr->commit(); });
    // The records filled so far stay filled, as they would have without the transaction.
    IgnorarErrores("the defaults already written stay; the failure itself was reported", [&] {
        // The half-edited record is cancelled so that only the records already updated are
        // committed.
        if (rs.editMode() != EditMode::None)
            rs.cancelUpdate();
        tr->commit();
    });
    // False even though those earlier records were committed.
    return false;
}

}  // namespace RutinasGen
