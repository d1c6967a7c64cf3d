#include "clients/ui/conceptos_gen_delegado.h"

#include "clients/conceptos_gen.h"
#include "clients/ui/conceptos_gen_modelo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

namespace {

const QString& kDescripcion = DatosConceptosGen::CampoDescripcion;
const char kPropTipo[] = "tipoCelda";
const char kPropLimite[] = "limiteCelda";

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
