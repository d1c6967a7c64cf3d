#include "clients/ui/conceptos_gen.h"

#include "clients/ui/conceptos_gen_hon.h"
#include "clients/ui/descripciones.h"
#include "foundation/app_state.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/rutinas_gen_general.h"
#include "foundation/ui/rutinas_mnt.h"
#include "platform/core/spanish_format.h"
#include "platform/db/database.h"
#include "platform/db/text_collation.h"
#include "platform/db/transaction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace {

const QString kTabla = QStringLiteral("ConceptosGenerales");
const QString kConcepto = QStringLiteral("Concepto");
const QString kDescripcion = QStringLiteral("DescripcionConcepto");
const QString kNumReg = QStringLiteral("NUMREG");
// Amounts keep their minus sign; zero shows as an empty cell.
const QString kFormatoImporte = QStringLiteral("#,##0.00;-###0.00;#");

const char kPropTipo[] = "tipoCelda";
const char kPropLimite[] = "limiteCelda";

QList<ColumnaConcepto> Columnas(bool cantidad)
{
    QList<ColumnaConcepto> c{
        {QStringLiteral("Concepto"), kConcepto, 4, QStringLiteral("Código del concepto"),
         CeldaConcepto::Texto, QStringLiteral("Concepto"), {}, 900},
        {QStringLiteral("Descripción"), kDescripcion, 200, QStringLiteral("Descripción del concepto"),
         CeldaConcepto::Texto,
         QStringLiteral("substr(DescripcionConcepto,1,10) COLLATE ") + QLatin1String(SpanishText::CollationName),
         {}, 4800},
        {QStringLiteral("Honorarios  "), QStringLiteral("ImporteConcepto"), 13,
         QStringLiteral("Importe de los honorarios"), CeldaConcepto::Importe,
         QStringLiteral("ImporteConcepto"), kFormatoImporte, 1400},
        {QStringLiteral("Suplidos  "), QStringLiteral("ImporteSuplidos"), 13,
         QStringLiteral("Importe de los suplidos"), CeldaConcepto::Importe,
         QStringLiteral("ImporteSuplidos"), kFormatoImporte, 1400},
        {QStringLiteral("Retención"), QStringLiteral("AplicaRetencion"), 2,
         QStringLiteral("Indicar SI/NO se debe aplicar retención sobre este concepto"),
         CeldaConcepto::Marca, QStringLiteral("AplicaRetencion"), {}, 900},
        {QStringLiteral("IVA"), QStringLiteral("AplicaIva"), 2,
         QStringLiteral("Indicar SI/NO se debe aplicar IVA sobre este concepto"), CeldaConcepto::Marca,
         QStringLiteral("AplicaIva"), {}, 600},
        {QStringLiteral("Clase"), QStringLiteral("Periodicidad"), 1,
         QStringLiteral("Clase de concepto: \nT=Trimestral, A=Anual, M=Mensual, L=Laboral, F=Fiscal, etc. "),
         CeldaConcepto::Texto, QStringLiteral("Periodicidad"), {}, 600},
    };
    if (cantidad)
        c.insert(2, {QStringLiteral("Cantidad  "), QStringLiteral("Cantidad"), 13,
                     QStringLiteral("Si informa este campo, los honorarios han de ser un precio unitario"),
                     CeldaConcepto::Importe, QStringLiteral("Cantidad"), kFormatoImporte, 1300});
    return c;
}

bool EsDigitoAscii(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// An amount cell accepts only what the typing rule can produce, so that a stored cell always
// reads as a number.
class ValidadorImporte : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        return ReglasConceptosGen::TextoImporteValido(texto) ? Acceptable : Invalid;
    }
};

// The picture of the description column's button.
QIcon IconoBotonColumna()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setBrush(Qt::black);
    pintor.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        pintor.drawEllipse(QPointF(3.5 + 4.5 * i, 11.5), 1.3, 1.3);
    return QIcon(p);
}

}  // namespace

const QList<ColumnaConcepto>& ColumnasConceptosGen(bool cantidad)
{
    static const QList<ColumnaConcepto> normal = Columnas(false);
    static const QList<ColumnaConcepto> conCantidad = Columnas(true);
    return cantidad ? conCantidad : normal;
}

// ---- Rules -------------------------------------------------------------------------------------

