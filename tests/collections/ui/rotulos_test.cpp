// Every window of the collections part shows its captions whole at the default font.

#include "collections/ui/limites_listados.h"
#include "collections/ui/limites_remesa.h"
#include "collections/ui/limites_remesa_cod.h"
#include "foundation/colores.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"


using RotulosCobros = AppTest;

TEST_F(RotulosCobros, EveryWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    ComprobarRotulos({
        [&] { return std::make_unique<LimitesRemesa>(app()); },
        [&] { return std::make_unique<LimitesRemesaCod>(app(), QString(), QString()); },
        [&] { return std::make_unique<LimitesDiario>(app()); },
        [&] { return std::make_unique<LimitesResumen>(app()); },
        [&] { return std::make_unique<LimitesIncidencias>(app()); },
    });
}
