/*
 * Implements the lines grid's model and its cell editors. Each model row keeps the cell texts, a
 * pending mark for typed and unstored values, a mark for rows the grid added, and the line as last
 * stored. `setData` and `PonerLinea` build the new cells on a copy and check that the invoice's
 * totals can still be reckoned with that row swapped in (`TotalesCabenCon` over
 * `LineasParaTotales`). On refusal they emit `valorRechazado` and leave the row as it was; on
 * success they mark it pending and emit `lineasCambiadas`. `createEditor` stores each column's
 * cell type and limit on its editor, and `filterEditorEvent` reads them back to filter keys.
 */
#include "invoicing/ui/entrada_facturas_lineas.h"

#include "foundation/ui/teclado.h"
#include "platform/core/spanish_format.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

using namespace EntradaFac;

namespace {

// Display format of amounts, passed to `SpanishFormat::formatNumber` by `data()` for every amount
// column except the price.
const QString kFormatoImporte = QStringLiteral("#,##0.00;-###0.00;#");
// A price keeps four decimals: it shows the ones it has, so that quantity × price is the fee.
const QString kFormatoPrecio = QStringLiteral("#,##0.00##;-###0.00##;#");
// Property names that carry the column's cell type and length limit from `createEditor` to
// `filterEditorEvent`, because one delegate serves every column.
const char kPropTipo[] = "tipoCelda";
const char kPropLimite[] = "limiteCelda";

}  // namespace

// ---- Model -------------------------------------------------------------------------------------

ModeloLineas::ModeloLineas(bool cantidad, QObject* parent) : QAbstractTableModel(parent), cantidad_(cantidad) {}

// Linear search of the column list by field name; -1 when no column has that field.
int ModeloLineas::ColumnaDe(const QString& campo) const
{
    for (int i = 0; i < Columnas().size(); ++i)
        if (Columnas()[i].campo == campo)
            return i;
    return -1;
}

// A loaded line is stored and untouched: not pending, not new, and its stored copy is the line
// itself.
void ModeloLineas::Cargar(const std::vector<LineaFactura>& lineas)
{
    beginResetModel();
    filas_.clear();
    for (const LineaFactura& l : lineas)
        filas_.push_back({CeldasDeLinea(l, cantidad_), false, false, l});
    endResetModel();
}

// Loading an empty list clears every row through the same model reset.
void ModeloLineas::Vaciar() { Cargar({}); }

// The appended row's cells are dated `hoy_`, it is marked new and has no stored line, so
// `SinTocar` is true until a cell is typed in. Its index equals the row count before the insert.
int ModeloLineas::AnadirNueva()
{
    const int fila = Filas();
    beginInsertRows({}, fila, fila);
    filas_.push_back({CeldasNuevas(hoy_, cantidad_), false, true, std::nullopt});
    endInsertRows();
    return fila;
}

bool ModeloLineas::PonerLinea(int fila, const LineaFactura& linea)
{
    Fila& f = filas_[std::size_t(fila)];
    CeldasLinea celdas = CeldasDeLinea(linea, cantidad_);
    // A line whose counter is 0 keeps the counter the row already had, so the row still points at
    // the same stored line.
    if (linea.Contador == 0)
        celdas.Contador = f.celdas.Contador;
    // Checked before anything is assigned, so a refused line leaves the row's cells and marks
    // unchanged.
    if (!TotalesCabenCon(fila, celdas)) {
        emit valorRechazado(kTotalesNoCaben);
        return false;
    }
    f.celdas = std::move(celdas);
    f.pendiente = true;
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
    emit lineasCambiadas();
    return true;
}

void ModeloLineas::QuitarFila(int fila)
{
    beginRemoveRows({}, fila, fila);
    filas_.erase(filas_.begin() + fila);
    endRemoveRows();
    emit lineasCambiadas();
}

bool ModeloLineas::SinTocar(int fila) const
{
    const Fila& f = filas_[std::size_t(fila)];
    return f.nueva && !f.pendiente;
}

