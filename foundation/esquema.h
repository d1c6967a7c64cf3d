#pragma once

#include <functional>
// The tables of the year's databases as data: every field with its engine type and size, and the
// index "Principal" of each table. The model databases are built from this catalogue, and the
// database analysis compares a data database with those models.

#include "platform/db/schema.h"

#include <QList>
#include <initializer_list>
#include <QString>
#include <QStringList>

class Database;

namespace Esquema {

// Short forms for writing catalogues: fields of each type with their standard size, and an index
// by name and fields (a primary one is unique).
FieldDef T(const char* nombre, int tamano);
FieldDef Short(const char* nombre);
FieldDef Long(const char* nombre);
FieldDef Counter(const char* nombre);
FieldDef Cur(const char* nombre);
FieldDef Date(const char* nombre);
FieldDef Memo(const char* nombre);
IndexDef Indice(const char* nombre, std::initializer_list<const char*> campos, bool primario);

// GEN23.MDB (the clients of the suite) and QOX23.MDB (everything else of the billing program).
const QList<TableDef>& TablasGeneral();
const QList<TableDef>& TablasFacturas();

// The catalogue of the database file of that name ("GEN23.MDB", "QOX23.MDB", or their model
// copies "_GEN23.MDB", "_QOX23.MDB"; ignoring case and any folder); null for any other file.
const QList<TableDef>* TablasDe(const QString& fichero);

// A table of the given catalogue, or of either database, by name ignoring case; null when absent.
const TableDef* BuscarTabla(const QList<TableDef>& tablas, const QString& nombre);
const TableDef* BuscarTabla(const QString& nombre);

// Creates the tables that the open database lacks, with their fields and indexes, in one
// transaction; tables that exist are left as they are.
void CrearTablas(Database& db, const QList<TableDef>& tablas);

// Adds to the open database's table of that name the fields of the catalogue's table that it lacks
// (a file made before a field existed); the others stay as they are. Throws LegacyError.
void CompletarCampos(Database& db, const TableDef& tabla);

// True when the data table's indexes differ from the model's: another number of indexes, or a
// model index missing, with another field list (signs included, ignoring case), or another
// primary or unique flag.
bool IndicesDiferentes(const TableDef& modelo, const TableDef& datos);

// Rebuilds the table's indexes in the open database from the model's definitions, in one
// transaction: a rebuild that fails leaves the old indexes. Throws LegacyError.
void RestaurarIndices(Database& datos, const TableDef& modelo);

// The indexes of every table of the model that the data database has, rebuilt where they differ
// from the model's; the tables rebuilt. Throws LegacyError.
QStringList RestaurarIndicesModelo(Database& datos, Database& modelo);

// Writes a new database file with the given tables, keyed with `clave` ("" for none). The file is
// built under a temporary name in the same folder and renamed into place, replacing an earlier one.
void CrearBaseDatos(const QString& ruta, const QString& clave, const QList<TableDef>& tablas);

// Builds a database file under a temporary name beside `ruta` and renames it into place, so an
// interrupted build never leaves a half-made file under the real name. The temporary is
// "<ruta>.tmp-<host>-<process id>-XXXXXX" (FileUtils::unusedNameBeside), which
// FileUtils::removeDeadTemporaries removes, with its journal and lock file, once its process is gone.
void ConstruirYRenombrar(const QString& ruta,
                         const std::function<void(const QString& temporal)>& construir);

}  // namespace Esquema
