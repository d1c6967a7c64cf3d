#pragma once
// The cell editors of the catalogue window (clients/ui/conceptos_gen.h).

#include "foundation/ui/delegado_importes.h"

// The cell editors: a line with the column's typing rules, the amount rule in the amount columns
// (a key or a paste it refuses is told by entryRefused), the yes/no reading in the flag columns;
// the description's has the column button that opens the description editor. Enter and Ctrl+F2
// pass to the grid (teclaGrid).
class DelegadoConceptosGen : public DelegadoConImportes {
    Q_OBJECT
public:
    using DelegadoConImportes::DelegadoConImportes;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // A code already in the catalogue is refused, and the cell stays in edit.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool filterEditorEvent(QLineEdit* editor, QEvent* event) override;
};