void ModeloLineas::MarcarGrabada(int fila, const LineaFactura& linea)
{
    // From here on `Descartar` restores to this line, and `LineasParaTotales` uses it while the
    // row is not pending.
    Fila& f = filas_[std::size_t(fila)];
    f.celdas.Contador = linea.Contador;
    f.pendiente = false;
    f.nueva = false;
    f.guardada = linea;
}

bool ModeloLineas::Descartar(int fila)
{
    Fila& f = filas_[std::size_t(fila)];
    // Nothing of the row is left to store, also for the row change its removal makes.
    f.pendiente = false;
    // A row never stored is removed outright and the answer is false; a stored one gets its cells
    // rebuilt from the stored line.
    if (!f.guardada) {
        QuitarFila(fila);
        return false;
    }
    f.celdas = CeldasDeLinea(*f.guardada, cantidad_);
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
    emit lineasCambiadas();
    return true;
}

// Example: rows stored-untouched, stored-then-edited and new give the stored line, a line from the
// cells, and a line from the cells.
std::vector<LineaFactura> ModeloLineas::LineasParaTotales() const
{
    std::vector<LineaFactura> r;
    r.reserve(filas_.size());
    for (const Fila& f : filas_)
        r.push_back(f.pendiente || !f.guardada ? LineaParaTotales(f.celdas, cantidad_) : *f.guardada);
    return r;
}

// The candidate cells replace this row's line in the full list. The window's check is used when
// set; otherwise `TotalesCaben` is called with three default `Currency` values.
bool ModeloLineas::TotalesCabenCon(int fila, const CeldasLinea& celdas) const
{
    std::vector<LineaFactura> lineas = LineasParaTotales();
    lineas[std::size_t(fila)] = LineaParaTotales(celdas, cantidad_);
    if (comprobarTotales_)
        return comprobarTotales_(lineas);
    return TotalesCaben(lineas, Currency(), Currency(), Currency());
}

int ModeloLineas::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Filas(); }

int ModeloLineas::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(Columnas().size()); }

// The edit role gives the raw text. For display, an amount the cell parses is formatted (the price
// with its four-decimal format); text that does not parse is shown as typed.
QVariant ModeloLineas::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Filas())
        return {};
    const ColumnaLinea& c = Columnas()[index.column()];
    const QString texto = Celdas(index.row()).celdas.value(index.column());
    if (role == Qt::EditRole)
        return texto;
    if (role == Qt::DisplayRole) {
        if (c.tipo == TipoCelda::Importe) {
            const auto v = ImporteCelda(texto);
            return v ? SpanishFormat::formatNumber(*v, c.campo == u"Precio" ? kFormatoPrecio : kFormatoImporte) : texto;
        }
        return texto;
    }
    if (role == Qt::TextAlignmentRole && c.tipo == TipoCelda::Importe)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant ModeloLineas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < Columnas().size())
        return Columnas()[section].titulo;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ModeloLineas::flags(const QModelIndex& index) const
{
    // Every cell of every row is editable.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool ModeloLineas::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= Filas())
        return false;
    Fila& f = filas_[std::size_t(index.row())];
    // The row is changed on a copy: a refused value leaves it as it was.
    CeldasLinea nuevas = f.celdas;
    QStringList& celdas = nuevas.celdas;
    const int col = index.column();
    QString texto = value.toString();
    // An unchanged value is accepted without marking the row pending, so opening and leaving an
    // editor does not make the line typed.
    if (texto == celdas[col])
        return true;
    const ColumnaLinea& c = Columnas()[col];
    switch (c.tipo) {
    case TipoCelda::Importe:
        if (ImporteNulo(texto))
            texto = QStringLiteral("0");
        break;
    case TipoCelda::Marca:
        if (texto.isEmpty())
            texto = QStringLiteral("Sí");
        break;
    // Typing a concept fills a blank date with today's day and month and sets both flags to "Sí",
    // all on the copy.
    case TipoCelda::Concepto: {
        const int fecha = ColumnaDe(QStringLiteral("FechaLinea"));
        if (celdas[fecha].trimmed().isEmpty())
            celdas[fecha] = SpanishFormat::ddmm(hoy_);
        celdas[ColumnaDe(QStringLiteral("AplicaRetencion"))] = QStringLiteral("Sí");
        celdas[ColumnaDe(QStringLiteral("AplicaIva"))] = QStringLiteral("Sí");
        break;
    }
    default: break;
    }
    celdas[col] = texto;
    // Only in the quantity window, after either factor changes. Example: Cantidad 3 and Precio
    // 12.5 put the product, 37.50, in the fee cell. When `ImporteDeCantidad` gives no amount, the
    // fee cell keeps what it had.
    if (cantidad_ && (c.campo == u"Cantidad" || c.campo == u"Precio")) {
        const ImporteCantidad importe = ImporteDeCantidad(celdas[ColumnaDe(QStringLiteral("Cantidad"))],
                                                          celdas[ColumnaDe(QStringLiteral("Precio"))]);
        if (!importe.Cabe) {
            emit valorRechazado(kImporteNoCabe);
            return false;
        }
        if (importe.Importe)
            celdas[ColumnaDe(QStringLiteral("ImporteConcepto"))] = TextoImporteCelda(*importe.Importe);
    }
    // The check sees the whole new row, fee, date and flags included.
    if (!TotalesCabenCon(index.row(), nuevas)) {
        emit valorRechazado(kTotalesNoCaben);
        return false;
    }
    f.celdas = std::move(nuevas);
    f.pendiente = true;
    // The whole row is signalled because the rules above can change cells other than the typed
    // one.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit lineasCambiadas();
    return true;
}

