#pragma once
// The browse-and-pick window: a read-only list of rows from one query, sortable by any column with a
// click on its header, with a find-as-you-type box, that hands back the key of the row picked.
//
// `RutinasMnt::BrwLlamada` opens it for one of the program's fixed list kinds (clients, invoices,
// concepts, client concepts, incidents, banks; see TiposBrw). Windows that need a list of their own
// describe it with an `EspecBrw` and call `RutinasMnt::BrwMostrar` on the database they choose.
//
// Typed text never becomes SQL: a kind's code goes into the query as a bound parameter (or, for the
// surname pattern of "EntradaFacNombre", is matched in memory), and sorting and searching work on
// the rows in memory with the databases' text order (case and accents aside, Ñ after N).
//
// Values joined by "|" (a concept's fields, an invoice's series and number) keep that form; a "|"
// inside one of the joined texts is replaced by "/" so that callers always split them into the same
// fields.

#include "platform/db/db_value.h"
#include "platform/db/row_set.h"
#include "platform/db/schema.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class AppState;
class Database;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class RecordsetTableModel;

enum class AlineacionBrw { Izquierda, Centro, Derecha };

// One column of a list.
struct ColumnaBrw {
    QString titulo;   // header text, trailing blanks included
    QString campo;    // the field of the query's select list that it shows
    int ancho = 1000; // twips
    AlineacionBrw alineacion = AlineacionBrw::Izquierda;
    QString formato;  // number or date format of the text shown; "" shows the plain value
    bool marca = false;      // shows "×" where the value is 1 and nothing elsewhere
    int longitudOrden = 0;   // sorting looks only at the first n characters (0: the whole value)
    bool buscable = true;    // the find box works on this column
};

// Which of the year's databases a kind reads.
enum class BaseBrw { General, Facturas };

// Everything a list needs.
struct EspecBrw {
    QString tipo;     // the window's Tag: decides the value returned (see ValorFilaBrw)
    QString titulo;   // window caption
    BaseBrw base = BaseBrw::Facturas;  // used by BrwLlamada only
    QString sql;      // a SELECT with "?" parameters and its ORDER BY
    DbValues parametros;
    QList<ColumnaBrw> columnas;
    // Only rows whose field `campoPatron` matches `patron` are listed: * any run, ? one character,
    // # one digit, [abc] [a-c] [!abc] one character of (not of) the set; the whole text must match,
    // compared as the databases compare text.
    QString campoPatron;
    QString patron;
    // The list opens on the first row whose field `campoInicio` is at or above `valorInicio`, or on
    // the last row when none is.
    QString campoInicio;
    QString valorInicio;
    int filasMinimas = 5;
    int filasMaximas = 27;
    int altoFila = 270;  // twips
    // The module title and routine label its read errors are reported under; empty: the
    // maintenance routines' own ("Rutinas de Mantenimiento", "BrwLlamada%()").
    QString moduloError;
    QString rutinaError;
};

// The rows of a list: field names, their catalogue definitions and the values.
using DatosBrw = RowSet;

// Window measures in twips, from the columns and the number of rows.
struct MedidasBrw {
    int filasVisibles = 0;
    int anchoRejilla = 0;
    int altoRejilla = 0;
    int anchoVentana = 0;
    int altoVentana = 0;  // client area: grid, data bar, hint line
};

