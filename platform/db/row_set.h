#pragma once
// Rows read from a query and kept in memory, with their field names and definitions. A window
// lists them (platform/ui/recordset_table_model.h) without keeping a cursor open: an open cursor
// would hold the database's read lock and block every writer.

#include "platform/db/db_value.h"
#include "platform/db/schema.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class Recordset;

struct RowSet {
    QStringList fields;
    QList<FieldDef> definitions;
    std::vector<DbValues> rows;

    int indexOf(const QString& field) const;  // ignoring case; -1 when absent
    DbValue value(std::size_t row, const QString& field) const;  // null when absent

    // Every row of the recordset from its first; `keep`, when given, says which rows stay.
    // Throws LegacyError.
    static RowSet read(Recordset& rs, const std::function<bool(const DbValues&)>& keep = {});
};