namespace ReglasConceptosGen {

Tecleo FiltrarTecla(CeldaConcepto tipo, int limite, const QString& texto, int seleccionados, QChar tecla)
{
    if (tecla == QChar(8))
        return {};
    if (limite > 0 && texto.size() - seleccionados >= limite)
        return {false, false};
    if (tipo != CeldaConcepto::Importe)
        return {};
    if (texto.count(QLatin1Char(',')) >= 2)
        return {false, true};
    if (EsDigitoAscii(tecla) || tecla == QLatin1Char(','))
        return {};
    return {false, false};
}

bool TextoImporteValido(const QString& texto)
{
    static const QRegularExpression patron(QStringLiteral("^(-(?=[0-9]))?[0-9]*(,[0-9]*)?,?$"));
    return patron.match(texto).hasMatch();
}

QString NormalizarCelda(const ColumnaConcepto& columna, const QString& texto)
{
    switch (columna.tipo) {
    case CeldaConcepto::Marca:
        return texto == QLatin1String("No") || texto == QLatin1String("NO") || texto == QLatin1String("no")
                   ? QStringLiteral("No")
                   : QStringLiteral("Sí");
    case CeldaConcepto::Importe: {
        QString s = texto.trimmed();
        if (s.count(QLatin1Char(',')) >= 2)
            s.chop(1);
        // A cell left with a lone comma counts as empty.
        if (s.isEmpty() || s == QLatin1String(","))
            return QStringLiteral("0");
        return s;
    }
    case CeldaConcepto::Texto:
        if (columna.campo == kDescripcion && texto.trimmed().isEmpty())
            return QStringLiteral(" ");
        return texto;
    }
    return texto;
}

DbValue ValorCelda(const ColumnaConcepto& columna, const QString& texto)
{
    if (columna.tipo != CeldaConcepto::Importe)
        return DbValue(texto);
    if (const std::optional<Currency> c = SpanishFormat::parseAmount(texto))
        return DbValue(*c);
    return {};
}

QString TextoMostrado(const ColumnaConcepto& columna, const DbValue& valor)
{
    if (columna.tipo != CeldaConcepto::Importe)
        return valor.toString();
    return valor.isNull() ? QString() : SpanishFormat::formatNumber(valor.toCurrency(), columna.formato);
}

QString TextoEdicion(const ColumnaConcepto& columna, const DbValue& valor)
{
    if (columna.tipo != CeldaConcepto::Importe)
        return valor.toString();
    return valor.isNull() ? QString() : SpanishFormat::formatNumber(valor.toCurrency(), QString());
}

QString SqlOrden(const ColumnaConcepto& columna, const QString& direccion)
{
    const bool descendente = direccion.trimmed().toUpper().startsWith(QLatin1String("DESC"));
    return QStringLiteral("SELECT * FROM [ConceptosGenerales] ORDER BY ") + columna.orden
           + (descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) + QStringLiteral(", NUMREG");
}

}  // namespace ReglasConceptosGen

// ---- Model -------------------------------------------------------------------------------------

ModeloConceptosGen::ModeloConceptosGen(AppState& app, Database* db, bool cantidad, const QString& modulo,
                                       QObject* parent)
    : QAbstractTableModel(parent), app_(app), db_(db), modulo_(modulo),
      columnas_(ColumnasConceptosGen(cantidad))
{
}

Database& ModeloConceptosGen::Bd() const
{
    if (!db_ || !db_->isOpen())
        throw LegacyError(ErrorNumbers::Generic, QStringLiteral("La base de datos de facturación no está abierta."));
    return *db_;
}

