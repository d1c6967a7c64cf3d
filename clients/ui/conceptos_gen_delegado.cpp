#include "clients/ui/conceptos_gen_delegado.h"

#include "clients/conceptos_gen.h"
#include "clients/ui/conceptos_gen_modelo.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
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

}  // namespace

// ---- Delegate ----------------------------------------------------------------------------------

QWidget* DelegadoConceptosGen::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    const auto* modelo = qobject_cast<const ModeloConceptosGen*>(index.model());
    if (!modelo || index.column() >= modelo->Columnas().size())
        return nullptr;
    const ColumnaConcepto& columna = modelo->Columnas()[index.column()];
    QLineEdit* editor = newEditor(parent);
    editor->setProperty(kPropTipo, static_cast<int>(columna.tipo));
    editor->setProperty(kPropLimite, columna.limite);
    if (columna.tipo == CeldaConcepto::Importe) {
        editor->setValidator(new ValidadorImporte(editor));
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (columna.campo == kDescripcion)
        addColumnButton(editor, QStringLiteral(" Ctrl+F2  Editar la descripción "));
    return editor;
}

bool DelegadoConceptosGen::filterEditorEvent(QLineEdit* editor, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    const auto tipo = static_cast<CeldaConcepto>(editor->property(kPropTipo).toInt());
    const int limite = editor->property(kPropLimite).toInt();

    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        commitAndPassEnter(editor, ke->key(), ke->modifiers());
        return true;
    }
    if (ke->key() == Qt::Key_F2 && ke->modifiers() == Qt::ControlModifier) {
        emit teclaGrid(ke->key(), ke->modifiers());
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
    return false;
}
