/*
 * Holds a report's rows as column names plus one value vector per row, copied from a Recordset or
 * added by the caller; value() is the read path layout and export code use, answering a default
 * DbValue for any index outside the table.
 */
#include "platform/report/report_data.h"

#include "platform/db/recordset.h"

ReportData::ReportData(QStringList columns) : columns_(std::move(columns)) {}

ReportData ReportData::fromRecordset(Recordset& rs)
{
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.fieldName(i);
    ReportData data(names);
    // An empty recordset is returned with its columns only, without moving its cursor.
    if (rs.recordCount() == 0)
        return data;
    rs.moveFirst();
    while (!rs.eof()) {
        DbValues row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            row.push_back(rs.field(i));
        data.rows_.push_back(std::move(row));
        rs.moveNext();
    }
    return data;
}

void ReportData::addRow(DbValues values)
{
    // Pads or cuts the row to the column count, so value() can index any row without a length
    // check.
    values.resize(columns_.size());
    rows_.push_back(std::move(values));
}

int ReportData::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

DbValue ReportData::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_.size())
        return {};
    return rows_[row][column];
}
