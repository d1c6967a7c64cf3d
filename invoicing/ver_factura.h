#pragma once
// The generation result browser: the invoices a generation run has just made, in a grid sortable by
// any column, from which one invoice is opened for correction ("&Modificar", double click, Enter)
// and the whole list is printed ("&Imprimir").
//
// It also holds the exchange texts of the invoice windows: ResultadoGeneracion (what the run hands
// to this window through ValorRetorno), ClaveFactura (an invoice's key in CadenaFactura) and
// ListaImpresion (the invoices of a batch print).

#include "platform/db/db_value.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class AppState;
class Database;
class FilasVerFactura;
class QLabel;
class QPushButton;
class QTableView;

namespace IntercambioFactura {

// "series|first number|next number": the series trimmed, numbers as plain whole numbers.
struct ResultadoGeneracion {
    QString Canal;
    std::int64_t Primero = 0;
    std::int64_t Siguiente = 0;

    QString Texto() const;
    // nullopt when the text is not of that form. The series is everything before the last two "|".
    static std::optional<ResultadoGeneracion> Leer(const QString& texto);
};

// "series|number", both without blanks.
struct ClaveFactura {
    QString Canal;
    std::int64_t Numero = 0;

    QString Texto() const;
    // nullopt when the text is not of that form. The number is what follows the last "|".
    static std::optional<ClaveFactura> Leer(const QString& texto);
};

// One item of a ListaImpresion: the series as stored padded with blanks to two characters, "-",
// the number ("A -12").
QString ElementoListaImpresion(const QString& canal, std::int64_t numero);
// The items joined by "|".
QString ListaImpresion(const QList<QPair<QString, std::int64_t>>& facturas);

}  // namespace IntercambioFactura

// The grid's columns.
struct ColumnaVerFactura {
    QString titulo;  // trailing blanks included
    QString campo;
    QString formato;  // "" plain
    QString orden;    // the ORDER BY expression
};
const std::array<ColumnaVerFactura, 10>& ColumnasVerFactura();

// The text a column shows for a value.
QString TextoColumnaVerFactura(int columna, const DbValue& valor);

// The invoices of a run's series numbered from `primero` to `ultimo`, ordered by a column; every
// value bound. Throws LegacyError.
struct FilaVerFactura {
    QString CanalFactura;
    std::int64_t NumeroFactura = 0;
    std::array<DbValue, 10> valores;  // one per column
};
std::vector<FilaVerFactura> LeerFacturasGeneradas(Database& bd, const QString& canal,
                                                   std::int64_t primero, std::int64_t ultimo,
                                                   int columna, bool descendente);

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
    // Opens the invoice of the current row in the invoice entry window; nothing without a row.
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

    // What the last "&Modificar" and "&Imprimir" handed on, and the entry window asked for.
    QString ClaveFacturaEnviada;
    QString VentanaEntradaPedida;
    QString ListaImpresionEnviada;

    // Controls, under their names.
    QTableView* Dg = nullptr;
    std::array<QPushButton*, 3> CmOp{};
    QLabel* LbValor = nullptr;
    QLabel* ImInfo = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void PonerAyudas();

    AppState& app_;
    FilasVerFactura* modelo_ = nullptr;
    std::optional<IntercambioFactura::ResultadoGeneracion> resultado_;
    int columnaOrden_ = 0;
    bool descendente_ = false;
    bool activada_ = false;
};
