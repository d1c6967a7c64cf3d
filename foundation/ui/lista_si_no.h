#pragma once
// The value list of a grid's yes/no cells (LsCmp), the list the other windows' yes/no fields have:
// shown under a yes/no cell while it is edited (above it when the window ends first) with the
// cell's value chosen, a double click puts its choice into the cell and ends the edit. It never
// takes the focus from the cell, so that typing goes on there.

#include <QObject>

class AppState;
class CellLineDelegate;
class QAbstractItemView;
class QListWidget;

class ListaSiNo : public QObject {
    Q_OBJECT
public:
    // Makes the list on the grid's window; it follows the edits of the grid's delegate, whose
    // yes/no cells are the editors marked by DelegadoConImportes::MarcarSiNo.
    ListaSiNo(AppState& app, QAbstractItemView* rejilla, CellLineDelegate* delegado);

    QListWidget* Lista() const { return lista_; }
    // Under the cell being edited when it is a yes/no cell, hidden otherwise.
    void Presentar();
    // The chosen value into the cell being edited, whose edit ends.
    void Aceptar();

private:
    QAbstractItemView* rejilla_;
    CellLineDelegate* delegado_;
    QListWidget* lista_;
};
