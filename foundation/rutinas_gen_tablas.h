#pragma once
// Table, field and index definitions: existence and position by name, the type names of the
// definition statements, adding a field, and the blank-filling of Null fields before a save.

#include "platform/db/db_value.h"

#include <QString>

#include "platform/db/db_value.h"

#include <optional>

class AppState;
class Database;
class Recordset;
struct FieldDef;
struct TableDef;

namespace RutinasGen {

// True when an ordinary table of that name exists (ignoring case).
bool ExisteTabla(const Database& db, const QString& nombre);

// 0-based position of the table among the database's tables, ignoring case; -1 when absent.
int IndiceTabla(const Database& db, const QString& nombre);
// The same for a field and for an index of a table definition.
int IndiceCampo(const TableDef& tabla, const QString& nombre);
int IndiceDeIndice(const TableDef& tabla, const QString& nombre);

// False only when the field is not found (3265: also when the table itself is missing); true
// otherwise, even when the definitions could not be read for another reason.
bool ExisteCampo(const TableDef& tabla, const QString& nombre);
bool ExisteCampo(const Database& db, const QString& tabla, const QString& nombre);
bool ExisteCampo(const Recordset& rs, const QString& nombre);

// The type name for a definition statement: 1 "YESNO", 2 "BYTE", 3 "SHORT", 4 "LONG" (attributes
// exactly 1) or "COUNTER" (exactly 17), 5 "CURRENCY", 6 "SINGLE", 7 "DOUBLE", 8 "DATETIME",
// 10 "TEXT", 11 "LONGBINARY", 12 "MEMO"; anything else "".
QString TipoCampoSql(int tipo, int atributos);

// Adds a field to a table: type 10 a text field of `tamano` characters, 12 a memo, any other type
// with its standard size. A field that already exists is left as it is; other errors go to the
// error handler (99 repeats).
void AñadirUnCampo(AppState& app, Database& db, const QString& tabla, const QString& nombre,
                   int tipo, int tamano);

// The value a Null field takes before a save: 0 for a number (types 1 to 7, counters excepted), " "
// for a text or memo; nullopt for the others (dates stay Null).
std::optional<DbValue> ValorNuloCampo(const FieldDef& campo);

// In the record being edited or added: every Null numeric field (types 1 to 7, counters excepted)
// becomes 0, every Null text or memo field " "; dates and other types stay Null.
void IniCamposRegistro(Recordset& rs);

// IniCamposRegistro on every record of the table, saving each. True at the end; false when the
// error handler did not answer 99.
bool IniCamposFichero(AppState& app, Database& db, const QString& tabla);

}  // namespace RutinasGen
