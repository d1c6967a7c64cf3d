/*
 * Gives a grid one yes/no pick list that follows the edits of its CellLineDelegate: each edit
 * start schedules Presentar and each edit end hides the list. The list belongs to the grid's
 * window, not to the grid, so it can overhang the cell and the grid's edge. It is filled once from
 * the SINO list read through RutinasMnt::RetornaLista, and only Aceptar writes a choice back into
 * the editor and commits it.
 */
#include "foundation/ui/lista_si_no.h"

#include "foundation/descriptor_campo.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/delegado_importes.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>

ListaSiNo::ListaSiNo(AppState& app, QAbstractItemView* rejilla, CellLineDelegate* delegado)
    : QObject(rejilla), rejilla_(rejilla), delegado_(delegado)
{
    lista_ = new QListWidget(rejilla->window());
    lista_->setObjectName(QStringLiteral("LsCmp"));
    lista_->setFocusPolicy(Qt::NoFocus);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The SINO text is split on '|' and read in pairs, and only the first piece of each pair
    // becomes a row: four pieces give two rows, and an odd last piece is dropped.
    const QStringList siNo = RutinasMnt::RetornaLista(app, QStringLiteral("SINO")).split(QLatin1Char('|'));
    for (int i = 0; i + 1 < siNo.size(); i += 2)
        lista_->addItem(siNo[i]);
    lista_->hide();
    connect(lista_, &QListWidget::itemDoubleClicked, this, &ListaSiNo::Aceptar);
    // The editor is in place once the edit that made it has started.
    connect(delegado, &CellLineDelegate::edicionIniciada, this,
            [this] { QTimer::singleShot(0, this, &ListaSiNo::Presentar); });
    connect(delegado, &CellLineDelegate::edicionTerminada, lista_, &QWidget::hide);
}

void ListaSiNo::Presentar()
{
    auto* editor = qobject_cast<QLineEdit*>(rejilla_->indexWidget(rejilla_->currentIndex()));
    if (!editor || !DelegadoConImportes::EsSiNo(editor)) {
        lista_->hide();
        return;
    }
    QWidget* ventana = lista_->parentWidget();
    const QRect celda(editor->mapTo(ventana, QPoint(0, 0)), editor->size());
    // The height leaves room for exactly two rows plus the frame above and below, which fits the
    // two yes/no values.
    const int alto = 2 * lista_->sizeHintForRow(0) + 2 * lista_->frameWidth();
    const int ancho =
        std::max(celda.width() + Pixeles(15), lista_->sizeHintForColumn(0) + 2 * lista_->frameWidth() + 8);
    // The list goes below the cell when it fits inside the window, otherwise flush above it. For
    // example, with the cell's bottom at 290, a list 40 high and a window 300 high, 291 + 40
    // exceeds 300, so y becomes the cell's top minus 40.
    const int y = celda.bottom() + 1 + alto <= ventana->height() ? celda.bottom() + 1 : celda.top() - alto;
    lista_->setGeometry(celda.left(), y, ancho, alto);
    const QList<QListWidgetItem*> actual = lista_->findItems(editor->text(), Qt::MatchExactly);
    // When the editor holds neither value, no row is current, and Aceptar then does nothing until
    // a row is chosen.
    lista_->setCurrentRow(actual.isEmpty() ? -1 : lista_->row(actual.first()));
    lista_->show();
    lista_->raise();
}

void ListaSiNo::Aceptar()
{
    const QModelIndex celda = rejilla_->currentIndex();
    auto* editor = qobject_cast<QLineEdit*>(rejilla_->indexWidget(celda));
    const QListWidgetItem* item = lista_->currentItem();
    lista_->hide();
    if (!editor || !item)
        return;
    editor->setText(item->text());
    delegado_->commitAndClose(editor);
    // If the cell has no editor after the commit, the focus is given to the grid rather than left
    // with a hidden list.
    if (!rejilla_->indexWidget(celda))
        rejilla_->setFocus();
}
