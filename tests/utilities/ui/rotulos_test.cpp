// Every window of the utilities shows its captions whole at the default font.

#include "foundation/colores.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"
#include "utilities/ui/analizar_bd.h"
#include "utilities/ui/buscar.h"
#include "utilities/ui/buscar_update.h"
#include "utilities/ui/cambiar_duplicar_codigo.h"
#include "utilities/ui/reparar_bd.h"
#include "utilities/ui/seleccionar_certificado.h"
#include "utilities/ui/traspasar_codigos.h"


using RotulosUtilidades = AppTest;

TEST_F(RotulosUtilidades, EveryWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    ComprobarRotulos({
        [&] {
            prompter().expect(QStringLiteral("IMPORTANTE !!!"));
            return std::make_unique<AnalizarBD>(app());
        },
        [&] { return std::make_unique<Buscar>(app()); },
        [&] { return std::make_unique<BuscarUpdate>(app(), nullptr, QByteArray()); },
        [&] { return std::make_unique<CambiarDuplicarCodigo>(app(), QStringLiteral("Cambiar")); },
        [&] { return std::make_unique<CambiarDuplicarCodigo>(app(), QStringLiteral("Duplicar")); },
        [&] { return std::make_unique<RepararBD>(app()); },
        [&] {
            return std::make_unique<SeleccionCertificado>(
                QStringList{QStringLiteral("ASESORÍA NÚÑEZ, S.L. - B12345678")}, nullptr);
        },
        [&] {
            prompter().expect(QStringLiteral("no se ha encontrado ningún código para traspasar"));
            return std::make_unique<TraspasarCodigos>(app());
        },
        [&] { return std::make_unique<LimitesTra>(app()); },
        [&] { return std::make_unique<SelecCodigosASCII>(app()); },
    });
}
