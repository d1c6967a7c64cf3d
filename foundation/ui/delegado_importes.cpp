/*
 * Sends an amount cell's keys, pastes and final text through RutinasGen's amount routines, and a
 * yes/no cell's final text through RutinasMnt::LeerSiNo; a rejected entry is handed to refuse with
 * the routine's message. Any other cell falls back to CellLineDelegate. The yes/no mark is a
 * dynamic property on the editor, so EsSiNo only checks that the property exists.
 */
#include "foundation/ui/delegado_importes.h"

#include "foundation/descriptor_campo.h"
#include "foundation/ui/teclado.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const char kSiNoNombre[] = "siNoNombre";

}  // namespace

void DelegadoConImportes::MarcarSiNo(QLineEdit* editor, const QString& nombre)
{
    // Any valid QVariant counts as the mark, so an empty caption still marks the editor as yes/no.
    editor->setProperty(kSiNoNombre, nombre);
}

bool DelegadoConImportes::EsSiNo(const QWidget* editor) { return editor->property(kSiNoNombre).isValid(); }

std::optional<bool> DelegadoConImportes::teclaEnImporte(QLineEdit* editor, QChar tecla)
{
    if (!RutinasGen::EsCampoImporte(editor))
        return std::nullopt;
    QString mensaje;
    const bool usada = RutinasGen::TeclaCampoImporte(editor, tecla, mensaje);
    // The routine can use the key and also report a refusal, so the message is shown whatever
    // usada says.
    if (!mensaje.isEmpty())
        refuse(editor, mensaje);
    return usada;
}

void DelegadoConImportes::pasteText(QLineEdit* editor, const QString& text)
{
    if (!RutinasGen::EsCampoImporte(editor)) {
        typeText(editor, text);
        return;
    }
    const QString mensaje = RutinasGen::PegarCampoImporte(editor, text);
    if (!mensaje.isEmpty())
        refuse(editor, mensaje);
}

bool DelegadoConImportes::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && event->type() == QEvent::KeyPress && RutinasGen::EsCampoImporte(editor)) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const QChar c = RutinasGen::CaracterTecleado(ke);
        // When the character the key stands for differs from the event's own text, as with the
        // keypad's decimal key, a comma key press carrying that character is sent instead and the
        // original key is swallowed.
        if (!c.isNull() && c != ke->text().front()) {
            QKeyEvent coma(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor, &coma);
            return true;
        }
    }
    return CellLineDelegate::eventFilter(watched, event);
}

void DelegadoConImportes::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (e && EsSiNo(e)) {
        // Comparing with the model's edit value means an untouched yes/no cell is neither
        // rewritten nor refused.
        if (e->text() == index.data(Qt::EditRole).toString())
            return;  // nothing typed
        if (const std::optional<QString> marca = RutinasMnt::LeerSiNo(e->text()))
            storeText(e, model, index, *marca);
        else
            refuse(e, RutinasMnt::MensajeSiNo(e->property(kSiNoNombre).toString()));
        return;
    }
    if (!e || !RutinasGen::EsCampoImporte(e)) {
        CellLineDelegate::setModelData(editor, model, index);
        return;
    }
    QString mensaje;
    // TerminarCampoImporte gives nothing on a refusal and leaves the reason in mensaje.
    if (const std::optional<QString> texto = RutinasGen::TerminarCampoImporte(e, mensaje))
        storeText(e, model, index, *texto);
    else
        refuse(e, mensaje);
}