namespace Brw {

constexpr int AltoDatos = 345;       // the navigation bar under the grid
constexpr int AltoAyuda = 240;       // the hint line
constexpr int AnchoRejillaBase = 555;
constexpr int AltoRejillaBase = 570;
inline const QString SeparadorValores = QStringLiteral("|");
inline const QString SustitutoSeparador = QStringLiteral("/");

// A column with the usual settings (sorted on its whole value, searched).
ColumnaBrw Columna(const QString& titulo, const QString& campo, int ancho,
                   AlineacionBrw alineacion = AlineacionBrw::Izquierda, const QString& formato = {});

// The kinds BrwLlamada knows.
QStringList TiposBrw();
// The list of a kind for a code; nullopt for a kind BrwLlamada does not know.
std::optional<EspecBrw> EspecBrwDe(const QString& tipo, const QString& codigo);

// Runs the list's query on the database and keeps the rows that match its pattern. Throws
// LegacyError.
DatosBrw CargarDatos(Database& bd, const EspecBrw& espec);

MedidasBrw CalcularMedidas(const QList<ColumnaBrw>& columnas, int filas, int filasMinimas = 5,
                           int filasMaximas = 27, int altoFila = 270);

// The value a pick hands back for the window's Tag, from one row (`campoPrimeraColumna`: the field
// of the list's first column, the client kinds' value).
QString ValorFila(const QString& tipo, const DatosBrw& datos, std::size_t fila,
                  const QString& campoPrimeraColumna);

// A text as it goes into a "|"-joined value ("|" replaced by "/").
QString TextoUnible(const QString& texto);

// The text a column shows for a value.
QString TextoCelda(const ColumnaBrw& columna, const DbValue& valor);

// A pattern with * ? # (see EspecBrw::campoPatron) against a text.
bool CoincidePatron(const QString& patron, const QString& texto);

}  // namespace Brw

class BrwMnt : public QDialog {
    Q_OBJECT
public:
    static inline const QString Pista = QStringLiteral("(escriba aquí el valor que desea buscar)");
    static inline const QString TextoAyuda =
        QStringLiteral(" Seleccione con el ratón la cabecera de una columna para ordenarla.");

    explicit BrwMnt(AppState& app, QWidget* parent = nullptr);
    ~BrwMnt() override;

    // Fills the window: caption, columns, rows, sizes and the row it opens on.
    void Preparar(const EspecBrw& espec, DatosBrw datos);

    QString Tag;  // the kind

    // Routines of the window.
    void RetornaValor();                       // the current row's value into ValorRetorno; closes
    void AsignaNomCol(int columna);            // the sort column's name in the bar and the tooltip
    void MoverData(const QString& direccion);  // "ANT" one row back, "SIG" one row forward
    void BuscarTexto(const QString& valor);    // on the nearest row at or above the value
    void OrdenarColumna(int columna);          // a click on a column header
    void Form_Activate();                      // set-up on the first activation

    // What a user does, for tests and the window's own handlers.
    void Escribir(const QString& texto);  // the find box's text, as typed
    void IrAFila(int fila);
    void Cancelar();                      // closes without a value

    // State.
    int NumeroFilas() const;
    int FilaActual() const;  // -1 without rows
    int ColumnaOrden() const { return columnaOrden_; }
    bool Descendente() const { return descendente_; }
    QString Texto(int fila, int columna) const;  // the text shown in a cell
    DbValue Valor(int fila, const QString& campo) const;
    QString TextoDatos() const;  // the caption of the bar under the grid
    const MedidasBrw& Medidas() const { return medidas_; }
    const EspecBrw& Espec() const { return espec_; }


    // Controls, under the names the rest of the program uses.
    QTableView* DbGrid = nullptr;
    QWidget* DtBrw = nullptr;
    QLabel* DtBrwCaption = nullptr;
    std::array<QToolButton*, 4> DtBrwBoton{};  // first, previous, next, last
    QLineEdit* Text1 = nullptr;
    std::array<QLabel*, 1> Lb{};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Colocar();
    void PonerPista();
    void MostrarFila(int fila);

    AppState& app_;
    EspecBrw espec_;
    RecordsetTableModel* modelo_ = nullptr;
    MedidasBrw medidas_;
    int columnaOrden_ = 0;
    bool descendente_ = false;
    bool activada_ = false;
};

namespace RutinasMnt {

// Opens the list of a kind (see Brw::TiposBrw) for a code and returns the value picked; "" when
// the user cancelled, the list is empty, the kind is unknown or the database failed. The third
// argument is not used.
QString BrwLlamada(AppState& app, const QString& tipo, const QString& codigo,
                   const QString& sinUso = {});

// The same for a list described by the caller, read from the given database.
QString BrwMostrar(AppState& app, const EspecBrw& espec, Database* bd);

}  // namespace RutinasMnt