int ModeloConceptosGen::ColumnaDe(const QString& campo) const
{
    for (int i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ModeloConceptosGen::AbrirCursor()
{
    TableCursorOptions opciones;
    opciones.readOnly = true;
    codigos_ = Bd().openTable(kTabla, opciones);
}

void ModeloConceptosGen::CerrarCursor() { codigos_.close(); }

ModeloConceptosGen::Fila ModeloConceptosGen::LeerFila(const Recordset& rs) const
{
    Fila f;
    f.numreg = rs.field(kNumReg).toInt64();
    for (const ColumnaConcepto& c : columnas_)
        f.valores.push_back(rs.field(c.campo));
    return f;
}

void ModeloConceptosGen::Cargar(const QString& sql)
{
    Recordset rs = Bd().query(sql);
    std::vector<Fila> filas;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        filas.push_back(LeerFila(rs));
    beginResetModel();
    filas_ = std::move(filas);
    pendiente_ = -1;
    endResetModel();
}

int ModeloConceptosGen::Almacenadas() const
{
    return static_cast<int>(std::count_if(filas_.begin(), filas_.end(), [](const Fila& f) { return f.numreg != 0; }));
}

bool ModeloConceptosGen::Anadiendo() const
{
    return pendiente_ >= 0 && filas_[std::size_t(pendiente_)].numreg == 0;
}

qint64 ModeloConceptosGen::NumReg(int fila) const
{
    return fila >= 0 && fila < Filas() ? filas_[std::size_t(fila)].numreg : 0;
}

int ModeloConceptosGen::FilaDeNumReg(qint64 numreg) const
{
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
    const auto editado = f.editados.find(columna);
    if (editado != f.editados.end())
        return editado->second;
    return ReglasConceptosGen::TextoEdicion(columnas_[columna], f.valores[std::size_t(columna)]);
}

int ModeloConceptosGen::rowCount(const QModelIndex& parent) const
{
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
        if (index.row() >= Filas())
            return QString();
        const Fila& f = filas_[std::size_t(index.row())];
        const auto editado = f.editados.find(index.column());
        if (editado != f.editados.end())
            return editado->second;
        return ReglasConceptosGen::TextoMostrado(c, f.valores[std::size_t(index.column())]);
    }
    case Qt::EditRole: return TextoEdicion(index.row(), index.column());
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ModeloConceptosGen::ExisteCodigo(const QString& codigo)
{
    bool existe = false;
    const bool ok = RutinasGen::ConReintento(app_, modulo_, QStringLiteral("Dg_BeforeColUpdate()"), kTabla, [&] {
        if (!codigos_.isOpen())
            AbrirCursor();
        existe = codigos_.seek(QStringLiteral("="), DbValues{DbValue(0), DbValue(codigo)});
    });
    // When the catalogue cannot be read the change is not allowed either.
    return existe || !ok;
}

bool ModeloConceptosGen::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() > Filas() || index.column() >= columnas_.size())
        return false;
    const int fila = index.row();
    const int columna = index.column();
    const QString texto = value.toString();
    if (fila == Filas() ? texto.isEmpty() : texto == TextoEdicion(fila, columna))
        return true;
    if (pendiente_ >= 0 && pendiente_ != fila && !GrabarFila())
        return false;

    const bool codigo = columnas_[columna].campo == kConcepto;
    if (codigo && ExisteCodigo(texto)) {
        app_.prompter().info(QStringLiteral("El concepto ya existe."));
        return false;
    }
    if (fila == Filas()) {
        // The new-row line becomes the row being added, and a new line follows it.
        beginInsertRows({}, Filas() + 1, Filas() + 1);
        Fila f;
        f.valores.resize(std::size_t(columnas_.size()));
        filas_.push_back(std::move(f));
        endInsertRows();
    }
    Fila& f = filas_[std::size_t(fila)];
    f.editados[columna] = texto;
    if (codigo) {
        const int marcas[3] = {ColumnaDe(QStringLiteral("AplicaRetencion")), ColumnaDe(QStringLiteral("AplicaIva")),
                               ColumnaDe(QStringLiteral("Periodicidad"))};
        f.editados[marcas[0]] = QStringLiteral("Sí");
        f.editados[marcas[1]] = QStringLiteral("Sí");
        f.editados[marcas[2]] = QStringLiteral(" ");
    }
    pendiente_ = fila;
    emit dataChanged(this->index(fila, 0), this->index(fila, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, fila, fila);
    return true;
}

void ModeloConceptosGen::Grabar(Fila& fila)
{
    Database& db = Bd();
    TableCursorOptions opciones;
    opciones.index.clear();
    if (fila.numreg != 0) {
        opciones.filter = QStringLiteral("NUMREG = ?");
        opciones.filterParams = {DbValue(fila.numreg)};
    }
    Recordset rs = db.openTable(kTabla, opciones);
    if (fila.numreg == 0) {
        rs.addNew();
        rs.setField(QStringLiteral("Asesor"), DbValue(0));
    } else {
        rs.moveFirst();
        if (rs.eof())
            throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("El concepto ya no existe."));
        rs.edit();
    }
    for (int c = 0; c < columnas_.size(); ++c) {
        const ColumnaConcepto& columna = columnas_[c];
        const QString texto = fila.editados.count(c)
                                  ? fila.editados.at(c)
                                  : ReglasConceptosGen::TextoEdicion(columna, fila.valores[std::size_t(c)]);
        const QString normalizado = ReglasConceptosGen::NormalizarCelda(columna, texto);
        if (!fila.editados.count(c) && normalizado == texto)
            continue;
        const DbValue valor = ReglasConceptosGen::ValorCelda(columna, normalizado);
        if (columna.tipo == CeldaConcepto::Importe && valor.isNull())
            throw LegacyError(13, QStringLiteral("No coinciden los tipos: \"") + normalizado + QStringLiteral("\"."));
        rs.setField(columna.campo, valor);
    }
    rs.update();
    qint64 numreg = fila.numreg;
    if (numreg == 0) {
        rs.setBookmark(rs.lastModified());
        numreg = rs.field(kNumReg).toInt64();
    }
    Recordset guardada = db.query(QStringLiteral("SELECT * FROM [ConceptosGenerales] WHERE NUMREG = ?"),
                                  {DbValue(numreg)});
    guardada.moveFirst();
    Fila leida = guardada.eof() ? Fila{} : LeerFila(guardada);
    if (guardada.eof()) {
        leida.numreg = numreg;
        leida.valores.resize(std::size_t(columnas_.size()));
    }
    fila = std::move(leida);
}

