// Every window of the collections part shows its captions whole at the default font.

#include "collections/ui/ficha.h"
#include "collections/ui/limites_cod.h"
#include "collections/ui/limites_listados.h"
#include "collections/ui/limites_recibo.h"
#include "collections/ui/limites_remesa.h"
#include "collections/ui/limites_remesa_cod.h"
#include "foundation/colores.h"
#include "tests/collections/ficha_fixture.h"
#include "tests/collections/remesa_fixture.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"


using RotulosCobros = AppTest;

TEST_F(RotulosCobros, EveryWindowShowsItsCaptionsWhole)
{
    // The theme is set before ComprobarRotulos builds any window, so every window in the list is
    // measured under the same colour setting.
    Tema::AsignaColorAPL(app(), 1);
    // The windows below are built against a program already opened on the test folder, as they are
    // when the user reaches them.
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    // ComprobarRotulos receives factories rather than windows, so it builds each window itself;
    // each lambda returns a fresh window owned by its unique_ptr.
    ComprobarRotulos({
        [&] { return std::make_unique<LimitesRemesa>(app()); },
        [&] { return std::make_unique<LimitesRemesaCod>(app(), QString(), QString()); },
        [&] { return std::make_unique<LimitesDiario>(app()); },
        [&] { return std::make_unique<LimitesResumen>(app()); },
        [&] { return std::make_unique<LimitesIncidencias>(app()); },
    });
}

TEST_F(RotulosCobros, TheReceiptsWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    // The receipts window needs the remittance firm, so it is created here and closed after the
    // check, in the same order as the remittance fixture's SetUp and TearDown.
    remesa_fixture::Crear(app(), t->folders.root());
    ComprobarRotulos({[&] { return std::make_unique<LimitesRecibo>(app()); }});
    remesa_fixture::Cerrar(app());
}

using RotulosFicha = ficha_fixture::FichaTest;

TEST_F(RotulosFicha, TheClientRangeAndTheCardShowTheirCaptionsWhole)
{
    // The card reads its help settings from this INI file of the source tree's data folder, so it
    // is set before any window is built.
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    ComprobarRotulos({
        [&] { return std::make_unique<LimitesCod>(app()); },
        [&] {
            // The card is given its Tag and Parametro before it is returned, so its captions are
            // checked as it shows for one client.
            auto w = std::make_unique<Ficha>(app());
            w->Tag = QStringLiteral("C1");
            w->Parametro = QString::fromUtf8("Ibáñez Ruiz Ana");
            return w;
        },
    });
}
