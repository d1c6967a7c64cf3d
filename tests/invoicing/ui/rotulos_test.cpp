// Every window of the invoicing part shows its captions whole at the default font.

#include "foundation/colores.h"
#include "invoicing/ui/generacion_fac.h"
#include "invoicing/ui/ver_factura.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"

#include <functional>
#include <memory>

using RotulosFacturacion = AppTest;

TEST_F(RotulosFacturacion, EveryWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    const std::vector<std::function<std::unique_ptr<QWidget>()>> ventanas = {
        [&] { return std::make_unique<GeneracionFac>(app()); },
        [&] { return std::make_unique<VerFactura>(app()); },
    };
    for (const auto& crear : ventanas) {
        const std::unique_ptr<QWidget> w = crear();
        ComprobarRotulos(*w);
    }
}