bool ModeloConceptosGen::GrabarFila()
{
    if (pendiente_ < 0)
        return true;
    const int f = pendiente_;
    if (!RutinasGen::ConReintento(app_, modulo_, QStringLiteral("GrabarFila()"), kTabla,
                                  [&] { Grabar(filas_[std::size_t(f)]); }))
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
    pendiente_ = -1;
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
    return RutinasGen::ConReintento(app_, modulo_, QStringLiteral("EliminarReg()"), kTabla, [&] {
        Database& db = Bd();
        Transaction transaccion(db);
        for (int f : filas)
            if (const qint64 n = NumReg(f))
                db.execute(QStringLiteral("DELETE FROM [ConceptosGenerales] WHERE NUMREG = ?"), {DbValue(n)});
        transaccion.commit();
    });
}

qint64 ModeloConceptosGen::DuplicarFila(int fila)
{
    const qint64 origen = NumReg(fila);
    if (origen == 0)
        return 0;
    qint64 nuevo = 0;
    RutinasGen::ConReintento(app_, modulo_, QStringLiteral("DuplicarReg()"), kTabla, [&] {
        Database& db = Bd();
        Recordset fuente = db.query(QStringLiteral("SELECT * FROM [ConceptosGenerales] WHERE NUMREG = ?"),
                                    {DbValue(origen)});
        fuente.moveFirst();
        if (fuente.eof())
            throw LegacyError(ErrorNumbers::NoCurrentRecord, QStringLiteral("El concepto ya no existe."));
        TableCursorOptions opciones;
        opciones.index.clear();
        Recordset destino = db.openTable(kTabla, opciones);
        destino.addNew();
        for (int i = 0; i < fuente.fieldCount(); ++i) {
            const QString campo = fuente.fieldName(i);
            const DbValue valor = fuente.field(i);
            if (campo.compare(kNumReg, Qt::CaseInsensitive) != 0 && !valor.isNull())
                destino.setField(campo, valor);
        }
        destino.update();
        destino.setBookmark(destino.lastModified());
        nuevo = destino.field(kNumReg).toInt64();
    });
    return nuevo;
}

QString ModeloConceptosGen::ValoresFila(int fila)
{
    QString texto;
    const qint64 n = NumReg(fila);
    if (n == 0)
        return texto;
    RutinasGen::ConReintento(app_, modulo_, QStringLiteral("TraspasarLineas()"), kTabla, [&] {
        texto.clear();
        Recordset rs = Bd().query(QStringLiteral("SELECT * FROM [ConceptosGenerales] WHERE NUMREG = ?"), {DbValue(n)});
        rs.moveFirst();
        for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i) {
            const DbValue v = rs.field(i);
            if (rs.fieldName(i).compare(kNumReg, Qt::CaseInsensitive) == 0 || v.isNull())
                continue;
            texto += QLatin1Char(';')
                     + (v.kind() == DbValue::Kind::Currency ? SpanishFormat::formatNumber(v.toCurrency(), QString())
                                                            : v.toString());
        }
    });
    return texto;
}

// ---- Delegate ----------------------------------------------------------------------------------

QWidget* DelegadoConceptosGen::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    const auto* modelo = qobject_cast<const ModeloConceptosGen*>(index.model());
    if (!modelo || index.column() >= modelo->Columnas().size())
        return nullptr;
    const ColumnaConcepto& columna = modelo->Columnas()[index.column()];
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("DgEditor"));
    editor->setFrame(false);
    editor->setContextMenuPolicy(Qt::NoContextMenu);
    editor->setProperty(kPropTipo, static_cast<int>(columna.tipo));
    editor->setProperty(kPropLimite, columna.limite);
    if (columna.tipo == CeldaConcepto::Importe) {
        editor->setValidator(new ValidadorImporte(editor));
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (columna.campo == kDescripcion) {
        QAction* boton = editor->addAction(IconoBotonColumna(), QLineEdit::TrailingPosition);
        boton->setObjectName(QStringLiteral("BotonColumna"));
        boton->setToolTip(QStringLiteral(" Ctrl+F2  Editar la descripción "));
        connect(boton, &QAction::triggered, this, [this] { emit botonColumna(); });
    }
    emit edicionIniciada();
    return editor;
}

