// The suite launcher.

#include "foundation/app_state.h"
#include "foundation/ui/qt_prompter.h"
#include "foundation/ui/red_eventos.h"
#include "launcher/carpetas_vro.h"
#include "launcher/ui/imagenes_vro.h"
#include "launcher/ui/reparar_bd_vro.h"
#include "launcher/ui/ventanas_vro.h"
#include "launcher/ui/vro_inicio.h"
#include "platform/core/legacy_error.h"
#include "platform/core/qt_spanish.h"
#include "platform/ui/screen_fit.h"

int main(int argc, char** argv)
{
    UseSpanishSystemLocale();
    AplicacionConRed qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vro2023"));
    QApplication::setWindowIcon(ImagenesVro::Icono());
    InstallQtSpanish(qapp);
    ScreenFit::install(qapp);
    AppState app;
    app.setPrompter(std::make_unique<QtPrompter>(app));
    qapp.FijarApp(&app);
    try {
        app.locations.ensureExist();
    } catch (const LegacyError&) {
        // An unusable private temp folder makes the database check fail, which tells the user.
    }

    // Item 5 opens the launcher's repair window for the databases of the year.
    VentanasVro ventanas;
    ventanas.RepararBD = [](AppState& a, QWidget* padre) { Vro::AbrirRepararBD(a, padre); };
    Vro::Vro_Inicio inicio(app, VroInicio::Lanzador::Actual(), std::move(ventanas));
    inicio.show();
    const int resultado = qapp.exec();
    qapp.FijarApp(nullptr);
    return resultado;
}