// ---- Delegate ----------------------------------------------------------------------------------

QWidget* DelegadoLineas::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Cells of any other model get no editor.
    const auto* modelo = qobject_cast<const ModeloLineas*>(index.model());
    if (!modelo)
        return nullptr;
    const ColumnaLinea& c = modelo->Columnas()[index.column()];
    QLineEdit* editor = newEditor(parent);
    editor->setProperty(kPropTipo, static_cast<int>(c.tipo));
    editor->setProperty(kPropLimite, c.limite);
    // A limit of 0 or less leaves the editor's length unbounded.
    if (c.limite > 0)
        editor->setMaxLength(c.limite);
    if (c.tipo == TipoCelda::Importe) {
        // Every amount of a line may be negative: a credit line.
        ImporteTecleado::Reglas reglas;
        reglas.limite = c.limite;
        if (c.campo == u"Precio")
            reglas.decimales = 4;  // so that "45.335" is asked about, not taken for a thousand
        RutinasGen::MarcarCampoImporte(editor, reglas, c.titulo.trimmed());
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (c.tipo == TipoCelda::Marca)
        MarcarSiNo(editor, c.titulo.trimmed());
    if (c.tipo == TipoCelda::Concepto)
        addColumnButton(editor, QStringLiteral(" Ctrl+L  Lista de Conceptos "));
    else if (c.tipo == TipoCelda::Descripcion)
        addColumnButton(editor, QString::fromUtf8(" Editar la descripción "));
    return editor;
}

// Returns true when the key is consumed. Enter commits and passes to the grid, Ctrl+L goes to the
// grid as `teclaGrid`, and non-printable keys pass through. An amount column may decide through
// `teclaEnImporte`; otherwise the text as it would be is checked by `FiltrarTeclaCelda`.
bool DelegadoLineas::filterEditorEvent(QLineEdit* editor, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        commitAndPassEnter(editor, ke->key(), ke->modifiers());
        return true;
    }
    if (ke->key() == Qt::Key_L && ke->modifiers() == Qt::ControlModifier) {
        emit teclaGrid(ke->key(), ke->modifiers());
        return true;
    }
    const QString t = ke->text();
    if (t.isEmpty() || !t.front().isPrint())
        return false;
    if (const auto usada = teclaEnImporte(editor, t.front()))
        return *usada;
    const auto tipo = static_cast<TipoCelda>(editor->property(kPropTipo).toInt());
    const int limite = editor->property(kPropLimite).toInt();
    QString texto = editor->text();
    // The key replaces the selection, so the check sees the text without it. Example: "12345" with
    // "34" selected checks "125" against the typed key. With no selection, nothing is removed.
    texto.remove(editor->selectionStart() < 0 ? 0 : editor->selectionStart(), editor->selectedText().size());
    return !FiltrarTeclaCelda(tipo, limite, texto, t.front());
}

