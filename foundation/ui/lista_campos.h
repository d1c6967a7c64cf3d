#pragma once
// The value list of a window's list fields (LsCmp): one hidden list that shows under a list field
// when it takes the focus, is entered with Down, and puts its choice into the field with Enter or a
// double click (the focus then moves on); Esc goes back to the field.

#include <QObject>

class QListWidget;
class QWidget;
class TecladoCampos;

class ListaCampos : public QObject {
    Q_OBJECT
public:
    // Makes the list on the window and hooks it to the window's field routines.
    explicit ListaCampos(TecladoCampos& teclado);

    QListWidget* Lista() const { return lista_; }
    // The chosen row into the field the list belongs to, and the focus on to the next field.
    void Aceptar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TecladoCampos& teclado_;
    QListWidget* lista_;
};
