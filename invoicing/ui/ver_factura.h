#pragma once
// The generation result browser: the invoices a generation run has just made, in a grid sortable by
// any column, from which one invoice is opened for correction ("&Modificar", double click, Enter)
// and the whole list is printed ("&Imprimir").

#include "invoicing/ver_factura.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class AppState;
class RecordsetTableModel;
class QLabel;
class QPushButton;
class QTableView;

class VerFactura : public QDialog {
    Q_OBJECT
public:
    static inline const QString Nombre = QStringLiteral("VerFactura");

    explicit VerFactura(AppState& app, QWidget* parent = nullptr);
    ~VerFactura() override;

    // Reads ResultadoGeneracion from ValorRetorno and loads the list (once); the window closes at
    // once when the list is empty.
    void Form_Activate();
    // Loads the list again in the current order, keeping the current invoice when it is still
    // listed; false when the list is empty.
    bool CargarLista();
    // A click on a column header: the same column again reverses the order, another one sorts
    // ascending by it.
    void OrdenarColumna(int columna);
    // Opens the invoice of the current row in the invoice entry window (nothing without a row), then
    // lists again what is left; when nothing is, says so and closes.
    void AbrirFactura();
    // Prints every invoice of the list, in the order shown.
    void Imprimir();
    // Buttons: 0 "&Salir", 1 "&Imprimir", 2 "&Modificar".
    void CmOp_Click(int indice);

    // State.
    int ColumnaOrden() const { return columnaOrden_; }
    QString Orden() const { return descendente_ ? QStringLiteral("DESC;") : QStringLiteral("ASC;"); }
    const std::optional<IntercambioFactura::ResultadoGeneracion>& Resultado() const { return resultado_; }
    int NumeroFilas() const;
    int FilaActual() const;  // -1 without a current row
    void IrAFila(int fila);
    QString Texto(int fila, int columna) const;  // the text shown in a cell
    std::int64_t NumeroFactura(int fila) const;

    // What the last "&Modificar" handed on, and the entry window it asked for.
    QString ClaveFacturaEnviada;
    QString VentanaEntradaPedida;

    // Controls, under their names.
    QTableView* Dg = nullptr;
    std::array<QPushButton*, 3> CmOp{};
    QLabel* LbValor = nullptr;
    QLabel* ImInfo = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void PonerAyudas();
    void AjustarImportes();
    void FijarAnchos();
    void Colocar();
    int AnchoMinimo(int columna) const;  // a column's least width: its caption's, at most its own

    AppState& app_;
    RecordsetTableModel* modelo_ = nullptr;
    std::optional<IntercambioFactura::ResultadoGeneracion> resultado_;
    int columnaOrden_ = 0;
    bool descendente_ = false;
    bool activada_ = false;
    std::array<int, 10> anchos_{};  // each column's own width (pixels), an amount's as wide as its text
};
