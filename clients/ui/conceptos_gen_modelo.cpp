/*
 * Backs the concepts grid. Rows are read through DatosConceptosGen into filas_ and shown with one
 * extra trailing line for a new row. Typed cells are kept as text in each row's editados map until
 * GrabarFila stores them. pendiente_ marks the single row with unsaved edits: setData stores the
 * previous pending row before editing another, and CancelarFila drops the edits or removes a row
 * that was never stored. Every database access goes through Bd(), and every access except Cargar's
 * is wrapped in RutinasGen::ConReintento under the label its errors are reported with.
 */
#include "clients/ui/conceptos_gen_modelo.h"

#include "foundation/app_state.h"
#include "foundation/rutinas_gen_errores.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"

#include <algorithm>

namespace {

// The table name handed to every ConReintento call, and the field whose column holds the concept
// code.
const QString& kTabla = DatosConceptosGen::Tabla;
const QString& kConcepto = DatosConceptosGen::CampoConcepto;

}  // namespace

// ---- Model -------------------------------------------------------------------------------------

ModeloConceptosGen::ModeloConceptosGen(AppState& app, Database* db, bool cantidad, const QString& modulo,
                                       QObject* parent)
    : QAbstractTableModel(parent), app_(app), db_(db), modulo_(modulo),
      columnas_(ColumnasConceptosGen(cantidad))
{
}

// A null or closed database becomes a LegacyError here instead of a dereference, for every access
// of the model.
Database& ModeloConceptosGen::Bd() const
{
    if (!db_ || !db_->isOpen())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos de facturación no está abierta."));
    return *db_;
}

// Matches the field name case-insensitively and returns the first match; the column set depends on
// the `cantidad` flag given to ColumnasConceptosGen.
int ModeloConceptosGen::ColumnaDe(const QString& campo) const
{
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The rows are read before the reset begins, so a read that throws leaves the old rows and the
// pending edit untouched.
void ModeloConceptosGen::Cargar(const QString& sql)
{
    std::vector<Fila> filas = DatosConceptosGen::Cargar(Bd(), sql, columnas_);
    beginResetModel();
    filas_ = std::move(filas);
    pendiente_ = -1;
    endResetModel();
}

// A row added on the new-row line carries numreg 0 while it is not stored, so it is not counted.
int ModeloConceptosGen::Almacenadas() const
{
    return static_cast<int>(std::count_if(filas_.begin(), filas_.end(), [](const Fila& f) { return f.numreg != 0; }));
}

// Only the pending row can be unstored, since setData creates new rows and marks them pending in
// the same step.
bool ModeloConceptosGen::Anadiendo() const
{
    return pendiente_ >= 0 && filas_[std::size_t(pendiente_)].numreg == 0;
}

qint64 ModeloConceptosGen::NumReg(int fila) const
{
    // Out-of-range rows give 0, the same as an unstored row; this includes the new-row line at
    // index Filas().
    return fila >= 0 && fila < Filas() ? filas_[std::size_t(fila)].numreg : 0;
}

int ModeloConceptosGen::FilaDeNumReg(qint64 numreg) const
{
    // A numreg of 0 never matches, so unstored rows cannot be looked up this way.
    for (int i = 0; i < Filas(); ++i)
        if (numreg != 0 && filas_[std::size_t(i)].numreg == numreg)
            return i;
    return -1;
}

QString ModeloConceptosGen::TextoEdicion(int fila, int columna) const
{
    if (fila < 0 || fila >= Filas() || columna < 0 || columna >= columnas_.size())
        return {};
    const Fila& f = filas_[std::size_t(fila)];
    // Text typed and not yet stored takes precedence over the stored value, which is otherwise
    // formatted for editing by ReglasConceptosGen.
    const auto editado = f.editados.find(columna);
    if (editado != f.editados.end())
        return editado->second;
    return ReglasConceptosGen::TextoEdicion(columnas_[columna], f.valores[std::size_t(columna)]);
}

int ModeloConceptosGen::rowCount(const QModelIndex& parent) const
{
    // Reports one more row than filas_ holds: the trailing new-row line, marked "*" in the
    // vertical header.
    return parent.isValid() ? 0 : Filas() + 1;
}

int ModeloConceptosGen::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columnas_.size());
}

QVariant ModeloConceptosGen::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnas_.size())
        return {};
    const ColumnaConcepto& c = columnas_[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        // The new-row line shows empty cells.
        if (index.row() >= Filas())
            return QString();
        const Fila& f = filas_[std::size_t(index.row())];
        const auto editado = f.editados.find(index.column());
        if (editado != f.editados.end())
            return editado->second;
        return ReglasConceptosGen::TextoMostrado(c, f.valores[std::size_t(index.column())]);
    }
    case Qt::EditRole: return TextoEdicion(index.row(), index.column());
    // Amount cells are right-aligned; every other kind is left-aligned.
    case Qt::TextAlignmentRole:
        return c.tipo == CeldaConcepto::Importe ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant ModeloConceptosGen::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal headers are the column titles. Vertically, the new-row line shows "*", the
    // pending row "»", and every other row nothing.
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnas_.size() ? columnas_[section].titulo : QString();
    if (section == Filas())
        return QStringLiteral("*");
    return section == pendiente_ ? QStringLiteral("»") : QString();
}

