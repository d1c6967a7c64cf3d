#pragma once
// The cell editors of the catalogue window (clients/ui/conceptos_gen.h).

#include "platform/ui/cell_line_delegate.h"

// The cell editors: a line with the column's typing rules; the description's has the column
// button that opens the description editor. Enter and Ctrl+F2 pass to the grid (teclaGrid).
class DelegadoConceptosGen : public CellLineDelegate {
    Q_OBJECT
public:
    using CellLineDelegate::CellLineDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    bool filterEditorEvent(QLineEdit* editor, QEvent* event) override;
};
