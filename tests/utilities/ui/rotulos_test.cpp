// Every window of the utilities shows its captions whole at the default font.

#include "foundation/colores.h"
#include "platform/db/database.h"
#include "tests/foundation/principal_fixture.h"
#include "tests/support/ejercicio_anterior.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"
#include "tests/utilities/traspaso_maz_fixture.h"
#include "utilities/ui/analizar_bd.h"
#include "utilities/ui/buscar.h"
#include "utilities/ui/buscar_update.h"
#include "utilities/ui/cambiar_duplicar_codigo.h"
#include "utilities/ui/reparar_bd.h"
#include "utilities/ui/seleccionar_certificado.h"
#include "utilities/ui/traspasar_codigos.h"
#include "utilities/ui/traspaso_ejer.h"
#include "utilities/ui/traspaso_qox_maz.h"

#include <QCoreApplication>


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

// The carry-over window, with last year's files in place so that it stays open.
TEST_F(RotulosUtilidades, TheCarryOverWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    principal_fixture::ProgramaAbierto(app(), t->folders.root());
    app().FicheroIniAyuda = SourceDir() + QStringLiteral("data/2023/QOX23.INI");
    ejercicio_anterior::Crear(app());
    {
        Database g = ejercicio_anterior::AbrirGeneral(app());
        ejercicio_anterior::Fila(g, QStringLiteral("Contribuyentes"),
                                 {{QStringLiteral("Codigo"), DbValue(QStringLiteral("abc"))},
                                  {QStringLiteral("Apellido1"), DbValue(QStringLiteral("Antiguo"))},
                                  {QStringLiteral("Apl3"), DbValue(1)}});
    }
    ComprobarRotulos({[&] { return std::make_unique<TraspasoEjer>(app()); }});
}

// The transfer window once its deferred lists (activities, concepts) are filled.
TEST_F(RotulosUtilidades, TheInvoiceTransferWindowShowsItsCaptionsWhole)
{
    Tema::AsignaColorAPL(app(), 1);
    traspaso_maz_fixture::Preparar(app(), t->folders.root());
    principal_fixture::EscribirVro(app(), "General", "UltimoCodigoQox", "MAZ1");
    ComprobarRotulos({[&] {
        auto w = std::make_unique<TraspasoQoxMaz>(app());
        w->show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return w;
    }});
    traspaso_maz_fixture::Cerrar(app());
}
