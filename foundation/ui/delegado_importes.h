#pragma once
// The base of the grids whose amount columns follow the amount rule (foundation/importe_tecleado.h)
// and whose yes/no columns take the one yes/no reading (RutinasMnt::LeerSiNo): an editor marked
// with RutinasGen::MarcarCampoImporte reads its keys by the rule, a pasted text whole and its text
// when the edit ends; an editor marked with MarcarSiNo gives "Sí" or "No" when the edit ends. What
// they refuse is told by entryRefused, and the cell stays in edit. Other cells keep the grid's own
// typing rules.

#include "platform/ui/cell_line_delegate.h"

#include <optional>

#include <QChar>

class DelegadoConImportes : public CellLineDelegate {
    Q_OBJECT
public:
    using CellLineDelegate::CellLineDelegate;

protected:
    // A printable key typed into an amount cell: true when the rule used it up, false when the
    // editor inserts it as it is; nothing when the cell is not an amount.
    std::optional<bool> teclaEnImporte(QLineEdit* editor, QChar tecla);
    // An amount cell reads a pasted text whole; other cells take it as typed.
    void pasteText(QLineEdit* editor, const QString& text) override;
    // The keypad's decimal key is the decimal comma in an amount cell.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // An amount cell gives its model the number's plain text ("1.000" → "1000"), a yes/no cell "Sí"
    // or "No"; or the cell refuses the text (entryRefused) and stays in edit. A yes/no cell left as
    // it was is not stored again.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Marks a yes/no cell's editor; `nombre` is the caption its refusal names it by.
    static void MarcarSiNo(QLineEdit* editor, const QString& nombre);
    static bool EsSiNo(const QWidget* editor);
};
