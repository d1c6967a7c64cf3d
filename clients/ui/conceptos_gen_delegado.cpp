/*
 * Builds the catalogue grid's cell editors from the model's column map and screens their keys.
 * createEditor stores each column's length limit as a property on its editor, and
 * filterEditorEvent reads it on each key press. Amount and flag columns get their rules from the
 * base delegate's helpers. setModelData refuses a duplicate code before the base class writes the
 * value.
 */
#include "clients/ui/conceptos_gen_delegado.h"

#include "clients/conceptos_gen.h"
#include "clients/ui/conceptos_gen_modelo.h"
#include "foundation/ui/teclado.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QString& kDescripcion = DatosConceptosGen::CampoDescripcion;
const char kPropLimite[] = "limiteCelda";

}  // namespace

// ---- Delegate ----------------------------------------------------------------------------------

QWidget* DelegadoConceptosGen::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    const auto* modelo = qobject_cast<const ModeloConceptosGen*>(index.model());
    // Cells past the column map get no editor, so they cannot be edited.
    if (!modelo || index.column() >= modelo->Columnas().size())
        return nullptr;
    const ColumnaConcepto& columna = modelo->Columnas()[index.column()];
    QLineEdit* editor = newEditor(parent);
    editor->setProperty(kPropLimite, columna.limite);
    if (columna.tipo == CeldaConcepto::Importe) {
        RutinasGen::MarcarCampoImporte(editor, ReglasConceptosGen::ReglasImporte(columna),
                                       columna.titulo.trimmed());
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (columna.tipo == CeldaConcepto::Marca)
        MarcarSiNo(editor, columna.titulo.trimmed());
    if (columna.campo == kDescripcion)
        addColumnButton(editor, QStringLiteral(" Ctrl+F2  Editar la descripción "));
    return editor;
}

void DelegadoConceptosGen::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* modelo = qobject_cast<ModeloConceptosGen*>(model);
    auto* e = qobject_cast<QLineEdit*>(editor);
    // A code already in the catalogue is refused as the other cells' texts are: the cell stays in
    // edit with what was typed.
    if (modelo && e && modelo->CodigoRepetido(index, e->text())) {
        refuse(e, QStringLiteral("El concepto ya existe."));
        return;
    }
    DelegadoConImportes::setModelData(editor, model, index);
}

bool DelegadoConceptosGen::filterEditorEvent(QLineEdit* editor, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    const int limite = editor->property(kPropLimite).toInt();

    // Enter commits and is passed on to the grid, which moves on through Dg_KeyDown; Ctrl+F2 is
    // passed on only when Ctrl is the only modifier.
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        commitAndPassEnter(editor, ke->key(), ke->modifiers());
        return true;
    }
    if (ke->key() == Qt::Key_F2 && ke->modifiers() == Qt::ControlModifier) {
        emit teclaGrid(ke->key(), ke->modifiers());
        return true;
    }
    const QString t = ke->text();
    // Keys that type nothing, such as arrows, are left to the editor.
    if (t.isEmpty() || !t.front().isPrint())
        return false;
    // In amount columns teclaEnImporte decides, and its answer is final. Otherwise FiltrarTecla
    // applies the limit, counting the selected characters that the typed key will replace.
    if (const auto usada = teclaEnImporte(editor, t.front()))
        return *usada;
    const int seleccionados = int(editor->selectedText().size());
    return !ReglasConceptosGen::FiltrarTecla(limite, editor->text(), seleccionados, t.front());
}

