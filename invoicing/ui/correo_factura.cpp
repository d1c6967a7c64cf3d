/*
 * Hands the shared EnviarFacturaEMail the invoice's channel and number, plus a callback that opens
 * the program's own mail editor with the recipient, subject, message and attachment it prepares,
 * parented to the given widget.
 */
#include "invoicing/ui/correo_factura.h"

#include "foundation/ui/rutinas_gen_correo.h"
#include "invoicing/imprimir_factura.h"

namespace RutinasImp {

void EnviarFacturaEMail(AppState& app, const QString& canal, std::int64_t numero, QWidget* parent)
{
    EnviarFacturaEMail(app, canal, numero,
                       [&app, parent](const QString& para, const QString& asunto, const QString& mensaje,
                                      const QString& adjunto) {
                           RutinasGen::EditarCorreo(app, para, asunto, mensaje, adjunto, parent);
                       });
}

}  // namespace RutinasImp