void DelegadoConceptosGen::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    emit edicionTerminada();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DelegadoConceptosGen::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
}

void DelegadoConceptosGen::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        model->setData(index, e->text(), Qt::EditRole);
}

bool DelegadoConceptosGen::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const auto tipo = static_cast<CeldaConcepto>(editor->property(kPropTipo).toInt());
    const int limite = editor->property(kPropLimite).toInt();

    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        emit teclaGrid(ke->key(), ke->modifiers());
        return true;
    }
    if (ke->key() == Qt::Key_F2 && ke->modifiers() == Qt::ControlModifier) {
        emit teclaGrid(ke->key(), ke->modifiers());
        return true;
    }
    if (ke->matches(QKeySequence::Paste)) {
        QString texto = QApplication::clipboard()->text();
        texto.remove(QLatin1Char('\r'));
        texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const int sitio = limite - int(editor->text().size() - editor->selectedText().size());
        if (sitio > 0)
            editor->insert(texto.left(sitio));
        return true;
    }
    const QString t = ke->text();
    if (!t.isEmpty() && t.front().isPrint()) {
        const ReglasConceptosGen::Tecleo r = ReglasConceptosGen::FiltrarTecla(
            tipo, limite, editor->text(), int(editor->selectedText().size()), t.front());
        if (r.quitarUltimo)
            editor->setText(editor->text().chopped(1));
        if (!r.aceptar)
            return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// ---- Window ------------------------------------------------------------------------------------

ConceptosGen::ConceptosGen(AppState& app, QWidget* parent) : ConceptosGen(app, parent, false) {}

ConceptosGen::ConceptosGen(AppState& app, QWidget* parent, bool cantidad)
    : QDialog(parent), app_(app), cantidad_(cantidad)
{
    setObjectName(cantidad ? QStringLiteral("ConceptosGenCan") : QStringLiteral("ConceptosGen"));
    setWindowTitle(QStringLiteral("Conceptos Generales"));

    LbTitulo = new QLabel(QStringLiteral("Conceptos Generales"), this);
    LbTitulo->setObjectName(QStringLiteral("LbTitulo"));
    LbTitulo->setFont(FuenteWindows(QStringLiteral("Arial"), 12, true));
    LbTitulo->adjustSize();
    LbTitulo->move(Pixeles(240), Pixeles(120));
    LbVRO = new QLabel(this);
    LbVRO->setObjectName(QStringLiteral("LbVRO"));

    modelo_ = new ModeloConceptosGen(app_, app_.BDFacturas.get(), cantidad, objectName(), this);
    delegado_ = new DelegadoConceptosGen(this);
    Dg = new QTableView(this);
    Dg->setObjectName(QStringLiteral("Dg"));
    Dg->setModel(modelo_);
    Dg->setItemDelegate(delegado_);
    Dg->setSelectionBehavior(QAbstractItemView::SelectItems);
    Dg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Dg->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::SelectedClicked);
    Dg->setWordWrap(false);
    Dg->horizontalHeader()->setSectionsClickable(true);
    Dg->horizontalHeader()->setHighlightSections(false);
    Dg->verticalHeader()->setDefaultSectionSize(Pixeles(285));
    Dg->verticalHeader()->setMinimumWidth(Pixeles(300));
    const QList<ColumnaConcepto>& columnas = modelo_->Columnas();
    for (int i = 0; i < columnas.size(); ++i)
        Dg->setColumnWidth(i, Pixeles(columnas[i].ancho));
    Dg->installEventFilter(this);

    LbValor = new QLabel(this);
    LbValor->setObjectName(QStringLiteral("LbValor"));
    LbValor->setWordWrap(true);
    LbValor->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const char* textos[4] = {"&Salir", "&Eliminar", "&Imprimir", "&Actualizar ..."};
    for (int i = 0; i < 4; ++i) {
        CmOp[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmOp[i]->setObjectName(QStringLiteral("CmOp%1").arg(i));
        CmOp[i]->setAutoDefault(false);
        connect(CmOp[i], &QPushButton::clicked, this, [this, i] { CmOp_Click(i); });
    }
    CmOp[3]->setToolTip(QStringLiteral(" Actualizar los honorarios ... "));

    DgText = new QPlainTextEdit(this);
    DgText->setObjectName(QStringLiteral("DgText"));
    DgText->resize(Pixeles(4000), Pixeles(720));
    DgText->hide();
    DgText->installEventFilter(this);

    connect(Dg->horizontalHeader(), &QHeaderView::sectionClicked, this, &ConceptosGen::Dg_HeadClick);
    connect(Dg->selectionModel(), &QItemSelectionModel::currentChanged, this, &ConceptosGen::FilaCambiada);
    connect(Dg, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() == modelo_->ColumnaDe(kDescripcion))
            EditarDescripcion();
        else
            Dg->edit(i);
    });
    connect(Dg->verticalScrollBar(), &QScrollBar::valueChanged, DgText, &QWidget::hide);
    connect(delegado_, &DelegadoConceptosGen::edicionIniciada, this, [this] {
        editando_ = true;
        HabilitarBotones(false);
    });
    connect(delegado_, &DelegadoConceptosGen::edicionTerminada, this, [this] {
        editando_ = false;
        HabilitarBotones(true);
    });
    // The editor that sent these keys is being closed: act once it is gone.
    connect(delegado_, &DelegadoConceptosGen::teclaGrid, this, [this](int tecla, Qt::KeyboardModifiers estado) {
        QTimer::singleShot(0, this, [this, tecla, estado] { Dg_KeyDown(tecla, estado); });
    });
    connect(delegado_, &DelegadoConceptosGen::botonColumna, this,
            [this] { QTimer::singleShot(0, this, &ConceptosGen::EditarDescripcion); });

    resize(Pixeles(cantidad ? 13400 : 12100), Pixeles(7400));
    RutinasMnt::AspectoForm(app_, this);
    RutinasMnt::PresentarEjercicio(app_, LbVRO, cantidad ? 11000 : 10000, LbTitulo->y() * TwipsPorPixel + 90);
    PonerColorTexto(LbTitulo, app_.ColorTitulo);
    PonerColorFondo(Dg, app_.ColorFondo);
    PonerColorTexto(Dg, app_.ColorTextoCampo);
    PonerColorTexto(LbValor, app_.ColorTextoCampo);
    Colocar();
}

