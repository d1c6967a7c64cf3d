#pragma once
// The grid's data of the catalogue window (clients/ui/conceptos_gen.h): the rows in the chosen
// order, the row being typed (the grid's pending edit, new or existing) and the line for a new row
// at the end. The rows are read and stored by DatosConceptosGen (clients/conceptos_gen.h).

#include "clients/conceptos_gen.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <vector>

class AppState;
class Database;

class ModeloConceptosGen : public QAbstractTableModel {
    Q_OBJECT
public:
    // `db`: the billing database (may still be closed: every access then fails with a message).
    ModeloConceptosGen(AppState& app, Database* db, bool cantidad, const QString& modulo,
                       QObject* parent = nullptr);

    const QList<ColumnaConcepto>& Columnas() const { return columnas_; }
    int ColumnaDe(const QString& campo) const;  // -1 when the variant has no such column

    // Reads every row with the statement; the pending edit is dropped. Throws LegacyError.
    void Cargar(const QString& sql);

    // Rows of the record set (the one being added included); the new-row line comes after them.
    int Filas() const { return static_cast<int>(filas_.size()); }
    // Rows already stored.
    int Almacenadas() const;
    bool EsLineaNueva(int fila) const { return fila == Filas(); }
    // A row typed on the new-row line and not stored yet.
    bool Anadiendo() const;
    // The row with unsaved changes, -1 when none.
    int FilaPendiente() const { return pendiente_; }
    qint64 NumReg(int fila) const;
    int FilaDeNumReg(qint64 numreg) const;
    // The text a cell edit starts from.
    QString TextoEdicion(int fila, int columna) const;

    // Stores the row with unsaved changes (nothing to do: true). A failure goes to the central
    // error handler and keeps the changes; false then.
    bool GrabarFila();
    // Drops the unsaved changes of the pending row.
    void CancelarFila();
    // Deletes the stored rows of these rows in one transaction (label "EliminarReg()"). The
    // caller reloads.
    bool EliminarFilas(QList<int> filas);
    // The question before deleting these rows: `pregunta`, after the number of clients their deletion
    // would leave with a concept the catalogue no longer has; in `clientes` that number. Empty after
    // an error (label "EliminarReg()").
    QString PreguntaEliminar(const QList<int>& filas, const QString& pregunta, int& clientes);
    // Stores a copy of the row with every non-Null field but NUMREG; its NUMREG, 0 on error
    // (label "DuplicarReg()").
    qint64 DuplicarFila(int fila);
    // Every non-Null field of the stored row but NUMREG, each preceded by ";".
    QString ValoresFila(int fila);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A cell typed in; a code without the blanks around it. A changed code is refused when another
    // row has it ("El concepto ya existe."), and asked about when clients or incidents hold the
    // row's stored code (No keeps it). A new row's code gives the flags not typed yet "Sí" and the
    // class " ".
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A code typed into the code cell that setData would refuse: another row of the catalogue has it.
    bool CodigoRepetido(const QModelIndex& index, const QString& texto);

private:
    using Fila = DatosConceptosGen::FilaConcepto;
    // Whether a row other than `fila` has the code (or the catalogue cannot be read).
    bool ExisteCodigo(const QString& codigo, int fila);
    // Whether the code of the stored row `fila` may become `nuevo`: asks when the old one is held.
    bool CambioCodigoAceptado(int fila, const QString& nuevo);

    AppState& app_;
    Database& Bd() const;

    Database* db_;
    QString modulo_;
    QList<ColumnaConcepto> columnas_;
    std::vector<Fila> filas_;
    int pendiente_ = -1;
};
