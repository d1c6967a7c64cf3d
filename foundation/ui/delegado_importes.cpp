#include "foundation/ui/delegado_importes.h"

#include "foundation/ui/teclado.h"

#include <QLineEdit>

std::optional<bool> DelegadoConImportes::teclaEnImporte(QLineEdit* editor, QChar tecla)
{
    if (!RutinasGen::EsCampoImporte(editor))
        return std::nullopt;
    QString mensaje;
    const bool usada = RutinasGen::TeclaCampoImporte(editor, tecla, mensaje);
    if (!mensaje.isEmpty())
        emit entryRefused(mensaje);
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
        emit entryRefused(mensaje);
}
