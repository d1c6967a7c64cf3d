// Every window of the launcher shows its captions whole at the default font.

#include "launcher/ui/cambiar_dir_vro.h"
#include "launcher/ui/reparar_bd_vro.h"
#include "launcher/ui/run_time_info.h"
#include "launcher/ui/vro_inicio.h"
#include "tests/support/test_env.h"
#include "tests/support/ui/rotulos.h"

#include <QDir>

using RotulosLanzador = AppTest;

// Each window is built through a factory, so ComprobarRotulos creates it. The program folder and
// temp folder must exist first, and the Lanzador pairs that folder with the launcher file's name.
TEST_F(RotulosLanzador, EveryWindowShowsItsCaptionsWhole)
{
    const QString carpeta = t->folders.root() + QStringLiteral("Fendral/");
    QDir().mkpath(carpeta);
    QDir().mkpath(t->folders.tempDir());
    const VroInicio::Lanzador lanzador{carpeta, QStringLiteral("Vro2023")};
    ComprobarRotulos({
        [&] { return std::make_unique<Vro::Vro_Inicio>(app(), lanzador); },
        [&] { return std::make_unique<Vro::CambiarDir>(app(), lanzador); },
        [&] { return std::make_unique<Vro::RepararBD>(app()); },
        [&] { return std::make_unique<Vro::RunTimeInfo>(app()); },
    });
}
