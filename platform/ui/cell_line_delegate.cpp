#include "platform/ui/cell_line_delegate.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>

namespace {

// Three dots: the picture of a column button.
QIcon ColumnButtonIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(3.5 + 4.5 * i, 11.5), 1.3, 1.3);
    return QIcon(p);
}

}  // namespace

QLineEdit* CellLineDelegate::newEditor(QWidget* parent) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("DgEditor"));
    editor->setFrame(false);
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    emit edicionIniciada();
    return editor;
}

void CellLineDelegate::addColumnButton(QLineEdit* editor, const QString& toolTip) const
{
    QAction* button = editor->addAction(ColumnButtonIcon(), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("BotonColumna"));
    button->setToolTip(toolTip);
    connect(button, &QAction::triggered, this, [this] { emit botonColumna(); });
}

void CellLineDelegate::commitAndPassEnter(QLineEdit* editor, int tecla, Qt::KeyboardModifiers estado)
{
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    emit teclaGrid(tecla, estado);
}

void CellLineDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    emit edicionTerminada();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void CellLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
}

void CellLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        model->setData(index, e->text(), Qt::EditRole);
}
