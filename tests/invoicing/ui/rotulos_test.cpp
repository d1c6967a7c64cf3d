// Every window of the invoicing part shows its captions whole at the default font.

#include "foundation/colores.h"
#include "invoicing/ui/generacion_fac.h"
#include "invoicing/ui/ver_factura.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"


using RotulosFacturacion = AppTest;

TEST_F(RotulosFacturacion, EveryWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    ComprobarRotulos({
        [&] { return std::make_unique<GeneracionFac>(app()); },
        [&] { return std::make_unique<VerFactura>(app()); },
    });
}