ConceptosGen::~ConceptosGen() = default;

void ConceptosGen::Colocar()
{
    const int margen = Pixeles(240);
    const int arriba = Pixeles(600);
    const int altoBoton = Pixeles(375);
    const int altoAyuda = Pixeles(500);
    const int abajo = height() - margen - altoBoton;
    Dg->setGeometry(margen, arriba, width() - 2 * margen, qMax(Pixeles(1500), abajo - arriba - altoAyuda - Pixeles(120)));
    LbValor->setGeometry(margen, Dg->geometry().bottom() + Pixeles(60), width() - 2 * margen, altoAyuda);
    int x = width() - margen;
    for (int i : {0, 2, 1, 3}) {
        const int ancho = qMax(CmOp[i]->sizeHint().width(), Pixeles(1300));
        x -= ancho;
        CmOp[i]->setGeometry(x, abajo, ancho, altoBoton);
        x -= Pixeles(120);
    }
}

void ConceptosGen::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Colocar();
}

bool ConceptosGen::Form_Activate()
{
    if (!activacionPendiente_)
        return abierta_;
    activacionPendiente_ = false;
    abierta_ = RutinasGen::ConReintento(app_, objectName(), QStringLiteral("Form_Activate()"), kTabla, [&] {
        modelo_->AbrirCursor();
        modelo_->Cargar(ReglasConceptosGen::SqlOrden(modelo_->Columnas()[columnaOrden_], direccion_));
    });
    if (abierta_) {
        Situar(0, 0);
        Dg->setFocus();
    }
    return abierta_;
}

void ConceptosGen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!Form_Activate())
        QMetaObject::invokeMethod(this, &ConceptosGen::reject, Qt::QueuedConnection);
}

