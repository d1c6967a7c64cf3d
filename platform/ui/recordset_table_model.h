#pragma once
// The one read-only table model for lists of records (browse-and-pick, the invoice lists, the
// remittance windows): rows read from a Recordset into a RowSet, shown through columns that name
// their field, how a value is written, the title, the alignment and the header's tip.
//
//   auto* modelo = new RecordsetTableModel(this);
//   modelo->setColumns({{.title = QStringLiteral("Código"), .field = QStringLiteral("Codigo")}});
//   modelo->setRows(RowSet::read(rs));
//   tabla->setModel(modelo);

#include "platform/db/row_set.h"

#include <QAbstractTableModel>
#include <functional>

struct TableColumn {
    QString title;
    QString field;  // the field shown; none: the column stays empty
    // The cell's text; empty: the value's own text.
    std::function<QString(const DbValue&)> text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = {};  // none: the header's own
    QString toolTip;                     // the header's tip
};

class RecordsetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetTableModel(QObject* parent = nullptr);

    void setColumns(QList<TableColumn> columns);
    const QList<TableColumn>& columns() const { return columns_; }
    void setToolTip(int column, const QString& tip);
    // The rows, shown in the order read.
    void setRows(RowSet rows);
    const RowSet& rows() const { return rows_; }

    // The row of rows() shown at `row`.
    std::size_t sourceRow(int row) const { return order_[std::size_t(row)]; }
    // The index in rows().fields of the column's field; -1 without one.
    int fieldIndex(int column) const;
    // The value of a field (its index in rows().fields) at a shown row; null outside.
    DbValue value(int row, int field) const;
    DbValue value(int row, const QString& field) const { return value(row, rows_.indexOf(field)); }

    // Sorts the shown rows by `less` over two rows of rows(); equal rows keep the order read.
    void sortRows(const std::function<bool(const DbValues&, const DbValues&)>& less);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void indexFields();

    QList<TableColumn> columns_;
    RowSet rows_;
    std::vector<int> fieldOf_;
    std::vector<std::size_t> order_;
};
