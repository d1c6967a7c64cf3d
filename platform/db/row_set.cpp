/*
 * Copies a recordset's field names, field definitions and rows into memory, then answers lookups
 * by field name with a linear, case-insensitive search over those names.
 */
#include "platform/db/row_set.h"

#include "platform/db/recordset.h"

int RowSet::indexOf(const QString& field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

DbValue RowSet::value(std::size_t row, const QString& field) const
{
    const int i = indexOf(field);
    if (i < 0 || row >= rows.size())
        return {};
    return rows[row][std::size_t(i)];
}

RowSet RowSet::read(Recordset& rs, const std::function<bool(const DbValues&)>& keep)
{
    RowSet r;
    const int n = rs.fieldCount();
    for (int i = 0; i < n; ++i) {
        r.fields << rs.fieldName(i);
        r.definitions << rs.fieldDef(rs.fieldName(i));
    }
    // When recordCount is 0, only the field list is returned and the cursor is never moved.
    if (rs.recordCount() == 0)
        return r;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        DbValues row;
        row.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i)
            row.push_back(rs.field(i));
        // With no filter given, every row is kept.
        if (!keep || keep(row))
            r.rows.push_back(std::move(row));
    }
    return r;
}
