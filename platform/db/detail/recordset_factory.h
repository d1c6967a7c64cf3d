#pragma once
// How Database builds its recordsets. Internal to the db layer.

#include "platform/db/database.h"
#include "platform/db/detail/connection.h"
#include "platform/db/recordset.h"

#include <functional>
#include <memory>

namespace RecordsetFactory {
// The field definitions of a prepared query's columns (typed when a column comes from a table).
QList<FieldDef> columnDefs(Connection& c, Statement& st, std::vector<bool>& typed);
Recordset snapshot(const std::shared_ptr<Connection>& c, const QString& sql, const DbValues& params);
Recordset tableCursor(const std::shared_ptr<Connection>& c, std::shared_ptr<const TableInfo> info,
                      const TableCursorOptions& options);
void forEachRow(const std::shared_ptr<Connection>& c, const QString& sql, const DbValues& params,
                const std::function<bool(const Recordset&)>& fn);
}  // namespace RecordsetFactory
