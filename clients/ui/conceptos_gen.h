#pragma once
// The catalogue of billable services (`ConceptosGenerales`) in one editable grid, always live on
// the table: a row is stored as soon as the user leaves it. `ConceptosGen` is the plain variant;
// `ConceptosGenCan`, for firms that bill quantities, has the column "Cantidad" after the
// description. Both are the same class over two column maps.
//
// `ModeloConceptosGen` is the grid's data: the rows in the chosen order, the row being typed (the
// grid's pending edit, new or existing) and the line for a new row at the end. The typing rules
// and the rules a row is stored by are plain functions (`ReglasConceptosGen`).

#include "platform/db/db_value.h"
#include "platform/db/recordset.h"

#include <QAbstractTableModel>
#include <QChar>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <array>
#include <map>
#include <vector>

class AppState;
class Database;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// What a column holds.
enum class CeldaConcepto { Texto, Importe, Marca };

struct ColumnaConcepto {
    QString titulo;   // header caption, trailing blanks included
    QString campo;    // field of ConceptosGenerales
    int limite;       // characters that can be typed
    QString ayuda;    // help line
    CeldaConcepto tipo;
    QString orden;    // the expression the column sorts by
    QString formato;  // display format of an amount column
    int ancho;        // twips
};

// The columns of the plain (false) or quantity (true) variant, in order.
const QList<ColumnaConcepto>& ColumnasConceptosGen(bool cantidad);

namespace ReglasConceptosGen {

// What a typed character does to a cell: it goes in, or it is dropped; and whether the cell then
// loses its last character.
struct Tecleo {
    bool aceptar = true;
    bool quitarUltimo = false;
};
// A character typed into a cell holding `texto` with `seleccionados` characters selected (they
// are replaced by it). Backspace (8) always passes; any other key is dropped when the cell is
// full; amount cells take digits and "," only, and after a second comma the next key is dropped
// and takes the last character with it.
Tecleo FiltrarTecla(CeldaConcepto tipo, int limite, const QString& texto, int seleccionados, QChar tecla);
// Whether a pasted text can stand in an amount cell: digits with at most one decimal comma (and
// the extra comma the typing rule allows at the end), a leading "-" only before a digit.
bool TextoImporteValido(const QString& texto);

// The text a cell is stored with: an empty description " "; an empty amount or "," "0", one with
// two commas without its last character; a flag "No" for "No", "NO" and "no", "Sí" for anything
// else; any other cell as it is.
QString NormalizarCelda(const ColumnaConcepto& columna, const QString& texto);
// The stored value of a normalised cell (a Currency for an amount).
DbValue ValorCelda(const ColumnaConcepto& columna, const QString& texto);
// A stored value as the grid shows it (amounts by the column's format; zero and Null empty) and
// as a cell edit starts from (amounts as plain numbers with every decimal).
QString TextoMostrado(const ColumnaConcepto& columna, const DbValue& valor);
QString TextoEdicion(const ColumnaConcepto& columna, const DbValue& valor);

// "SELECT * FROM [ConceptosGenerales]" ordered by the column in the direction "ASC;" or "DESC;".
QString SqlOrden(const ColumnaConcepto& columna, const QString& direccion);

}  // namespace ReglasConceptosGen

class ModeloConceptosGen : public QAbstractTableModel {
    Q_OBJECT
public:
    // `db`: the billing database (may still be closed: every access then fails with a message).
    ModeloConceptosGen(AppState& app, Database* db, bool cantidad, const QString& modulo,
                       QObject* parent = nullptr);

    const QList<ColumnaConcepto>& Columnas() const { return columnas_; }
    int ColumnaDe(const QString& campo) const;  // -1 when the variant has no such column

    // The read-only cursor that checks typed codes. Throws LegacyError.
    void AbrirCursor();
    void CerrarCursor();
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
    // A cell typed in. A changed code is refused when it is already in the catalogue ("El
    // concepto ya existe."); otherwise it sets the row's flags to "Sí" and its class to " ".
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct Fila {
        qint64 numreg = 0;  // 0: not stored yet
        std::vector<DbValue> valores;
        std::map<int, QString> editados;
    };
    Fila LeerFila(const Recordset& rs) const;
    bool ExisteCodigo(const QString& codigo);
    void Grabar(Fila& fila);

    AppState& app_;
    Database& Bd() const;

    Database* db_;
    QString modulo_;
    QList<ColumnaConcepto> columnas_;
    std::vector<Fila> filas_;
    int pendiente_ = -1;
    Recordset codigos_;
};

// The cell editors: a line with the column's typing rules; the description's has the column
// button that opens the description editor.
class DelegadoConceptosGen : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoConceptosGen(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void edicionIniciada() const;
    void edicionTerminada() const;
    // Keys of the grid pressed while a cell is edited (Enter, Ctrl+F2); the edit is closed first
    // for Enter.
    void teclaGrid(int tecla, Qt::KeyboardModifiers estado) const;
    void botonColumna() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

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
    // "¿Eliminar concepto(s)?" and the selected rows deleted.
    void EliminarReg();
    // The grid's own deletion of one row: "¿Eliminar linea?".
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

public slots:
    void reject() override;

protected:
    ConceptosGen(AppState& app, QWidget* parent, bool cantidad);
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