Qt::ItemFlags ModeloConceptosGen::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell, the new-row line included, is editable; the checks happen in setData.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ModeloConceptosGen::ExisteCodigo(const QString& codigo, int fila)
{
    bool existe = false;
    // NumReg(fila) is the row excluded from the search; for the new-row line or an unstored row it
    // is 0.
    const bool ok = RutinasGen::ConReintento(app_, modulo_, QStringLiteral("Dg_BeforeColUpdate()"), kTabla,
                                             [&] { existe = DatosConceptosGen::CodigoExiste(Bd(), codigo, NumReg(fila)); });
    // When the catalogue cannot be read the change is not allowed either.
    return existe || !ok;
}

bool ModeloConceptosGen::CodigoRepetido(const QModelIndex& index, const QString& texto)
{
    if (!index.isValid() || index.column() >= columnas_.size() || columnas_[index.column()].campo != kConcepto)
        return false;
    const QString codigo = texto.trimmed();
    // Uses the same trimming and no-change rule as setData. An empty code on the new-row line, or
    // " A1 " typed over "A1", is not looked up and gives false.
    if (index.row() == Filas() ? codigo.isEmpty() : codigo == TextoEdicion(index.row(), index.column()))
        return false;
    return ExisteCodigo(codigo, index.row());
}

bool ModeloConceptosGen::CambioCodigoAceptado(int fila, const QString& nuevo)
{
    const qint64 numreg = NumReg(fila);
    const int columna = ColumnaDe(kConcepto);
    // Unstored rows, and variants without a code column, need no question.
    if (numreg == 0 || columna < 0)
        return true;
    // Compares against the stored value, not the typed text. Retyping the stored code, equal under
    // Spanish collation, therefore passes without asking.
    const QString anterior =
        ReglasConceptosGen::TextoEdicion(columnas_[columna], filas_[std::size_t(fila)].valores[std::size_t(columna)]);
    if (SpanishText::equal(anterior.trimmed(), nuevo))
        return true;
    DatosConceptosGen::TitularesConcepto titulares;
    // When the holders of the code cannot be read, the change is refused.
    if (!RutinasGen::ConReintento(app_, modulo_, QStringLiteral("Dg_BeforeColUpdate()"), kTabla,
                                  [&] { titulares = DatosConceptosGen::Titulares(Bd(), numreg); }))
        return false;
    // With no holders the change is accepted silently; otherwise the user's answer decides.
    return !titulares.Hay()
           || app_.prompter().yesNo(DatosConceptosGen::PreguntaCambiarCodigo(anterior, nuevo, titulares),
                                    MsgIcon::Question, QStringLiteral("Cambiar código"), 1);
}

bool ModeloConceptosGen::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Rows up to and including Filas() are accepted, so the new-row line can be typed into.
    if (role != Qt::EditRole || !index.isValid() || index.row() > Filas() || index.column() >= columnas_.size())
        return false;
    const int fila = index.row();
    const int columna = index.column();
    const bool codigo = columnas_[columna].campo == kConcepto;
    // A code is what the clients window can assign: without blanks around it.
    const QString texto = codigo ? value.toString().trimmed() : value.toString();
    // An empty entry on the new-row line, or the same text as before, counts as success without
    // marking the row pending.
    if (fila == Filas() ? texto.isEmpty() : texto == TextoEdicion(fila, columna))
        return true;
    // Only one row may hold unsaved edits. Editing another row first stores the pending one, and
    // if that store fails the new edit is refused.
    if (pendiente_ >= 0 && pendiente_ != fila && !GrabarFila())
        return false;

    if (codigo && ExisteCodigo(texto, fila)) {
        app_.prompter().info(QStringLiteral("El concepto ya existe."));
        return false;
    }
    if (codigo && !CambioCodigoAceptado(fila, texto))
        return false;
    if (fila == Filas()) {
        // The new-row line becomes the row being added, and a new line follows it.
        beginInsertRows({}, Filas() + 1, Filas() + 1);
        Fila f;
        f.valores.resize(std::size_t(columnas_.size()));
        filas_.push_back(std::move(f));
        endInsertRows();
    }
    Fila& f = filas_[std::size_t(fila)];
    // The value is kept as typed text; it reaches the database only through GrabarFila.
    f.editados[columna] = texto;
    // A new row's code gives it the flags it has not been given; a stored row's code is only mended,
    // and the row stays the service it was.
    if (codigo && f.numreg == 0) {
        const std::pair<const char*, const char*> marcas[] = {
            {"AplicaRetencion", "Sí"}, {"AplicaIva", "Sí"}, {"Periodicidad", " "}};
        for (const auto& [campo, valor] : marcas) {
            const int c = ColumnaDe(QLatin1String(campo));
            // A flag is defaulted only when the variant has its column and nothing has been typed
            // into it yet.
            if (c >= 0 && !f.editados.count(c))
                f.editados[c] = QString::fromUtf8(valor);
        }
    }
    pendiente_ = fila;
    emit dataChanged(this->index(fila, 0), this->index(fila, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, fila, fila);
    return true;
}

