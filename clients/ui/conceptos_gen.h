#pragma once
// The catalogue of billable services (`ConceptosGenerales`) in one editable grid, always live on
// the table: a row is stored as soon as the user leaves it. `ConceptosGen` is the plain variant;
// `ConceptosGenCan`, for firms that bill quantities, has the column "Cantidad" after the
// description. Both are the same class over two column maps.
//
// The grid's data is `ModeloConceptosGen` (conceptos_gen_modelo.h), its cell editors
// `DelegadoConceptosGen` (conceptos_gen_delegado.h); the columns, the typing rules and the
// statements are in the core (clients/conceptos_gen.h).

#include "clients/conceptos_gen.h"
#include "clients/ui/conceptos_gen_delegado.h"
#include "clients/ui/conceptos_gen_modelo.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <array>

class AppState;
class Database;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class ConceptosGen : public QDialog {
    Q_OBJECT
public:
    ConceptosGen(AppState& app, QWidget* parent = nullptr);
    ~ConceptosGen() override;

    bool Cantidad() const { return cantidad_; }
    ModeloConceptosGen* Modelo() const { return modelo_; }

    // First activation: opens the code cursor and loads the grid in code order. False when it
    // could not (the window then closes).
    bool Form_Activate();

    // ---- The grid
    // Reloads the grid in the current order (the pending row is stored first).
    bool Ordenar();
    // A click on a column header.
    void Dg_HeadClick(int columna);
    int ColumnaOrden() const { return columnaOrden_; }
    QString Direccion() const { return direccion_; }
    // The grid's keys; true when the key was consumed.
    bool Dg_KeyDown(int tecla, Qt::KeyboardModifiers estado);
    bool GrabarFila() { return modelo_->GrabarFila(); }
    // The selected rows of the record set, in order.
    QList<int> FilasSeleccionadas() const;
    // "¿Eliminar concepto(s)?" and the selected rows deleted; when clients use them, the question says
    // how many and defaults to No.
    void EliminarReg();
    // The grid's own deletion of one row: "¿Eliminar linea?", as EliminarReg asks.
    void EliminarLinea(int fila);
    // "¿Duplicar linea en curso?" and a copy of the current row.
    void DuplicarReg();
    // The description editor on the current row's description.
    void EditarDescripcion();
    // The bulk fee update; true when the fees changed.
    bool ActualizarHonorarios();
    // Routines no control calls: every row selected; the selected rows shown ("¿Traspasar
    // linea(s)?").
    void SeleccionarTodo();
    void TraspasarLineas();

    // ---- Buttons: 0 Salir, 1 Eliminar, 2 Imprimir, 3 Actualizar.
    void CmOp_Click(int indice);

    QString Tag;  // the description handed to and from the description editor

    QLabel* LbTitulo = nullptr;
    QLabel* LbVRO = nullptr;
    QTableView* Dg = nullptr;
    QLabel* LbValor = nullptr;
    std::array<QPushButton*, 4> CmOp{};
    QPlainTextEdit* DgText = nullptr;
    QListWidget* LsCmp = nullptr;  // the yes/no list under a flag cell being edited

public slots:
    void reject() override;

protected:
    ConceptosGen(AppState& app, QWidget* parent, bool cantidad);
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Eliminar(const QList<int>& filas, const QString& pregunta);
    void Colocar();
    void Situar(int fila, int columna);
    // Reloads in the current order and goes to the row of that NUMREG (0: the current one; -1: the
    // row at the current position).
    bool Recargar(qint64 numreg, int columna);
    void HabilitarBotones(bool activar);
    void PresentarAyuda();
    void FilaCambiada(const QModelIndex& actual, const QModelIndex& anterior);
    void TeclaEnter();
    int FilaActual() const;

    AppState& app_;
    bool cantidad_;
    ModeloConceptosGen* modelo_ = nullptr;
    DelegadoConceptosGen* delegado_ = nullptr;
    int columnaOrden_ = 0;
    QString direccion_ = QStringLiteral("ASC;");
    bool activacionPendiente_ = true;
    bool abierta_ = false;
    bool editando_ = false;  // a cell editor is open
    bool cerrando_ = false;
};

class ConceptosGenCan : public ConceptosGen {
    Q_OBJECT
public:
    ConceptosGenCan(AppState& app, QWidget* parent = nullptr) : ConceptosGen(app, parent, true) {}
};
