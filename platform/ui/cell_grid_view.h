#pragma once
// The view of the editable grids, whose cells are typed into through a CellLineDelegate. A key
// typed on the current cell opens its editor with that key, also in the double-click interval after
// a click on the cell already selected (a plain QTableView opens the editor only once the interval
// is over, and hands the keys typed meanwhile to its search by first letter); and the grid never
// searches by first letter, which would move the typing to another row.

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTableView>

class CellGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    using QTableView::edit;

    void keyboardSearch(const QString& search) override;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer clickEdit_;             // a click on the selected cell: its editor once no double click came
    QPersistentModelIndex clickIndex_;  // that cell
};
