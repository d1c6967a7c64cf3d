/*
 * Implements the shared behaviour of the grids' line editors. newEditor builds an editor and
 * announces the start, and destroyEditor announces the end. eventFilter catches focus loss, the
 * paste key and the middle button, then lets the subclass's filterEditorEvent see the rest. A
 * commit goes through setModelData into storeText, which marks the editor as storing while the
 * model's setData runs and calls refuse when the model says no. refuse records the editor in
 * refused_ and puts off the message and the return of focus to a zero-delay timer. The refused_
 * and storing_ guards keep a focus loss from closing the editor meanwhile.
 */
#include "platform/ui/cell_line_delegate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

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
    // With no context menu and no drops, text enters only by typing or by the paste paths in
    // eventFilter, so every character passes the column's key filter.
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setAcceptDrops(false);
    // This is paired with edicionTerminada in destroyEditor, so a listener sees a start for each
    // editor built here.
    emit edicionIniciada();
    return editor;
}

void CellLineDelegate::addColumnButton(QLineEdit* editor, const QString& toolTip) const
{
    QAction* button = editor->addAction(ColumnButtonIcon(), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("BotonColumna"));
    button->setToolTip(toolTip);
    // The delegate is the connection's context, so the connection ends with the delegate. The
    // click is passed on with no arguments.
    connect(button, &QAction::triggered, this, [this] { emit botonColumna(); });
}

void CellLineDelegate::commitAndClose(QLineEdit* editor)
{
    // commitData reaches the view, which calls setModelData and so storeText. A refusal there sets
    // refused_ before this returns, and the next line reads it.
    emit commitData(editor);
    if (refused_ == editor)
        return;  // the text was refused: the cell stays in edit
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CellLineDelegate::commitAndPassEnter(QLineEdit* editor, int tecla, Qt::KeyboardModifiers estado)
{
    // The value is stored before the key reaches the grid. A refused value swallows the key, so
    // the grid does not act on it.
    commitAndClose(editor);
    if (refused_ == editor)
        return;  // the cell stays in edit
    emit teclaGrid(tecla, estado);
}

bool CellLineDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (!editor)
        return QStyledItemDelegate::eventFilter(watched, event);
    // Losing focus is where a cell commits on its own, so it is settled here before the base
    // delegate could commit or close.
    if (event->type() == QEvent::FocusOut) {
        // The message of a refusal takes the focus: the refused editor is not closed by that.
        if (editor == refused_ || editor == storing_)
            return true;
        // Focus moving to a widget inside the editor, found by walking up the new focus widget's
        // parents, is not leaving the cell.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == editor)
                return false;
        // Leaving the cell commits it, and closes it unless its text was refused.
        emit commitData(editor);
        if (refused_ != editor)
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        // Returning true keeps the base delegate from committing and closing a second time.
        return true;
    }
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        // If there is no clipboard or the editor is read-only, the key is still swallowed, so
        // QLineEdit's own paste never runs around the filter.
        if (clipboard && !editor->isReadOnly())
            pasteText(editor, clipboard->text());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        // The middle button pastes the selection clipboard only where the platform has one. The
        // release is swallowed either way, so QLineEdit never pastes unfiltered text.
        if (clipboard && clipboard->supportsSelection() && !editor->isReadOnly())
            pasteText(editor, clipboard->text(QClipboard::Selection));
        return true;
    }
    // The subclass sees the remaining events first. Only events it declines reach the base
    // filter's own key handling, such as Escape.
    if (filterEditorEvent(editor, event))
        return true;
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool CellLineDelegate::filterEditorEvent(QLineEdit*, QEvent*) { return false; }

void CellLineDelegate::pasteText(QLineEdit* editor, const QString& text) { typeText(editor, text); }

void CellLineDelegate::typeText(QLineEdit* editor, const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    // The '\r' is removed first, so "a\r\nb\tc" becomes "a b c", with one blank for a Windows line
    // break rather than two.
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // A sent key can close the editor, for example through a refusal or a move. Once the editor is
    // deleted the QPointer reads null and the rest of the text is dropped.
    const QPointer<QLineEdit> alive(editor);
    for (QChar c : t) {
        if (!alive)
            return;
        if (!c.isPrint())
            continue;
        // Key code 0 with the character as its text: sendEvent delivers it at once through this
        // delegate's eventFilter, so each character obeys the column's typing rules.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &key);
    }
}

void CellLineDelegate::refuse(QLineEdit* editor, const QString& message) const
{
    if (refused_)
        return;  // one message at a time: the first refusal is being told
    // This is set at once, so the commit checks and the focus loss caused by the message see the
    // refusal before the timer fires.
    refused_ = editor;
    auto* self = const_cast<CellLineDelegate*>(this);
    QPointer<QAbstractItemView> grid;
    // The nearest item view above the editor is kept in a QPointer, so the deferred code can tell
    // whether it still exists.
    for (QWidget* w = editor->parentWidget(); w && !grid; w = w->parentWidget())
        grid = qobject_cast<QAbstractItemView*>(w);
    // A zero-delay timer runs after the current key or commit has finished, so the message comes
    // once the key is done with.
    QTimer::singleShot(0, self, [self, message, grid] {
        if (!message.isEmpty())
            emit self->entryRefused(message);
        const QPointer<QLineEdit> editor = self->refused_;
        // This is cleared only after the message has been handled, so the focus loss it caused was
        // ignored while it was up.
        self->refused_ = nullptr;
        // An editor its grid closed meanwhile (a move typed at once) cannot have the focus back:
        // the grid has it, or no widget would.
        QWidget* focus = editor && !editor->isHidden() ? static_cast<QWidget*>(editor) : grid.data();
        if (focus) {
            // The message's window was active, so the grid's window is activated first and
            // setFocus can then take effect there.
            focus->window()->activateWindow();
            focus->setFocus(Qt::OtherFocusReason);
        }
    });
}

void CellLineDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Emitted before the base class deletes the editor.
    emit edicionTerminada();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void CellLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Only line edits take the model's edit-role text.
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
}

void CellLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        storeText(e, model, index, e->text());
}

void CellLineDelegate::storeText(QLineEdit* editor, QAbstractItemModel* model, const QModelIndex& index,
                                 const QString& text) const
{
    // While setData runs, a focus loss caused by a message from the model is ignored, see
    // eventFilter.
    storing_ = editor;
    const bool stored = model->setData(index, text, Qt::EditRole);
    storing_ = nullptr;
    // A stored value needs nothing more. An invalid index has no old value to put back.
    if (stored || !index.isValid())
        return;
    setEditorData(editor, index);
    // The old value comes back selected, so the next key typed replaces it. The empty message
    // means the model has already told why.
    editor->selectAll();
    refuse(editor, QString());
}