bool ModeloConceptosGen::GrabarFila()
{
    if (pendiente_ < 0)
        return true;
    const int f = pendiente_;
    // On failure pendiente_ stays set, so the typed text is kept and the row keeps its "»" mark.
    if (!RutinasGen::ConReintento(app_, modulo_, QStringLiteral("GrabarFila()"), kTabla,
                                  [&] { DatosConceptosGen::Grabar(Bd(), columnas_, filas_[std::size_t(f)]); }))
        return false;
    pendiente_ = -1;
    emit dataChanged(index(f, 0), index(f, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, f, f);
    return true;
}

void ModeloConceptosGen::CancelarFila()
{
    if (pendiente_ < 0)
        return;
    const int f = pendiente_;
    // Cleared before the removal, so headerData does not mark an index that no longer exists.
    pendiente_ = -1;
    // A row from the new-row line is removed outright; a stored row only loses its typed text and
    // shows its stored values again.
    if (filas_[std::size_t(f)].numreg == 0) {
        beginRemoveRows({}, f, f);
        filas_.erase(filas_.begin() + f);
        endRemoveRows();
        return;
    }
    filas_[std::size_t(f)].editados.clear();
    emit dataChanged(index(f, 0), index(f, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, f, f);
}

bool ModeloConceptosGen::EliminarFilas(QList<int> filas)
{
    std::sort(filas.begin(), filas.end(), std::greater<int>());
    if (std::find(filas.begin(), filas.end(), pendiente_) != filas.end())
        CancelarFila();
    // Only stored rows have a numreg to delete; unstored ones contribute nothing.
    std::vector<qint64> numregs;
    for (int f : filas)
        if (const qint64 n = NumReg(f))
            numregs.push_back(n);
    return RutinasGen::ConReintento(app_, modulo_, QStringLiteral("EliminarReg()"), kTabla,
                                    [&] { DatosConceptosGen::Eliminar(Bd(), numregs); });
}

QString ModeloConceptosGen::PreguntaEliminar(const QList<int>& filas, const QString& pregunta, int& clientes)
{
    std::vector<qint64> numregs;
    for (int f : filas)
        if (const qint64 n = NumReg(f))
            numregs.push_back(n);
    DatosConceptosGen::ClientesAfectados afectados;
    // Reset first, so an error leaves the count at 0 along with the empty question.
    clientes = 0;
    if (!RutinasGen::ConReintento(app_, modulo_, QStringLiteral("EliminarReg()"), kTabla,
                                  [&] {
                                      // Quantities count as the invoice run counts them.
                                      afectados = DatosConceptosGen::ClientesSinConcepto(
                                          Bd(), numregs, app_.ModoCantidad());
                                  }))
        return {};
    clientes = afectados.clientes;
    const int columna = ColumnaDe(DatosConceptosGen::CampoConcepto);
    // The concept's code is named only when a single row is asked about.
    const QString concepto = filas.size() == 1 && columna >= 0 ? TextoEdicion(filas.first(), columna) : QString();
    return DatosConceptosGen::PreguntaEliminar(pregunta, int(filas.size()), concepto, afectados);
}

qint64 ModeloConceptosGen::DuplicarFila(int fila)
{
    const qint64 origen = NumReg(fila);
    // Unstored rows and the new-row line cannot be duplicated; they give 0.
    if (origen == 0)
        return 0;
    qint64 nuevo = 0;
    // The result of ConReintento is not checked: `nuevo` stays 0 when the copy fails.
    RutinasGen::ConReintento(app_, modulo_, QStringLiteral("DuplicarReg()"), kTabla,
                             [&] { nuevo = DatosConceptosGen::Duplicar(Bd(), origen); });
    return nuevo;
}

QString ModeloConceptosGen::ValoresFila(int fila)
{
    QString texto;
    const qint64 n = NumReg(fila);
    if (n == 0)
        return texto;
    // Gives empty text both on failure and for an unstored row.
    RutinasGen::ConReintento(app_, modulo_, QStringLiteral("TraspasarLineas()"), kTabla,
                             [&] { texto = DatosConceptosGen::ValoresTexto(Bd(), n); });
    return texto;
}
