#include "platform/ui/cell_grid_view.h"

#include <QApplication>
#include <QTimerEvent>

void CellGridView::keyboardSearch(const QString&) {}

bool CellGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The view's own wait after a click on the selected cell is replaced by ours, which anything
    // else (a key, a double click, another cell) ends at once.
    if (trigger == SelectedClicked && (editTriggers() & SelectedClicked) && index.isValid()
        && (index.flags() & Qt::ItemIsEditable) && !indexWidget(index)) {
        clickIndex_ = index;
        clickEdit_.start(QApplication::doubleClickInterval(), this);
        return true;
    }
    clickEdit_.stop();
    return QTableView::edit(index, trigger, event);
}

void CellGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The double click's own handling (a description editor, say) comes before the editor the
    // first click would open.
    clickEdit_.stop();
    QTableView::mouseDoubleClickEvent(event);
}

void CellGridView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != clickEdit_.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    clickEdit_.stop();
    if (clickIndex_.isValid() && clickIndex_ == currentIndex() && state() != EditingState)
        QTableView::edit(clickIndex_, AllEditTriggers, nullptr);
}
