// Every window of the foundation shows its captions whole at the default font.

#include "foundation/colores.h"
#include "foundation/ui/acerca_de.h"
#include "foundation/ui/ayuda.h"
#include "foundation/ui/brw_mnt.h"
#include "foundation/ui/calculadora.h"
#include "foundation/ui/cambiar_dir.h"
#include "foundation/ui/colores.h"
#include "foundation/ui/edit_send_mail.h"
#include "foundation/ui/presentar_error.h"
#include "foundation/ui/principal.h"
#include "foundation/ui/selec_dir.h"
#include "foundation/ui/vro_salir.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"


namespace {

// Builds every window with theme 1 and the opened program's folders.
class RotulosFoundation : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The theme is set before the program is laid out, so each window is built with it.
        Tema::AsignaColorAPL(app(), 1);
        principal_fixture::ProgramaAbierto(app(), t->folders.root());
    }
};

}  // namespace

TEST_F(RotulosFoundation, EveryWindowShowsItsCaptionsWhole)
{
    // Hands ComprobarRotulos one factory per window, to build each one and check its captions.
    // Calculadora starts from "0", SelecDir takes only the prompter, and Principal gets an empty
    // VentanasPrincipal, since no option is clicked.
    ComprobarRotulos({
        [&] { return std::make_unique<AcercaDe>(app()); },
        [&] { return std::make_unique<EnProceso>(app()); },
        [&] { return std::make_unique<BrwMnt>(app()); },
        [&] { return std::make_unique<Calculadora>(app(), QStringLiteral("0")); },
        [&] { return std::make_unique<CambiarDir>(app()); },
        [&] { return std::make_unique<Colores>(app()); },
        [&] { return std::make_unique<EditSendMail>(app()); },
        [&] { return std::make_unique<PresentarError>(app()); },
        [&] { return std::make_unique<SelecDir>(prompter()); },
        [&] { return std::make_unique<VroSalir>(app()); },
        [&] { return std::make_unique<Principal>(app(), VentanasPrincipal{}); },
    });
}
