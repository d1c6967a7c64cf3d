#pragma once
// The invoice entry window "Entrada de Facturas": the user names an invoice by series and number
// (or finds it by number, client code or first surname), corrects its lines in a grid with the
// totals shown live under it, edits its notes and its header (the header dialog), steps to the
// previous or next invoice, deletes it, previews it or mails it. Naming an invoice that does not
// exist offers to create it. `EntradaFacturas` is the plain window; `EntradaFacturasCan`, for
// firms that bill quantities, has the columns "Cantidad" and "Precio" and no "E&liminar".
//
// Every line written and every change of header commits together with the header's totals
// recomputed from the stored lines (invoicing/entrada_facturas.h). While an invoice is shown
// CadenaFactura holds its key ("series|number"); the window empties it when it closes. The caller
// may put a key there before showing the window to open that invoice.

#include "invoicing/entrada_facturas.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class AppState;
class ModeloLineas;
class DelegadoLineas;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TecladoCampos;

class EntradaFacturas : public QDialog {
    Q_OBJECT
public:
    explicit EntradaFacturas(AppState& app, QWidget* parent = nullptr);
    ~EntradaFacturas() override;

    bool Cantidad() const { return cantidad_; }
    // An invoice is shown (and CadenaFactura holds its key).
    bool Cargada() const { return cargada_.has_value(); }
    const EntradaFac::Totales& Totales() const { return totales_; }
    ModeloLineas* Modelo() const { return modelo_; }
    const QStringList& Cadena() const { return cadena_; }

    // First activation: the invoice of CadenaFactura, or search mode.
    void Form_Activate();
    // Enter in the number box: the invoice of the series and number boxes, or the question to
    // create it.
    void BuscarPorNumero();
    // The searches 0 by number, 1 by client code, 2 by first surname.
    void ImBrw_Click(int indice);
    // Leaves the invoice shown: the pending line stored and the header saved with its totals. False
    // when something could not be stored (the invoice stays shown).
    bool GuardarFactura();
    // Back to search mode.
    void IniBrw();
    // Buttons: 0 Salir, 1 Imprimir, 2 Más datos, 3 E-Mail, 4 Anterior, 5 Siguiente, 6 Eliminar.
    void CmOp_Click(int indice);

    // ---- The grid
    // Stores the line of that row when it was typed in; false when the line check or the write
    // refused it (the typed values stay in the grid).
    bool GrabarFila(int fila);
    // The grid's keys; true when the key was consumed.
    bool Dg_KeyDown(int tecla, Qt::KeyboardModifiers estado);
    // The concept list on the current line.
    void ElegirConcepto();
    // The description editor on the current cell.
    void EditarDescripcion();
    // "¿Eliminar linea?" / "¿Eliminar lineas?" and the selected lines (or the current one) deleted.
    void EliminarLineas();
    int FilaActual() const;
    int ColumnaActual() const;
    void IrACelda(int fila, int columna);

    // Controls, under their names.
    std::array<QLineEdit*, 4> Cmp{};
    std::array<QToolButton*, 3> ImBrw{};
    QFrame* ShCmp = nullptr;  // focus frame of the header boxes (plain window only)
    QTableView* Dg = nullptr;
    QPlainTextEdit* CmpT = nullptr;
    std::array<QLabel*, 14> LbTotal{};
    std::array<QPushButton*, 7> CmOp{};  // CmOp[6] is null in the quantity window

public slots:
    void reject() override;

protected:
    EntradaFacturas(AppState& app, QWidget* parent, bool cantidad);
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Construir();
    void EntrarEnCampo(int indice);
    // The window's own keys in a header box (Ctrl+L, Enter on the number, Esc); the rest go through
    // the shared keyboard routines. True when the key was taken.
    bool TeclaPropia(int indice, QKeyEvent* tecla);
    // Drops the line the line check refused: its stored values back, or the new line gone.
    void DescartarLinea(int fila);
    // Shows the invoice of the key: header, notes, stored totals, lines (a first empty line when it
    // has none); the grid focused.
    bool VerLineas(const EntradaFac::ClaveFactura& clave);
    void NavegaFactura(bool siguiente);
    void EstadoBotones(bool activos);
    void OmpleLabelTotales();
    void TotalesEnVivo();
    void PonerCabecera(const EntradaFac::CabeceraLeida& c);
    void PonerCalculo(const EntradaFac::CalculoFactura& calculo);
    void Eliminar();
    void Salir();
    void FilaCambiada(int actual, int anterior);
    void TeclaEnter();
    int NuevaFilaAlFinal();
    void MostrarIcono(int indice);
    EntradaFac::ClaveFactura ClaveCajas() const;
    QString NombreVentana() const { return objectName(); }

    AppState& app_;
    bool cantidad_;
    ModeloLineas* modelo_ = nullptr;
    DelegadoLineas* delegado_ = nullptr;
    std::optional<EntradaFac::ClaveFactura> cargada_;
    QStringList cadena_;
    EntradaFac::Totales totales_{};
    QString fechaPago_;
    bool activada_ = false;
    bool cerrando_ = false;
    bool editando_ = false;  // a cell editor is open
    int filaRechazada_ = -1;  // the row the line check refused last, while still typed in
    TecladoCampos* teclado_ = nullptr;  // the header boxes' keyboard routines
};

class EntradaFacturasCan : public EntradaFacturas {
    Q_OBJECT
public:
    explicit EntradaFacturasCan(AppState& app, QWidget* parent = nullptr) : EntradaFacturas(app, parent, true) {}
};
