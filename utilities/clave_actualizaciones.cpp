// The public key that verifies program updates, fixed when the program is built (the build
// setting FENDRAL_CLAVE_ACTUALIZACIONES): a settings file would let whoever edits it choose what
// the program installs.

#include "utilities/paquete_actualizacion.h"

#ifndef FENDRAL_CLAVE_ACTUALIZACIONES
#define FENDRAL_CLAVE_ACTUALIZACIONES ""
#endif

namespace PaqueteActualizacion {

QByteArray ClavePublicaCompilada()
{
    const QByteArray clave = QByteArray::fromHex(QByteArrayLiteral(FENDRAL_CLAVE_ACTUALIZACIONES));
    return clave.size() == kLargoClavePublica ? clave : QByteArray();
}

}  // namespace PaqueteActualizacion
