#include "cabecera.h"

#include "foundation/ui/selectores.h"

namespace CabeceraFactura {

QStringList PedirCabecera(AppState& app, const QStringList& cadena, QWidget* padre)
{
    const auto& selector = Selectores::De(app).Cabecera;
    if (selector) return selector(cadena, padre);
    // The dialog itself is not built yet: nothing is saved.
    return {};
}

}  // namespace CabeceraFactura