int ConceptosGen::FilaActual() const
{
    const QModelIndex i = Dg->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ConceptosGen::Situar(int fila, int columna)
{
    fila = qBound(0, fila, modelo_->Filas());
    const QModelIndex i = modelo_->index(fila, qBound(0, columna, modelo_->columnCount() - 1));
    Dg->setCurrentIndex(i);
    Dg->scrollTo(i);
}

bool ConceptosGen::Recargar(qint64 numreg, int columna)
{
    const int filaAnterior = FilaActual();
    if (numreg == 0)
        numreg = modelo_->NumReg(filaAnterior);
    const bool ok = RutinasGen::ConReintento(app_, objectName(), QStringLiteral("Ordenar()"), kTabla, [&] {
        modelo_->Cargar(ReglasConceptosGen::SqlOrden(modelo_->Columnas()[columnaOrden_], direccion_));
    });
    DgText->hide();
    if (!ok)
        return false;
    const int fila = modelo_->FilaDeNumReg(numreg);
    Situar(fila >= 0 ? fila : qMax(filaAnterior, 0), columna);
    return true;
}

bool ConceptosGen::Ordenar()
{
    if (!modelo_->GrabarFila())
        return false;
    return Recargar(0, qMax(Dg->currentIndex().column(), 0));
}

void ConceptosGen::Dg_HeadClick(int columna)
{
    if (columna < 0 || columna >= modelo_->columnCount())
        return;
    if (!modelo_->GrabarFila())
        return;
    if (columna == columnaOrden_)
        direccion_ = direccion_ == QLatin1String("ASC;") ? QStringLiteral("DESC;") : QStringLiteral("ASC;");
    else
        direccion_ = QStringLiteral("ASC;");
    columnaOrden_ = columna;
    Ordenar();
}

void ConceptosGen::FilaCambiada(const QModelIndex& actual, const QModelIndex& anterior)
{
    PresentarAyuda();
    if (!anterior.isValid() || actual.row() == anterior.row())
        return;
    const int pendiente = modelo_->FilaPendiente();
    if (pendiente < 0 || pendiente != anterior.row())
        return;
    // Leaving a changed row stores it; when that fails the grid goes back to it.
    if (!modelo_->GrabarFila()) {
        const int columna = anterior.column();
        QTimer::singleShot(0, this, [this, pendiente, columna] { Situar(pendiente, columna); });
    }
}

void ConceptosGen::PresentarAyuda()
{
    const int c = Dg->currentIndex().column();
    LbValor->setText(c >= 0 && c < modelo_->Columnas().size() ? modelo_->Columnas()[c].ayuda : QString());
}

void ConceptosGen::HabilitarBotones(bool activar)
{
    CmOp[1]->setEnabled(activar);
    CmOp[2]->setEnabled(activar);
}

QList<int> ConceptosGen::FilasSeleccionadas() const
{
    QList<int> filas;
    for (const QModelIndex& i : Dg->selectionModel()->selectedRows())
        if (i.row() < modelo_->Filas())
            filas << i.row();
    std::sort(filas.begin(), filas.end());
    return filas;
}

void ConceptosGen::TeclaEnter()
{
    const int fila = FilaActual();
    if (fila < 0)
        return;
    const int columna = Dg->currentIndex().column();
    if (columna < modelo_->columnCount() - 1) {
        Situar(fila, columna + 1);
        return;
    }
    if (modelo_->EsLineaNueva(fila))
        return;
    if (modelo_->Anadiendo() && fila == modelo_->FilaPendiente()) {
        modelo_->GrabarFila();
        return;
    }
    Situar(fila + 1, 0);
}

bool ConceptosGen::Dg_KeyDown(int tecla, Qt::KeyboardModifiers estado)
{
    const bool ctrl = estado & Qt::ControlModifier;
    const int fila = FilaActual();
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: TeclaEnter(); return true;
    case Qt::Key_End:
    case Qt::Key_Home:
        if (!ctrl)
            return false;
        if (modelo_->Filas() > 0)
            Situar(tecla == Qt::Key_Home ? 0 : modelo_->Filas() - 1, 0);
        return true;
    case Qt::Key_Down:
        if (modelo_->Almacenadas() == 0 && modelo_->FilaPendiente() >= 0)
            modelo_->GrabarFila();
        return false;
    case Qt::Key_Insert:
        if (!ctrl)
            return false;
        if (fila >= 0 && !modelo_->EsLineaNueva(fila) && !(modelo_->Anadiendo() && fila == modelo_->FilaPendiente()))
            DuplicarReg();
        return true;
    case Qt::Key_F2:
        if (!ctrl)
            return false;
        EditarDescripcion();
        return true;
    case Qt::Key_Delete: {
        if (estado != Qt::NoModifier)
            return false;
        if (editando_ || modelo_->Almacenadas() == 0)
            return true;
        if (!modelo_->GrabarFila())
            return true;
        const QList<int> seleccion = FilasSeleccionadas();
        if (seleccion.isEmpty()) {
            if (fila < 0 || modelo_->EsLineaNueva(fila))
                return true;
            Dg->selectionModel()->select(modelo_->index(fila, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            EliminarLinea(fila);
        } else if (seleccion.size() == 1) {
            EliminarLinea(seleccion.first());
        } else {
            EliminarReg();
        }
        return true;
    }
    default: return false;
    }
}

void ConceptosGen::EliminarLinea(int fila)
{
    if (!app_.prompter().yesNo(QStringLiteral("¿Eliminar linea?"), MsgIcon::Question, QStringLiteral("Eliminar"))) {
        Dg->clearSelection();
        return;
    }
    if (modelo_->EliminarFilas({fila}))
        Recargar(-1, 0);
}

void ConceptosGen::EliminarReg()
{
    const QList<int> filas = FilasSeleccionadas();
    if (filas.isEmpty())
        return;
    if (!app_.prompter().yesNo(QStringLiteral("¿Eliminar concepto(s)?"), MsgIcon::Question,
                               QStringLiteral("Eliminar"))) {
        Dg->clearSelection();
        return;
    }
    if (modelo_->EliminarFilas(filas))
        Recargar(-1, 0);
}

void ConceptosGen::DuplicarReg()
{
    if (modelo_->Almacenadas() == 0 || !modelo_->GrabarFila())
        return;
    const int fila = FilaActual();
    if (fila < 0 || modelo_->EsLineaNueva(fila))
        return;
    if (!app_.prompter().yesNo(QStringLiteral("¿Duplicar linea en curso?"), MsgIcon::Question,
                               QStringLiteral("Duplicar")))
        return;
    if (const qint64 nuevo = modelo_->DuplicarFila(fila))
        Recargar(nuevo, 0);
}

void ConceptosGen::EditarDescripcion()
{
    const int fila = FilaActual();
    const int columna = modelo_->ColumnaDe(kDescripcion);
    if (fila < 0)
        return;
    // A cell being edited keeps what was typed in it.
    if (QWidget* editor = Dg->indexWidget(Dg->currentIndex())) {
        emit delegado_->commitData(editor);
        emit delegado_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    Tag = modelo_->TextoEdicion(fila, columna);
    if (const std::optional<QString> texto = Descripciones::Editar(app_, Tag, 1, this))
        Tag = *texto;
    if (!Tag.isEmpty()) {
        modelo_->setData(modelo_->index(fila, columna), Tag);
        Situar(fila, columna);
    }
    Dg->setFocus();
}

bool ConceptosGen::ActualizarHonorarios()
{
    app_.ValorRetorno = QString();
    ConceptosGenHon dialogo(app_, this);
    dialogo.Form_Activate();
    app_.prompter().exec(dialogo);
    const QString ajuste = app_.ValorRetorno.toString();
    if (ajuste.isEmpty())
        return false;
    app_.ValorRetorno = QString();
    if (!modelo_->GrabarFila())
        return false;
    if (!app_.BDFacturas || !app_.BDFacturas->isOpen())
        return false;
    return HonorariosGen::AplicarAjusteHonorarios(app_, *app_.BDFacturas, ajuste, objectName());
}

void ConceptosGen::SeleccionarTodo() { Dg->selectAll(); }

void ConceptosGen::TraspasarLineas()
{
    if (!modelo_->GrabarFila())
        return;
    const QList<int> filas = FilasSeleccionadas();
    if (filas.isEmpty())
        return;
    if (!app_.prompter().yesNo(QStringLiteral("¿Traspasar linea(s)?"), MsgIcon::Question, QStringLiteral("Traspasar")))
        return;
    QString texto;
    for (int f : filas)
        texto += modelo_->ValoresFila(f) + QLatin1Char('\n');
    app_.prompter().info(texto);
    app_.prompter().info(QStringLiteral("FALTARIA ELIMINARLOS ¿?"));
}

void ConceptosGen::CmOp_Click(int indice)
{
    switch (indice) {
    case 0: reject(); return;
    case 1:
        if (!CmOp[1]->isEnabled())
            return;
        if (modelo_->Almacenadas() > 0 && !modelo_->Anadiendo()) {
            const int fila = FilaActual();
            if (fila >= 0 && !modelo_->EsLineaNueva(fila))
                Dg->selectionModel()->select(modelo_->index(fila, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
            EliminarReg();
        }
        break;
    case 2:
        if (!CmOp[2]->isEnabled())
            return;
        RutinasGen::AvisoOpcionNoDisponible(app_);
        break;
    case 3:
        if (ActualizarHonorarios())
            Recargar(0, qMax(Dg->currentIndex().column(), 0));
        break;
    default: return;
    }
    Dg->setFocus();
}

void ConceptosGen::reject()
{
    if (!cerrando_) {
        // The grid's pending row is stored on leaving, as on any move.
        if (abierta_ && !modelo_->GrabarFila())
            return;
        cerrando_ = true;
        modelo_->CerrarCursor();
    }
    QDialog::reject();
}

bool ConceptosGen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Dg && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (Dg_KeyDown(ke->key(), ke->modifiers()))
            return true;
    } else if (watched == DgText) {
        if (event->type() == QEvent::FocusIn) {
            HabilitarBotones(false);
        } else if (event->type() == QEvent::FocusOut) {
            HabilitarBotones(true);
        } else if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                const QModelIndex i = Dg->currentIndex();
                if (i.isValid())
                    modelo_->setData(i, DgText->toPlainText());
                DgText->hide();
                Dg->setFocus();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                Dg->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
