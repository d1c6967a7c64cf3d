/*
 * Rounds an amount to cents; mode "P" first rounds half up to whole units.
 */
#include "foundation/rutinas_gen_general.h"

namespace RutinasGen {

Currency Redondear(Currency importe, const QString& modo)
{
    if (modo == QStringLiteral("P"))
        importe = importe.roundedHalfUpToUnits();
    return importe.roundedToCents();
}

}  // namespace RutinasGen
