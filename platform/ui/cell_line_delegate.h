#pragma once
// The base of the editable grids' cell editors: each cell is edited in a frameless line edit named
// "DgEditor" that takes the model's edit text and gives it back; the grid's window hears when an
// edit starts and ends (to disable its buttons meanwhile), the grid keys pressed inside an editor,
// and the clicks on a column button drawn in the editor. A grid's delegate derives from it, builds
// its editors with newEditor() and filters their keys in filterEditorEvent(). Pasted text (the paste
// keys, the middle button) reaches that filter as typed characters, one key each, so that it obeys
// the column's typing rules, unless the delegate reads it whole (pasteText); text cannot be dropped
// on an editor. A value the model refuses (its setData gives false, having told why) keeps the cell
// in edit as a refused text does, with its old value back in the editor to be typed over.

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

class CellLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // Commits the editor's text and closes it, unless the text is refused (the cell stays in edit).
    void commitAndClose(QLineEdit* editor);

signals:
    void edicionIniciada() const;
    void edicionTerminada() const;
    // Keys of the grid pressed while a cell is edited; for Enter the edit is committed first.
    void teclaGrid(int tecla, Qt::KeyboardModifiers estado) const;
    void botonColumna() const;
    // A key, a pasted text or a finished text an editor refused, with the message that says why.
    // Emitted once the key is done with; a window shows the message in a direct connection, and
    // the editor, left open meanwhile, gets the focus back when the message is closed.
    void entryRefused(const QString& message) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The delegate's own handling of an editor's events (its keys): true when it used the event up.
    virtual bool filterEditorEvent(QLineEdit* editor, QEvent* event);
    // A new editor (edicionIniciada is emitted).
    QLineEdit* newEditor(QWidget* parent) const;
    // The column button at the editor's right end, with its tip; a click emits botonColumna.
    void addColumnButton(QLineEdit* editor, const QString& toolTip) const;
    // Enter: commits and closes the editor and emits teclaGrid.
    void commitAndPassEnter(QLineEdit* editor, int tecla, Qt::KeyboardModifiers estado);
    // A text pasted into an editor; by default typed into it (typeText).
    virtual void pasteText(QLineEdit* editor, const QString& text);
    // Types each character of the text into the editor, line breaks and tabs as blanks.
    void typeText(QLineEdit* editor, const QString& text);
    // Refuses what the editor was given (entryRefused): the editor stays open and in edit, the
    // message taking the focus does not close it, and it has the focus again after the message
    // (its grid has it when the grid closed the editor meanwhile, its cell left by a move).
    // An empty message: the refusal was told by the model.
    void refuse(QLineEdit* editor, const QString& message) const;
    // Gives the model a cell's text; when the model refuses it, the editor gets the cell's old value
    // back, selected, and stays in edit (refuse). The model may tell why at once: the message it
    // shows meanwhile does not close the editor.
    void storeText(QLineEdit* editor, QAbstractItemModel* model, const QModelIndex& index,
                   const QString& text) const;

private:
    mutable QPointer<QLineEdit> refused_;  // the editor whose refusal is being told
    mutable QPointer<QLineEdit> storing_;  // the editor whose text the model is reading
};
