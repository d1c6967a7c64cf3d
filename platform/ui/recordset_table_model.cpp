/*
 * Keeps the read rows unchanged and shows them through order_, a permutation of their indices, so
 * sorting moves only order_. fieldOf_ caches, for each column, the index of its field in the rows.
 * It is rebuilt whenever the columns or the rows change, since either can change the match. Every
 * change of columns, rows or order is a full model reset, so views drop their indexes and
 * selection.
 */
#include "platform/ui/recordset_table_model.h"

#include <algorithm>
#include <numeric>

RecordsetTableModel::RecordsetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetTableModel::setColumns(QList<TableColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    // Column fields are matched against the current rows' field list, so the cache is rebuilt here
    // as in setRows.
    indexFields();
    endResetModel();
}

void RecordsetTableModel::setToolTip(int column, const QString& tip)
{
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].toolTip = tip;
    // A tip changes only the header, so no reset is needed.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordsetTableModel::setRows(RowSet rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    order_.resize(rows_.rows.size());
    // This is the identity order: three rows give 0, 1, 2, shown as read.
    std::iota(order_.begin(), order_.end(), std::size_t(0));
    indexFields();
    endResetModel();
}

void RecordsetTableModel::indexFields()
{
    fieldOf_.clear();
    for (const TableColumn& c : columns_)
        fieldOf_.push_back(c.field.isEmpty() ? -1 : rows_.indexOf(c.field));
}

int RecordsetTableModel::fieldIndex(int column) const
{
    // An out-of-range column gives -1, like a column without a field.
    return column >= 0 && column < int(fieldOf_.size()) ? fieldOf_[std::size_t(column)] : -1;
}

DbValue RecordsetTableModel::value(int row, int field) const
{
    // Out-of-range rows and fields give a null value, including the -1 of a column without a
    // field, so such a column shows empty.
    if (row < 0 || row >= rowCount() || field < 0 || field >= rows_.fields.size())
        return {};
    // The shown row is mapped through order_ to the row as read.
    return rows_.rows[sourceRow(row)][std::size_t(field)];
}

void RecordsetTableModel::sortRows(const std::function<bool(const DbValues&, const DbValues&)>& less)
{
    beginResetModel();
    // The order is reset to the identity first, so stable_sort breaks ties by read order rather
    // than by an earlier sort.
    std::iota(order_.begin(), order_.end(), std::size_t(0));
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return less(rows_.rows[a], rows_.rows[b]); });
    endResetModel();
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children: the model is a flat table.
    return parent.isValid() ? 0 : int(order_.size());
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns_.size())
        return {};
    const TableColumn& c = columns_[index.column()];
    if (role == Qt::DisplayRole) {
        const DbValue v = value(index.row(), fieldIndex(index.column()));
        // The column's formatter is called even for null values. Without a formatter, a null shows
        // as empty text.
        return c.text ? c.text(v) : (v.isNull() ? QString() : v.toString());
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c.alignment);
    return {};
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TableColumn& c = columns_[section];
    if (role == Qt::DisplayRole)
        return c.title;
    // An empty header alignment is not returned, so the view uses its own.
    if (role == Qt::TextAlignmentRole && c.headerAlignment)
        return QVariant::fromValue(c.headerAlignment);
    if (role == Qt::ToolTipRole && !c.toolTip.isEmpty())
        return c.toolTip;
    return {};
}

Qt::ItemFlags RecordsetTableModel::flags(const QModelIndex& index) const
{
    // Cells are enabled and selectable but never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
