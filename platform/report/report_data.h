#pragma once
// The rows a report reads: named columns and rows of values, taken from a recordset of the db
// layer or filled by the caller. Column names ignore case. The rows are kept in the order given;
// a grouped report expects them ordered by its group columns.

#include "platform/db/db_value.h"

#include <QString>
#include <QStringList>
#include <vector>

class Recordset;

class ReportData {
public:
    ReportData() = default;
    explicit ReportData(QStringList columns);

    // Every row of the recordset from its first to its last (it is left after the last).
    static ReportData fromRecordset(Recordset& rs);

    // A row with one value per column, in column order (missing values are Null, extra ones
    // are dropped).
    void addRow(DbValues values);

    const QStringList& columns() const { return columns_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // -1 when absent.
    int columnIndex(const QString& name) const;
    // Null for a row or column out of range.
    DbValue value(int row, int column) const;
    DbValue value(int row, const QString& column) const { return value(row, columnIndex(column)); }

private:
    QStringList columns_;
    std::vector<DbValues> rows_;
};
