#pragma once
// The lines grid of the invoice entry windows (invoicing/ui/entrada_facturas.h): the model holds
// each line as the grid shows it (one text per cell) with a mark for the lines typed and not stored;
// the delegate's cell editors apply the typing rules of each column. The rules themselves are in
// the core (invoicing/entrada_facturas.h).

#include "invoicing/entrada_facturas.h"

#include "foundation/ui/delegado_importes.h"

#include <QAbstractTableModel>
#include <QDate>
#include <functional>
#include <optional>
#include <vector>

class ModeloLineas : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloLineas(bool cantidad, QObject* parent = nullptr);

    bool Cantidad() const { return cantidad_; }
    const QList<EntradaFac::ColumnaLinea>& Columnas() const { return EntradaFac::ColumnasLineas(cantidad_); }
    int ColumnaDe(const QString& campo) const;

    // The day a new line, or a concept typed in a line without date, is dated.
    void FijarHoy(const QDate& hoy) { hoy_ = hoy; }
    // Whether the invoice's totals can be reckoned from these lines (the window's rates): a cell or
    // a line that would break them is refused. Without it the lines are reckoned without rates.
    using ComprobarTotalesFn = std::function<bool(const std::vector<EntradaFac::LineaFactura>&)>;
    void FijarComprobarTotales(ComprobarTotalesFn comprobar) { comprobarTotales_ = std::move(comprobar); }

    void Cargar(const std::vector<EntradaFac::LineaFactura>& lineas);
    void Vaciar();
    // Adds a new line (not stored) at the end; its row.
    int AnadirNueva();
    // Replaces a row with a line (its counter kept when the line has none) and marks it as typed.
    // A line that would break the invoice's totals is refused (told by valorRechazado): false.
    bool PonerLinea(int fila, const EntradaFac::LineaFactura& linea);
    void QuitarFila(int fila);

    int Filas() const { return int(filas_.size()); }
    const EntradaFac::CeldasLinea& Celdas(int fila) const { return filas_[std::size_t(fila)].celdas; }
    bool Pendiente(int fila) const { return filas_[std::size_t(fila)].pendiente; }
    // A line added by the grid and never typed in.
    bool SinTocar(int fila) const;
    // The row's line as now stored (its counter included): the row is no longer typed in.
    void MarcarGrabada(int fila, const EntradaFac::LineaFactura& linea);
    // Drops what was typed in a row: a stored line gets its stored values back (true), a new one
    // goes (false).
    bool Descartar(int fila);
    // The lines as a save would store them: a row typed in as the line check makes it, any other
    // as it is stored.
    std::vector<EntradaFac::LineaFactura> LineasParaTotales() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A cell typed in, with its column's rules: amounts that read as nothing become "0", a concept
    // code dates an undated line and sets both flags, an empty flag is "Sí", and in the quantity
    // window a quantity and a price above 0 set the fee to their rounded product. A value whose fee
    // does not fit its cell, or that would break the invoice's totals, is refused: the row stays as
    // it was, valorRechazado tells why, and the answer is false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void lineasCambiadas();
    void valorRechazado(const QString& mensaje);

private:
    struct Fila {
        EntradaFac::CeldasLinea celdas;
        bool pendiente = false;
        bool nueva = false;
        std::optional<EntradaFac::LineaFactura> guardada;  // the line as stored
    };
    // Whether the row, given these cells, leaves totals that can be reckoned.
    bool TotalesCabenCon(int fila, const EntradaFac::CeldasLinea& celdas) const;

    bool cantidad_;
    QDate hoy_;
    std::vector<Fila> filas_;
    ComprobarTotalesFn comprobarTotales_;
};

// The cell editors: a line with its column's typing rules, the amount rule in the amount columns
// (foundation/importe_tecleado.h; a key or a paste it refuses is told by entryRefused), the yes/no
// reading in Ret. and IVA; the concept and description columns have the column button (the concept
// list, the description editor). Enter and Ctrl+L pass to the grid (teclaGrid).
class DelegadoLineas : public DelegadoConImportes {
    Q_OBJECT
public:
    using DelegadoConImportes::DelegadoConImportes;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

protected:
    bool filterEditorEvent(QLineEdit* editor, QEvent* event) override;
};
