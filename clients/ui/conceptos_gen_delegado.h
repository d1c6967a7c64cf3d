#pragma once
// The cell editors of the catalogue window (clients/ui/conceptos_gen.h).

#include <QStyledItemDelegate>

// The cell editors: a line with the column's typing rules; the description's has the column
// button that opens the description editor.
class DelegadoConceptosGen : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoConceptosGen(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void edicionIniciada() const;
    void edicionTerminada() const;
    // Keys of the grid pressed while a cell is edited (Enter, Ctrl+F2); the edit is closed first
    // for Enter.
    void teclaGrid(int tecla, Qt::KeyboardModifiers estado) const;
    void botonColumna() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
